/*
 * Edits a formation by dragging heroes between pots and a grid of cards, and sets the skill of the
 * hero on the selected pot. The mode table decides which request loads the formation, whether an
 * opponent can be viewed and which attack is sent. A load reply makes loadEmbattleOp() redraw the
 * pots, the right side and the skills from Card1012Data. Drags send request 1048 and leave the
 * data alone; a successful answer loads the formation again. Touches are told apart by time: a
 * short one on a card slot is a click, a long one picks the card up.
 */
#include "game/GameUI/HeroModel/EmbattleOperate.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCKitTouch.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/data/Card1012Data.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsMartialData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace formation;

// The view on the right: 0 for the player's cards, 1 for the opponent. Being static, it is shared
// by all editors and outlives each of them, so a newly opened one starts in the view last chosen.
int16_t EmbattleOperate::m_emBaOpStat = 0;

namespace {

constexpr int kReplyMove = 1048;
constexpr int kReplySkill = 1709;
constexpr int kReplySlot = 1508;
constexpr int kButtonPriority = -128;
constexpr int kZMarker = 10;
constexpr int kZDrag = 200;
// Must equal the 3 by 3 layout given to the grid in dealRightInfo(), because cell indices are
// computed as page times 9 plus the place on the page.
constexpr int kCellsPerPage = 9;
// Three rows of 55 fill the 165 height of kRightArea.
constexpr float kCardCell = 55;
// In this layer's space. It is both the place of potLayer_ and the area where a dragged hero can
// be dropped, so moving it moves both.
const Rect kPotArea(20, 100, 180, 165);
const Rect kRightArea(280, 100, 180, 165);
const ccColor3B kTitleColour{247, 224, 157};

// One row per mode: the load request and its fight type, the reply that
// redraws, whether an opponent view exists, the picker's code, the attack.
struct Mode {
    // 0 when the mode has no load request; then no reply is taken as a load either.
    int load = 0;
    // Sent only with request 3516; the other loads take no type or their own ids.
    int16_t fightType = 0;
    bool opponent = false;
    int picker = 0;
    // 0 when the mode has no attack whose answer closes the window.
    int attack = 0;
};

// The mode number is the row's index, so the order of the rows matters. Mode 4 gives request 3516
// with type 30010, and a number outside 1 to 10 gives the empty row.
const Mode& modeOf(int op) {
    static const Mode kModes[] = {
        {},
        {1047, 0, false, 3, 0},      // 1 campaign
        {3517, 0, true, 12, 3401},   // 2 elite stage
        {3516, 31000, true, 13, 1405},  // 3 boss
        {3516, 30010, false, 5, 0},  // 4 arena defence
        {3516, 30011, false, 8, 0},  // 5 team dungeon
        {3516, 32000, false, 7, 0},  // 6
        {3516, 31000, false, 6, 0},  // 7
        {3516, 30012, false, 9, 0},  // 8 adventure
        {3516, 30013, false, 10, 0},  // 9 plunder defence
        {1769, 0, true, 11, 1767},   // 10 bloody floor
    };
    return op >= 1 && op <= 10 ? kModes[op] : kModes[0];
}

// The first fight of the shared data, or null before a formation has been loaded. A new reply can
// replace it, so the pointer should not be kept.
const FightInfo* currentFight() {
    const auto& fights = Card1012Data::instance()->fights;
    return fights.empty() ? nullptr : &fights.front();
}

// Finds a card the player owns; id 0 marks an empty place and never matches. The result can be
// written to, which onSkillReply() uses to change the active skill.
CardInfo* cardOf(int32_t generalId) {
    if (generalId == 0) return nullptr;
    for (CardInfo& c : Card1012Data::instance()->cards)
        if (c.owned == 1 && c.generalId == generalId) return &c;
    return nullptr;
}

// A hero counts only when its stored pot lies on the grid, so a listed hero without a valid pot is
// not shaded as placed.
bool inFormation(int32_t generalId) {
    const FightInfo* f = currentFight();
    if (!f || generalId == 0) return false;
    for (const FightPotInfo& p : f->pots)
        if (p.generalId == generalId && onGrid(p.pot)) return true;
    return false;
}

Sprite* headIcon(const CardInfo& card, bool badge) {
    return getHeadCCSprite(card.text3.c_str(), card.generalId, false, 0, badge ? card.short12 : 0);
}

}  // namespace

EmbattleOperate::~EmbattleOperate() {
    closePopup(popup_);
    closePopup(buyDialog_);
    safeRelease(marker_);
    // The picker is retained and may live longer than this editor, so its delegate is cleared
    // before the reference is given up. Otherwise closing it would call into a destroyed object.
    if (picker_) {
        picker_->setDelegate(nullptr);
        safeRelease(picker_);
    }
}

bool EmbattleOperate::init() {
    if (!Layer::init()) return false;
    setContentSize(Director::instance()->getWinSize());
    // Each box is 190 by 175 around an area of 180 by 165 with the same centre, which leaves a
    // border of 5 on each side.
    for (const Rect& r : {kPotArea, kRightArea}) {
        if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1009", "png"), Size(190, 175))) {
            box->setPosition(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
            addChild(box, -1);
        }
    }
    // Pots and heroes are placed relative to this layer. Adding kPotArea.origin turns such a point
    // into the editor's own space, as the drop test does.
    potLayer_ = Layer::create();
    potLayer_->setContentSize(kPotArea.size);
    potLayer_->setPosition(kPotArea.origin);
    addChild(potLayer_, 1);
    setTouchEnabled(true);
    return true;
}

void EmbattleOperate::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

// The popups are not children of this layer and would stay on screen after it, so they are closed
// here as well as in the destructor.
void EmbattleOperate::onExit() {
    LeaveNetCommand();
    closePopup(popup_);
    closePopup(buyDialog_);
    Layer::onExit();
}

bool EmbattleOperate::hasOpponentView() const { return modeOf(emBattleOp_).opponent; }

int EmbattleOperate::openPots() const {
    const FightInfo* f = currentFight();
    if (!f) return 0;
    // The formation replies of the fight types carry the mask second, where
    // their reader keeps it as short1.
    return emBattleOp_ == kEmBattleCampaign ? f->potMask : f->short1;
}

// Returns a copy, empty when no fight is loaded, so the caller can keep it past the next reply.
FightInfo EmbattleOperate::getCurFightInfo() const {
    const FightInfo* f = currentFight();
    return f ? *f : FightInfo{};
}

Point EmbattleOperate::potCentre(int pot) const {
    return formation::potCentre(pot, false, Size(kCellW, kCellH));
}

const CardInfo* EmbattleOperate::cardOnPot(int pot) const { return mutableCardOnPot(pot); }

// const although the card can be changed, because the card belongs to Card1012Data and not to this
// object. onGrid() comes before the cast to uint8_t, where -1 would turn into 255.
CardInfo* EmbattleOperate::mutableCardOnPot(int pot) const {
    const FightInfo* f = currentFight();
    if (!f || !onGrid(pot)) return nullptr;
    return cardOf(f->getFightPotInfoByPotId(static_cast<uint8_t>(pot)).generalId);
}

// A mode without an opponent view shows the cards even if another editor left the shared flag at
// 1.
bool EmbattleOperate::cardsShown() const { return !(hasOpponentView() && m_emBaOpStat == 1); }

bool EmbattleOperate::inRightArea(const Point& p) const { return kRightArea.containsPoint(p); }

// ---------------------------------------------------------------- loading

void EmbattleOperate::initResources() {
    // Runs once per editor and depends on the mode, so the mode must be set before the first call.
    if (resourcesAdded_) return;
    resourcesAdded_ = true;
    if (!hasOpponentView()) {
        const struct {
            const char* key;
            float y;
            bool flip;
        } arrows[] = {{"BATTLE", 230, true}, {"DOWN_BATTLE", 130, false}};
        for (const auto& a : arrows) {
            Sprite* arrow = picture("7025");
            if (!arrow) continue;
            arrow->setFlipX(a.flip);
            arrow->setPosition(240, a.y);
            if (CCLabelExtShadow* text = CCLabelExtShadow::create(CCLocalizedString(a.key), "STLiti", 14)) {
                text->setPosition(arrow->getContentSize().width / 2, arrow->getContentSize().height / 2);
                arrow->addChild(text);
            }
            addChild(arrow, 2);
        }
        return;
    }
    lineupButton_ = formation::viewButton(this, sel(&EmbattleOperate::embaOpCallBack), "LINEUPTITLE");
    lookButton_ = formation::viewButton(this, sel(&EmbattleOperate::lookEmbaCallBack), "LOOK_FIGHT");
    if (lineupButton_) {
        lineupButton_->setPosition(240, 230);
        addChild(lineupButton_, 2);
    }
    if (lookButton_) {
        lookButton_->setPosition(240, 150);
        addChild(lookButton_, 2);
    }
    // Applies the view kept in the static flag to the new buttons.
    setRelatedVisible(m_emBaOpStat);
}

// Disables the button of the view already shown and records the view. The panels themselves change
// only in dealRightInfo(), so the two button callbacks call that next.
void EmbattleOperate::setRelatedVisible(int16_t view) {
    if (lineupButton_) lineupButton_->setDisable(view == 0);
    if (lookButton_) lookButton_->setDisable(view == 1);
    m_emBaOpStat = view;
}

void EmbattleOperate::embaOpCallBack(Object*) {
    setRelatedVisible(0);
    dealRightInfo();
}

void EmbattleOperate::lookEmbaCallBack(Object*) {
    setRelatedVisible(1);
    dealRightInfo();
}

// Asks for the formation again. true starts afresh with the marker on the role hero and no card
// selected; false follows a move or a purchase and keeps the selected pot and card.
void EmbattleOperate::initEmbattleOp(bool first) {
    if (first) {
        markerOnRole_ = true;
        cardIndex_ = -1;
        selectedPot_ = 0;
        curPage_ = 0;
    }
    skillIndex_ = 0;
    loadRequest();
}

void EmbattleOperate::loadRequest() {
    // The guard spans the switch, so whichever request goes out is sent under this screen's gate.
    // cmdHandle() later uses the gate to tell its own answers from others.
    const ReplyGate::Asking asking(gate_);
    const Mode& m = modeOf(emBattleOp_);
    GameAction* action = GameAction::Instance();
    switch (m.load) {
        case 1047: action->ActionRequest(1047); break;
        case 3516: action->Action3516(m.fightType); break;
        case 3517: action->Action3517(curForceId_, curBuduiId_); break;
        case 1769: action->Action1769(static_cast<int16_t>(floorId_), static_cast<int16_t>(bloodyId_)); break;
        default: break;
    }
}

void EmbattleOperate::placeMarker(int pot) {
    formation::placeMarker(marker_, potLayer_, onGrid(pot) ? potCentre(pot) : Point(), kZMarker);
}

// Rebuilds the screen from the shared data after a load reply. The order matters: the marker step
// may change selectedPot_, which the skill strip reads at the end.
void EmbattleOperate::loadEmbattleOp() {
    // Taken off first, so that clearing the layer's children does not touch it; placeMarker() puts
    // it back.
    if (marker_) marker_->removeFromParent();
    potLayer_->removeAllChildren();
    const int mask = openPots();
    for (int i = 0; i < kPotCount; ++i) {
        // Open pots carry a tag with their number, closed ones share -1.
        const bool open = isPotOpen(mask, i);
        if (Sprite* pot = picture(open ? "20101" : "20102")) {
            pot->setPosition(potCentre(i));
            potLayer_->addChild(pot, 0, open ? kTagPotBase + i : -1);
        }
    }
    const FightInfo* fight = currentFight();
    if (fight) {
        for (const FightPotInfo& p : fight->pots) {
            // A hero gets an icon only when its pot is on the grid and the player owns the card.
            const CardInfo* card = onGrid(p.pot) ? cardOf(p.generalId) : nullptr;
            Sprite* icon = card ? headIcon(*card, true) : nullptr;
            if (!icon) continue;
            const Point c = potCentre(p.pot);
            icon->setPosition(std::floor(c.x), std::floor(c.y));
            // The tag ties the icon to its pot: potUnder() finds heroes by it, and onSkillReply()
            // replaces the icon through it.
            potLayer_->addChild(icon, 1, kTagHeroBase + p.pot);
        }
    }
    // The marker: on the role hero after a full load or a removal, else on
    // the selected pot when a hero stands there.
    int at = -1;
    if (markerOnRole_ && fight) {
        // If the role hero is not in the formation, at stays -1 and selectedPot_ keeps its value.
        const FightPotInfo role = fight->getFightPotInfoById(MainCityData::instance()->headId);
        if (role.generalId != 0 && onGrid(role.pot)) {
            selectedPot_ = role.pot;
            at = role.pot;
        }
    } else if (cardOnPot(selectedPot_)) {
        at = selectedPot_;
    }
    placeMarker(at);

    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Picks the first open pot without a hero as the guide's goal and keeps it for later loads. It
    // is chosen before dealRightInfo(), because the card grid's callback can start
    // newbieGuideMove(), which needs it.
    if ((guide->checkGuideIndex(160, 1) || guide->checkGuideIndex(1040, 1)) && guidePot_ < 0) {
        for (int i = 0; i < kPotCount && guidePot_ < 0; ++i)
            if (isPotOpen(mask, i) && !cardOnPot(i)) guidePot_ = i;
    }
    dealRightInfo();
    setSkillInfo();
    if (hasOpponentView())
        addAttackButton();
    else
        showFightStrength();
}

void EmbattleOperate::showFightStrength() {
    // The campaign reply stores the strength in the fight itself, the other modes read it from the
    // shared data.
    const int value = emBattleOp_ == kEmBattleCampaign ? (currentFight() ? currentFight()->int1 : 0)
                                                       : Card1012Data::instance()->int2;
    // Later loads change just the number; the plate and the title are added once.
    if (fightLabel_) {
        fightLabel_->setString(strFormat("%d", value));
        return;
    }
    float backHeight = 0;
    if (Sprite* back = picture("1931")) {
        back->setPosition(420, 30);
        addChild(back, 2);
        backHeight = back->getContentSize().height;
    }
    fightLabel_ = getLabel(strFormat("%d", value).c_str(), nullptr, "Arial", 12, Size(), gl::TextHAlign::Center);
    if (fightLabel_) {
        fightLabel_->setPosition(420, 30);
        addChild(fightLabel_, 3);
    }
    if (LabelTTF* title =
            getLabel(CCLocalizedString("FIGHT_STRENGTH"), nullptr, "Arial", 12, Size(), gl::TextHAlign::Center)) {
        title->setAnchorPoint(Point(0.5f, 0));
        // The title stands 5 above the plate: with a plate 24 high it is at 30 + 12 + 5 = 47.
        title->setPosition(420, 30 + backHeight / 2 + 5);
        addChild(title, 3);
    }
}

void EmbattleOperate::addAttackButton() {
    if (attackButton_) return;
    attackButton_ = window_parts::captionButton(this, sel(&EmbattleOperate::attackCallBack), "GONGJI",
                                                "20331", "20332", nullptr, 16, kButtonPriority);
    if (!attackButton_) return;
    const Size s = attackButton_->getContentSize();
    // Keeps the right edge at 475 and the lower edge at 5 for any button size. A button 80 wide is
    // centred at x 435.
    attackButton_->setPosition(475 - s.width / 2, s.height / 2 + 5);
    addChild(attackButton_, 3);
}

// Creates the panels of the right side when first needed and shows either the cards or the
// opponent. It runs after each load and after each change of view.
void EmbattleOperate::dealRightInfo() {
    const bool cards = cardsShown();
    if (emBattleOp_ == kEmBattleBoss) {
        if (!bossCard_) {
            bossCard_ = HeroCardLayer::create();
            if (bossCard_) {
                bossCard_->initBgFrame(4, true, false);
                // An unknown boss leaves the card as a bare frame.
                if (const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(bossId_)) {
                    bossCard_->loadRoleHead(boss->text2.c_str(), false, false, -1);
                    bossCard_->loadRoleName(boss->text1.c_str(), kColorWhite, true);
                    bossCard_->loadRoleLv(boss->short1);
                }
                bossCard_->setPosition(kRightArea.origin.x + kRightArea.size.width / 2,
                                       kRightArea.origin.y + kRightArea.size.height / 2);
                addChild(bossCard_, 2);
            }
        }
        if (bossCard_) bossCard_->setVisible(!cards);
    }
    if (emBattleOp_ == kEmBattleEliteStage || emBattleOp_ == kEmBattleBloodyFloor) {
        if (!opponentGrid_) {
            opponentGrid_ = SingleEmbattleLayer::create();
            opponentGrid_->setEmbattleType(SingleEmbattleLayer::kOpponent);
            opponentGrid_->setcurBuduiId(curBuduiId_);
            opponentGrid_->setWillShowTips(emBattleOp_ != kEmBattleBloodyFloor);
            opponentGrid_->setPosition(280, 93);
            addChild(opponentGrid_, 2);
        } else {
            // After the first time the existing grid is reloaded; its type and stage id were set
            // when it was made.
            opponentGrid_->loadSingleEmbattle();
        }
        opponentGrid_->setVisible(!cards);
    }

    // One more than the cards, for the purchase cell at the end. Eight cards fill a page of nine
    // cells, and a ninth moves the purchase cell to a second page.
    const int count = static_cast<int>(Card1012Data::instance()->cards.size()) + 1;
    if (!cardGrid_) {
        cardGrid_ = GridScrollLayer::create();
        cardGrid_->setPosition(kRightArea.origin);
        cardGrid_->setDelegate(this);
        cardGrid_->setDisStartY(0);
        cardGrid_->setHorizntalDisW(5);
        cardGrid_->setVerticalDisH(0);
        cardGrid_->setChooseType(kChooseTypeNone);
        cardGrid_->setIsOnlyShow(true);
        cardGrid_->setNeedArrow(false);
        cardGrid_->setNeedPage(false);
        addChild(cardGrid_, 2);
    }
    // The cells are rebuilt on each call, because the shading of placed heroes and the number of
    // cards may have changed.
    cardGrid_->removeGridScroll(true);
    cardGrid_->setMustParameters(Rect(Point(), kRightArea.size), 3, 3, count, kScrollTypeHorizontal, false);
    cardGrid_->setGridSize(Size(kCardCell, kCardCell));
    cardGrid_->setSelectIndex(cardIndex_);
    // The shown page at once, the others in the next frame.
    cardGrid_->initGridScroll(true);
    if (CCScrollLayer* pages = cardGrid_->getCCScrollLayer()) {
        pages->setDelegate(this);
        // Read back from the rebuilt grid, since gridScrollBack() computes the guide's cell from
        // curPage_.
        curPage_ = static_cast<int>(pages->getCurrentScreen());
    }
    cardGrid_->setVisible(cards);

    removeChildByTag(kTagHint);
    // count includes the purchase cell, so the hint shows up to level 19 with at most five cards.
    if (MainCityData::instance()->level <= 19 && count <= 6) {
        if (LabelTTF* hint = getLabel(CCLocalizedString("EMBATTLE_OP_HINT"), nullptr, "Arial", 12, Size(160, 0),
                                      gl::TextHAlign::Center)) {
            hint->setColor(kColorBlack);
            hint->setAnchorPoint(Point(0.5f, 0));
            hint->setPosition(370, 110);
            hint->setVisible(cards);
            addChild(hint, 3, kTagHint);
        }
    }
}

// Fills one of three kinds of cell: the purchase cell past the last card, a free slot or a hero.
// Only a hero cell gets a child tagged kTagCardHero, and checkIsDragHero() drags nothing without
// it.
void EmbattleOperate::gridScrollLoad(GridScrollLayer* grid, Node* cell, int k) {
    auto* gridCell = dynamic_cast<SingleGridLayer*>(cell);
    if (!grid || !cell) return;
    const auto& cards = Card1012Data::instance()->cards;
    const Size s = cell->getContentSize();
    const Point centre(s.width / 2, s.height / 2);
    if (k < 0 || k >= static_cast<int>(cards.size())) {
        // The purchase cell only shows the next slot's price.
        if (Sprite* slot = picture("20102")) {
            slot->setPosition(centre);
            cell->addChild(slot);
        }
        // The price depends on the player's level and is shown as 0 when there is no entry for it.
        const RmsMartialInfo* level = RmsMartialData::instance()->getRmsMartialInfoByLevel(MainCityData::instance()->level);
        const std::string text = strFormatChecked(CCLocalizedString("CLICK_BUY"), level ? level->short2 : 0);
        // Wrapped by words in the cell, never inside one.
        const float inside = std::max(36.f, s.width - 4);
        if (LabelTTF* price = getLabel(text.c_str(), nullptr, "Arial", 12, Size(inside, 0), gl::TextHAlign::Center)) {
            shrinkToWidth(price, inside);
            price->setPosition(centre);
            cell->addChild(price, 1);
        }
        if (gridCell) gridCell->setIsCanClick(false);
        return;
    }
    const CardInfo& card = cards[static_cast<size_t>(k)];
    // A free slot shows only a prompt. A tap on it opens the picker.
    if (card.owned != 1) {
        const float inside = std::max(24.f, s.width - 4);
        if (LabelTTF* text = getLabel(CCLocalizedString("CLICK_CHOOSE"), nullptr, "Arial", 12, Size(inside, 0),
                                      gl::TextHAlign::Center)) {
            shrinkToWidth(text, inside);
            text->setPosition(centre);
            cell->addChild(text, 1);
        }
        return;
    }
    Sprite* icon = headIcon(card, false);
    if (!icon) return;
    icon->setPosition(centre);
    cell->addChild(icon, 1, kTagCardHero);
    const Size is = icon->getContentSize();
    if (Sprite* back = picture("1324")) {
        back->setScale(0.7f);
        back->setAnchorPoint(Point(0, 0));
        back->setPosition(2, 2);
        if (LabelTTF* level = getLabel(strFormat("%d", card.short10).c_str(), nullptr, "Arial", 12, Size(),
                                       gl::TextHAlign::Center)) {
            level->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
            back->addChild(level);
        }
        icon->addChild(back, 1);
    }
    // A hero already placed is darkened and badged but keeps its drag tag, so it can still be
    // picked up here.
    if (inFormation(card.generalId)) {
        if (Sprite* shade = picture("20101")) {
            shade->setColor(kColorBlack);
            shade->setOpacity(120);
            shade->setPosition(is.width / 2, is.height / 2);
            icon->addChild(shade, 2);
        }
        if (Sprite* badge = picture("6052")) {
            badge->setAnchorPoint(Point(1, 1));
            badge->setPosition(is.width - 2, is.height - 2);
            icon->addChild(badge, 3);
        }
    }
}

void EmbattleOperate::scrollLayerScrolledToPageNumber(CCScrollLayer*, unsigned page) {
    curPage_ = static_cast<int>(page);
}

// Cancels the long press timer started in ccTouchBegan(), so scrolling the cards does not pick one
// up.
void EmbattleOperate::scrollLayerScrollingStarted(CCScrollLayer*) { stopAllActions(); }

// Points the beginner's guide at a card once the grid is filled: the second on the page for guide
// 160, the third for 1040. On page 1 the third is cell 1 * 9 + 2 = 11. Outside these guides it
// does nothing.
void EmbattleOperate::gridScrollBack(GridScrollLayer* grid) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    int target = -1;
    if (guide->checkGuideIndex(160, 1)) target = 1;
    else if (guide->checkGuideIndex(1040, 1)) target = 2;
    if (target < 0 || !grid) return;
    CCScrollLayer* pages = grid->getCCScrollLayer();
    if (!pages || pages->getTotalScreens() == 0) {
        logWarn("gridScrollBack: the card grid has no pages");
        return;
    }
    guideCell_ = curPage_ * kCellsPerPage + target;
    SingleGridLayer* cell = grid->getCell(guideCell_);
    if (!cell) return;
    const Size s = cell->getContentSize();
    // Given in world space, because the guide is not part of this layer.
    guide->setGuideIndex(cell->convertToWorldSpace(Point(s.width / 2, s.height / 2)), s);
    if (guide->getSmallStep() == 2) newbieGuideMove();
}

// Plays the guide's demonstration: a copy of the card travels from its cell to guidePot_ over and
// over. It needs a real card in the cell and a free pot found by loadEmbattleOp().
void EmbattleOperate::newbieGuideMove() {
    NewbieGuideLayer::instance()->setNoArrow(true);
    SingleGridLayer* cell = cardGrid_ ? cardGrid_->getCell(guideCell_) : nullptr;
    const auto& cards = Card1012Data::instance()->cards;
    if (!cell || guideCell_ < 0 || guideCell_ >= static_cast<int>(cards.size()) || !onGrid(guidePot_)) return;
    const CardInfo& card = cards[static_cast<size_t>(guideCell_)];
    Sprite* copy = picture(card.text3.c_str());
    if (!copy) return;
    // Removes the copy of an earlier call, so only one is moving.
    removeChildByTag(kTagGuideHand);
    const Size s = cell->getContentSize();
    // From the cell to world space and back into this layer, since the grid scrolls inside its own
    // nodes.
    const Point from = convertToNodeSpace(cell->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
    const Point to = kPotArea.origin + potCentre(guidePot_);
    copy->setScale(0.9f);
    copy->setPosition(from);
    if (Sprite* finger = picture("20374")) {
        finger->setRotation(180);
        finger->setAnchorPoint(Point(0.5f, 0));
        finger->setPosition(s.width / 2 + finger->getContentSize().width / 2, finger->getContentSize().height / 2);
        copy->addChild(finger);
    }
    // One round takes two seconds: one to move, half a second on the pot, then a jump back and
    // half a second at full size before the copy shrinks to 0.9 and starts again.
    copy->runAction(RepeatForever::create(Sequence::create(MoveTo::create(1.0f, to), DelayTime::create(0.5f),
                                                           Place::create(from), ScaleTo::create(0, 1.0f),
                                                           DelayTime::create(0.5f), ScaleTo::create(0, 0.9f))));
    addChild(copy, 0, kTagGuideHand);
}

// ---------------------------------------------------------------- skills

void EmbattleOperate::setSkillInfo() {
    const CardInfo* card = cardOnPot(selectedPot_);
    if (card) {
        const int active = selectedSkillIndex(card->skills);
        // Without an active skill the index keeps its value, which initEmbattleOp() has set to 0.
        if (active >= 0) skillIndex_ = active;
    }
    // The title and the strip are made once and then refilled for the hero on the selected pot.
    if (!skillStrip_) {
        if (CCLabelExtShadow* title = CCLabelExtShadow::create(CCLocalizedString("SET_SKILL"), "STLiti", 16)) {
            title->setTextColor(kTitleColour);
            // One line beside the strip, shrunk when the word is long.
            shrinkToWidth(title, 40);
            title->setPosition(30, 40);
            addChild(title, 2);
        }
        skillStrip_ = SingleScrollLayer::create();
        skillStrip_->setDelegate(this);
        skillStrip_->setIsHasFrame(false);
        skillStrip_->setNeedArrow(false);
        skillStrip_->setShowTip(true);
        skillStrip_->setShowRect(Rect(50, 0, 320, 80));
        addChild(skillStrip_, 2);
    }
    loadSkillStrip(skillStrip_, skillIndex_, true);
}

void EmbattleOperate::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    // With no hero on the pot, or an index past the hero's skills, the cell is filled from a null
    // skill.
    const CardInfo* card = cardOnPot(selectedPot_);
    const SkillInfo* skill = card && index >= 0 && index < static_cast<int>(card->skills.size())
                                 ? &card->skills[static_cast<size_t>(index)]
                                 : nullptr;
    fillSkillCell(cell, skill);
}

// Opens the description of the tapped skill, and asks the server to activate it if it is not the
// active one already.
void EmbattleOperate::singleScrollClick(SingleScrollLayer* strip) {
    const CardInfo* card = cardOnPot(selectedPot_);
    const int k = strip ? strip->getSelectIndex() : -1;
    if (!card || k < 0 || k >= static_cast<int>(card->skills.size())) return;
    const SkillInfo& skill = card->skills[static_cast<size_t>(k)];
    if (k != skillIndex_) {
        // Committed when the server agrees: a refused skill can be asked again.
        pendingSkill_ = k;
        // The hero is remembered by id, because another pot may be selected by the time the answer
        // comes.
        pendingSkillGeneral_ = card->generalId;
        gate_.send([&] { GameAction::Instance()->Action1709(skill.name.c_str()); });
    }
    closePopup(popup_);
    popup_ = openSkillPopup(skill);
}

void EmbattleOperate::singleScrollEnd(SingleScrollLayer*) { closeSecModelLayer(); }

void EmbattleOperate::closeSecModelLayer() { closePopup(popup_); }

void EmbattleOperate::onSkillReply(ByteArray* reply) {
    const int k = pendingSkill_;
    // Cleared at once, so nothing is left pending on any of the ways out below.
    pendingSkill_ = -1;
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    CardInfo* card = cardOf(pendingSkillGeneral_);
    // Besides a refusal, this covers a hero no longer owned and an index past the hero's skills.
    if (!result.ok() || !card || k < 0 || k >= static_cast<int>(card->skills.size())) {
        toast(result.message);
        setSkillInfo();  // the mark back on the active skill
        return;
    }
    // Read before the loop, which overwrites the flags it is found by.
    const int old = selectedSkillIndex(card->skills);
    // Leaves exactly one skill flagged: with k = 2 of four skills the flags become 0, 0, 1, 0.
    for (size_t i = 0; i < card->skills.size(); ++i)
        card->skills[i].byte1 = static_cast<int8_t>(static_cast<int>(i) == k);
    card->methodId = static_cast<int16_t>(card->skills[static_cast<size_t>(k)].methodId);
    // The data changes in either case, but the strip is updated only while it shows this hero.
    // Then just the old and the new cell are redrawn.
    const bool shown = cardOnPot(selectedPot_) == card;
    if (shown) {
        skillIndex_ = k;
        if (skillStrip_) {
            if (old >= 0) skillStrip_->updateObjectByIndex(old);
            skillStrip_->updateObjectByIndex(k);
        }
    }
    const FightInfo* f = currentFight();
    const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(card->methodId);
    if (!m || !f) return;
    // A hero outside the formation has no icon on the pots to renew.
    const FightPotInfo pot = f->getFightPotInfoById(card->generalId);
    if (pot.generalId == 0 || !onGrid(pot.pot)) return;
    Node* oldIcon = potLayer_->getChildByTag(kTagHeroBase + pot.pot);
    Sprite* icon = getHeadCCSprite(card->text3.c_str(), card->generalId, false, 0, m->quality);
    if (!icon) return;
    // The new icon takes the old one's place and tag, so the position is read before the old icon
    // is removed.
    icon->setPosition(oldIcon ? oldIcon->getPosition() : potCentre(pot.pot));
    if (oldIcon) oldIcon->removeFromParent();
    potLayer_->addChild(icon, 1, kTagHeroBase + pot.pot);
}

// ---------------------------------------------------------------- touches

void EmbattleOperate::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

// Takes a point in potLayer_'s space. Only pots with a hero have an icon to test, so an empty pot
// gives -1 just like a miss.
int EmbattleOperate::potUnder(const Point& local) const {
    for (int i = 0; i < kPotCount; ++i) {
        Node* icon = potLayer_->getChildByTag(kTagHeroBase + i);
        if (!icon) continue;
        const Point c = icon->getPosition();
        if (Rect(c.x - kCellW / 2, c.y - kCellH / 2, kCellW, kCellH).containsPoint(local)) return i;
    }
    return -1;
}

// Starts one of two gestures. A press on a hero selects its pot and lifts the hero at once; a
// press on the cards waits to see whether it becomes a long press. It refuses touches while a
// popup is open or the editor is hidden.
bool EmbattleOperate::ccTouchBegan(Touch* touch, Event*) {
    press_ = Press::None;
    if (popup_ || !isVisibleUpToRoot(this)) return false;
    const Point p = convertTouchToNodeSpace(touch);
    // The pots are tested in potLayer_'s space, while p is in this layer's own.
    const int pot = potUnder(potLayer_->convertTouchToNodeSpace(touch));
    const CardInfo* card = pot >= 0 ? cardOnPot(pot) : nullptr;
    if (card) {
        const CardInfo shown = *card;
        if (hasOpponentView()) showMessage(shown);
        removeDownMove();
        dragSprite_ = picture(shown.text3.c_str());
        if (dragSprite_) {
            dragSprite_->setPosition(p);
            addChild(dragSprite_, kZDrag);
        }
        selectedPot_ = pot;
        dragFromPot_ = pot;
        // 0 marks a drag that began on a pot, and ccTouchEnded() tells the two kinds apart by it.
        dragGeneralId_ = 0;
        placeMarker(pot);
        // The press alone selects the hero, so a tap without a drag is enough to change the skill
        // strip.
        setSkillInfo();
        press_ = Press::Pot;
        return true;
    }
    if (!inRightArea(p)) return false;
    if (!cardsShown()) return false;
    touchDown_ = p;
    press_ = Press::Cards;
    // Lifting the finger or scrolling stops this timer, and the touch is then not a long press.
    runAction(Sequence::create(DelayTime::create(kLongPress), CallFunc::create(this, sel(&EmbattleOperate::checkLongClick))));
    return true;
}

void EmbattleOperate::checkLongClick() { checkIsDragHero(false); }

// Finds the card under the point of the press. With click it opens the picker for a free slot;
// without, it comes from the long press timer and picks up the hero.
void EmbattleOperate::checkIsDragHero(bool click) {
    if (!cardGrid_) return;
    CCScrollLayer* pages = cardGrid_->getCCScrollLayer();
    if (!pages || pages->getTotalScreens() == 0) {
        logWarn("checkIsDragHero: the card grid has no pages");
        return;
    }
    const int page = static_cast<int>(pages->getCurrentScreen());
    const Point world = convertToWorldSpace(touchDown_);
    SingleGridLayer* hit = nullptr;
    int index = -1;
    for (int i = 0; i < kCellsPerPage && !hit; ++i) {
        // Only the shown page is searched: page 2 covers cells 18 to 26.
        SingleGridLayer* cell = cardGrid_->getCell(page * kCellsPerPage + i);
        if (cell && cell->getParent() &&
            Rect(cell->getPosition(), cell->getContentSize()).containsPoint(cell->getParent()->convertToNodeSpace(world))) {
            hit = cell;
            index = page * kCellsPerPage + i;
        }
    }
    if (!hit) return;
    // Remembered so that dealRightInfo() selects the same cell when it rebuilds the grid.
    cardIndex_ = index;
    const auto& cards = Card1012Data::instance()->cards;
    if (index >= static_cast<int>(cards.size())) return;  // the purchase cell
    const CardInfo& slot = cards[static_cast<size_t>(index)];
    if (click) {
        if (slot.owned != 1) openPicker(slot);
        return;
    }
    if (!hit->getChildByTag(kTagCardHero)) return;
    // From here the touch moves the hero, so the grid must stop reacting to it. The pager's flag
    // is saved before it is changed, and restoreCardTouches() puts both back.
    cardGrid_->setNoCanTouch(true);
    scrollWasLocked_ = pages->getScrollCanMove();
    pages->setScrollCanMove(true);
    stopAllActions();
    // Comes before dragGeneralId_ is set below, because it resets that id to 0 and the drag would
    // then count as one from a pot.
    removeDownMove();
    dragSprite_ = picture(slot.text3.c_str());
    if (dragSprite_) {
        dragSprite_->setPosition(touchDown_);
        addChild(dragSprite_, kZDrag);
    }
    dragGeneralId_ = slot.generalId;
    dragFromPot_ = -1;
    removeChildByTag(kTagGuideHand);
}

void EmbattleOperate::openPicker(const CardInfo& slot) {
    const Mode& m = modeOf(emBattleOp_);
    PotModel* picker = PotModel::enterPotModelHero(static_cast<HeroOpType>(m.picker), slot.owned == 1 ? slot.generalId : 0,
                                                   slot.cardId);
    // Only these two modes follow the picker until it closes; for the others it is just opened.
    if (!picker || (emBattleOp_ != kEmBattleEliteStage && emBattleOp_ != kEmBattleBloodyFloor)) return;
    if (picker_) {
        picker_->setDelegate(nullptr);
        safeRelease(picker_);
    }
    picker_ = picker;
    // Held until tabModalLayerCloseBack() or the destructor, so the delegate can still be cleared.
    picker_->retain();
    picker_->setDelegate(this);
}

// The picker may have changed the cards, so the formation is requested again with the load of the
// current mode.
void EmbattleOperate::tabModalLayerCloseBack() {
    const ReplyGate::Asking asking(gate_);
    if (picker_) safeRelease(picker_);
    if (emBattleOp_ == kEmBattleEliteStage)
        GameAction::Instance()->Action3517(curForceId_, curBuduiId_);
    else if (emBattleOp_ == kEmBattleBloodyFloor)
        GameAction::Instance()->Action1769(static_cast<int16_t>(floorId_), static_cast<int16_t>(bloodyId_));
}

void EmbattleOperate::ccTouchMoved(Touch* touch, Event*) {
    if (dragSprite_) dragSprite_->setPosition(convertTouchToNodeSpace(touch));
}

// Settles the gesture. Without a dragged picture it may be a click on a card. With one, a drop on
// an open pot places or moves the hero, and a hero dragged from a pot to outside the pot area
// leaves the formation.
void EmbattleOperate::ccTouchEnded(Touch*, Event*) {
    const Press press = press_;
    press_ = Press::None;
    if (hasOpponentView()) closeSecModelLayer();
    // Stops a long press timer still running, which would otherwise pick up a card after the
    // finger has gone.
    stopAllActions();
    if (!dragSprite_) {
        if (press == Press::Cards) checkIsDragHero(true);
        restoreCardTouches();
        return;
    }
    const Point c = dragSprite_->getPosition();
    const Rect picture(c.x - kCellW / 2, c.y - kCellH / 2, kCellW, kCellH);
    const bool fromPot = dragGeneralId_ == 0;
    // Overlapping the area is enough to prevent a removal, but a move also needs the picture's
    // centre inside a pot.
    if (picture.intersectsRect(kPotArea)) {
        int target = -1;
        for (int i = 0; i < kPotCount && target < 0; ++i) {
            // The pot the hero came from is no target, so dropping it there, or just tapping it,
            // sends nothing.
            if (fromPot && i == dragFromPot_) continue;
            Rect cell = formation::potCell(i, false, Size(kCellW, kCellH));
            // Shifts the cell from potLayer_'s space into this layer's: a cell at (0, 0) becomes
            // (20, 100).
            cell.origin = cell.origin + kPotArea.origin;
            if (cell.containsPoint(c)) target = i;
        }
        if (target >= 0 && isPotOpen(openPots(), target)) {
            // The last argument is the kind of move: 3 from pot to pot with no hero id, 1 from the
            // cards to a pot, and 2, in downEmbattle(), off the pots.
            if (fromPot)
                sendAction1048(dragFromPot_, 0, target, 3);
            else
                sendAction1048(target, dragGeneralId_, 0, 1);
            selectedPot_ = target;
        }
        // The marker stays with the selected pot on the next redraw instead of going to the role
        // hero.
        markerOnRole_ = false;
    } else if (fromPot) {
        markerOnRole_ = true;
        downEmbattle();
    }
    removeDownMove();
}

void EmbattleOperate::ccTouchCancelled(Touch*, Event*) {
    press_ = Press::None;
    // The panel is modal: left open it would swallow every later touch.
    closeSecModelLayer();
    stopAllActions();
    removeDownMove();
}

void EmbattleOperate::restoreCardTouches() {
    if (!cardGrid_) return;
    cardGrid_->setNoCanTouch(false);
    if (CCScrollLayer* pages = cardGrid_->getCCScrollLayer()) pages->setScrollCanMove(scrollWasLocked_);
}

// Ends a drag and unlocks the card grid if a picture was being dragged. It also clears
// dragGeneralId_, so code that still needs the id must read it first.
void EmbattleOperate::removeDownMove() {
    if (dragSprite_) {
        dragSprite_->removeFromParent();
        dragSprite_ = nullptr;
        restoreCardTouches();
    }
    dragGeneralId_ = 0;
}

void EmbattleOperate::sendAction1048(int potIdx, int generalId, int potIdx2, int optype) {
    const FightInfo* f = currentFight();
    gate_.send([&] {
        GameAction::Instance()->Action1048(f ? f->fightId : 0, static_cast<uint8_t>(potIdx), generalId,
                                           static_cast<uint8_t>(potIdx2), static_cast<uint8_t>(optype), 0);
    });
}

void EmbattleOperate::downEmbattle() {
    // selectedPot_ is the pot the drag began on, since ccTouchBegan() selected it; an empty pot
    // sends nothing.
    if (const CardInfo* card = cardOnPot(selectedPot_)) sendAction1048(selectedPot_, card->generalId, 0, 2);
}

void EmbattleOperate::showMessage(const CardInfo& card) {
    closePopup(popup_);
    HeroPanel panel{card.text3, card.generalId, card.name, card.short10, {}};
    panel.body = strFormatChecked(CCLocalizedString("EM_HERO_DESC"), card.int2, card.short7, card.short8, card.short9) +
                 manualLine(card.methodId);
    popup_ = openHeroPanel(Point(320, 160), panel);
}

// ---------------------------------------------------------------- attack and replies

void EmbattleOperate::attackCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction* action = GameAction::Instance();
    switch (emBattleOp_) {
        case kEmBattleEliteStage: action->Action3401(curForceId_, curBuduiId_); break;
        case kEmBattleBoss: action->Action1405(manageGuid_.c_str(), static_cast<uint8_t>(operType_)); break;
        case kEmBattleBloodyFloor:
            action->Action1767(static_cast<int16_t>(floorId_), static_cast<int16_t>(bloodyId_));
            break;
        // The other modes have no attack to send.
        default: return;
    }
}

// Closes the window around this editor once the server has accepted the attack. The window is two
// parents up, above the tab layer that holds the editor; without one nothing happens.
void EmbattleOperate::closeCurHeroModal() {
    Node* holder = getParent();
    auto* host = dynamic_cast<TabModelLayer*>(holder ? holder->getParent() : nullptr);
    if (!host || !host->getModalLayer()) return;
    const auto& stack = TabModelLayer::windowStack();
    CCModalLayer* below = nullptr;
    // Looked up before the window closes, and only if that window is on top, so it really is the
    // one beneath it.
    if (stack.size() >= 2 && stack.back() == host->getModalLayer()) below = stack[stack.size() - 2];
    SceneControl* control = SceneControl::current();
    const bool battleUp = control && control->getCCScene() &&
                          control->getCCScene()->getChildByTag(SceneControl::kTagBattleLayer);
    // Closing the window can release this editor while its method is still running; the guard
    // keeps it alive until the end.
    RetainGuard<EmbattleOperate> keep(this);
    // The window below is on screen when the battle ends: at once, or when
    // the battle layer goes.
    host->closeModalLayer(!battleUp, !battleUp);
    if (battleUp && below) control->setVisibleOnReturn(below, true);
}

// Sorts replies by code after the gate has heard them. The mode's load reply redraws even if
// another screen asked for it, because the shared data has changed. Moves and attacks count only
// as answers to this screen.
void EmbattleOperate::cmdHandle(ByteArray* reply) {
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard) return;
    // A move and an attack are only the answers to this screen.
    const bool own = heard == ReplyGate::kOwnAnswer;
    const Mode& m = modeOf(emBattleOp_);
    // The test against 0 keeps a mode without a load from matching a reply with code 0.
    if (reply->cmd == m.load && m.load != 0) {
        loadEmbattleOp();
        return;
    }
    switch (reply->cmd) {
        case kReplyMove:
            if (own) onMoveReply(reply);
            break;
        case kReplySkill:
            // Without a pending choice there is no skill index to apply.
            if (pendingSkill_ >= 0) onSkillReply(reply);
            break;
        case kReplySlot:
            onSlotReply(reply);
            break;
        default:
            if (own && m.attack != 0 && reply->cmd == m.attack) {
                closeCurHeroModal();
            }
            break;
    }
}

void EmbattleOperate::onMoveReply(ByteArray* reply) {
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    // The value is not used, but it is part of the reply, so r.cut() can judge the whole length
    // only after reading it.
    r.u8();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    // The move is not applied here; the formation is loaded again with the selection kept. A
    // refusal leaves the screen as it is.
    if (result.ok())
        initEmbattleOp(false);
    else
        toast(result.message);
    afterMoveGuide();
}

void EmbattleOperate::afterMoveGuide() {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->removeCurGuide();
    if (guide->checkGuideIndex(160, 2)) {
        // Turns the arrow back on, which newbieGuideMove() had switched off.
        guide->setNoArrow(false);
        guide->rectRightClose();
    } else if (guide->checkGuideIndex(1040, 2)) {
        guide->setCurIsEnd(true);
        GameAction::Instance()->Action1071(6, 1040);
    }
}

// ---------------------------------------------------------------- card slot purchase

void EmbattleOperate::onSlotReply(ByteArray* reply) {
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    const int slot = r.i16();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    if (offeredSlot_ != 0) {
        // The purchase's answer.
        offeredSlot_ = 0;
        closePopup(buyDialog_);
        if (result.ok()) initEmbattleOp(false);
        toast(result.message);
        return;
    }
    // An offer needs a slot number; slot 0 opens no dialog.
    if (!result.ok() || slot == 0) return;
    Sprite* back = picture("23101");
    if (!back) return;
    const Size s = back->getContentSize();
    buyDialog_ = new CCModalLayer(Rect(Point(), s));
    buyDialog_->show(false);
    // Retained because buyDialog_ is still used after the dialog has been shown, up to
    // closePopup().
    buyDialog_->retain();
    back->setPosition(s.width / 2, s.height / 2);
    buyDialog_->addChild(back);
    if (CCButton* close = getButton(this, sel(&EmbattleOperate::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, kButtonPriority,
                                    "STLiti", 16, false)) {
        const Size c = close->getContentSize();
        // Puts the button into the upper right corner: half its size in from both edges.
        close->setPosition(s.width - c.width / 2, s.height - c.height / 2);
        buyDialog_->addChild(close, 2);
    }
    if (LabelTTF* body = getLabel(result.message.c_str(), nullptr, "Arial", 12, Size(s.width - 20, 0),
                                  gl::TextHAlign::Center)) {
        body->setPosition(s.width / 2, s.height / 2 + 10);
        buyDialog_->addChild(body, 1);
    }
    if (CCButton* buy = window_parts::captionButton(this, sel(&EmbattleOperate::buyCallBack), "BUY", "20311",
                                                    "20312", nullptr, 16, kButtonPriority)) {
        buy->setPosition(s.width / 2, buy->getContentSize().height / 2 + 10);
        buyDialog_->addChild(buy, 2);
    }
    // Set last, so an early return above leaves 0 and the next reply is read as an offer again.
    offeredSlot_ = slot;
}

void EmbattleOperate::buyCallBack(Object*) {
    closePopup(buyDialog_);
    // offeredSlot_ stays set while the request is under way, which is how onSlotReply() knows the
    // purchase's answer.
    if (offeredSlot_ != 0) sendAction1508(offeredSlot_);
}

void EmbattleOperate::closeCallBack(Object*) {
    closePopup(buyDialog_);
    // Closing withdraws the offer, so the next slot reply counts as a new one.
    offeredSlot_ = 0;
}

void EmbattleOperate::sendAction1508(int slotId) {
    gate_.send([slotId] { GameAction::Instance()->Action1508(static_cast<int16_t>(slotId)); });
}
