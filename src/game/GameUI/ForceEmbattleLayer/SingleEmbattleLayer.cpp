/*
 * Shows one side's 3x3 formation from ForceEmbattleData and, on the player's own grid, turns
 * drags, summons and removals into requests to the server. Each request notes its kind in pending_
 * and its inputs in members such as moveSource_, selectedPot_, friendRow_ and removalPot_;
 * cmdHandle passes the reply to applyReply1048, which reads them back and changes records and
 * icons. An icon is found by the tag kTagHeroBase plus its pot, so a record's pot and its icon's
 * tag have to change together. Accepted replies also drive the newbie guide, which places two
 * heroes one after the other.
 */
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCKitTouch.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/ForceEmbattleData.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace formation;

namespace {

constexpr int kReplyMove = 1048;
constexpr int kReplyGuide = 1071;
constexpr float kGrid = SingleEmbattleLayer::kCell * kPotsPerColumn;
constexpr int kZDrag = 100;
constexpr int kZMarker = 9;
constexpr short kSummonTipSize = 13;

// Hands out the live list, so pointers and iterators taken from it, such as those of recordOn, do
// not survive an insert or erase.
std::vector<ForceEmbattleInfo>& sideOf(bool own) {
    ForceEmbattleData* d = ForceEmbattleData::instance();
    return own ? d->ours : d->enemies;
}

ForceEmbattleInfo* recordOn(bool own, int pot) {
    if (!onGrid(pot)) return nullptr;
    for (ForceEmbattleInfo& h : sideOf(own))
        if (h.pot == pot) return &h;
    return nullptr;
}

// The search order of the target marks: the attacker's own row first, each
// group of three one row from the front column to the back.
const int* searchOrder(int attackerPot) {
    static const int kTop[] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
    static const int kMiddle[] = {1, 4, 7, 0, 3, 6, 2, 5, 8};
    static const int kBottom[] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
    // The remainder is the attacker's row: pot 4 gives 1, so pots 1, 4 and 7 are searched first,
    // then 0, 3 and 6.
    switch (attackerPot % kPotsPerColumn) {
        case 0: return kTop;
        case 1: return kMiddle;
        default: return kBottom;
    }
}

// Returns the hit pots as a bit mask, bit i for pot i. attackerPot must be on the grid, and a
// pattern not listed here marks nothing.
int markedPots(int attackerPot, const std::string& pattern, int occupied) {
    const int* order = searchOrder(attackerPot);
    auto has = [occupied](int pot) { return (occupied >> pot & 1) != 0; };
    if (pattern == "000010000") {
        for (int i = 0; i < kPotCount; ++i)
            if (has(order[i])) return 1 << order[i];
        return 0;
    }
    if (pattern == "010010010") {
        // The whole row is marked once one of its pots is occupied. An attacker on pot 4 facing a
        // lone hero on pot 0 skips the empty row 1, 4, 7 and gets bits 0, 3 and 6, which is 73.
        for (int g = 0; g < kPotCount; g += kPotsPerColumn)
            if (has(order[g]) || has(order[g + 1]) || has(order[g + 2]))
                return 1 << order[g] | 1 << order[g + 1] | 1 << order[g + 2];
        return 0;
    }
    if (pattern == "000111000") {
        // Picks the first column with a hero in it, whatever the attacker's row. The last column
        // is the fallback without a test, so even an empty side gets pots 6 to 8 marked.
        for (int first : {0, 3})
            if (has(first) || has(first + 1) || has(first + 2)) return 7 << first;
        return 7 << 6;
    }
    if (pattern == "111111111") return (1 << kPotCount) - 1;
    return 0;
}

}  // namespace

SingleEmbattleLayer::~SingleEmbattleLayer() {
    closePopup(infoPanel_);
    // Drops the reference that formation::placeMarker took when it made the marker.
    safeRelease(marker_);
}

bool SingleEmbattleLayer::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(kGrid, kGrid));
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1334", "png"), Size(200, 190))) {
        // The box is placed by its centre, which puts its lower left corner at (-10, -5), a little
        // outside the grid.
        box->setPosition(-10 + 100, -5 + 95);
        addChild(box, -2);
    }
    // The pot layer is left at this layer's origin, so pot positions mean the same in both; the
    // drag sprite relies on that, as it is a child of this layer but is tested against pot cells.
    potLayer_ = Layer::create();
    potLayer_->setContentSize(Size(kGrid, kGrid));
    addChild(potLayer_, 0);
    setTouchEnabled(true);
    moveSource_ = -1;
    friendRow_ = -1;
    return true;
}

void SingleEmbattleLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void SingleEmbattleLayer::onEnter() {
    Layer::onEnter();
    // Loading waits until here because it looks for the screen through the parent chain, which
    // does not exist yet in init.
    loadSingleEmbattle();
}

// Null when the grid is used outside a ForceEmbattleLayer, so callers have to test the result.
ForceEmbattleLayer* SingleEmbattleLayer::screen() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* s = dynamic_cast<ForceEmbattleLayer*>(n)) return s;
    return nullptr;
}

Point SingleEmbattleLayer::potCentre(int pot) const {
    return formation::potCentre(pot, isMirrored(), Size(kCell, kCell));
}

Size SingleEmbattleLayer::getCurSize() const { return Size(kGrid, kGrid); }

int SingleEmbattleLayer::getCurFightPot() const {
    const ForceEmbattleData* d = ForceEmbattleData::instance();
    if (embattleType_ == kOwn) return d->short2;
    if (embattleType_ == kOpponent) return d->short4;
    return 0;
}

// Counts by pot and not by list size, because a dismissed friend's record stays in the list with
// its pot off the grid.
int SingleEmbattleLayer::getCurFightNum() const {
    const auto& side = sideOf(embattleType_ == kOwn);
    return static_cast<int>(
        std::count_if(side.begin(), side.end(), [](const ForceEmbattleInfo& h) { return onGrid(h.pot); }));
}

ForceEmbattleInfo SingleEmbattleLayer::getForceEmbattleInfo(int i) const {
    const auto& side = sideOf(embattleType_ == kOwn);
    // An index outside the list yields a default record, not an error.
    if (i < 0 || i >= static_cast<int>(side.size())) return {};
    return side[static_cast<size_t>(i)];
}

int SingleEmbattleLayer::rolePot() const {
    const int32_t role = MainCityData::instance()->headId;
    // int4 is 0 for the player's own heroes and holds the friend's id on a summoned one, so a
    // friend's copy of the same general is not taken for the player's.
    for (const ForceEmbattleInfo& h : ForceEmbattleData::instance()->ours)
        if (onGrid(h.pot) && h.generalId == role && h.int4 == 0) return h.pot;
    return -1;
}

// With mask 18 (binary 10010) pots 1 and 4 are open and the result is 1. Pot 0 is also the answer
// when no pot is open.
int SingleEmbattleLayer::firstOpenPot() const {
    const int mask = ForceEmbattleData::instance()->short2;
    for (int i = 0; i < kPotCount; ++i)
        if (isPotOpen(mask, i)) return i;
    return 0;
}

int SingleEmbattleLayer::occupancy() const {
    // Heroes on pots 0 and 4 give 1 + 16 = 17.
    int mask = 0;
    for (const ForceEmbattleInfo& h : ForceEmbattleData::instance()->enemies)
        if (onGrid(h.pot)) mask |= 1 << h.pot;
    return mask;
}

void SingleEmbattleLayer::drawIcon(const ForceEmbattleInfo& hero, int z) {
    if (!onGrid(hero.pot)) return;
    // Removing the old icon first makes a repeated call a replacement, and keeps one icon per tag
    // for the lookups by pot.
    potLayer_->removeChildByTag(kTagHeroBase + hero.pot);
    if (Sprite* icon = getHeadCCSprite(hero.headImage.c_str(), hero.generalId, false, -1, hero.headMark)) {
        icon->setPosition(potCentre(hero.pot));
        potLayer_->addChild(icon, z, kTagHeroBase + hero.pot);
    }
}

void SingleEmbattleLayer::placeMarker(int pot) {
    formation::placeMarker(marker_, potLayer_, onGrid(pot) ? potCentre(pot) : Point(), kZMarker);
}

void SingleEmbattleLayer::loadSingleEmbattle() {
    if (!potLayer_) return;
    const bool own = embattleType_ == kOwn;
    ForceEmbattleData* d = ForceEmbattleData::instance();
    // The marker outlives the clearing through its own reference; for the player's side
    // placeMarker puts it back further down.
    if (marker_) marker_->removeFromParent();
    potLayer_->removeAllChildren();
    // 0 stands for not yet computed, so changeSkillTarget rebuilds the mask from the new opponent
    // list.
    enemyMask_ = 0;
    const int occupied = own ? 0 : occupancy();
    for (int i = 0; i < kPotCount; ++i) {
        // The player's side lights the pots that are open, the opponent's those that hold a hero.
        const bool lit = own ? isPotOpen(d->short2, i) : (occupied >> i & 1) != 0;
        if (Sprite* pot = getCCSprite(FIT_STR(lit ? "20101" : "20102", "png").c_str(), nullptr)) {
            pot->setPosition(potCentre(i));
            potLayer_->addChild(pot, 0, kTagPotBase + i);
        }
    }
    if (own) selectedPot_ = firstOpenPot();
    const auto& side = sideOf(own);
    const int count = static_cast<int>(side.size());
    // Earlier records lie on top: with five heroes the first gets z 5 and the last z 1, all above
    // the pot pictures at 0.
    for (int i = 0; i < count; ++i) drawIcon(side[static_cast<size_t>(i)], count - i);
    if (!own) return;

    const int role = rolePot();
    if (role >= 0) selectedPot_ = role;
    bool tutorialHero = false;
    for (const ForceEmbattleInfo& h : side)
        if (onGrid(h.pot) && h.generalId == kRoleTutorialHero) tutorialHero = true;
    ForceEmbattleLayer* parent = screen();
    // The reply to either request comes back through cmdHandle, which then sets the matching guide
    // flag.
    if (tutorialHero && parent && parent->isForceBieguide()) {
        if (curBuduiId_ == 1002) {
            GameAction::Instance()->Action1071(5, 140);
        } else if (curBuduiId_ == 1103) {
            NewbieGuideLayer::instance()->setCurIsEnd(true);
            GameAction::Instance()->Action1071(5, 1020);
        }
    } else {
        guideOne_ = false;
        guideThree_ = false;
    }
    placeMarker(selectedPot_);
    if (parent) parent->loadHeroMethods(selectedPot_);
}

int SingleEmbattleLayer::iconPotAt(const Point& local) const {
    // Goes by the icon's own size, not the cell's, so a pot without an icon cannot be picked up.
    // Where icons overlap, the first record wins, which matches the drawing order set up on
    // loading.
    for (const ForceEmbattleInfo& h : sideOf(embattleType_ == kOwn)) {
        if (!onGrid(h.pot)) continue;
        Node* icon = potLayer_->getChildByTag(kTagHeroBase + h.pot);
        if (!icon) continue;
        const Size s = icon->getContentSize();
        const Point c = icon->getPosition();
        if (Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height).containsPoint(local)) return h.pot;
    }
    return -1;
}

bool SingleEmbattleLayer::ccTouchBegan(Touch* touch, Event*) {
    // touching_ turns away a second finger while the first is down, and a hidden grid must not
    // claim touches.
    if (touching_ || !isVisibleUpToRoot(this) || !potLayer_) return false;
    const int pot = iconPotAt(potLayer_->convertTouchToNodeSpace(touch));
    if (pot < 0) return false;
    const bool own = embattleType_ == kOwn;
    const ForceEmbattleInfo* hero = recordOn(own, pot);
    if (!hero) return false;
    // Set only once the touch is sure to be accepted, because just the ended and cancelled
    // handlers clear it; setting it before a false return would lock the grid.
    touching_ = true;
    showMessage(hero);
    if (!own) return true;
    // dragSprite_ is a plain pointer to a child, so a leftover sprite has to leave the layer
    // before the pointer is overwritten.
    removeDownMove();
    dragSprite_ = getCCSprite(FIT_STR(hero->headImage.c_str(), "png").c_str(), nullptr);
    if (dragSprite_) {
        dragSprite_->setPosition(convertTouchToNodeSpace(touch));
        addChild(dragSprite_, kZDrag);
    }
    moveSource_ = pot;
    selectedPot_ = pot;
    return true;
}

bool SingleEmbattleLayer::guideAt(short id, short step) const {
    return NewbieGuideLayer::instance()->checkGuideIndex(id, step);
}

void SingleEmbattleLayer::ccTouchMoved(Touch* touch, Event*) {
    if (guideOne_ || guideThree_) removeChildByTag(kTagFingerCopy);
    if (embattleType_ != kOwn || !dragSprite_) return;
    const Point p = convertTouchToNodeSpace(touch);
    if (guideAt(140, 4) || guideAt(1020, 2)) {
        // During these guide steps the sprite follows only inside this strip and otherwise rests
        // at its last allowed point. With the layer at y 30.5 the strip starts at floor(120.5) -
        // 120 = 0 and covers x 120 to 180 and y 0 to 120.
        const Rect allowed(120, std::floor(90 + getPositionY()) - 120, 60, 120);
        if (!allowed.containsPoint(p)) return;
    }
    dragSprite_->setPosition(p);
}

void SingleEmbattleLayer::ccTouchEnded(Touch*, Event*) {
    touching_ = false;
    closePopup(infoPanel_);
    if (embattleType_ != kOwn || !dragSprite_) {
        removeDownMove();
        return;
    }
    // The drop point is the sprite's position, not the finger's, so the limit applied in
    // ccTouchMoved holds here too. It is read before removeDownMove clears the sprite.
    const Point c = dragSprite_->getPosition();
    removeDownMove();
    if (!Rect(c.x - kCell / 2, c.y - kCell / 2, kCell, kCell).intersectsRect(Rect(0, 0, kGrid, kGrid))) return;
    int target = -1;
    // Stops at the first match, so a point claimed by two cells goes to the lower pot. The cells
    // are unmirrored because only the player's own side gets this far.
    for (int i = 0; i < kPotCount && target < 0; ++i)
        if (formation::potCell(i, false, Size(kCell, kCell)).containsPoint(c)) target = i;
    if (target < 0) return;
    ForceEmbattleLayer* parent = screen();
    if (parent) parent->loadHeroMethods(selectedPot_);
    const bool open = isPotOpen(ForceEmbattleData::instance()->short2, target);
    // A hero may go to an occupied pot, which means a swap, or to an open empty one. Dropping it
    // on its own pot sends nothing and just selects it.
    if (target != selectedPot_ && (recordOn(true, target) || open)) sendMove(selectedPot_, target);
    // After sendMove selectedPot_ is already the target, so the marker moves ahead of the reply; a
    // refusal puts it back in applyReply1048.
    if (parent) parent->setPotId(selectedPot_);
    placeMarker(selectedPot_);
}

void SingleEmbattleLayer::ccTouchCancelled(Touch*, Event*) {
    touching_ = false;
    closePopup(infoPanel_);
    removeDownMove();
}

void SingleEmbattleLayer::removeDownMove() {
    if (!dragSprite_) return;
    dragSprite_->removeFromParent();
    dragSprite_ = nullptr;
}

// optype is 4 for a move, 5 for a summon and 6 for a removal. Arguments an operation does not use
// are sent as 0.
void SingleEmbattleLayer::sendAction1048(int potIdx, int generalId, int potIdx2, int optype, int inviteUserId) {
    const auto send = [&] {
        GameAction::Instance()->Action1048(
            ForceEmbattleData::instance()->short1, static_cast<uint8_t>(potIdx), generalId,
            static_cast<uint8_t>(potIdx2), static_cast<uint8_t>(optype), inviteUserId);
    };
    // The screen hears for its grid.
    if (ForceEmbattleLayer* parent = screen())
        parent->replyGate().send(send);
    else
        send();
}

void SingleEmbattleLayer::sendMove(int source, int target) {
    if (!onGrid(source) || !onGrid(target)) return;
    // applyMove reads this pair when the reply arrives, since the reply is not asked which pots
    // were swapped.
    moveSource_ = source;
    selectedPot_ = target;
    pending_ = Pending::Move;
    sendAction1048(source, 0, target, 4, 0);
}

void SingleEmbattleLayer::summonFriend(int row) {
    const auto& invites = ForceEmbattleData::instance()->invites;
    if (row < 0 || row >= static_cast<int>(invites.size())) return;
    // Only the invite's id is sent; the pot comes back in the reply, and the row is kept to find
    // the friend's data then.
    friendRow_ = row;
    pending_ = Pending::Summon;
    sendAction1048(0, 0, 0, 5, invites[static_cast<size_t>(row)].int1);
}

void SingleEmbattleLayer::downSummonFriend(int generalId, int userId) {
    for (const ForceEmbattleInfo& h : ForceEmbattleData::instance()->ours) {
        // userId is compared with int4, where applySummon stored the invite's id. Without a match
        // on the grid no request goes out and pending_ stays as it was.
        if (!onGrid(h.pot) || h.generalId != generalId || h.int4 != userId) continue;
        removalPot_ = h.pot;
        moveSource_ = -1;
        pending_ = Pending::Removal;
        sendAction1048(h.pot, generalId, 0, 6, 0);
        return;
    }
}

void SingleEmbattleLayer::cmdHandle(ByteArray* reply) {
    if (!reply || embattleType_ != kOwn) return;
    if (reply->cmd == kReplyMove) {
        // With nothing pending, a move reply does not belong to a request from this grid and is
        // left alone.
        if (pending_ != Pending::None) applyReply1048(reply);
        return;
    }
    if (reply->cmd != kReplyGuide) return;
    const short guide = NewbieGuideLayer::instance()->getNoveiceGuideId();
    if (guide != 140 && guide != 1020) return;
    if (guide == 140) guideOne_ = true;
    if (guide == 1020) guideThree_ = true;
    if (ForceEmbattleLayer* parent = screen()) parent->setRelatedVisible(0);
    updateRole();
}

void SingleEmbattleLayer::applyReply1048(ByteArray* reply) {
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    // Read before the result is judged, refused or not, so that r.cut() also covers a reply that
    // ends before the pot.
    const int pot = r.u8();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    const Pending pending = pending_;
    // Cleared before the reply is applied, because afterReply may send the guide's next move;
    // clearing it later would wipe that new request and its reply would be ignored.
    pending_ = Pending::None;
    if (!result.ok()) {
        friendRow_ = -1;
        removalPot_ = -1;
        // The selection moved with the request; a refused move puts it back.
        if (pending == Pending::Move && onGrid(moveSource_)) {
            selectedPot_ = moveSource_;
            placeMarker(selectedPot_);
            if (ForceEmbattleLayer* parent = screen()) parent->setPotId(selectedPot_);
        }
        toast(result.message);
        return;
    }
    switch (pending) {
        case Pending::Summon: applySummon(pot); break;
        case Pending::Removal: applyRemoval(); break;
        case Pending::Move: applyMove(); break;
        case Pending::None: break;
    }
    afterReply();
}

void SingleEmbattleLayer::applySummon(int pot) {
    const int row = friendRow_;
    friendRow_ = -1;
    ForceEmbattleData* d = ForceEmbattleData::instance();
    if (!onGrid(pot) || row < 0 || row >= static_cast<int>(d->invites.size())) return;
    // Copied, so the friend's data stays usable whatever downOrSummon does to the invite list.
    const InviteFriendInfo f = d->invites[static_cast<size_t>(row)];
    TipsActionLayer::ShowTips(CCLocalizedString("SUMMON_SUCCESS"), 0.5f, kSummonTipSize, kColorWhite, "w_2004");
    ForceEmbattleLayer* parent = screen();
    if (parent) parent->downOrSummon(true);
    selectedPot_ = pot;
    auto& ours = d->ours;
    auto at = std::find_if(ours.begin(), ours.end(), [pot](const ForceEmbattleInfo& h) { return h.pot == pot; });
    potLayer_->removeChildByTag(kTagHeroBase + pot);
    // The friend takes over the old record's place in the list; with no record on that pot, at is
    // the end and the friend is appended.
    if (at != ours.end()) at = ours.erase(at);
    ForceEmbattleInfo hero;
    hero.pot = static_cast<int8_t>(pot);
    hero.generalId = f.int4;
    hero.short1 = f.short1;
    hero.int2 = f.int5;
    hero.int3 = f.int6;
    hero.short2 = f.short3;
    hero.short3 = f.short4;
    hero.short4 = f.short5;
    hero.headMark = f.short6;
    hero.short8 = f.short7;
    hero.text2 = f.text1;
    hero.headImage = f.text3;
    // This nonzero id is what sets the friend apart in rolePot, downSummonFriend and applyRemoval.
    hero.int4 = f.int1;
    hero.skills = f.skills;
    // Taken before the insert, which invalidates at. The z then follows the rule used on loading:
    // index 1 in a list that has grown to 4 gives 3.
    const size_t index = static_cast<size_t>(at - ours.begin());
    ours.insert(at, hero);
    drawIcon(hero, static_cast<int>(ours.size() - index));
    placeMarker(pot);
    if (parent) parent->loadHeroMethods(pot);
}

void SingleEmbattleLayer::applyRemoval() {
    const int pot = removalPot_;
    removalPot_ = -1;
    if (ForceEmbattleInfo* h = recordOn(true, pot); h && h->int4 != 0) {
        potLayer_->removeChildByTag(kTagHeroBase + pot);
        // The record is kept and only taken off the grid: 255 becomes -1 in the cast, which onGrid
        // refuses.
        h->pot = static_cast<int8_t>(kOffGrid);
    }
    const int role = rolePot();
    ForceEmbattleLayer* parent = screen();
    if (role >= 0) {
        selectedPot_ = role;
        placeMarker(role);
        if (parent) parent->loadHeroMethods(role);
    }
    if (parent) parent->downOrSummon(false);
}

void SingleEmbattleLayer::applyMove() {
    const int source = moveSource_;
    const int target = selectedPot_;
    if (!onGrid(source) || !onGrid(target) || source == target) return;
    ForceEmbattleInfo* from = recordOn(true, source);
    ForceEmbattleInfo* to = recordOn(true, target);
    // Both icons, like both records above, are looked up before anything changes. Once the first
    // icon carries the target's tag, a lookup by that tag could find the wrong one. An empty
    // target leaves its side null and the swap becomes a plain move.
    Node* fromIcon = potLayer_->getChildByTag(kTagHeroBase + source);
    Node* toIcon = potLayer_->getChildByTag(kTagHeroBase + target);
    if (fromIcon) {
        fromIcon->setPosition(potCentre(target));
        fromIcon->setTag(kTagHeroBase + target);
    }
    if (toIcon) {
        toIcon->setPosition(potCentre(source));
        toIcon->setTag(kTagHeroBase + source);
    }
    if (from) from->pot = static_cast<int8_t>(target);
    if (to) to->pot = static_cast<int8_t>(source);
}

void SingleEmbattleLayer::afterReply() {
    if (guideOne_ || guideThree_) {
        // stepTwo_ has to be tested first. The reply to the role's move arrives with only stepOne_
        // set, and updateXiaoF then sets stepTwo_ and may send the second move; in the reverse
        // order loadForceGuide would run at once, before that move is answered.
        if (stepTwo_) loadForceGuide();
        if (stepOne_) updateXiaoF();
        if (guideAt(140, 4) || guideAt(1020, 2)) {
            NewbieGuideLayer* guide = NewbieGuideLayer::instance();
            guide->setNoArrow(true);
            ForceEmbattleLayer* parent = screen();
            if (Node* attack = parent ? parent->getChildByTag(kTagAttackButton) : nullptr) guide->setGuideIndex(attack);
        }
    }
    if (ForceEmbattleLayer* parent = screen()) parent->skillTargetEffect();
}

void SingleEmbattleLayer::changeSoldierType(const ForceEmbattleInfo* hero) {
    if (!hero || !onGrid(hero->pot)) return;
    Node* old = potLayer_->getChildByTag(kTagHeroBase + hero->pot);
    // Read before drawIcon removes the old icon, so the new one keeps its place in the stack.
    const int z = old ? old->getZOrder() : 1;
    drawIcon(*hero, z);
}

void SingleEmbattleLayer::changeSkillTarget(int pot, const std::string& pattern) {
    if (!onGrid(pot) || !potLayer_) return;
    if (enemyMask_ == 0) enemyMask_ = occupancy();
    const int marked = markedPots(pot, pattern, enemyMask_);
    for (int i = 0; i < kPotCount; ++i) {
        const int tag = kTagTargetBase + i;
        if ((marked >> i & 1) == 0) {
            potLayer_->removeChildByTag(tag);
            continue;
        }
        // A mark that is still wanted stays, so its fading goes on without a restart.
        if (potLayer_->getChildByTag(tag)) continue;
        Sprite* mark = getCCSprite(FIT_STR("549006", "png").c_str(), nullptr);
        if (!mark) continue;
        mark->setPosition(potCentre(i));
        // Starts invisible to match the fade-in; one cycle takes 1.0 + 0.2 + 0.8 + 0.1 = 2.1
        // seconds. At z -1 the mark glows from behind the pot picture.
        mark->setOpacity(0);
        mark->runAction(RepeatForever::create(Sequence::create(FadeIn::create(1.0f), DelayTime::create(0.2f),
                                                               FadeOut::create(0.8f), DelayTime::create(0.1f))));
        potLayer_->addChild(mark, -1, tag);
    }
}

void SingleEmbattleLayer::showMessage(const ForceEmbattleInfo* hero) {
    if (!hero || !willShowTips_) return;
    // The pointer is about to be replaced, so a panel still open has to be dismissed and released
    // first.
    closePopup(infoPanel_);
    const bool own = embattleType_ == kOwn;
    HeroPanel panel{hero->headImage, hero->generalId, hero->text2, hero->short1, {}};
    panel.body = own ? strFormatChecked(CCLocalizedString("EM_HERO_DESC"), hero->int2, hero->short2, hero->short3,
                                        hero->short4)
                     : strFormat("%s%d", CCLocalizedString("TOTAL_LIFE"), hero->int2);
    panel.body += manualLine(hero->short8);
    infoPanel_ = openHeroPanel(own ? Point(320, 160) : Point(160, 160), panel);
}

void SingleEmbattleLayer::changeSpPoint(Node* node) {
    if (!node) return;
    node->setScale(1);
    node->setPosition(fingerStart(node));
}

Point SingleEmbattleLayer::fingerStart(const Node* copy) const {
    // touchNewbieGuide anchors the copy at its bottom and scales it to 0.9, so 0.45 of the height
    // is half of what is drawn and centres it on pot 0. A copy 80 high starts 36 below that
    // centre.
    return Point(potCentre(0).x, potCentre(0).y - copy->getContentSize().height * 0.45f);
}

void SingleEmbattleLayer::updateRole() {
    stepOne_ = true;
    // The first guide wants the role on pot 0 and the tutorial hero on pot 1, the other one the
    // reverse.
    const int target = guideOne_ ? 0 : 1;
    const int role = rolePot();
    // A role already in place needs no request, so the next step follows directly; a role that is
    // not on the grid stops the sequence here.
    if (role == target)
        updateXiaoF();
    else if (role >= 0)
        sendMove(role, target);
}

void SingleEmbattleLayer::updateXiaoF() {
    stepTwo_ = true;
    const int target = guideOne_ ? 1 : 0;
    int pot = -1;
    for (const ForceEmbattleInfo& h : ForceEmbattleData::instance()->ours)
        if (onGrid(h.pot) && h.generalId == kRoleTutorialHero) pot = h.pot;
    // The swap in applyMove can already have put this hero right: with the role on 1 and the hero
    // on 0, moving the role to 0 sends the hero to 1 and no second request is needed.
    if (pot == target)
        loadForceGuide();
    else if (pot >= 0)
        sendMove(pot, target);
}

void SingleEmbattleLayer::loadForceGuide() {
    stepOne_ = false;
    stepTwo_ = false;
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (guideThree_ && !guideOne_) guide->setNoveiceGuideId(1020);
    Node* cell = potLayer_->getChildByTag(kTagPotBase + 4);
    if (!cell) return;
    Size hole = cell->getContentSize();
    // Pots 1, 4 and 7 form the middle row and the centres of 1 and 7 lie two cells apart, so the
    // hole around pot 4 widens to the whole row.
    if (guideThree_) hole.width += std::fabs(potCentre(1).x - potCentre(7).x);
    const Point world = potLayer_->convertToWorldSpace(cell->getPosition());
    guide->setDelegate(this);
    guide->setNoArrow(true);
    // x is handed over as the distance from the right edge: in a window 480 wide, a world x of 100
    // becomes 380.
    guide->setGuideIndex(Point(Director::instance()->getWinSize().width - world.x, world.y), hole);
}

void SingleEmbattleLayer::touchNewbieGuide() {
    if (!guideAt(140, 3) && !guideAt(1020, 1)) return;
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Over pots 0 and 1: it only marks where to drag; the grid takes the touch.
    if (CCButton* area = getButton(this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "Arial", 12, false)) {
        area->setContentSize(Size(kCell, kCell * 2));
        area->setPosition(potCentre(0).x, (potCentre(0).y + potCentre(1).y) / 2);
        addChild(area, 1);
        guide->setNoArrow(true);
        guide->setGuideIndex(area);
    }
    const ForceEmbattleInfo* hero = recordOn(true, 0);
    Sprite* copy = hero ? getCCSprite(FIT_STR(hero->headImage.c_str(), "png").c_str(), nullptr) : nullptr;
    if (!copy) return;
    // Removes the copy from an earlier call, so that only one demonstrates the drag.
    removeChildByTag(kTagFingerCopy);
    const Point start = fingerStart(copy);
    copy->setScale(0.9f);
    copy->setAnchorPoint(Point(0.5f, 0));
    copy->setPosition(start);
    if (Sprite* finger = getCCSprite(FIT_STR("20374", "png").c_str(), nullptr)) {
        finger->setRotation(180);
        finger->setPosition(copy->getContentSize().width / 2, copy->getContentSize().height / 2);
        copy->addChild(finger);
    }
    // Slides one cell down, from pot 0 to pot 1, waits, jumps back and waits again, 2 seconds a
    // round. The finger is a child of the copy and travels with it.
    copy->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Point(0, -kCell)),
                                                           DelayTime::create(0.5f), Place::create(start),
                                                           DelayTime::create(0.5f))));
    // The tag lets ccTouchMoved take the demonstration away once the player starts dragging.
    addChild(copy, kZDrag, kTagFingerCopy);
}
