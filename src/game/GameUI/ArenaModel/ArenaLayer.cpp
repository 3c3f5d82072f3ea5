/*
 * Runs the arena tab: statistics and fight log on the left, the opponents on the right, the tries
 * counter on top. init builds empty widgets and files those to be updated in widgets_ under their
 * keys; onEnter then calls refresh, and the replies to 3051 and 3053 fill them in from ArenaData
 * and ArenaMessageData. Buttons and opponent rows share one callback that tells them apart by tag
 * and sends requests through gate_. An accepted challenge, reward or purchase leads back to
 * refresh, as does a timed action set by loadSituation.
 */
#include "game/GameUI/ArenaModel/ArenaLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "CCKit/DecoratedBox.h"
#include "engine/base/Dictionary.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ArenaModel/ChallengeNodeInfo.h"
#include "game/GameUI/ArenaModel/HeroRankLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ArenaData.h"
#include "game/data/ArenaMessageData.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kOwnEntry = 3;
constexpr short kGuideFormation = 1070;
constexpr int kHeaderPriority = -129;
constexpr ccColor3B kNoHistoryColour{184, 60, 35};

// Ignores null and nodes that are not labels, so the result of widget() can be passed straight in
// even when the label could not be made.
void setText(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<LabelTTF*>(node)) label->setString(text.c_str());
}

}  // namespace

// Clears the delegate before letting go of the alert, because the alert may outlive this layer and
// would otherwise call back into a destroyed object. Both pointers can be null: there may be no
// alert open, and init can fail before widgets_ exists.
ArenaLayer::~ArenaLayer() {
    if (alert_) {
        alert_->setDelegate(nullptr);
        alert_->release();
    }
    if (widgets_) widgets_->release();
}

bool ArenaLayer::init() {
    if (!Layer::init()) return false;
    // Has to come before the first keep, which silently drops the node while widgets_ is null. The
    // retain is balanced in the destructor.
    widgets_ = Dictionary::create();
    widgets_->retain();
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 280), {Point(win.width / 2, 142)});

    // The left panel: the fight log under the statistics.
    addBox(this, "1009", Size(208, 260), {Point(112, 140)});
    addBox(this, "27001", Size(200, 86), {Point(112, 12), {0.5f, 0}});
    if (CCMyListView* messages = CCMyListView::create(FIT_STR("3005", "png").c_str(), Size(180, 66), 5, nullptr)) {
        messages->setAnchorPoint(Point(0.5f, 0));
        messages->setPosition(112, 22);
        if (messages->getListView()) messages->getListView()->setTouchEnabled(false);
        addChild(messages, 1, kKeyMessages);
        keep(kKeyMessages, messages);
    }
    addBox(this, "27001", Size(200, 86), {Point(112, 98), {0.5f, 0}});
    const struct {
        const char* key;
        float y;
        int tag;
    } stats[] = {{"MY_RANK", 248, kKeyRank}, {"FIGHT_STRENGTH", 224, kKeyStrength}, {"POPULARITY", 200, kKeyPopularity}};
    // A caption starts at x 22 and its value's box at 60, so it may be 36 wide, leaving a gap of
    // 2. The value labels start empty; loadSituation finds them again by the tag used here as key.
    for (const auto& s : stats) {
        // A caption ends before its value's box.
        shrinkToWidth(addLabel(this, CCLocalizedString(s.key), "Arial", 14, kBlack, {Point(22, s.y), {0, 0.5f}, 1}),
                      60 - 22 - 2);
        addBox(this, "3021", Size(90, 20), {Point(60, s.y), {0, 0.5f}});
        keep(s.tag, addLabel(this, "", "Arial", 14, kBlack, {Point(68, s.y), {0, 0.5f}, 1, s.tag}));
    }

    if (CCButton* details = getButton(this, sel(&ArenaLayer::btnsOfArenaLayerCallBack), nullptr, nullptr, nullptr,
                                      nullptr, nullptr, kButtonPriority, "STLiti", 16, false)) {
        details->setContentSize(Size(40, 24));
        details->setPosition(166, 200);
        details->setTag(kTagDetails);
        Sprite* mark = addPicture(details, "1323", {Point(0, 12), {0, 0.5f}});
        const float markWidth = mark ? mark->getContentSize().width : 0;
        // The strip fills what the mark leaves of the 40 wide button: a mark 12 wide leaves 28,
        // with the caption centred at 14. Without the mark the strip covers the full width.
        if (LayerColor* strip = LayerColor::create({0, 0, 0, 168}, 40 - markWidth, 24)) {
            strip->setPosition(markWidth, 0);
            details->addChild(strip);
            addLabel(strip, CCLocalizedString("DETAILS"), "Arial", 10, kWhite,
                     {Point((40 - markWidth) / 2, 12)});
        }
        addChild(details, 2, kTagDetails);
        keep(kTagDetails, details);
    }
    if (CCButton* reward = greyWhenDisabled(captionButton(this, sel(&ArenaLayer::btnsOfArenaLayerCallBack),
                                                          "ACTIVITY_REWARDS_GET", "20311", "20312"),
                                            "20311")) {
        reward->setPosition(112, 164);
        // Stays hidden until loadSituation knows from a reply whether the button is to be enabled.
        reward->setVisible(false);
        addChild(reward, 2, kTagReward);
        keep(kTagReward, reward);
    }
    if (CCButton* ranking =
            captionButton(this, sel(&ArenaLayer::btnsOfArenaLayerCallBack), "RANKLIST", "20301", "20302")) {
        ranking->setPosition(112, 122);
        addChild(ranking, 2, kTagRanking);
    }
    initChallenge();
    initHeader();
    return true;
}

void ArenaLayer::keep(int key, Node* node) {
    if (node && widgets_) widgets_->setObject(node, key);
}

// Gives null for an entry that is not a Node and before widgets_ is made, so a caller that uses
// the result directly has to test it.
Node* ArenaLayer::widget(int key) const {
    return widgets_ ? dynamic_cast<Node*>(widgets_->objectForKey(key)) : nullptr;
}

CCMyListView* ArenaLayer::getOpponentList() const { return dynamic_cast<CCMyListView*>(getChildByTag(kTagOpponents)); }

CCMyListView* ArenaLayer::getMessageList() const { return dynamic_cast<CCMyListView*>(widget(kKeyMessages)); }

void ArenaLayer::initChallenge() {
    CCMyListView* list = CCMyListView::create(FIT_STR("1009", "png").c_str(), Size(240, 260), 4, nullptr);
    if (!list) return;
    list->setDisplayBox(Rect(4, 2, 232, 256));
    list->setAnchorPoint(Point(1, 0));
    list->setPosition(getContentSize().width - 10, 10);
    addChild(list, 1, kTagOpponents);
}

void ArenaLayer::initHeader() {
    CCButton* tries = getButton(this, sel(&ArenaLayer::btnsOfArenaLayerCallBack), nullptr, nullptr, nullptr, nullptr,
                                nullptr, kHeaderPriority, "STLiti", 16, false);
    if (!tries) return;
    tries->setContentSize(Size(100, 24));
    tries->setPosition(getContentSize().width - 170, getContentSize().height - 20);
    tries->setTag(kTagTries);
    addBox(tries, "3003", Size(56, 20), {Point(50, 12)});
    addPicture(tries, "1322", {Point(92, 12)});
    addLabel(tries, CCLocalizedString("NUMBER_OF_TIMES"), "Arial", 14, kWhite, {Point(20, 12), {1, 0.5f}});
    keep(kKeyTriesText, addLabel(tries, "", "Arial", 14, kWhite, {Point(50, 12), {0.5f, 0.5f}, 1, kKeyTriesText}));
    addChild(tries, 3, kTagTries);
}

void ArenaLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    refresh();
}

void ArenaLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Asks for the standings and the fight log together; the two replies are handled separately in
// cmdHandle. It is also the target of the delayed action in loadSituation, so it has to stay
// callable without arguments.
void ArenaLayer::refresh() {
    gate_.send([] {
        GameAction::Instance()->ActionRequest(3051);
        GameAction::Instance()->Action3053(0);
    });
}

void ArenaLayer::btnsOfArenaLayerCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const ArenaData* arena = ArenaData::instance();
    switch (node->getTag()) {
        case kTagTries:
            if (arena->int5 != 0)
                openAlert(strFormatChecked(CCLocalizedString("TIPS_OF_BUY_ARENA_TIMES"), arena->int5), true);
            else
                openAlert(CCLocalizedString("TIPS_OF_BUY_ARENA_TIMES_FAILED"), false);
            break;
        case kTagReward:
            gate_.send([] { GameAction::Instance()->ActionRequest(3054); });
            break;
        case kTagRanking:
            HeroRankLayer::create();
            break;
        case kTagOpponent: {
            auto* row = dynamic_cast<ChallengeNodeInfo*>(sender);
            // The rows share one tag, so the row's stored index tells which was pressed. Another
            // kind of sender gives -1 and sends nothing.
            const int i = row ? row->getIndexOfNodeInTableView() : -1;
            if (i < 0 || i >= static_cast<int>(arena->users.size())) return;
            const ArenaUserInfo& u = arena->users[static_cast<size_t>(i)];
            const int32_t own = arena->int7;
            // The lambda borrows own and u from this scope, so it must not be kept beyond the send
            // call. own is the number loadSituation shows as the rank.
            gate_.send([&] { GameAction::Instance()->Action3052(own, u.short1, u.userId, u.int2, 0); });
            break;
        }
        case kTagDetails:
            if (CCAlertLayer* info = CCAlertLayer::create())
                info->loadAlertLayer(strFormatChecked(CCLocalizedString("INFO_OF_ARENA_REWARD"), arena->int8, arena->int9),
                                     nullptr, nullptr, nullptr, false);
            break;
        default:
            break;
    }
}

// Keeps one alert at a time. The new one is made first, so a failure leaves the old one in place;
// the old one then loses its delegate, and closing it later no longer reaches this layer.
void ArenaLayer::openAlert(const std::string& text, bool canBuy) {
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return;
    if (alert_) {
        alert_->setDelegate(nullptr);
        alert_->release();
    }
    alert_ = alert;
    alert_->retain();
    alert_->setDelegate(this);
    if (canBuy)
        alert_->loadAlertLayer(text, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
    else
        alert_->loadAlertLayer(text, "BUTTON_CANCEL", false);
}

void ArenaLayer::pressSure(CCAlertLayer*) {
    gate_.send([] { GameAction::Instance()->Action3056(); });
}

// Acts just on the alert held in alert_, so a stale one cannot release the current one. The member
// is cleared first because the release may destroy the object.
void ArenaLayer::pressClose(CCAlertLayer* alert) {
    if (!alert || alert != alert_) return;
    alert_ = nullptr;
    alert->release();
}

// Replies to 3051 and 3053 are shown whenever the gate hears them, while 3052, 3054 and 3056 take
// effect only as answers to this layer's own request.
void ArenaLayer::cmdHandle(ByteArray* reply) {
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (heard == ReplyGate::kNotHeard) return;
    switch (reply->cmd) {
        case 3051: {
            loadHeader();
            loadSituation();
            loadChallenge();
            if (ArenaData::instance()->short1 >= 1) {
                if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(5, kGuideFormation);
            }
            break;
        }
        case 3052: {
            // Only the answer to this screen's own challenge starts the fight.
            if (heard != ReplyGate::kOwnAnswer) return;
            const BattleData* fight = BattleData::instance();
            if (fight->result != 0) {
                toast(fight->message.empty() ? CCLocalizedString(kIncompleteKey) : fight->message);
                return;
            }
            refresh();
            // Set before the layer change, so that the battle type is in place when the next layer
            // is built.
            StaticData::instance()->battleType = kBattleType;
            SceneControl::instance()->changeLayer(1);
            break;
        }
        case 3053:
            loadMessage();
            break;
        case 3054:
        case 3056:
            if (heard == ReplyGate::kOwnAnswer) showResult(reply);
            break;
        default:
            break;
    }
}

void ArenaLayer::showResult(ByteArray* reply) {
    ReplyReader r(reply);
    ReplyResult head = r.result();
    (void)r.i32();
    // cut() is asked after the last field has been read, the unused integer included, so that the
    // check covers the reply as far as it is read here. A failure may show its message but does
    // not refresh.
    head = finishResult(head.code, head.message, r.cut());
    if (!head.message.empty()) toast(head.message);
    if (head.ok()) refresh();
}

void ArenaLayer::loadHeader() {
    const ArenaData* arena = ArenaData::instance();
    // With int4 at 3 and int3 at 10 the label reads 3/10.
    setText(widget(kKeyTriesText), strFormat("%d/%d", arena->int4, arena->int3));
}

void ArenaLayer::loadSituation() {
    const ArenaData* arena = ArenaData::instance();
    setText(widget(kKeyRank), strFormat("%d", arena->int7));
    setText(widget(kKeyPopularity), strFormat("%d", arena->int2));
    setText(widget(kKeyStrength), strFormat("%d", arena->int1));
    auto* reward = dynamic_cast<CCButton*>(widget(kTagReward));
    if (!reward) return;
    reward->setDisable(arena->byte2 == 0);
    reward->setVisible(true);
    // One pending refresh: each list replaces the one before.
    reward->stopActionByTag(kTagRefresh);
    // An int6 of 30 calls refresh after 30.1 seconds, and the 3051 reply to that comes back here
    // and sets the next delay. Zero or less leaves no refresh pending. The action runs on the
    // reward button, so without that button there is no timed refresh.
    if (arena->int6 > 0) {
        Action* later = Sequence::create(DelayTime::create(static_cast<float>(arena->int6) + 0.1f),
                                         CallFunc::create(this, sel(&ArenaLayer::refresh)));
        later->setTag(kTagRefresh);
        reward->runAction(later);
    }
}

// Finds the scroll offset that puts the own row at the top of the view, as far as the content
// allows. With a view of 256 and ten rows of 64, row 2 gives 256 - 64 * 8 = -256, within the
// limits -384 and 0. Row 7 gives 64 and is held at 0, the end of the list. The inner min keeps the
// lower limit from passing 0 when the content is shorter than the view, since clamp needs its
// limits in order.
float ArenaLayer::ownRowOffset(float view, float cell, int count, int ownIndex) {
    const float content = cell * static_cast<float>(count);
    const float y = view - cell * static_cast<float>(count - ownIndex);
    return std::clamp(y, std::min(0.0f, view - content), 0.0f);
}

void ArenaLayer::loadChallenge() {
    CCMyListView* list = getOpponentList();
    if (!list) return;
    list->removeAllCell();
    const ArenaData* arena = ArenaData::instance();
    const Size cellSize = list->getSizeOfCell();
    int own = -1;
    int i = 0;
    for (const ArenaUserInfo& u : arena->users) {
        auto* row = new ChallengeNodeInfo();
        // A row that fails to initialise is deleted here because the list has not been given it
        // yet.
        if (!row->initWithInfo(this, sel(&ArenaLayer::btnsOfArenaLayerCallBack), FIT_STR(u.text1.c_str(), "png"),
                               u.name, u.int2, u.short2, u.int1)) {
            delete row;
            continue;
        }
        row->setContentSize(cellSize);
        row->setTag(kTagOpponent);
        row->setIndexOfNodeInTableView(i);
        list->addCell(row);
        if (own < 0 && u.byte1 == kOwnEntry) own = i;
        ++i;
    }
    list->redrawList();
    CCListView* view = list->getListView();
    if (!view || own < 0) return;
    const float viewHeight = view->getViewSize().height;
    // Rows that fit need no scrolling: four rows of 64 fill a view of 256 exactly and end here.
    // Otherwise the offset is set after redrawList, once the new rows are laid out.
    if (cellSize.height * static_cast<float>(i) <= viewHeight) return;
    view->setContentOffset(Point(0, ownRowOffset(viewHeight, cellSize.height, i, own)), false);
}

void ArenaLayer::loadMessage() {
    // Removed before the list is refilled, so repeated empty replies do not stack notices. The
    // pointer is cleared as well, since the removed label may be gone.
    if (noHistory_) {
        noHistory_->removeFromParent();
        noHistory_ = nullptr;
    }
    CCMyListView* list = getMessageList();
    if (!list) return;
    list->removeAllCell();
    const float width = list->getSizeOfCell().width;
    const ArenaMessageData* messages = ArenaMessageData::instance();
    for (const ArenaMessageInfo& m : messages->messages) {
        auto* cell = new CCMyListViewCell();
        cell->init();
        LabelTTF* text = getLabel(m.text1.c_str(), nullptr, "Arial", 12, Size(width, 0), gl::TextHAlign::Left);
        // The row takes its height from the finished text plus 5: a text 28 high makes a row of
        // 33. If the label cannot be made, the row is 5 high.
        const float height = (text ? text->getContentSize().height : 0) + 5;
        cell->setContentSize(Size(width, height));
        if (text) {
            text->setColor(kBlack);
            text->setAnchorPoint(Point(0, 0));
            text->setPosition(0, 0);
            cell->addChild(text);
        }
        if (DecoratedBox* line = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), 3, width + 10)) {
            line->setAnchorPoint(Point(0, 0));
            line->setRotation(90);
            cell->addChild(line);
        }
        list->addCell(cell);
    }
    list->setLastPos(Point(0, 1));
    list->redrawList();
    if (!messages->messages.empty()) return;
    // The list is anchored at the middle of its bottom edge, so its x already is the centre and
    // half its height is added to y: 22 plus 33 gives 55 for a list 66 high.
    noHistory_ = addLabel(this, CCLocalizedString("NO_BATTLE_HISTORY"), "Arial", 14, kNoHistoryColour,
                          {Point(list->getPositionX(), list->getPositionY() + list->getContentSize().height / 2),
                           {0.5f, 0.5f}, 5});
}

// The arena window's first tab.
Node* makeArenaTab(TabModelLayer*, int) { return ArenaLayer::create(); }
