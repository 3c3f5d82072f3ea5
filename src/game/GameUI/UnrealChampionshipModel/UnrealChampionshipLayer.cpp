/*
 * Runs the screen where the player places heroes in a line-up and is matched with a rival against
 * the clock. Presses and drops send requests through gate_, cmdHandle sorts the replies, and a
 * 3600 reply makes load() redraw from ChampionShipData. While timerOn is set, load() slides in the
 * matching panel and starts a poll that sends 3603; the answer either shows a rival or carries a
 * battle id, which is fetched with 3650. Touches, the scroll delegate and a short delay together
 * decide between scrolling the hero grid and dragging a hero.
 */
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/RGBAProtocol.h"
#include "engine/core/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/ChampionMatchData.h"
#include "game/data/ChampionShipData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kYellow3{255, 255, 0};
constexpr ccColor3B kSureColour{255, 244, 1};
constexpr ccColor3B kOpponentColour{141, 69, 52};
// One grid page, 3 by 3; the paging sums and the touch test in checkIsDragHero both rely on it.
constexpr int kCells = 9;

// Id 0 stands for no general and gives null without a lookup, so callers test the result instead
// of the id.
const GenarlInfo* general(int32_t id) { return id == 0 ? nullptr : RMSAction7013::instance()->getRmsGenarlInfoById(id); }

// The node stays a child until the fade is over, so a lookup by tag can still find it meanwhile.
void fadeAway(Node* node, float time) {
    if (node) node->runAction(Sequence::create(FadeOut::create(time), RemoveSelf::create()));
}

}  // namespace

// type_ is set before init() because init() picks the card caption from it.
UnrealChampionshipLayer* UnrealChampionshipLayer::create(uint8_t type) {
    auto* layer = new UnrealChampionshipLayer();
    layer->type_ = type;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The clips and the scroll layer hold plain pointers to this layer as their delegate. They are cut
// here, before the base class lets the children go; the scroll layer gets the grid back as its
// delegate, undoing what loadHeroes set.
UnrealChampionshipLayer::~UnrealChampionshipLayer() {
    for (CCMPlayer* anim : anims_)
        if (anim) anim->setMPlayerDelegate(nullptr);
    if (grid_ && grid_->getCCScrollLayer()) grid_->getCCScrollLayer()->setDelegate(grid_);
}

bool UnrealChampionshipLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 204), {Point(win.width / 2, 180)});
    // Each row gives a caption, its place and the member that receives the value label. The value
    // sits 90 to the right of its caption, so a caption at x 38 has its value centred at 128.
    const struct {
        const char* key;
        Point at;
        LabelTTF** value;
    } stats[] = {{"SCORE_OF_TODAY", Point(38, 56), &score_},
                 {"CURRENT_WIN_STREAK", Point(234, 56), &streak_},
                 {"RANK_OF_TODAY", Point(38, 26), &rank_}};
    for (const auto& s : stats) {
        addLabel(this, CCLocalizedString(s.key), "Arial", 16, kWhite, {s.at, {0.5f, 0.5f}, 1});
        addBox(this, "1941", Size(100, 16), {s.at + Point(90, 0), {0.5f, 0.5f}, 1});
        *s.value = addLabel(this, "0", "Arial", 12, kWhite, {s.at + Point(90, 0), {0.5f, 0.5f}, 2});
    }
    addPicture(this, "9107", {Point(218, 26), {1, 0.5f}, 1003});
    // Shrunk to end before the cards' bar.
    shrinkToWidth(addLabel(this, CCLocalizedString(type_ == 1 ? "HERO_CARD" : "SWORD_CARD"), "Arial", 16, kWhite,
                           {Point(218, 26), {0, 0.5f}, 1}),
                  274 - 218 - 4);
    addBox(this, "1941", Size(kCardBarWidth, 16), {Point(274, 18), {0, 0}, 1});
    // The clip starts with no width and load() widens it. The full-length bar inside is thus
    // uncovered from the left, not stretched.
    cardClip_ = CCClipLayer::CCClipLayerWithFrame(Rect(274, 18, 0, 16));
    if (cardClip_) {
        cardClip_->setContentSize(Size(0, 16));
        cardClip_->setPosition(274, 18);
        addBox(cardClip_, "1942", Size(kCardBarWidth, 16), {Point(0, 0), {0, 0}, 0, 604});
        addChild(cardClip_, 2);
    }
    cardLabel_ = addLabel(this, "0/0", "Arial", 10, kWhite, {Point(274 + kCardBarWidth / 2, 26), {0.5f, 0.5f}, 3});

    formation_ = Node::create();
    addChild(formation_, 5);
    if (Sprite* ground = addPicture(formation_, "7025", {Point(win.width / 2, 180)})) {
        // The negative factor mirrors the picture as well as enlarging it by half.
        ground->setScaleX(-1.5f);
        ground->setScaleY(1.5f);
    }
    addShadowLabel(formation_, CCLocalizedString("LINEUPTITLE"), "STLiti", 18, kYellow3, kBlack,
                   {Point(win.width / 2, 270), {0.5f, 0.5f}, 1, 656});
    grid_ = GridScrollLayer::create();
    if (grid_) {
        grid_->setMustParameters(Rect(gridArea_.origin.x, gridArea_.origin.y, gridArea_.size.width, gridArea_.size.height),
                                 3, 3, kCells, kScrollTypeHorizontal, false);
        grid_->setDelegate(this);
        grid_->setDisStartY(2);
        grid_->setVerticalDisH(8);
        grid_->setHorizntalDisW(8);
        // The grid only shows heroes and pages through them; picking one up is done by this
        // layer's own touch handlers.
        grid_->setChooseType(kChooseTypeNone);
        grid_->setIsOnlyShow(true);
        grid_->setNeedArrow(false);
        grid_->setNeedPage(false);
        formation_->addChild(grid_, 656);
    }
    // Pots are numbered down each column, with the columns running from right to left. For c = 1
    // and r = 2, k is 5 and the rectangle starts at (78, 86). Elsewhere a pot is known as k + 1,
    // here 6, which leaves 0 free for no pot.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const int k = 3 * c + r;
            pots_[static_cast<size_t>(k)] = Rect(140 - 62.0f * c, 214 - 64.0f * r, 62, 64);
            const Rect& p = pots_[static_cast<size_t>(k)];
            addPicture(formation_, "20101", {Point(p.origin.x + 31, p.origin.y + 32), {0.5f, 0.5f}, 1});
        }
    // Touch areas of the visible page, running left to right and then down, unlike the pots. Cell
    // 5 is column 2, row 1 and starts at (409, 140). They are worked out apart from the grid, so a
    // change to its layout must be made here too.
    for (int i = 0; i < kCells; ++i)
        cells_[static_cast<size_t>(i)] = Rect(269 + 70.0f * (i % 3), 212 - 72.0f * (i / 3), 62, 64);
    matchButton_ = captionButton(this, sel(&UnrealChampionshipLayer::btnBackMatch), nullptr, "20331", "20332", nullptr,
                                 16, kTouchPriority);
    if (matchButton_) {
        matchButton_->setPosition(440, 40);
        addChild(matchButton_, 20);
    }
    return true;
}

// Null until the first load() has made the node, so users must check it.
Node* UnrealChampionshipLayer::getButtonNode() const { return getChildByTag(kTagButtonNode); }
Node* UnrealChampionshipLayer::getCardClip() const { return cardClip_; }

// Whole seconds, to be compared with endsAt.
int UnrealChampionshipLayer::now() { return static_cast<int>(Clock::current().epochSeconds()); }

void UnrealChampionshipLayer::onEnter() {
    setTouchEnabled(true);
    Layer::onEnter();
    IntoDealNetCommand();
}

// Undoes onEnter in reverse order: the net command handling ends before the base layer leaves.
void UnrealChampionshipLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Asks for the state anew at each showing; the screen is redrawn when the reply reaches load().
void UnrealChampionshipLayer::tabShown(TabModelLayer*, int) { sendAction3600(); }

void UnrealChampionshipLayer::registerWithTouchDispatcher() {
    // The last argument leaves touches unswallowed, so the grid's scroll layer gets them too and
    // can report that a scroll has begun.
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

// The unused argument lets this serve as a callback selector as well, as when the reward window
// closes. The lambda takes a copy of the type and not the layer.
void UnrealChampionshipLayer::sendAction3600(Object*) {
    const uint8_t type = type_;
    gate_.send([type] { GameAction::Instance()->Action3600(type); });
}

void UnrealChampionshipLayer::btnBackMatch(Object*) {
    const uint8_t type = type_;
    gate_.send([type] { GameAction::Instance()->Action3602(type); });
}

void UnrealChampionshipLayer::btnBackDoMatch(Object*) {
    const uint8_t type = type_;
    gate_.send([type] { GameAction::Instance()->Action3603(type, 2); });
}

// Serves both as the button's reward action and as the callback fightReply sets for the scene
// change. With short2 above 0 it opens the reward window, whose closing asks for the state again.
// short2 is then zeroed so that a second call does not open the window twice. In either case the
// button goes back to matching.
void UnrealChampionshipLayer::btnBackReward(Object*) {
    ChampionShipData* data = ChampionShipData::instance();
    if (data->short2 > 0) {
        if (SignInLayer* reward = SignInLayer::create(SignInLayer::kLuckyDraw, static_cast<char>(type_))) {
            reward->setTargetOfCallBackWhileClosed(this);
            reward->setSelectorOfCallBackWhileClosed(sel(&UnrealChampionshipLayer::sendAction3600));
        }
        data->short2 = 0;
    }
    showMatchCaption();
    setButton(Button::Match);
}

// Swaps only what a press does. The caption lives on a separate node and has to be changed along
// with it.
void UnrealChampionshipLayer::setButton(Button which) {
    if (!matchButton_) return;
    switch (which) {
        case Button::Match: matchButton_->setSelector(sel(&UnrealChampionshipLayer::btnBackMatch)); break;
        case Button::DoMatch: matchButton_->setSelector(sel(&UnrealChampionshipLayer::btnBackDoMatch)); break;
        case Button::Reward: matchButton_->setSelector(sel(&UnrealChampionshipLayer::btnBackReward)); break;
    }
}

void UnrealChampionshipLayer::showMatchCaption() {
    Node* node = getButtonNode();
    if (!node) return;
    node->removeAllChildren();
    addShadowLabel(node, CCLocalizedString("MATCH_RIVAL"), "STLiti", 22, kYellow3, kBlack, {Point()});
}

// The gate decides whether a reply concerns this layer at all. Replies 3603 and 3650 must also
// answer this layer's own request, since they carry on the poll or change the scene; the other
// three just lead to a refresh.
void UnrealChampionshipLayer::cmdHandle(ByteArray* reply) {
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard) return;
    switch (reply->cmd) {
        case 3600: load(); break;
        case 3601: placeReply(reply, false); break;
        case 3602: placeReply(reply, true); break;
        case 3603:
            if (heard == ReplyGate::kOwnAnswer) matchReply(reply);
            break;
        case 3650:
            if (heard == ReplyGate::kOwnAnswer) fightReply(reply);
            break;
        default: break;
    }
}

// Redraws everything from ChampionShipData and then takes one of two ways: a running match, with
// countdown, panel and poll, or the idle line-up with a match or reward button. It may run again
// at any time, so it first clears what an earlier run left.
void UnrealChampionshipLayer::load() {
    ChampionShipData* data = ChampionShipData::instance();
    if (score_) score_->setString(strFormat("%d", data->int1).c_str());
    if (streak_) streak_->setString(strFormat("%d", data->int2).c_str());
    if (rank_) rank_->setString(strFormat("%d", data->short1).c_str());
    if (cardLabel_) cardLabel_->setString(strFormat("%d/%d", data->int3, data->int4).c_str());
    if (cardClip_) cardClip_->setContentSize(Size(barFill(data->int3, data->int4, kCardBarWidth), 16));
    Node* node = getButtonNode();
    // Made once and kept; at order 21 it lies above the button at 20, so captions and countdown
    // show on top of it.
    if (!node && matchButton_) {
        node = Node::create();
        node->setPosition(matchButton_->getPosition());
        addChild(node, 21, kTagButtonNode);
    }
    if (node) node->removeAllChildren();
    if (matchButton_) matchButton_->setDisable(false);
    loadHeroes();
    loadEmbattle();
    if (data->timerOn != 0) {
        // Pressing is blocked while a rival is sought; loadMatching enables the button again once
        // one is shown.
        if (matchButton_) matchButton_->setDisable(true);
        const int d = data->endsAt - now();
        // A deadline more than two seconds past skips the panel and asks for the outcome at once.
        // With endsAt 1000, a clock of 1003 gives -3 and sends 3603, while 1002 gives -2 and still
        // shows the panel with a countdown from 0.
        if (d < -2) {
            const uint8_t type = type_;
            gate_.send([type] { GameAction::Instance()->Action3603(type, 2); });
            return;
        }
        if (CCTimerLabel* countdown = CCTimerLabel::initTimerLabel(kTagCountdown)) {
            countdown->setNeedHour(false);
            countdown->setIsStroke(true);
            countdown->setTextColor(kYellow3);
            countdown->setFontSize(16);
            countdown->startTimer(std::max(0, d));
            countdown->setAnchorPoint(Point(0.5f, 0.5f));
            countdown->setPosition(0, -4);
            if (node) node->addChild(countdown, 1, kTagCountdown);
        }
        startMatching();
        // The first check comes almost at once; callBackOfMatching then chooses the later waits
        // itself.
        pollAfter(0.1f);
        return;
    }
    // No match is running, so the poll ends. Slides begun by startMatching are stopped before
    // positions are set, or they would go on moving the nodes afterwards.
    stopActionByTag(kTagPoll);
    if (formation_) {
        formation_->stopAllActions();
        formation_->setPosition(0, 0);
        formation_->removeChildByTag(kTagMask, true);
        // byte2 of 0 locks the line-up: the mask covers the pots, and ccTouchBegan refuses touches
        // on the same condition.
        if (data->byte2 == 0) {
            if (LayerColor* mask = LayerColor::create({0, 0, 0, 122}, 184, 192)) {
                mask->setPosition(18, 84);
                formation_->addChild(mask, 10, kTagMask);
                addPicture(mask, "33104", {Point(92, 96 + 6)});
                addLabel(mask, CCLocalizedString("ONLY_FAILED_CAN_EMBATTLE"), "Arial", 12, kWhite, {Point(92, 96 - 20)});
            }
        }
    }
    if (matching_) {
        matching_->stopAllActions();
        // Parked off to the left, which also makes the next startMatching slide it in again.
        matching_->setPosition(-480, 0);
    }
    // A waiting reward takes the button over; matching comes back after btnBackReward.
    if (data->short2 <= 0) {
        setButton(Button::Match);
        showMatchCaption();
    } else {
        setButton(Button::Reward);
        if (node)
            addShadowLabel(node,
                           strFormat("%s%s", CCLocalizedString("EQUIPMENT_RECEIVED"), CCLocalizedString("REWARD")),
                           "STLiti", 16, kYellow3, kBlack, {Point()});
    }
}

// Rebuilds the grid but keeps the page in view, so a refresh after a drop does not throw the
// player back to the first page.
void UnrealChampionshipLayer::loadHeroes() {
    if (!grid_) return;
    const int n = static_cast<int>(ChampionShipData::instance()->battles.size());
    const int page = grid_->getCCScrollLayer() ? static_cast<int>(grid_->getCCScrollLayer()->getCurrentScreen()) : 0;
    // Rounded up to full pages, with one page at least: 10 heroes give 18 cells, none give 9.
    // gridScrollLoad leaves the surplus cells empty.
    grid_->setAllCount(std::max(kCells, (n + kCells - 1) / kCells * kCells));
    grid_->removeGridScroll(false);
    // The page in view at once, the others a frame later.
    grid_->initGridScroll(true);
    // Set again after each rebuild, so that this layer hears when a scroll starts; the destructor
    // hands the role back to the grid.
    if (CCScrollLayer* scroll = grid_->getCCScrollLayer()) scroll->setDelegate(this);
    // The list may have shrunk, so the old page is held to the last one there is: page 2 of a grid
    // that now has one page becomes 0.
    grid_->selectPageIndex(std::min(page, std::max(0, grid_->getPageCount() - 1)));
}

void UnrealChampionshipLayer::scrollLayerScrollingStarted(CCScrollLayer*) {
    // Scrolling counts only while no hero is held; the flag then makes checkIsDragHero give up.
    if (dragged_ == 0) scrollStarted_ = true;
}

void UnrealChampionshipLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    const std::vector<ChampionShipInfo>& heroes = ChampionShipData::instance()->battles;
    if (!cell || index < 0 || index >= static_cast<int>(heroes.size())) return;
    const ChampionShipInfo& h = heroes[static_cast<size_t>(index)];
    const GenarlInfo* g = general(h.generalId);
    const Size s = cell->getContentSize();
    // The level is no kind mark: the head goes without a badge.
    if (Sprite* head = getHeadCCSprite(g ? g->headImage.c_str() : "", h.generalId, false, 0, 0)) {
        head->setPosition(s.width / 2, s.height / 2);
        cell->addChild(head, 1);
    }
    if (Sprite* plate = addPicture(cell, "8002", {Point(s.width / 2, 0), {0.5f, 0.5f}, 2})) {
        const Size p = plate->getContentSize();
        addLabel(plate, h.name, "Arial", 10, getCCC3ByColorId(g ? static_cast<unsigned char>(g->quality) : 0),
                 {Point(p.width / 2, p.height / 2)});
    }
}

void UnrealChampionshipLayer::loadEmbattle() {
    if (!formation_) return;
    // Heads are tagged with the base plus their pot number, so the old ones can be removed without
    // touching the pots or the ground.
    for (int tag = kTagHeadBase + 1; tag <= kTagHeadBase + kPots; ++tag) formation_->removeChildByTag(tag, true);
    for (const ChampionShipInfo& e : ChampionShipData::instance()->entries) {
        // Entries outside the pots are passed over, which also keeps the index below in range. A
        // battleIdx of 6 uses pots_[5], and its head is centred at (109, 118).
        if (e.battleIdx < 1 || e.battleIdx > kPots) continue;
        const GenarlInfo* g = general(e.generalId);
        if (!g) continue;
        const Rect& r = pots_[e.battleIdx - 1u];
        if (Sprite* head = getHeadCCSprite(g->headImage.c_str(), e.generalId, false, 0, 0)) {
            head->setPosition(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
            formation_->addChild(head, 5, kTagHeadBase + e.battleIdx);
        }
    }
}

// Gives the pot number from 1, or 0 when the point is in none. The loop runs to the end, so the
// higher number wins if two areas share the point.
int UnrealChampionshipLayer::checkResultPotId(const Point& p) const {
    int pot = 0;
    for (int k = 0; k < kPots; ++k)
        if (pots_[static_cast<size_t>(k)].containsPoint(p)) pot = k + 1;
    return pot;
}

bool UnrealChampionshipLayer::ccTouchBegan(Touch* touch, Event*) {
    // A hidden parent hides this layer too, while its own flag stays set, so the whole chain is
    // checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (ChampionShipData::instance()->byte2 == 0) return false;
    const Point p = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, 480, 280).containsPoint(p)) return false;
    dragged_ = 0;
    scrollStarted_ = false;
    touchStart_ = p;
    // The wait of 0.08 seconds tells a hold from a swipe: a scroll that starts within it keeps the
    // hero from being picked up. The tag lets ccTouchEnded stop the check when the finger lifts
    // sooner.
    Action* check = Sequence::create(DelayTime::create(0.08f), CallFunc::create(this, sel(&UnrealChampionshipLayer::checkIsDragHero)));
    check->setTag(kTagDragCheck);
    runAction(check);
    return true;
}

// Runs when the hold time is over and looks for a hero under the point first touched, in the pots
// and then on the grid page in view. An empty place leaves dragged_ at 0, and the touch then ends
// without a request.
void UnrealChampionshipLayer::checkIsDragHero() {
    if (scrollStarted_) return;
    const ChampionShipData* data = ChampionShipData::instance();
    int32_t id = 0;
    for (int k = 0; k < kPots && id == 0; ++k)
        if (pots_[static_cast<size_t>(k)].containsPoint(touchStart_))
            if (const ChampionShipInfo* placed = data->getChampionShipInfoByBattleIdx(static_cast<uint8_t>(k + 1)))
                id = placed->generalId;
    if (id == 0 && gridArea_.containsPoint(touchStart_)) {
        const int page = grid_ && grid_->getCCScrollLayer() ? static_cast<int>(grid_->getCCScrollLayer()->getCurrentScreen()) : 0;
        for (int i = 0; i < kCells; ++i) {
            if (!cells_[static_cast<size_t>(i)].containsPoint(touchStart_)) continue;
            // Turns the place on the page into a place in the list: cell 5 on page 1 is hero 14.
            // The padded cells at the end fail the size test below.
            const int index = i + kCells * page;
            if (index < static_cast<int>(data->battles.size())) id = data->battles[static_cast<size_t>(index)].generalId;
            break;
        }
    }
    const GenarlInfo* g = general(id);
    if (!g) return;
    // Set before the sprite is made, so the drag counts even if the picture cannot be loaded.
    dragged_ = id;
    dropDrag();
    dragSprite_ = getCCSprite(FIT_STR(g->headImage.c_str(), "png").c_str(), nullptr);
    if (dragSprite_) {
        dragSprite_->setPosition(touchStart_);
        addChild(dragSprite_, 1000);
    }
    if (grid_) {
        // Locks the grid so that its page does not scroll under the dragged hero; ccTouchEnded
        // unlocks it.
        grid_->setNoCanTouch(true);
        if (grid_->getCCScrollLayer()) grid_->getCCScrollLayer()->setTouchEnabled(false);
    }
}

void UnrealChampionshipLayer::ccTouchMoved(Touch* touch, Event*) {
    if (dragSprite_) dragSprite_->setPosition(convertTouchToNodeSpace(touch));
}

void UnrealChampionshipLayer::dropDrag() {
    if (!dragSprite_) return;
    dragSprite_->removeFromParent();
    // The parent held the sprite, so the pointer must not be used after the removal.
    dragSprite_ = nullptr;
}

void UnrealChampionshipLayer::ccTouchEnded(Touch* touch, Event*) {
    // Only the long-press check ends with the touch; the match poll goes on.
    stopActionByTag(kTagDragCheck);
    dropDrag();
    // Taken and cleared first; 0 means no hero was picked up, and then the grid was never locked
    // either.
    const int id = dragged_;
    dragged_ = 0;
    if (id == 0) return;
    const int pot = checkResultPotId(convertTouchToNodeSpace(touch));
    if (grid_) {
        grid_->setNoCanTouch(false);
        if (grid_->getCCScrollLayer()) grid_->getCCScrollLayer()->setTouchEnabled(true);
    }
    // A hero taken from the grid and dropped outside the pots changes nothing. One taken from a
    // pot goes on with pot 0. The heads are not moved here; they follow when the reply leads to a
    // new load().
    if (pot == 0 && gridArea_.containsPoint(touchStart_)) return;
    const uint8_t type = type_;
    gate_.send([=] { GameAction::Instance()->Action3601(id, static_cast<uint8_t>(pot), type); });
}

// A cancelled touch must also remove the sprite and unlock the grid, so it is handled as a normal
// end.
void UnrealChampionshipLayer::ccTouchCancelled(Touch* touch, Event* event) { ccTouchEnded(touch, event); }

// Builds the matching panel and slides it in from the left while the line-up leaves to the right,
// both in half a second. load() may call it again during a match; the contents are then made anew,
// but a panel already at 0 stays where it is.
void UnrealChampionshipLayer::startMatching() {
    const Size win = Director::instance()->getWinSize();
    const float W = win.width;
    // One screen width left of the line-up, so the two move as one strip: with the line-up at 0
    // and a width of 480, the panel starts at -480.
    const float fromX = (formation_ ? formation_->getPositionX() : 0) - W;
    if (!matching_) {
        matching_ = Node::create();
        matching_->setPosition(fromX, 0);
        addChild(matching_, 6);
    }
    matching_->removeAllChildren();
    for (CCMPlayer*& anim : anims_) anim = nullptr;  // gone with the panel's children
    if (matching_->getPositionX() == 0) matching_->setPosition(0, 0);
    else matching_->runAction(MoveTo::create(0.5f, Point(0, 0)));
    if (Sprite* ground = addPicture(matching_, "33121", {Point(W / 2, 82), {0.5f, 0}})) {
        const Size s = ground->getContentSize();
        // Guards the divisions below against a picture without size.
        if (s.width > 0 && s.height > 0) {
            ground->setScaleX(476 / s.width);
            ground->setScaleY(200 / s.height);
        }
    }
    addPicture(matching_, "33125", {Point(W / 2 - 20, 182), {0.5f, 0.5f}, 10});
    if (Sprite* rim = addPicture(matching_, "33122", {Point(W / 2, 82), {0.5f, 0}, 10}))
        if (rim->getContentSize().width > 0) rim->setScaleX(476 / rim->getContentSize().width);
    if (Sprite* corner = addPicture(matching_, "33123", {Point(16, 282), {0, 1}, 10})) corner->setFlipX(true);
    addPicture(matching_, "33123", {Point(W - 16, 282), {1, 1}, 10});
    for (const auto& [anchor, x] : {std::pair{Point(0, 0), 16.0f}, std::pair{Point(1, 0), W - 16}})
        if (Sprite* foot = addPicture(matching_, "33124", {Point(x, 66), anchor, 10})) foot->setScale(0.9f);
    const GenarlInfo* lord = general(MainCityData::instance()->headId);
    const SoldierInfo* soldier = lord ? RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(lord->soldierId)) : nullptr;
    if (soldier)
        if (Sprite* own = addPicture(matching_, soldier->picture.c_str(), {Point(44, 82), {0, 0}, 11})) {
            own->setFlipX(true);
            own->setScale(0.9f);
        }
    // Stands in for the rival until one is known. It carries the first opponent tag, so
    // loadMatching fades it out with the rest.
    if (Sprite* rival = addPicture(matching_, "33126", {Point(W, 82), {1, 0}, 11, kTagOpponentFirst})) rival->setScale(0.9f);
    if (formation_) formation_->runAction(MoveTo::create(0.5f, Point(480, 0)));
    loadMatchingPlayer();
}

void UnrealChampionshipLayer::loadMatchingPlayer() {
    if (!matching_) return;
    const float W = Director::instance()->getWinSize().width;
    const struct {
        const char* base;
        float y, frameTime;
    } clips[] = {{"404003001", 130, 0.08f}, {"404002001", 70, 0.1f}};
    for (size_t i = 0; i < anims_.size(); ++i) {
        // Only empty slots are filled, so a clip still playing is not doubled.
        if (anims_[i]) continue;
        CCMPlayer* anim = battle::clip(clips[i].base, this, clips[i].frameTime, 1.6f);
        if (!anim) continue;
        anim->setPosition(W / 2, clips[i].y);
        matching_->addChild(anim, 12);
        anims_[i] = anim;
    }
}

// Called when either clip ends; both are stopped and started again together after a tenth of a
// second, which keeps them in step. A clip that is fading out may still call this, but its slot is
// null by then.
void UnrealChampionshipLayer::notifyCCMPlayerEndAnimation(CCMPlayer*, int) {
    for (size_t i = 0; i < anims_.size(); ++i)
        if (anims_[i]) {
            anims_[i]->stopAnimation();
            if (i == 0) anims_[i]->setAnimation(0);
        }
    runAction(Sequence::create(DelayTime::create(0.1f),
                               CallFunc::create(this, sel(&UnrealChampionshipLayer::replayMatchingPlayer))));
}

// The slots may have been emptied during the delay, hence the checks.
void UnrealChampionshipLayer::replayMatchingPlayer() {
    if (anims_[0]) anims_[0]->startAnimation();
    if (anims_[1]) {
        anims_[1]->setAnimation(0);
        anims_[1]->startAnimation();
    }
}

// Waits once and does not repeat; whoever wants the poll to go on must call it again. The tag is
// what load() and callBackOfMatching stop it by.
void UnrealChampionshipLayer::pollAfter(float seconds) {
    Action* poll = Sequence::create(DelayTime::create(seconds),
                                    CallFunc::create(this, sel(&UnrealChampionshipLayer::callBackOfMatching)));
    poll->setTag(kTagPoll);
    runAction(poll);
}

// Asks at set points of the countdown, when the seconds left end in 5. At 27 left it waits (27 -
// 5) % 10 = 2 seconds and sends at 25; the reply sets a new wait. From 4 down it looks twice a
// second so as not to miss the end, where the request goes out with 2 in place of 1.
void UnrealChampionshipLayer::callBackOfMatching() {
    const ChampionShipData* data = ChampionShipData::instance();
    const uint8_t type = type_;
    // The match is no longer running, so the state is asked for and the poll ends here.
    if (data->timerOn == 0) {
        sendAction3600();
        return;
    }
    const int d = data->endsAt - now();
    if (d <= 0) {
        stopActionByTag(kTagPoll);
        gate_.send([type] { GameAction::Instance()->Action3603(type, 2); });
    } else if (d <= 4) {
        pollAfter(0.5f);
    } else if (d % 10 == 5) {
        gate_.send([type] { GameAction::Instance()->Action3603(type, 1); });
    } else {
        pollAfter(static_cast<float>((d - 5) % 10));
    }
}

// Handles a 3603 reply in three ways: a failed or cut one polls again after a second, one with a
// battle id moves on to the battle, and one without shows the rival and keeps polling.
void UnrealChampionshipLayer::matchReply(ByteArray* reply) {
    ReplyReader r(reply);
    ReplyResult head = r.result();
    if (!head.ok()) {
        if (!head.message.empty()) toast(head.message);
        pollAfter(1.0f);
        return;
    }
    ChampionMatchData* match = ChampionMatchData::forceInstance();
    // The fields are read in the order they are sent, so these lines must not be rearranged.
    match->guid = r.text();
    match->int1 = r.i32();
    match->text1 = r.text();
    match->int2 = r.i32();
    match->short1 = r.i16();
    match->text2 = r.text();
    match->text3 = r.text();
    match->short2 = r.i16();
    match->int3 = r.i32();
    if (r.cut()) {
        // Nothing to act on: keep polling.
        ChampionMatchData::freeInstance();
        toast(CCLocalizedString(kIncompleteKey));
        pollAfter(1.0f);
        return;
    }
    if (!match->guid.empty()) {
        // Copied out because the match data is freed before the id is used.
        const std::string battle = match->guid;
        const uint8_t type = type_;
        ChampionMatchData::freeInstance();
        // More than three seconds after the end, the state is refreshed and the battle is not
        // fetched. With endsAt 1000, a clock of 1003 still asks for the battle and 1004 does not.
        if (now() > ChampionShipData::instance()->endsAt + 3)
            gate_.send([type] { GameAction::Instance()->Action3600(type); });
        else
            gate_.send([&battle] { GameAction::Instance()->Action3650(battle.c_str()); });
        return;
    }
    loadMatching();
    pollAfter(1.0f);
}

// Swaps the search clips and the former rival for the one in ChampionMatchData, and turns the
// button into a confirmation that sends 3603 with 2.
void UnrealChampionshipLayer::loadMatching() {
    for (CCMPlayer*& anim : anims_) {
        if (anim) fadeAway(anim, 0.5f);
        anim = nullptr;  // made anew by the next match
    }
    setButton(Button::DoMatch);
    if (matchButton_) matchButton_->setDisable(false);
    if (Node* node = getButtonNode()) {
        node->removeAllChildren();
        addLabel(node, CCLocalizedString("BUTTON_SURE"), "Arial", 16, kSureColour, {Point(0, 12)});
    }
    if (!matching_) return;
    for (int tag = kTagOpponentFirst; tag <= kTagOpponentLast; ++tag)
        if (Node* old = matching_->getChildByTag(tag)) {
            // The old node remains a child while it fades. Clearing its tag keeps it from being
            // taken for the new one that gets the same tag below.
            old->setTag(0);
            fadeAway(old, 0.3f);
        }
    const ChampionMatchData* match = ChampionMatchData::instance();
    // Hides the node at once and fades it in after 0.2 seconds, so it comes up as the old one
    // goes.
    auto appear = [](Node* n) {
        if (!n) return;
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(n)) rgba->setOpacity(0);
        n->runAction(Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.3f)));
    };
    if (const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(match->int3))) {
        if (Sprite* rival = addPicture(matching_, soldier->picture.c_str(), {Point(436, 82), {1, 0}, 0, kTagOpponentFirst})) {
            rival->setScale(0.9f);
            appear(rival);
        }
        // The picture name is 400 followed by the number, so a short1 of 3 gives 4003.
        if (Sprite* badge = addPicture(matching_, strFormat("400%d", match->short1).c_str(), {Point(400, 240), {0, 0.5f}, 13, 10022})) {
            badge->setScale(0.6f);
            appear(badge);
        }
        appear(addLabel(matching_, strFormat("LV%d", match->short2), "Arial", 12, kOpponentColour, {Point(400, 224), {0, 0.5f}, 13, 10024}));
        appear(addLabel(matching_, match->text1, "Arial", 12, kOpponentColour, {Point(400, 208), {0, 0.5f}, 13, 10023}));
    }
    // The two texts come in from opposite sides, meet at x 374 and fly on: one goes 174, 374, 748,
    // the other 574, 374, 0.
    const struct {
        const std::string& text;
        Point anchor, at, by1, by2;
    } flying[] = {{match->text2, Point(0.5f, 0), Point(174, 250), Point(200, 0), Point(374, 0)},
                  {match->text3, Point(0.5f, 1), Point(574, 104), Point(-200, 0), Point(-374, 0)}};
    for (const auto& f : flying) {
        LabelTTF* text = addLabel(matching_, f.text, "Arial", 12, kWhite, {f.at, f.anchor, 100}, 180, gl::TextHAlign::Center);
        if (!text) continue;
        text->setOpacity(0);
        // Movement and fading run side by side and both last 1.7 seconds. The second move and the
        // fade-out both begin at 1.4, so the text is gone from sight when it is removed.
        text->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.3f, f.by1), DelayTime::create(1.0f),
                                         MoveBy::create(0.3f, f.by2), RemoveSelf::create()));
        text->runAction(Sequence::create(DelayTime::create(0.1f), FadeIn::create(0.2f), DelayTime::create(1.1f),
                                         FadeOut::create(0.3f)));
    }
}

// Shared by 3601 and 3602. Only code 1 counts as a refusal and shows its message; any other code
// asks for the state, and load() then draws the result. A match request also drops a hero still
// held, since the line-up is about to slide away.
void UnrealChampionshipLayer::placeReply(ByteArray* reply, bool match) {
    const ReplyResult r = readResult(reply);
    if (r.code == 1) {
        toast(r.message);
        return;
    }
    if (match) dropDrag();
    sendAction3600();
}

void UnrealChampionshipLayer::fightReply(ByteArray* reply) {
    ReplyReader r(reply);
    const ReplyResult head = r.result();
    if (head.ok()) {
        BattleData* fight = BattleData::forceInstance();
        // These three fields come before the battle itself in the reply, so they must be read
        // before doBattleStruct goes on from there.
        fight->result = r.i8();
        fight->message = r.text();
        fight->grade = r.i8();
        AppDatarecive::doBattleStruct(reply, fight, false);
        StaticData::instance()->battleType = kBattleType;
        SceneControl* control = SceneControl::instance();
        control->changeLayer(1);
        control->setTargetOfChangedScene(this);
        // Set so that btnBackReward can offer a reward once the scene has changed.
        control->setSelectorOfChangedScene(sel(&UnrealChampionshipLayer::btnBackReward));
    }
    // Sent after a failure too, so the screen does not stay on a match that is over.
    sendAction3600();
}
