/*
 * Draws the bloody battle's entry page, floor window and ranking, and fills them from server
 * replies. Each starts listening on entering, sends its request through gate_, and has cmdHandle
 * pass over replies the gate did not hear. In the floor window the climb reply leads to load,
 * which redraws the floor from the shared BloodyDiffData and then shows a waiting reward or asks
 * for a bonus offer. A choice, a claim or a won fight asks for the climb again, while a lost fight
 * closes the window. BloodyWindows keeps the windows opened from a page until they have closed.
 */
#include "game/GameUI/BloodyBattleLayer/BloodyBattleLayer.h"

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/BloodyDiffData.h"
#include "game/data/BloodyRankData.h"
#include "game/data/LoginData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsBloodyBattleData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr int kBloodyMode = 10;
constexpr ccColor3B kCaption{255, 255, 160};
constexpr ccColor3B kBonusOn{46, 173, 142};
constexpr ccColor3B kKindName{250, 255, 190};
constexpr ccColor3B kRankNote{255, 220, 23};

// The fields of the floor table: an army's difficulty and general, a
// bonus's percent, kind and star cost.
int difficultyOf(const RmsBloodyArmyInfo& a) { return a.short2; }
int generalOf(const RmsBloodyArmyInfo& a) { return a.int1; }
int percentOf(const RmsBloodyAdditionInfo& b) { return b.short2; }
int kindOf(const RmsBloodyAdditionInfo& b) { return b.short3; }
int costOf(const RmsBloodyAdditionInfo& b) { return b.short4; }

// A digit label of a picture of ten cells from "0".
LabelAtlas* digits(const std::string& text, const char* base, float cellWidth, float cellHeight) {
    // Only the characters 0 to 9 have a cell, so callers pass plain numbers that are not negative;
    // a minus sign has no picture.
    return LabelAtlas::create(text, FIT_STR(base, "png"), cellWidth, cellHeight, '0');
}

LabelAtlas* tallDigits(const std::string& text) { return digits(text, "542017", 18, 43); }

// The star beside a figure, at the size of a line of text.
void addStar(Node* parent, const Point& at, const Point& anchor = Point(0.5f, 0.5f), float scale = 0.6f) {
    if (Sprite* star = wp::addPicture(parent, "6002", {at, anchor, 2})) star->setScale(scale);
}

// A null window, or one whose width is still zero, counts as the whole screen, so that positions
// worked out from the size stay usable.
Size windowSize(const TabModelLayer* w) {
    const Size s = w ? w->getWindowSize() : Size();
    return s.width > 0 ? s : Director::instance()->getWinSize();
}

}  // namespace

// ---------------------------------------------------------------- windows kept

BloodyWindows::~BloodyWindows() {
    // The cast gives both pointers the one type the list needs. The delegate is cleared before the
    // release, because a window still on screen may outlive this object and would otherwise report
    // its closing to one that is gone.
    for (TabModelLayer* w : {static_cast<TabModelLayer*>(difficulty_), static_cast<TabModelLayer*>(rank_)})
        if (w) {
            w->setDelegate(nullptr);
            w->release();
        }
}

void BloodyWindows::openDifficulty() {
    // While a window is kept another tap does nothing; the pointer becomes null again in
    // letGoIfClosed, once the window has closed.
    if (difficulty_) return;
    DifficultyLayer* w = DifficultyLayer::create();
    if (!w) return;
    difficulty_ = w;
    // create hands over a window that has a reference of its own. This retain adds the keeper's,
    // which letGoIfClosed or the destructor gives back.
    difficulty_->retain();
    difficulty_->setDelegate(this);
}

void BloodyWindows::openRank() {
    if (rank_) return;
    RankLayer* w = RankLayer::create();
    if (!w) return;
    rank_ = w;
    rank_->retain();
    rank_->setDelegate(this);
}

namespace {
// A kept window that has closed is let go.
template <class Window>
void letGoIfClosed(Window*& window) {
    // A window that still has its modal layer is open and stays kept.
    if (!window || window->getModalLayer()) return;
    Window* gone = window;
    // The keeper's own pointer is cleared first, through the reference parameter, because the
    // release may destroy the window and anything that sets off must find none kept.
    window = nullptr;
    gone->setDelegate(nullptr);
    gone->release();
}
}  // namespace

// The call does not say which window closed, so both are looked at; one that is still showing is
// left as it is.
void BloodyWindows::tabModalLayerCloseBack() {
    letGoIfClosed(difficulty_);
    letGoIfClosed(rank_);
}

// ---------------------------------------------------------------- entry page

BloodyBattleLayer* BloodyBattleLayer::create(const Size& size) {
    return createWithInit(new BloodyBattleLayer(), [size](BloodyBattleLayer* l) { return l->initWithSize(size); });
}

// onExit does the same; repeating it here covers a page that is destroyed without having left a
// scene.
BloodyBattleLayer::~BloodyBattleLayer() { LeaveNetCommand(); }

bool BloodyBattleLayer::initWithSize(const Size& size) {
    if (!Layer::init()) return false;
    size_ = size.width > 0 ? size : Director::instance()->getWinSize();
    setContentSize(size_);
    const float w = size_.width;
    wp::addBox(this, "542001", Size(w - 4, 278), {Point(w / 2, 142), {0.5f, 0.5f}, 0});
    if (Sprite* hero = wp::addPicture(this, "202027001", {Point(w / 2, 130), {0.5f, 0.5f}, 1})) {
        hero->setFlipX(true);
        hero->setScale(1.4f);
    }
    if (Sprite* banner = wp::addPicture(this, "542015", {Point(3, 162), {0, 0}, 1})) banner->setOpacity(200);
    for (const auto& [key, at] : {std::pair<const char*, Point>{"DESC_OF_BLOODY_BATTLE", Point(20, 216)},
                                  std::pair<const char*, Point>{"OPPORTUNITY_TO_GET", Point(8, 182)}})
        if (LabelTTF* l = wp::addLabel(this, CCLocalizedString(key), "STLiti", 20, kCaption, {at, {0, 0}, 2}))
            l->setRotation(-15);
    wp::addPicture(this, "542002", {Point(398, 170), {0.5f, 0.5f}, 2});
    Sprite* enter = wp::addPicture(this, "542003", {Point(398, 170), {0.5f, 0.5f}, 3});
    // The picture only shows where to tap. A touch area of the same size lies over it, or one of
    // 90 by 90 when the picture is missing.
    if (CCButton* b = wp::touchArea(this, sel(&BloodyBattleLayer::btnBattleCallBack),
                                    enter ? enter->getContentSize() : Size(90, 90))) {
        b->setPosition(398, 170);
        addChild(b, 4, kTagEnter);
    }
    if (Sprite* board = wp::addPicture(this, "542016", {Point(10, 12), {0, 0}, 2})) {
        // Both numbers are placeholders until cmdHandle sets them from the reply to onEnter's
        // request.
        used_ = tallDigits("0");
        triesLabel_ = tallDigits("3");
        for (auto [l, x] : {std::pair<LabelAtlas*, float>{used_, 88}, std::pair<LabelAtlas*, float>{triesLabel_, 190}})
            if (l) {
                // Anchored at the middle of its lower edge, a number stays centred on its place on
                // the board when it grows from one digit to two.
                l->setAnchorPoint(Point(0.5f, 0));
                l->setPosition(x, 0);
                board->addChild(l, 1);
            }
    }
    placeResult(0, 0);
    if (CCButton* rank = wp::captionButton(this, sel(&BloodyBattleLayer::btnRankCallBack), "RANK")) {
        rank->setPosition(398, 36);
        addChild(rank, 4, kTagRank);
    }
    return true;
}

// The label is built anew each time and the previous one is taken off by its tag, so a further
// reply never stacks two results. The first call, with zeros, comes from initWithSize.
void BloodyBattleLayer::placeResult(int floors, int stars) {
    removeChildByTag(kTagResult, true);
    resultText_ = strFormatChecked(CCLocalizedString("DESC_RESULT_OF_BLOODY_BATTLE_TODAY"), floors, stars);
    if (CCLabelExtHTML* l = CCLabelExtHTML::create(resultText_, Size(400, 0), 0, "Arial", 14, wp::kWhite)) {
        l->setPosition(44, 60);
        addChild(l, 3, kTagResult);
    }
}

void BloodyBattleLayer::onEnter() {
    Layer::onEnter();
    // Listening starts before the request goes out, so that the reply finds this page ready for
    // it.
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->ActionRequest(kTodayReply); });
}

void BloodyBattleLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void BloodyBattleLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void BloodyBattleLayer::cmdHandle(ByteArray* msg) {
    // The tests run from left to right, so the gate is asked only about this page's own command
    // and never sees the replies meant for others.
    if (!msg || msg->cmd != kTodayReply || gate_.hear(msg) == ReplyGate::kNotHeard) return;
    // No result byte: four figures; a cut reply reads as zeros.
    ReplyReader r(msg);
    // The reads must keep this order and these widths, since each begins where the last one
    // stopped: 2, 4, 2 and 2 bytes, ten in all.
    first_ = r.i16();
    second_ = r.i32();
    shown_ = r.i16();
    tries_ = r.i16();
    // Only the shown text is held at zero, as the digit picture has no minus sign; tries_ keeps
    // the number as it was read for the test in btnBattleCallBack.
    if (used_) used_->setString(strFormat("%d", std::max<int>(0, shown_)));
    if (triesLabel_) triesLabel_->setString(strFormat("%d", std::max<int>(0, tries_)));
    placeResult(first_, second_);
}

void BloodyBattleLayer::btnBattleCallBack(Object*) {
    if (tries_ > 0) {
        openDifficulty();
        return;
    }
    wp::toast(CCLocalizedString("DESC_OF_NO_BLOODY_TIMES"));
}

void BloodyBattleLayer::btnRankCallBack(Object*) { openRank(); }

// The activities hub's tab.
engine::Node* makeBloodyBattleTab(TabModelLayer* window, int) { return BloodyBattleLayer::create(windowSize(window)); }

// ---------------------------------------------------------------- floor window

DifficultyLayer* DifficultyLayer::create() {
    auto* w = new DifficultyLayer();
    if (!w->init()) {
        w->release();
        return nullptr;
    }
    return w;  // the window's own reference, let go when it has closed
}

DifficultyLayer::~DifficultyLayer() {
    LeaveNetCommand();
    // This gives back the reference taken in openPopup when no dismissPopup has done so.
    if (popup_) popup_->release();
}

bool DifficultyLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    const Size win = windowSize(this);
    const float w = win.width, h = win.height;
    wp::addPicture(this, "27004", {Point(w / 2, h - 18), {0.5f, 0.5f}, 1});
    wp::addPicture(this, "542027", {Point(w / 2, h - 18), {0.5f, 0.5f}, 2});
    wp::addBox(this, "543002", Size(w - 4, 278), {Point(w / 2, 142), {0.5f, 0.5f}, 0});
    if (CCButton* rank = wp::captionButton(this, sel(&DifficultyLayer::btnRankCallBack), "RANK")) {
        rank->setPosition(420, 256);
        addChild(rank, 4, kTagRankButton);
    }
    initAddition(w, h);
    initResult(w, h);
    // All that loadDifficulty draws hangs on this node, so emptying it clears the old floor and
    // touches nothing else in the window.
    choices_ = Node::create();
    addChild(choices_, 3);
    return true;
}

void DifficultyLayer::initAddition(float, float) {
    bonusPanel_ = Node::create();
    addChild(bonusPanel_, 2);
    wp::addBox(bonusPanel_, "542004", Size(80, 80), {Point(42, 240), {0.5f, 0.5f}, 0});
    Sprite* head = wp::addPicture(bonusPanel_, "542025", {Point(38, 274), {0.5f, 1}, 1});
    // The rows begin just under the heading. With a heading 20 high the first one has its top at
    // 274 - 20 - 2 = 252; without the picture a height of 18 is assumed, which gives 254.
    float y = 274 - (head ? head->getContentSize().height : 18) - 2;
    const char* keys[] = {"TOTAL_LIFE", "GONGJI_WITH_COLON", "FANGYU_WITH_COLON"};
    // A long caption is shrunk so that it and a bonus up to "15%" stay in
    // the panel.
    constexpr float kCaptionRoom = 44;
    for (int kind = 1; kind <= 3; ++kind) {
        LabelTTF* caption =
            wp::addLabel(bonusPanel_, CCLocalizedString(keys[kind - 1]), "Arial", 14, wp::kWhite, {Point(8, y), {0, 1}, 1});
        shrinkToWidth(caption, kCaptionRoom);
        // The width is capped as well, so that the percent begins where the shrunk caption ends: a
        // caption 60 wide counts as 44, and its percent stands at 8 + 44 = 52.
        const float cw = caption ? std::min(caption->getContentSize().width, kCaptionRoom) : 40;
        const float ch = caption ? caption->getContentSize().height : 16;
        // loadAddition finds the label again by this tag, so the order of keys above has to match
        // the kinds 1 to 3 that the additions carry in short1.
        wp::addLabel(bonusPanel_, "0%", "Arial", 14, wp::kWhite, {Point(8 + cw, y), {0, 1}, 1, kTagBonusBase + kind});
        y -= ch + 2;
    }
}

void DifficultyLayer::initResult(float w, float) {
    if (Sprite* plate = wp::addPicture(this, "542024", {Point(w / 2, 240), {0.5f, 0.5f}, 2})) {
        if ((floor_ = tallDigits("001"))) {
            // The digit cells are 43 high, so half the scale draws them 21.5 high on the plate
            // while their width stays 18.
            floor_->setScaleY(0.5f);
            floor_->setAnchorPoint(Point(0.5f, 0));
            floor_->setPosition(plate->getContentSize().width / 2, 0);
            plate->addChild(floor_, 1);
        }
    }
    wp::addPicture(this, "542020", {Point(w / 2, 204), {0.5f, 0.5f}, 2});
    LabelTTF* got = wp::addLabel(this, CCLocalizedString("CUR_GET_STARS"), "Arial", 14, wp::kWhite, {Point(90, 204), {0, 0.5f}, 3});
    // The star and the count follow the caption, however long its translation is. A caption 60
    // wide puts the star at 90 + 60 + 2 = 152 and the count at 172; without a caption 70 is
    // assumed.
    float x = 90 + (got ? got->getContentSize().width : 70) + 2;
    addStar(this, Point(x, 206), Point(0, 0.5f));
    starsGot_ = wp::addLabel(this, "0", "Arial", 14, wp::kWhite, {Point(x + 20, 204), {0, 0.5f}, 3});
    wp::addLabel(this, CCLocalizedString("LEFT"), "Arial", 14, wp::kWhite, {Point(206, 204), {0, 0.5f}, 3});
    addStar(this, Point(234, 206), Point(0, 0.5f));
    starsLeft_ = wp::addLabel(this, "0", "Arial", 14, wp::kWhite, {Point(254, 204), {0, 0.5f}, 3});
    // The number is a child of this caption, so its 35 counts from the caption's left end at 290,
    // which centres it at 325 in the window.
    if (LabelTTF* cond = wp::addLabel(this, CCLocalizedString("CONDITION_OF_REWARD"), "Arial", 14, wp::kWhite,
                                      {Point(290, 204), {0, 0.5f}, 3}))
        toReward_ = wp::addLabel(cond, "0", "Arial", 18, wp::kYellow, {Point(35, -2), {0.5f, 0}, 1});
}

void DifficultyLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
    request1766();
}

void DifficultyLayer::onExit() {
    // The entry page refreshes.
    GameAction::Instance()->ActionRequest(1765);
    LeaveNetCommand();
    SceneControl* control = SceneControl::current();
    // The target is cleared only while it is still this window, so one set by somebody else is
    // kept. Left in place, it would have freshLayer called on a window that has gone.
    if (control && control->getTargetOfChangedScene() == this) {
        control->setTargetOfChangedScene(nullptr);
        control->setSelectorOfChangedScene(nullptr);
    }
    TabModelLayer::onExit();
}

// Each step that may have changed the climb comes back here: entering, a choice or claim that went
// through, a won fight, and a fight reply that could not be played. The window is then redrawn
// from one reply instead of being patched in several places.
void DifficultyLayer::request1766() {
    gate_.send([] { GameAction::Instance()->ActionRequest(kClimbReply); });
}

void DifficultyLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void DifficultyLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    switch (msg->cmd) {
        case kClimbReply:
            if (gate_.hear(msg) != ReplyGate::kNotHeard) load();
            return;
        case kFightReply:
            // The editor this window opened fights; the window sits below it.
            if (!fighting_) return;
            // btnBattleCallBack raises the flag and it is lowered before the record is read, so
            // each opening of the editor plays one fight reply at most.
            fighting_ = false;
            playFight(msg);
            return;
        case kOfferReply: {
            if (gate_.hear(msg) == ReplyGate::kNotHeard) return;
            // No result byte: the offered bonus ids.
            ReplyReader r(msg);
            const int n = r.i16();
            std::vector<int16_t> ids;
            // A negative count reads nothing, and a count larger than the bytes that came ends at
            // the first read that runs short.
            for (int i = 0; i < n && !r.cut(); ++i) {
                const int16_t id = r.i16();
                const int16_t skip = r.i16();
                if (r.cut()) break;
                ids.push_back(id);
                // Each record gives the length of what follows its id, and those bytes are passed
                // over so that the next id is read from the right place. With an id of 7 and a
                // length of 4, the next record begins four bytes further on.
                if (skip > 0) r.skip(skip);
            }
            offered_ = std::move(ids);
            loadSelectionLayer();
            return;
        }
        case kChooseReply:
        case kClaimReply: {
            if (gate_.hear(msg) == ReplyGate::kNotHeard) return;
            const ReplyResult result = readResult(msg);
            if (!result.ok()) {
                wp::toast(result.message);
                return;
            }
            // load fills rewards_ only when short2 is 0 or less, the case in which loadSelection
            // asks for no offer, so the items passed on here belong to a claim and not to a
            // choice. This has to come before the new request, whose reply replaces rewards_.
            if (!rewards_.empty()) publicMoveItem(rewards_);
            request1766();
            return;
        }
        default:
            return;
    }
}

void DifficultyLayer::load() {
    const BloodyDiffData* d = BloodyDiffData::instance();
    // The floor and the star counts are copied because the offer popup is drawn only when a later
    // reply comes, and by then the shared record may hold other values.
    offerFloor_ = d->short1;
    fightFloor_ = d->int1;
    starsLeftValue_ = d->int3;
    starsGotValue_ = d->int4;
    rewards_ = d->short2 <= 0 ? d->rewards : std::vector<_MOVE_ITEM_INFO_>();
    loadResult();
    loadAddition();
    loadDifficulty();
    // This call and loadSelection divide on short2: at 0 or less a waiting reward is shown, above
    // 0 the offer may be asked for. One load therefore leads to one of the two popups at most.
    loadReward();
    loadSelection();
}

void DifficultyLayer::loadResult() {
    const BloodyDiffData* d = BloodyDiffData::instance();
    if (starsGot_) starsGot_->setString(strFormat("%d", d->int4));
    if (starsLeft_) starsLeft_->setString(strFormat("%d", d->int3));
    if (toReward_) toReward_->setString(strFormat("%d", d->short2));
    // The floor is padded to three digits, so 7 reads 007. The clamp keeps other values to three
    // plain digits as well: 1200 reads 999 and -1 reads 000.
    if (floor_) floor_->setString(strFormat("%03d", std::clamp<int>(d->int1, 0, 999)));
}

void DifficultyLayer::loadAddition() {
    for (const BloodyAdditionInfo& a : BloodyDiffData::instance()->additions) {
        if (a.short1 < 1 || a.short1 > 3) continue;  // only the three kinds have a label
        // Casting null gives null, so a missing panel and a missing label both end in the same
        // skip.
        auto* l = dynamic_cast<LabelTTF*>(bonusPanel_ ? bonusPanel_->getChildByTag(kTagBonusBase + a.short1) : nullptr);
        if (!l) continue;
        l->setString(strFormat("%d%%", a.short2));
        l->setColor(a.short2 < 1 ? wp::kWhite : kBonusOn);
    }
}

void DifficultyLayer::loadDifficulty() {
    const BloodyDiffData* d = BloodyDiffData::instance();
    const RmsBloodyBattleInfo* floor = RmsBloodyBattleData::instance()->getRmsBloodyBattleInfoByFloorID(
        static_cast<int16_t>(d->int1));
    // The test comes before the old choices are removed, so a floor that is not in the table
    // leaves the window as it was and not bare.
    if (!floor || !choices_) return;
    choices_->removeAllChildrenWithCleanup(true);
    const Size win = windowSize(this);
    wp::addPicture(choices_, "543006", {Point(win.width / 2, 110), {0.5f, 0.5f}, 0});
    static const char* const kTitles[] = {"EASY_BATTLE", "MIDDLE_BATTLE", "BLODDY_BATTLE"};
    float x = 132;
    for (int16_t id : d->floors) {
        const RmsBloodyArmyInfo* army = floor->getRmsBloodyArmyInfoByBloodyId(id);
        // An unknown army is passed over before x moves on, so the known ones stand side by side
        // without a gap: at 132, 240 and 348.
        if (!army) continue;
        wp::addPicture(choices_, "542005", {Point(x, 110), {0.5f, 0.5f}, 1});
        if (const GenarlInfo* g = RMSAction7013::instance()->getRmsGenarlInfoById(generalOf(*army))) {
            // The frame is picked by the general's quality: a quality of 3 gives picture 1103.
            if (Sprite* frame = wp::addPicture(choices_, strFormat("110%d", g->quality).c_str(), {Point(x, 76), {0.5f, 0}, 2}))
                frame->setScale(0.9f);
            if (Sprite* head = wp::addPicture(choices_, g->headImage.c_str(), {Point(x, 80), {0.5f, 0}, 3}))
                head->setScale(0.9f);
        }
        const int difficulty = difficultyOf(*army);
        // Difficulty counts from 1 and kTitles from 0. An army outside 1 to 3 is still drawn, but
        // it gets no button and so cannot be fought.
        if (difficulty >= 1 && difficulty <= 3) {
            if (CCButton* b = wp::captionButton(this, sel(&DifficultyLayer::btnBattleCallBack), kTitles[difficulty - 1],
                                                "20321", "20322")) {
                // The button carries the whole choice: the army in its tag value and the floor in
                // its node tag, given by addChild below. btnBattleCallBack reads both back, so the
                // two must not be swapped.
                b->setButtonTagVal(army->bloodyId);
                b->setPosition(x, 58);
                choices_->addChild(b, 4, d->int1);
            }
        }
        x += 108;
    }
}

void DifficultyLayer::loadReward() {
    const BloodyDiffData* d = BloodyDiffData::instance();
    if (d->short2 > 0 || d->rewards.empty()) return;
    CCModalLayer* popup = openPopup(true);
    if (!popup) return;
    const Size win = windowSize(this);
    const Point mid(win.width / 2, win.height / 2);
    wp::addBox(popup, "1006", Size(280, 210), {mid, {0.5f, 0.5f}, 1});
    wp::addPicture(popup, "w_5015", {Point(mid.x, mid.y + 90), {0.5f, 0.5f}, 2});
    wp::addPicture(popup, "542022", {Point(mid.x, mid.y + 68), {0.5f, 0.5f}, 2});
    // The number becomes a word through the text table: a short6 of 2 looks up NUMBER_2.
    const std::string ordinal = CCLocalizedString(strFormat("NUMBER_%d", d->short6).c_str());
    wp::addLabel(popup, strFormatChecked(CCLocalizedString("REWARD_EVERY_FIVE_PASS"), ordinal), "Arial", 12, wp::kWhite,
                 {Point(mid.x, mid.y + 52), {0.5f, 0.5f}, 3});
    LabelTTF* coins = wp::addLabel(popup, strFormatChecked(CCLocalizedString("GET_COIN_OF_D"), d->int5), "Arial", 12,
                                   wp::kWhite, {Point(mid.x - 70, mid.y + 34), {0, 0.5f}, 3});
    addStar(popup, Point(mid.x - 70 + (coins ? coins->getContentSize().width : 60) + 12, mid.y + 34));
    LabelTTF* caption = wp::addLabel(popup, d->text1, "Arial", 12, wp::kWhite, {Point(mid.x + 10, mid.y + 34), {0, 0.5f}, 3});
    // The star stands 12 past the end of the caption and the count 12 past the star, so a caption
    // 40 wide puts them at mid.x + 62 and mid.x + 74.
    const float cx = mid.x + 10 + (caption ? caption->getContentSize().width : 0) + 12;
    addStar(popup, Point(cx, mid.y + 34));
    wp::addLabel(popup, strFormat("%d", d->short5), "Arial", 12, wp::kWhite, {Point(cx + 12, mid.y + 34), {0, 0.5f}, 3});
    // The row of items on its shelf.
    const float rowY = mid.y - 12;
    wp::addBox(popup, "3215", Size(250, 20), {Point(mid.x, rowY + 30), {0.5f, 0.5f}, 2});
    wp::addPicture(popup, "542026", {Point(mid.x, rowY + 30), {0.5f, 0.5f}, 2});
    wp::addPicture(popup, "542006", {Point(mid.x, rowY), {0.5f, 0.5f}, 2});
    const int n = static_cast<int>(d->rewards.size());
    const float step = 56;
    // The row is centred on the popup whatever its length: three items stand at -56, 0 and +56
    // from the middle, two at -28 and +28.
    float x = mid.x - step * (n - 1) / 2;
    for (const _MOVE_ITEM_INFO_& item : d->rewards) {
        // An item the market table does not know keeps its place in the row with an empty name,
        // and its icon is still asked for by its id.
        const RmsMarketItemInfo* info = RmsMarketItemData::instance()->getRmsMarketItemInfo(item.id);
        if (Sprite* icon = getShopCCSprite(info ? info->icon.c_str() : "", item.id, true, -1)) {
            icon->setPosition(x, rowY + 6);
            popup->addChild(icon, 4);
            const Size is = icon->getContentSize();
            if (NineSliceSprite* badge = wp::addBox(icon, "2000", Size(30, 14), {Point(is.width - 2, 2), {1, 0}, 1}))
                wp::addLabel(badge, getValueMaxUnit(item.count, 2), "Arial", 10, wp::kWhite,
                             {Point(15, 7), {0.5f, 0.5f}, 1});
        }
        wp::addLabel(popup, info ? info->name : "", "Arial", 12, wp::kWhite, {Point(x, rowY - 28), {0.5f, 0.5f}, 4}, 54,
                     gl::TextHAlign::Center);
        x += step;
    }
    if (CCButton* b = wp::captionButton(this, sel(&DifficultyLayer::btnReceiveCallBack), "EQUIPMENT_RECEIVED")) {
        b->setPosition(mid.x, mid.y - 82);
        popup->addChild(b, 5, kTagReceive);
    }
}

// Nothing is opened here; the popup appears when cmdHandle gets the offered ids. The request goes
// out only while short3 is 0 and no reward is due.
void DifficultyLayer::loadSelection() {
    const BloodyDiffData* d = BloodyDiffData::instance();
    if (d->short3 != 0 || d->short2 <= 0) return;
    // The floor is captured by value, so the request does not depend on the shared record when the
    // gate runs it.
    const int16_t floor = d->short1;
    gate_.send([floor] { GameAction::Instance()->Action1770(floor); });
}

void DifficultyLayer::loadSelectionLayer() {
    // The bonuses belong to the floor the offer was asked for, which may differ from the one in
    // int1 whose armies loadDifficulty draws.
    const RmsBloodyBattleInfo* floor = RmsBloodyBattleData::instance()->getRmsBloodyBattleInfoByFloorID(offerFloor_);
    if (!floor) return;
    CCModalLayer* popup = openPopup(false);
    if (!popup) return;
    const Size win = windowSize(this);
    const float w = win.width, h = win.height;
    if (LayerColor* shade = LayerColor::create(ccColor4B{0, 0, 0, 150})) popup->addChild(shade, 0);
    wp::addBox(popup, "1006", Size(280, 260), {Point(w / 2, h / 2), {0.5f, 0.5f}, 1});
    if (CCButton* close = wp::textButton(this, sel(&DifficultyLayer::btnAdditionCallBack), "", "6020", "6020")) {
        // Closing is an answer too: btnAdditionCallBack sends this 0 where a bonus id would stand,
        // so the button must not merely dismiss the popup.
        close->setButtonTagVal(0);
        close->setPosition(w / 2 + 120, h / 2 + 110);
        popup->addChild(close, 10, kTagPopupClose);
    }
    auto banner = [popup](float y, const char* key, float size) {
        wp::addPicture(popup, "542023", {Point(240, y), {0.5f, 0.5f}, 2});
        wp::addShadowLabel(popup, CCLocalizedString(key), "STLiti", size, wp::kWhite, wp::kBlack, {Point(240, y), {0.5f, 0.5f}, 3});
    };
    banner(260, "ATTR_ADDITION", 18);
    banner(236, "DESC_OF_ADDITION", 14);
    static const char* const kPictures[] = {"542011", "542012", "542013"};
    static const char* const kNames[] = {"BLOOD_VALUE", "GONGJI", "FANGYU"};
    // Three columns 76 apart fall at 164, 240 and 316, which puts the middle one under the banners
    // at 240. An id that is unknown or of another kind is skipped and leaves no gap.
    float x = 164;
    for (int16_t id : offered_) {
        const RmsBloodyAdditionInfo* bonus = floor->getRmsBloodyAdditionInfoByBonusId(id);
        if (!bonus || kindOf(*bonus) < 1 || kindOf(*bonus) > 3) continue;
        const int kind = kindOf(*bonus);
        // A bonus that costs more than the stars left is a grey picture without a button, so it
        // cannot be chosen. Having exactly enough will do: with 5 stars left a cost of 5 can be
        // taken and a cost of 6 cannot.
        if (starsLeftValue_ < costOf(*bonus)) {
            if (BYGraySprite* grey = BYGraySprite::create(FIT_STR(kPictures[kind - 1], "png").c_str())) {
                grey->setPosition(x, 182);
                popup->addChild(grey, 2);
            }
        } else if (CCButton* b = wp::textButton(this, sel(&DifficultyLayer::btnAdditionCallBack), "", kPictures[kind - 1],
                                                kPictures[kind - 1])) {
            b->setButtonTagVal(bonus->bonusId);
            b->setPosition(x, 182);
            popup->addChild(b, 2);
        }
        wp::addShadowLabel(popup, strFormat("+%d%%", percentOf(*bonus)), "Arial", 16, wp::kWhite, wp::kBlack,
                           {Point(x, 196), {0.5f, 0.5f}, 3});
        wp::addShadowLabel(popup, CCLocalizedString(kNames[kind - 1]), "STLiti", 20, kKindName, wp::kBlack,
                           {Point(x, 160), {0.5f, 0.5f}, 3});
        wp::addBox(popup, "542023", Size(62, 20), {Point(x, 132), {0.5f, 0.5f}, 2});
        wp::addLabel(popup, CCLocalizedString("COST_WITH_COLON"), "Arial", 12, wp::kWhite, {Point(x + 4, 132), {1, 0.5f}, 3});
        addStar(popup, Point(x + 8, 134), Point(0.5f, 0.5f), 0.4f);
        wp::addLabel(popup, strFormat("*%d", costOf(*bonus)), "Arial", 12, wp::kWhite, {Point(x + 16, 132), {0, 0.5f}, 3});
        x += 76;
    }
    if (NineSliceSprite* summary = wp::addBox(popup, "542009", Size(240, 60), {Point(w / 2, 80), {0.5f, 0.5f}, 2}))
        summary->setOpacity(150);
    wp::addLabel(popup,
                 strFormatChecked(CCLocalizedString("DESC_OF_RESULT_IN_SELECTION_LAYER"), offerFloor_, starsGotValue_,
                                  starsLeftValue_),
                 "Arial", 12, wp::kWhite, {Point(w / 2, 80), {0.5f, 0.5f}, 3}, 230, gl::TextHAlign::Center);
}

CCModalLayer* DifficultyLayer::openPopup(bool reward) {
    // Only one popup is open at a time, so the reward and the offer replace each other.
    dismissPopup();
    const Size win = windowSize(this);
    auto* popup = new CCModalLayer(Rect(0, 0, win.width, win.height));
    popup->show(false);
    if (!popup->getParent()) return nullptr;  // no running scene
    popup_ = popup;
    // The window's own reference keeps popup_ valid even if the popup leaves the scene by another
    // way than dismissPopup.
    popup_->retain();
    popupIsReward_ = reward;
    return popup;
}

void DifficultyLayer::dismissPopup() {
    // The member is cleared before the popup is closed, so a second call made meanwhile finds
    // nothing to do. The reference is given back last, because the popup has to live through
    // dimiss. Calling this with no popup open does no harm.
    CCModalLayer* p = popup_;
    popup_ = nullptr;
    popupIsReward_ = false;
    if (!p) return;
    p->dimiss(0.1f);
    p->release();
}

void DifficultyLayer::btnBattleCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b) return;
    fighting_ = true;
    auto* w = new EmbattleModel();
    // The mode, floor and army are set before init, so that it already finds them.
    w->setEmBattleOp(kBloodyMode);
    w->setFloorId(b->getTag());
    w->setBloodyId(b->getButtonTagVal());
    w->init();
    w->setTabIndex(0, Point(), 0, false);
}

void DifficultyLayer::btnAdditionCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    // A tap while a request is waiting is ignored, so one offer is not answered twice.
    if (!b || gate_.waiting()) return;
    // The id is read before dismissPopup, which may take the button away together with its popup.
    const int16_t id = static_cast<int16_t>(b->getButtonTagVal());
    gate_.send([id] { GameAction::Instance()->Action1771(id); });
    dismissPopup();
}

void DifficultyLayer::btnReceiveCallBack(Object*) {
    // A tap during a waiting request leaves the popup open, so the reward can still be claimed
    // afterwards.
    if (gate_.waiting()) return;
    dismissPopup();
    gate_.send([] { GameAction::Instance()->ActionRequest(kClaimReply); });
}

void DifficultyLayer::btnCloseModalLayer(Object*) { dismissPopup(); }

void DifficultyLayer::btnRankCallBack(Object*) { openRank(); }

void DifficultyLayer::freshLayer(Object*) {
    // Grades 1 to 5 win; above them the climb is over.
    if (static_cast<uint8_t>(BattleData::instance()->grade) >= kDefeatGrade) {
        closeModalLayer(true, true);
        return;
    }
    request1766();
}

// The fight, read into a battle of its own: it plays only when the record
// came whole; else the floor is asked for again.
void DifficultyLayer::playFight(ByteArray* msg) {
    ReplyReader r(msg);
    const uint8_t code = r.u8();
    if (r.cut() || code != 0) {
        // A reply that was cut has no message to read, and an empty message would show a blank
        // toast, so both give the text for an incomplete reply.
        const std::string message = r.cut() ? std::string() : r.text();
        wp::toast(message.empty() ? CCLocalizedString(kIncompleteKey) : message);
        request1766();
        return;
    }
    BattleData fight;
    fight.result = static_cast<int8_t>(code);
    fight.grade = r.i8();
    fight.battleGuid = r.text();
    fight.reportText = r.text();
    // doBattleStruct reads on in the same message from where r stopped, and r then goes on after
    // the battle's record. The figures below can therefore be read only after this call and in
    // this order.
    if (!r.cut()) AppDatarecive::doBattleStruct(msg, &fight, false);
    fight.bloodyValue = r.i16();
    fight.starCount = r.i16();
    fight.starMultiplier = r.i16();
    fight.currentRank = r.i32();
    fight.battlesLeft = r.i16();
    fight.bonusAddition = r.i16();
    fight.rewardCount = r.i16();
    // This test after the last read stands for the ones before it. A side without generals is
    // refused too, even when all the bytes came.
    if (r.cut() || fight.side1.generals.empty() || fight.side2.generals.empty()) {
        wp::toast(CCLocalizedString(kIncompleteKey));
        request1766();
        return;
    }
    BattleData* battle = BattleData::forceInstance();
    *battle = std::move(fight);
    // The runs are bound only once the data is in the shared battle, as the local fight has been
    // moved from and ends with this call.
    battle->bindRuns();
    StaticData::instance()->battleType = kBloodyBattle;
    SceneControl* control = SceneControl::instance();
    control->changeLayer(1);
    // The target is set after the change of layer, because an onExit of this window during the
    // change would clear a target that already pointed to it.
    control->setTargetOfChangedScene(this);
    control->setSelectorOfChangedScene(sel(&DifficultyLayer::freshLayer));
}

// ---------------------------------------------------------------- ranking

RankLayer* RankLayer::create() {
    // As in DifficultyLayer::create, the first reference stays with the window, and openRank adds
    // the keeper's.
    auto* w = new RankLayer();
    if (!w->init()) {
        w->release();
        return nullptr;
    }
    return w;
}

RankLayer::~RankLayer() { LeaveNetCommand(); }

bool RankLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    // The title has to be in the list before setTabIndex selects tab 0 at the end.
    tabTitles().push_back("RANKLIST");
    const Size win = windowSize(this);
    const float w = win.width;
    wp::addBox(this, "1010", Size(w - 2, 244), {Point(w / 2, 160), {0.5f, 0.5f}, 0});
    list_ = CCMyListView::create(nullptr, Size(w - 2, 244), 4.5f, nullptr);
    if (list_) {
        list_->setPosition(0, 38);
        addChild(list_, 1);
    }
    // The negative scale turns the frame upside down; with its anchor in the middle it stays where
    // it is.
    if (NineSliceSprite* frame = wp::addBox(this, "7021", Size(w - 4, 44), {Point(w / 2, 40), {0.5f, 0.5f}, 0}))
        frame->setScaleY(-1);
    // Both ranks read 0 until loadDesc sets them from the first reply.
    yesterday_ = wp::addLabel(this, strFormatChecked(CCLocalizedString("RANK_OF_YESTERDAY_D"), 0), "Arial", 14,
                              wp::kWhite, {Point(122, 20), {0, 0}, 2});
    today_ = wp::addLabel(this, strFormatChecked(CCLocalizedString("RANK_OF_TODAY_D"), 0), "Arial", 14, wp::kWhite,
                          {Point(256, 20), {0, 0}, 2});
    wp::addLabel(this, CCLocalizedString("DESC_OF_BLOODY_RANK"), "Arial", 12, kRankNote, {Point(w / 2, 10), {0.5f, 0.5f}, 2});
    setTabIndex(0, Point(), 0, false);
    return true;
}

void RankLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->ActionRequest(kRankReply); });
}

void RankLayer::onExit() {
    LeaveNetCommand();
    TabModelLayer::onExit();
}

void RankLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void RankLayer::cmdHandle(ByteArray* msg) {
    // The message only tells that the ranking has come; the rows and ranks are taken from
    // BloodyRankData.
    if (!msg || msg->cmd != kRankReply || gate_.hear(msg) == ReplyGate::kNotHeard) return;
    loadTable();
    loadDesc();
}

void RankLayer::loadTable() {
    const BloodyRankData* d = BloodyRankData::instance();
    if (d->ranks.empty()) {
        // The notice is looked up by its tag first, so repeated empty replies do not stack it. The
        // first reply with entries removes it.
        if (!getChildByTag(kTagEmpty)) {
            const Size win = windowSize(this);
            wp::addLabel(this, CCLocalizedString("DESC_OF_NO_RANK_IN_BLOODY"), "Arial", 22, wp::kWhite,
                         {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, 3, kTagEmpty});
        }
        return;
    }
    removeChildByTag(kTagEmpty, true);
    if (!list_) return;
    list_->removeAllCell();
    const Size cellSize = list_->getSizeOfCell();
    const float h = cellSize.height;
    // The place shown is the position in the list plus one. The entries are neither sorted here
    // nor asked for a rank of their own, so their order decides.
    for (size_t i = 0; i < d->ranks.size(); ++i) {
        const BloodyRankInfo& e = d->ranks[i];
        auto* cell = new CCMyListViewCell();  // the list's reference
        cell->setContentSize(cellSize);
        wp::addBox(cell, "3005", Size(cellSize.width - 12, cellSize.height - 2), {Point(cellSize.width / 2, h / 2), {0.5f, 0.5f}, 0});
        wp::addBox(cell, "1009", Size(282, 44), {Point(207, h / 2), {0.5f, 0.5f}, 1});
        if (Sprite* badge = wp::addPicture(cell, "542007", {Point(40, h / 2), {0.5f, 0.5f}, 2})) {
            // The strip is loaded only to be measured. It holds ten digits side by side, so a
            // strip of 100 by 14 gives cells of 10 by 14, which is also what is assumed when it is
            // missing.
            Sprite* strip = picture("542019");
            const Size ss = strip ? strip->getContentSize() : Size(100, 14);
            if (LabelAtlas* n = digits(strFormat("%d", static_cast<int>(i) + 1), "542019", ss.width / 10, ss.height)) {
                n->setAnchorPoint(Point(0.5f, 0.5f));
                n->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                badge->addChild(n, 1);
            }
        }
        wp::addLabel(cell, e.name, "Arial", 14, wp::kWhite, {Point(100, 30), {0, 0}, 2});
        wp::addLabel(cell, strFormatChecked(CCLocalizedString("LEVEL_WITH_VALUE"), e.int3), "Arial", 14, wp::kWhite,
                     {Point(100, 10), {0, 0}, 2});
        wp::addLabel(cell, strFormatChecked(CCLocalizedString("PASSED_D"), e.short1), "Arial", 14, wp::kWhite,
                     {Point(240, 30), {0, 0}, 2});
        // The star is a child of this label, so its 49 counts from the label's left end at 240 and
        // puts it at 289 in the cell, however long the number is.
        if (LabelTTF* stars = wp::addLabel(cell, strFormatChecked(CCLocalizedString("GOT_STARS_WITH_SPACE_D"), e.int2),
                                           "Arial", 14, wp::kWhite, {Point(240, 10), {0, 0}, 2}))
            addStar(stars, Point(49, stars->getContentSize().height / 2 + 2));
        if (CCButton* look = wp::captionButton(this, sel(&RankLayer::btnLookUpEmbattle), "LOOK_UP_EMBATTLE")) {
            // This is the player id that btnLookUpEmbattle opens. An entry with an id of 0 still
            // shows the button, but a tap on it does nothing.
            look->setButtonTagVal(e.int4);
            look->setPosition(cellSize.width - 60, h / 2);
            cell->addChild(look, 3, kTagLookUp);
        }
        list_->addCell(cell);
    }
    list_->redrawList();
}

void RankLayer::loadDesc() {
    const BloodyRankData* d = BloodyRankData::instance();
    if (yesterday_) yesterday_->setString(strFormatChecked(CCLocalizedString("RANK_OF_YESTERDAY_D"), d->int2));
    if (today_) today_->setString(strFormatChecked(CCLocalizedString("RANK_OF_TODAY_D"), d->int1));
}

void RankLayer::btnLookUpEmbattle(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || b->getButtonTagVal() == 0) return;
    auto* window = new PlayerModel();
    window->setPlayerEnterType(kPlayerEnterStranger);
    window->setPlayerUserID(b->getButtonTagVal());
    // The zone is the one of the current login and not part of the entry, so the ranked players
    // are taken to be of that same zone.
    window->setPlayerUserQuhao(LoginData::instance()->zoneId);
    if (!window->init()) {
        // The reference from new is given back here only when init fails; otherwise it stays with
        // the opened window.
        window->release();
        return;
    }
    window->setTabIndex(1, Point(), 0, false);
}
