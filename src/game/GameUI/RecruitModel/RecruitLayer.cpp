/*
 * Shows the recent recruits beside the recruit houses, and opens a draw window, a hero popup or a
 * player's window from them. Entering the tab asks for 1402, as do a countdown running out and the
 * draw window closing, unless the newbie guide takes that close. The answer makes the layer redraw
 * from the shared data singletons. Buttons carry a tag base plus a row or mode id, which the
 * handlers subtract again. The draw window and the hero popup are held references and lose their
 * delegate before a release here.
 */
#include "game/GameUI/RecruitModel/RecruitLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCListViewCell.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/RecruitModel/RecruitSelectCardLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Action1402Data.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RecruitData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kRowText{55, 17, 17};
constexpr ccColor3B kGreen{0, 255, 0};

}  // namespace

// labels must have room for two, and an entry may be null. Each box is 70 wide and starts at the
// icon's right edge: an icon 20 wide at 200 ends at 210, so box and number are centred at 245.
void addRecruitCounters(Node* parent, LabelTTF* labels[2]) {
    const char* icons[] = {"9101", "9107"};
    const float xs[] = {200, 310};
    for (int i = 0; i < 2; ++i) {
        Sprite* icon = addPicture(parent, icons[i], {Point(xs[i], 300)});
        const float right = xs[i] + (icon ? icon->getContentSize().width / 2 : 0);
        addBox(parent, "3003", Size(70, 24), {Point(right + 35, 300)});
        labels[i] = addLabel(parent, "", "Arial", 14, kWhite, {Point(right + 35, 300)}, 0, gl::TextHAlign::Center);
    }
    showRecruitCounters(labels);
}

void showRecruitCounters(LabelTTF* const labels[2]) {
    const Action1402Data* d = Action1402Data::instance();
    const int32_t values[] = {d->int1, d->int2};
    for (int i = 0; i < 2; ++i)
        if (labels[i]) labels[i]->setString(strFormat("%d", values[i]));
}

RecruitLayer* RecruitLayer::create() {
    return createWithInit(new RecruitLayer(), [](RecruitLayer* l) { return l->init(); });
}

// Either window may outlive this layer through other references, so each is told to stop calling
// back before the held reference is given back.
RecruitLayer::~RecruitLayer() {
    if (draw_) {
        draw_->setDelegate(nullptr);
        draw_->release();
    }
    if (popup_) {
        popup_->setDelegate(nullptr);
        popup_->release();
    }
}

bool RecruitLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 280), {Point(win.width / 2, 142)});
    addRecruitCounters(this, counters_);
    panel_ = addBox(this, "1009", Size(270, 270), {Point(141, 140)});
    if (panel_) {
        const Size ps = panel_->getContentSize();
        if (Sprite* band = addPicture(panel_, "27004", {Point(ps.width / 2, ps.height - 15)})) band->setScale(0.8f);
        addPicture(panel_, "w_2101", {Point(ps.width / 2, ps.height - 15), {0.5f, 0.5f}, 1});
        rowSize_ = Size(ps.width - 10, kRowHeight);
    }
    addBox(this, "3004", Size(190, panel_ ? panel_->getContentSize().height : 270), {Point(375, 140)});
    // The houses get a node of their own, so initRecruitLayer can clear them without touching the
    // list or the counters.
    houses_ = Node::create();
    addChild(houses_, 2);
    return true;
}

void RecruitLayer::onEnter() {
    Layer::onEnter();
    // Comes before the request, so that the layer is already listening when the answer arrives.
    IntoDealNetCommand();
    request1402();
}

void RecruitLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void RecruitLayer::request1402() {
    gate_.send([] { GameAction::Instance()->ActionRequest(1402); });
}

void RecruitLayer::cmdHandle(ByteArray* msg) {
    if (!msg || msg->cmd != 1402 || !gate_.hear(msg)) return;
    if (!countdownEnded_) initUserList();
    setNum();
    initRecruitLayer();
}

void RecruitLayer::setNum() {
    showRecruitCounters(counters_);
}

void RecruitLayer::timerEnd(CCTimerLabel*) {
    countdownEnded_ = true;
    request1402();
}

void RecruitLayer::tabModalLayerCloseBack() {
    if (draw_) {
        draw_->setDelegate(nullptr);
        draw_->release();
        draw_ = nullptr;
    }
    // When the guide takes this close as its step, nothing is asked for and the tab stays as it
    // is.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing(); guide && guide->checkGuideIndex(kGuideClose, 0)) return;
    request1402();
}

// Recent recruits.

void RecruitLayer::initUserList() {
    if (!panel_) return;
    if (list_) list_->removeFromParent();
    list_ = nullptr;
    const Size ps = panel_->getContentSize();
    CCListView* list = CCListView::create(this, Size(ps.width - 10, ps.height - 35), 0);
    if (!list) return;
    list->setDirection(1);
    list->setVerticalFillOrder(CCListView::kFillTopDown);
    list->setPosition(5, 5);
    list->setDelegate(this);
    panel_->addChild(list, 2);
    list_ = list;
    list->reloadData();
}

Size RecruitLayer::cellSizeForTable(CCListView*) {
    return rowSize_;
}

unsigned RecruitLayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(Action1402Data::instance()->users.size());
}

CCListViewCell* RecruitLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const auto& users = Action1402Data::instance()->users;
    // The shared list may have changed since the table last counted its rows, so the row is
    // checked again.
    if (i >= users.size()) return nullptr;
    const RecruitUserInfo& user = users[i];
    CCListViewCell* cell = view->dequeueCell();
    // Only what the rows have in common is made here; texts, head and button values are set below
    // for new and reused cells alike.
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(rowSize_);
        addBox(cell, "3005", Size(rowSize_.width, 64), {Point(rowSize_.width / 2, rowSize_.height / 2)});
        for (int tag : {kTagRowHero, kTagRowPlayer, kTagRowText})
            addLabel(cell, "", "Arial", 12, kRowText, {Point(), {0, 1}, 1, tag});
        if (CCButton* look = tagged(captionButton(this, sel(&RecruitLayer::listButtomBack), "LOOK_INFO"), kTagRowLook)) {
            const Size bs = look->getContentSize();
            look->setPosition(rowSize_.width - 2 - bs.width / 2, rowSize_.height / 2 - 20 + bs.height / 2);
            cell->addChild(look, 2);
        }
    }
    if (auto* look = dynamic_cast<CCButton*>(cell->getChildByTag(kTagRowLook)))
        look->setButtonTagVal(kTagRowLook + static_cast<int>(i));
    // The head is made anew for the row shown.
    for (Node* old = cell->getChildByTag(kTagRowHead); old; old = cell->getChildByTag(kTagRowHead))
        old->removeFromParent();
    const GenarlInfo* hero = RMSAction7013::instance()->getRmsGenarlInfoById(user.int1);
    float textX = 5;
    // The head sits in a touch area that starts at 5. A head 50 wide has its centre at 30 and the
    // texts start at 58; without a head they start at 5.
    if (Sprite* head = getHeadCCSprite(hero ? hero->headImage.c_str() : "", user.int1, false, 0, 0)) {
        const Size hs = head->getContentSize();
        if (CCButton* b = touchArea(this, sel(&RecruitLayer::headCallBack), hs)) {
            b->setButtonTagVal(kTagRowHead + static_cast<int>(i));
            b->setPosition(5 + hs.width / 2, rowSize_.height / 2);
            head->setAnchorPoint(Point(0.5f, 0.5f));
            head->setPosition(0, 0);
            b->addChild(head, -1);
            cell->addChild(b, 1, kTagRowHead);
            textX = b->getPosition().x + hs.width / 2 + 3;
        }
    }
    const std::string texts[] = {hero ? hero->name : std::string(), user.name, user.text1};
    const int tags[] = {kTagRowHero, kTagRowPlayer, kTagRowText};
    // The three lines stand 17 apart: their tops lie 12, 29 and 46 below the row's top.
    for (int k = 0; k < 3; ++k)
        if (auto* label = dynamic_cast<LabelTTF*>(cell->getChildByTag(tags[k]))) {
            label->setString(texts[k]);
            label->setPosition(textX, rowSize_.height - 12 - 17 * k);
        }
    return cell;
}

// A sender that is no button gives row -1. A row past the current list is refused too, since the
// list may have shrunk after the cell was drawn.
void RecruitLayer::listButtomBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const auto& users = Action1402Data::instance()->users;
    const int row = b ? b->getButtonTagVal() - kTagRowLook : -1;
    if (row < 0 || row >= static_cast<int>(users.size())) return;
    const RecruitUserInfo& user = users[static_cast<size_t>(row)];
    auto* window = new PlayerModel();
    window->setPlayerEnterType(kPlayerEnterStranger);
    window->setPlayerUserID(user.int2);
    window->setPlayerUserQuhao(user.short1);
    if (!window->init()) {
        window->release();
        return;
    }
    window->setTabIndex(0, Point(), 0, false);
}

// Looks the row up afresh on each call, so a popup open over a list that got shorter finds null
// instead of a stale user. Do not keep the pointer across an answer.
const RecruitUserInfo* RecruitLayer::shownUser() const {
    const auto& users = Action1402Data::instance()->users;
    if (shownIndex_ < 0 || shownIndex_ >= static_cast<int>(users.size())) return nullptr;
    return &users[static_cast<size_t>(shownIndex_)];
}

void RecruitLayer::headCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int row = b ? b->getButtonTagVal() - kTagRowHead : -1;
    const auto& users = Action1402Data::instance()->users;
    // Only a row of the current list, with a hero the catalogue knows.
    if (row < 0 || row >= static_cast<int>(users.size())) return;
    if (!RMSAction7013::instance()->getRmsGenarlInfoById(users[static_cast<size_t>(row)].int1)) return;
    // Tested before shownIndex_ is written, so an open popup keeps the row it was opened for. The
    // index is set before opening because the popup's callbacks read it through shownUser.
    if (popup_) return;
    shownIndex_ = row;
    openHeldItemPopup(this, &popup_);
}

void RecruitLayer::closeCurModelLayer() { forgetHeldItemPopup(&popup_); }

std::string RecruitLayer::loadTitle() {
    return CCLocalizedString("PLAYER_HERO_INFO");
}

// The frame and the name need only the hero; without a soldier entry the portrait and the role are
// left out. An unknown user or hero leaves the card untouched.
void RecruitLayer::loadItemCard(HeroCardLayer* card) {
    const RecruitUserInfo* user = shownUser();
    const GenarlInfo* hero = user ? RMSAction7013::instance()->getRmsGenarlInfoById(user->int1) : nullptr;
    if (!card || !hero) return;
    card->initBgFrame(hero->quality, true, true);
    const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(hero->soldierId));
    if (soldier) {
        card->loadRoleHead(soldier->picture.c_str(), false, false, hero->generalId);
        card->loadRoleType(soldier->roleType);
    }
    card->loadRoleName(hero->name.c_str(), kWhite, true);
}

// An unknown hero gives an empty text, an unknown method only an empty name within it. The
// arguments must match the placeholders of HERO_CARD_DESC in order, so text and call change
// together.
std::string RecruitLayer::loadItemDesc(ItemInfoLayer*) {
    const RecruitUserInfo* user = shownUser();
    const GenarlInfo* hero = user ? RMSAction7013::instance()->getRmsGenarlInfoById(user->int1) : nullptr;
    if (!hero) return std::string();
    const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(hero->methodId);
    return strFormatChecked(CCLocalizedString("HERO_CARD_DESC"), 1, hero->stat1, hero->stat2, hero->stat3,
                            hero->stat4, method ? method->name : std::string(),
                            CCLocalizedString("REMOVE_GENERAL_DESC"));
}

// Houses.

void RecruitLayer::initRecruitLayer() {
    if (!houses_) return;
    // The old timers go with their houses, so no countdown runs twice. Below, house i and state i
    // belong together by position alone.
    houses_->removeAllChildren();
    const auto& houses = RecruitData::instance()->modes;
    const auto& states = Action1402Data::instance()->modes;
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    for (size_t i = 0; i < houses.size(); ++i) {
        const RecruitInfo& house = houses[i];
        const int n = static_cast<int>(i) + 1;
        // The lower left corners lie at y 195, 110 and 25 for the first three houses. A box of 70
        // scaled to 0.9 is 63 high, which leaves 22 between them; positions inside the box are
        // unscaled.
        NineSliceSprite* box = addBox(houses_, "3001", Size(190, 70),
                                      {Point(290, 195 - 85.0f * static_cast<float>(i)), {0, 0}, 0, kTagHouse});
        if (!box) continue;
        box->setScale(0.9f);
        const Size bs = box->getContentSize();
        const std::string image = FIT_STR(strFormat("26%d01", n).c_str(), "png");
        // Where the house button begins, and so how much room the name has. In a box 190 wide a
        // button of 100 begins at 45 and leaves 23 for the name; without a button 168 remain.
        float buttonLeft = bs.width;
        if (CCButton* b = getButton(this, sel(&RecruitLayer::selectButtomBack), image.c_str(), image.c_str(), nullptr,
                                    nullptr, nullptr, kButtonPriority, "STLiti", 16, false)) {
            // The value carries the mode id, not the position in the list; selectButtomBack
            // subtracts kTagHouse again.
            b->setButtonTagVal(kTagHouse + house.modeId);
            b->setPosition(bs.width / 2, bs.height / 2);
            box->addChild(b, 1, kTagHouse + house.modeId);
            buttonLeft = (bs.width - b->getContentSize().width) / 2;
            if (i == 2 && guide && guide->checkGuideIndex(kGuideDraw, 1)) guide->setGuideIndex(b);
        }
        addPicture(box, strFormat("w_200%d", n).c_str(), {Point(20, bs.height * 0.55f), {0, 0}, 2});
        addPicture(box, strFormat("26%d02", n).c_str(), {Point(bs.width, 3), {1, 0}, 2});
        if (CCLabelExtShadow* name = CCLabelExtShadow::create(house.text2.c_str(), "STLiti", 14)) {
            name->setTextColor({251, 248, 17});
            name->setStrokeColor({45, 1, 1});
            // Shrunk to end before the house button.
            shrinkToWidth(name, buttonLeft - 20 - 2);
            // The name is placed by its centre, so half its scaled width keeps the left edge at
            // 20: a name 60 wide at half scale goes to x 35.
            name->setPosition(name->getContentSize().width * name->getScaleX() / 2 + 20, 25);
            box->addChild(name, 3);
        }
        const float descY = bs.height / 2 - 18;
        addLabel(box, house.text3, "Arial", 12, kWhite, {Point(bs.width / 2, descY), {0.5f, 0.5f}, 3});
        // With fewer states than houses, the later houses get no free line.
        if (i >= states.size()) continue;
        const RecruitStateInfo& state = states[i];
        // A positive int2 shows a countdown. Otherwise a house after the first is marked free,
        // while the first shows byte2 out of 5, or nothing once byte2 is 0.
        if (state.int2 > 0) {
            LabelTTF* line = addLabel(box, CCLocalizedString("RECRUIT_LETTER_7"), "Arial", 12, kGreen,
                                      {Point(bs.width, descY), {1, 0.5f}, 3, kTagFreeLine});
            if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTagTimerBase + static_cast<int>(i))) {
                timer->setDelegate(this);
                timer->setUseColor(kGreen);
                timer->setTextColor(kGreen);
                // Laid out from right to left: beside a text 40 wide in a box of 190 the timer
                // ends at 146.
                const float left = bs.width - (line ? line->getContentSize().width : 0) - 4;
                timer->setAnchorPoint(Point(1, 0.5f));
                timer->setPosition(left, descY);
                box->addChild(timer, 3, kTagTimerBase + static_cast<int>(i));
                timer->startTimer(state.int2);
            }
        } else if (i > 0) {
            addLabel(box, CCLocalizedString("FREE"), "Arial", 12, kGreen,
                     {Point(bs.width, descY), {1, 0.5f}, 3, kTagFreeLine});
        } else if (state.byte2 > 0) {
            addLabel(box, strFormatChecked(CCLocalizedString("NUM_OF_RECRUIT_FREE"), state.byte2, 5), "Arial", 12,
                     kGreen, {Point(bs.width, descY), {1, 0.5f}, 3, kTagFreeLine});
        }
    }
}

void RecruitLayer::selectButtomBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b) return;
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) guide->removeCurGuide();
    auto* window = new RecruitSelectCardLayer(static_cast<int16_t>(b->getButtonTagVal() - kTagHouse));
    if (!window->init()) {
        window->release();
        return;
    }
    window->setDelegate(this);
    // A window still held loses its delegate first. tabModalLayerCloseBack drops whatever draw_
    // holds without asking who closed, so a late close of the old window would drop the new one.
    if (draw_) {
        draw_->setDelegate(nullptr);
        draw_->release();
    }
    draw_ = window;
    // This reference is given back on close, at the next choice of a house or in the destructor.
    draw_->retain();
}

// The recruit window's tab.
engine::Node* makeRecruitTab(TabModelLayer*, int) {
    return RecruitLayer::create();
}
