/*
 * Runs the line-up screen before a fight: the player's grid, the skill strip of the chosen hero, a
 * right side that switches between friends, enemy grid and strategies, and the attack and sweep
 * buttons. create() stores the stage ids and init() may request the line-up; the first reply 3007
 * builds the widgets and later ones refresh them. Replies pass gate_, then the own grid, then the
 * handlers here. Hero, friend and strategy records stay in ForceEmbattleData and are looked up at
 * each use, while potId_ and skillIndex_ hold the selection.
 */
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCScrollButton.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/label/LabelProtocol.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/ForceData.h"
#include "game/data/ForceEmbattleData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace formation;

// The view last shown, shared by all instances, so a newly opened screen starts where the previous
// one was left. It is -1 until a view is first set.
int16_t ForceEmbattleLayer::m_bEmbattle = -1;

namespace {

constexpr int kReplyMove = 1048;
constexpr int kReplyLineUp = 3007;
constexpr int kReplySkill = 1709;
constexpr int kReplyFight = 3002;
constexpr int kReplyReport = 3010;
constexpr int kReplySweep = 3100;
constexpr int kRechargeModule = 90;
constexpr int kRowHeight = 70;
constexpr int kButtonPriority = -128;
constexpr int kRowButtonPriority = 0;
constexpr int kZGrid = 10;
constexpr int kZStrip = 20;
// The least body of reply 3007: every count and value, all lists empty.
constexpr int kLineUpMinBytes = 18;
constexpr int kGainGold = 3;
constexpr int kGainExp = 11;
constexpr int kGainItem = 1;
constexpr int kGainSpirit = 2;

const ccColor3B kTitleColour{247, 224, 157};
const ccColor3B kSweepColour{245, 229, 169};

const RmsBuduiInfo* stageRecord(int16_t forceId, int16_t buduiId) {
    // Null when either the chapter or the stage in it is unknown, so callers check before they
    // read a name.
    const RmsForceInfo* chapter = RmsForceData::instance()->getRmsForceInfoById(forceId);
    return chapter ? chapter->getRmsBuduiInfoById(buduiId) : nullptr;
}

LabelTTF* addText(Node* parent, const std::string& text, float size, const Point& at, const Point& anchor, int tag,
                  const ccColor3B& colour = kColorWhite, float wrap = 0) {
    // With a wrap of 0 the text stays one left-aligned line; a positive wrap breaks it at that
    // width and centres the lines. The result can be null, so a caller that keeps the label has to
    // check it.
    LabelTTF* l = getLabel(text.c_str(), nullptr, "Arial", size, Size(wrap, 0),
                           wrap > 0 ? gl::TextHAlign::Center : gl::TextHAlign::Left);
    if (!l || !parent) return l;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    l->setColor(colour);
    parent->addChild(l, 1, tag);
    return l;
}

}  // namespace

ForceEmbattleLayer* ForceEmbattleLayer::create(short type, short forceId, short buduiId, short remainNum) {
    auto* w = new ForceEmbattleLayer();
    // The ids and the type are set before init, which uses them for the title and for the request.
    // If init fails, the object is released here and the caller gets null.
    w->emBattleType_ = type;
    w->curForceId_ = forceId;
    w->curBuduiId_ = buduiId;
    w->remainNum_ = remainNum;
    if (w->init()) return w;
    w->release();
    return nullptr;
}

ForceEmbattleLayer::~ForceEmbattleLayer() {
    // The popups are windows of their own and not children of this screen, so they have to be
    // closed explicitly.
    closePopup(skillPopup_);
    closePopup(rewardWindow_);
}

bool ForceEmbattleLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    tabTitles_ = {" "};
    setHasTitleFrame(false);
    setTabIndex(0, Point(), 0, false);
    // One row size, 196 by 70, serves both the friend list and the strategy list.
    rowSize_ = Size(200 - 4, kRowHeight);
    flashTitle();
    // Types 2 and 3 request nothing here. Their widgets are still built only by a heard reply
    // 3007, so that request has to come from elsewhere.
    if (emBattleType_ != 2 && emBattleType_ != 3)
        gate_.send([this] { GameAction::Instance()->Action3007(curForceId_, curBuduiId_); });
    return true;
}

void ForceEmbattleLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
}

void ForceEmbattleLayer::onExit() {
    // The reply handling is left before 3001 is sent, so this screen doesn't take the answer.
    LeaveNetCommand();
    GameAction::Instance()->Action3001(curForceId_);
    TabModelLayer::onExit();
}

SingleEmbattleLayer* ForceEmbattleLayer::ownGrid() const {
    return dynamic_cast<SingleEmbattleLayer*>(getChildByTag(kTagOwnGrid));
}

SingleEmbattleLayer* ForceEmbattleLayer::enemyGrid() const {
    // The enemy grid sits one level deeper than the own grid, because the view switch hides its
    // container.
    return enemyContainer_ ? dynamic_cast<SingleEmbattleLayer*>(enemyContainer_->getChildByTag(kTagEnemyGrid))
                           : nullptr;
}

CCButton* ForceEmbattleLayer::viewButton(int view) const {
    switch (view) {
        case kViewSummon: return summonButton_;
        case kViewEnemy: return lookButton_;
        case kViewStrategy: return strategyButton_;
        default: return nullptr;
    }
}

ForceEmbattleInfo* ForceEmbattleLayer::heroOnPot() const {
    // Searches anew at each call and returns a pointer into the shared list. Don't keep it across
    // a reply, which can bring a new list.
    if (!onGrid(potId_)) return nullptr;
    for (ForceEmbattleInfo& h : ForceEmbattleData::instance()->ours)
        if (h.pot == potId_) return &h;
    return nullptr;
}

void ForceEmbattleLayer::flashTitle() {
    if (auto* title = dynamic_cast<LabelProtocol*>(getChildByTag(kTagTitle))) {
        // Stage fights show the name with the attempts, such as "Name (2/5)"; other types show the
        // name alone. An unknown stage gives an empty name and a total of 0. Before the sweep
        // label exists the cast below yields null, so early calls only touch the title.
        const RmsBuduiInfo* stage = stageRecord(curForceId_, curBuduiId_);
        const std::string name = stage ? stage->name : std::string();
        title->setString(emBattleType_ == kTypeStage
                             ? strFormat("%s (%d/%d)", name.c_str(), remainNum_, stage ? stage->short3 : 0)
                             : name);
    }
    if (auto* label = dynamic_cast<LabelProtocol*>(sweepLabel_))
        label->setString(strFormatChecked(CCLocalizedString("FREE_NUM_OF_MOP"), ForceEmbattleData::instance()->short5));
}

// ---------------------------------------------------------------- replies

void ForceEmbattleLayer::cmdHandle(ByteArray* reply) {
    // Besides replies the gate doesn't hear, those arriving after the modal window is gone are
    // dropped too, since forcePlotOver closes it.
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard || !getModalLayer()) return;
    // The fight, the report and the sweep are only the answers to this screen.
    const bool own = heard == ReplyGate::kOwnAnswer;
    // The own grid hears every reply first, from here only.
    if (SingleEmbattleLayer* grid = ownGrid()) grid->cmdHandle(reply);
    switch (reply->cmd) {
        case kReplyLineUp: {
            // A complete reply with empty lists has 18 bytes. With 17 the screen is still built
            // from what was read, and the toast tells the player that data is missing.
            const int bytes = static_cast<int>(reply->wr_ptr() - reply->base());
            buildScreen();
            if (bytes < kLineUpMinBytes) toast(CCLocalizedString(kIncompleteKey));
            break;
        }
        case kReplySkill:
            onSkillReply(reply);
            break;
        case kReplyFight:
            if (own) forcePlotOver();
            break;
        case kReplyReport:
            if (!own) break;
            // The report and the fight both go to layer 1 and are told apart by this value: 3
            // here, 1 in forcePlotOver. It has to be set before the change.
            StaticData::instance()->battleType = 3;
            SceneControl::instance()->changeLayer(1);
            break;
        case kReplySweep:
            if (own) onSweepReply(reply);
            break;
        default:
            break;
    }
}

void ForceEmbattleLayer::buildScreen() {
    ForceEmbattleData* d = ForceEmbattleData::instance();
    // The line-up carries a summoned friend as a record made from his summon
    // row: his general under his name and head. The player's own hero can
    // have the same general, so the general alone is not enough. The
    // friend's user id marks the record as not the player's own.
    for (const InviteFriendInfo& f : d->invites) {
        // A zero means the friend isn't summoned, so there is no record of his to find.
        if (f.short8 == 0) continue;
        ForceEmbattleInfo* same = nullptr;  // the only free record of his general
        int ofGeneral = 0;
        ForceEmbattleInfo* his = nullptr;
        for (ForceEmbattleInfo& h : d->ours) {
            // Counts only records of his general that stand on the grid and belong to no friend
            // yet. A record claimed earlier in this loop has a non-zero int4 and can't be claimed
            // twice.
            if (h.generalId != f.int4 || h.int4 != 0 || !onGrid(h.pot)) continue;
            ++ofGeneral;
            same = &h;
            if (!his && h.text2 == f.text1 && h.headImage == f.text3) his = &h;
        }
        // Name and head decide first. Without such a match the general is enough only if a single
        // free record has it; with two candidates neither is marked, as the wrong one could be the
        // player's own hero.
        if (!his && ofGeneral == 1) his = same;
        if (his) his->int4 = f.int1;
    }
    // Each friend's rest runs from this answer; redrawn rows count what is left.
    const int64_t now = Clock::current().monotonicMicros();
    restEnds_.clear();
    // The seconds are widened before the multiplication: 3000 seconds are 3,000,000,000
    // microseconds, more than a 32-bit int holds. Friends without a rest get no entry.
    for (const InviteFriendInfo& f : d->invites)
        if (f.int2 > 0) restEnds_[f.int1] = now + static_cast<int64_t>(f.int2) * 1000000;
    // Later line-ups reload the contents of the existing widgets. Building again would add a
    // second set of grids and buttons.
    if (built_) {
        if (SingleEmbattleLayer* grid = ownGrid()) grid->loadSingleEmbattle();
        if (SingleEmbattleLayer* grid = enemyGrid()) grid->loadSingleEmbattle();
        if (summonList_) summonList_->reloadData();
        flashTitle();
        return;
    }
    built_ = true;
    loadEmbattleLayer();
    // Only stage fights get the view buttons and the sweep; the other types stay on the enemy
    // grid.
    if (emBattleType_ == kTypeStage) buildStageWidgets();
    else setRelatedVisible(kViewEnemy);
}

void ForceEmbattleLayer::loadEmbattleLayer() {
    // Builds the parts that all types share. loadHeroMethods fills the skill strip and marks
    // targets on the enemy grid, so both are made before it is called.
    const Size win = Director::instance()->getWinSize();
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1010", "png"), Size(win.width - 4, 197))) {
        box->setPosition(win.width / 2, 183.5f);
        addChild(box, -1);
    }
    if (!skillStrip_) {
        skillStrip_ = SingleScrollLayer::create();
        skillStrip_->setDelegate(this);
        skillStrip_->setIsHasFrame(false);
        skillStrip_->setNeedArrow(false);
        skillStrip_->setShowTip(true);
        skillStrip_->setShowRect(Rect(50, 5, 420, 80));
        addChild(skillStrip_, kZStrip);
    }
    skillPanel_ = Layer::create();
    skillPanel_->setContentSize(Size(460, 80));
    skillPanel_->setPosition(20, 10);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1334", "png"), Size(460, 80))) {
        box->setPosition(223, 40);
        skillPanel_->addChild(box);
    }
    if (CCLabelExtShadow* title = CCLabelExtShadow::create(CCLocalizedString("SET_SKILL"), "STLiti", 16)) {
        title->setTextColor(kTitleColour);
        // One line beside the strip, shrunk when the word is long.
        shrinkToWidth(title, 40);
        title->setPosition(30, 45);
        skillPanel_->addChild(title, 1);
    }
    addChild(skillPanel_, 1);

    SingleEmbattleLayer* own = SingleEmbattleLayer::create();
    own->setEmbattleType(SingleEmbattleLayer::kOwn);
    own->setcurBuduiId(curBuduiId_);
    own->setPosition(20, 93);
    addChild(own, kZGrid, kTagOwnGrid);

    const Size grid = own->getCurSize();
    enemyContainer_ = Layer::create();
    enemyContainer_->setContentSize(grid);
    // Keeps the container 20 from the right edge: in a window 480 wide, a grid 190 wide starts at
    // x = 270.
    enemyContainer_->setPosition(win.width - 20 - grid.width, own->getPositionY());
    SingleEmbattleLayer* enemy = SingleEmbattleLayer::create();
    enemy->setEmbattleType(SingleEmbattleLayer::kOpponent);
    enemy->setcurBuduiId(curBuduiId_);
    enemyContainer_->addChild(enemy, 0, kTagEnemyGrid);
    addChild(enemyContainer_, kZGrid);

    // Holds the friend list and the strategy list. setRelatedVisible shows either this panel or
    // the enemy container and hides the other.
    rightPanel_ = Layer::create();
    rightPanel_->setContentSize(Size(200, 190));
    rightPanel_->setPosition(273, 88);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("3004", "png"), Size(200, 190))) {
        box->setPosition(100, 95);
        rightPanel_->addChild(box);
    }
    addChild(rightPanel_, kZGrid);

    loadHeroMethods(potId_);

    attackButton_ = window_parts::captionButton(this, sel(&ForceEmbattleLayer::attackCallBack),
                                                emBattleType_ == kTypeStage ? "UIBUTTON_LETTER_2" : "GONGJI",
                                                "20331", "20332", nullptr, 16, kButtonPriority);
    if (attackButton_) {
        const Size s = attackButton_->getContentSize();
        // Puts the right edge at 475 and the bottom at 5, whatever the size of the picture: a
        // button of 80 by 40 gets its centre at (435, 25).
        attackButton_->setPosition(475 - s.width / 2, s.height / 2 + 5);
        addChild(attackButton_, kZStrip, kTagAttack);
    }
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // The guide is checked last because it points at the attack button or at a strip cell, which
    // have to exist by then.
    if (guide->checkGuideIndex(110, 2)) {
        setRelatedVisible(kViewEnemy);
        if (attackButton_) guide->setGuideIndex(attackButton_);
    } else if (guide->checkGuideIndex(210, 2)) {
        setRelatedVisible(kViewEnemy);
        if (const ForceEmbattleInfo* hero = heroOnPot()) {
            // Looks for the skill with method 103 among the cells the strip can show. The strip is
            // locked once it is found, so the cell the guide points at can't scroll away.
            for (size_t i = 0; i < hero->skills.size() && i < static_cast<size_t>(kSkillCells); ++i) {
                if (hero->skills[i].methodId != 103) continue;
                if (Node* b = skillStrip_->getCurButton(static_cast<int>(i))) {
                    skillStrip_->setSingleCanMove(false);
                    guide->setGuideIndex(b);
                }
                break;
            }
        }
    }
}

void ForceEmbattleLayer::buildStageWidgets() {
    // Each entry holds the address of a button member, so one loop can create, place and store all
    // three.
    const struct {
        CCButton** button;
        ObjectSelector selector;
        const char* key;
        float y;
    } views[] = {{&summonButton_, sel(&ForceEmbattleLayer::summonListCallBack), "SUMMON_FRIEND", 230},
                 {&lookButton_, sel(&ForceEmbattleLayer::lookEmbattle), "LOOK_FIGHT", 190},
                 {&strategyButton_, sel(&ForceEmbattleLayer::lookStrategy), "LOOK_UP_STROTEGY", 150}};
    for (const auto& v : views) {
        *v.button = formation::viewButton(this, v.selector, v.key);
        if (!*v.button) continue;
        (*v.button)->setPosition(240, v.y);
        addChild(*v.button, kZStrip);
    }
    // Without friends there is nothing to summon, so the screen starts on the enemy view,
    // whichever view was used last.
    if (ForceEmbattleData::instance()->invites.empty()) m_bEmbattle = kViewEnemy;
    // The friend and strategy views go through their loaders, because their lists are made on
    // first use. Both loaders end in setRelatedVisible themselves.
    if (m_bEmbattle == kViewSummon)
        loadSummonList();
    else if (m_bEmbattle == kViewStrategy)
        lookStrategy();
    else
        setRelatedVisible(m_bEmbattle);

    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1020", "png"), Size(72, 56))) {
        box->setAnchorPoint(Point(0, 0));
        box->setPosition(352, 44);
        addChild(box, kZStrip);
        if (LabelTTF* count = addText(box, "", 10, Point(6, 36), Point(0, 0.5f), 0, kSweepColour)) sweepLabel_ = count;
        sweepButton_ = getButton(this, sel(&ForceEmbattleLayer::mopCallBack), FIT_STR("20321", "png").c_str(),
                                 FIT_STR("20322", "png").c_str(), CCLocalizedString("BUTTON_MOP"), nullptr, nullptr,
                                 kButtonPriority, "STLiti", 16, true);
        if (sweepButton_) {
            for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed})
                if (Node* face = sweepButton_->imageForState(state)) {
                    // Stretches both faces to the 72 by 56 of the box: a picture of 36 by 28 gets
                    // a scale of 2 both ways. A face without a size is left alone, as it would
                    // divide by zero.
                    const Size f = face->getContentSize();
                    if (f.width > 0 && f.height > 0) {
                        face->setScaleX(72 / f.width);
                        face->setScaleY(56 / f.height);
                    }
                }
            sweepButton_->setContentSize(Size(72, 56));
            sweepButton_->setPosition(36, 20);
            box->addChild(sweepButton_, 2);
        }
    }
    // The sweep label was made with an empty text, and this call writes the number of free sweeps
    // into it.
    flashTitle();
}

// ---------------------------------------------------------------- views

void ForceEmbattleLayer::setRelatedVisible(int16_t view) {
    // Stored before the check, so an unknown view is remembered but changes nothing on the screen.
    m_bEmbattle = view;
    if (view != kViewSummon && view != kViewEnemy && view != kViewStrategy) return;
    if (enemyContainer_) enemyContainer_->setVisible(view == kViewEnemy);
    if (rightPanel_) rightPanel_->setVisible(view != kViewEnemy);
    if (summonList_) summonList_->setVisible(view == kViewSummon);
    if (strategyList_) strategyList_->setVisible(view == kViewStrategy);
    // Disables the button of the shown view and enables the others, so the player sees the choice
    // and can't pick it again.
    for (int v : {kViewSummon, kViewEnemy, kViewStrategy})
        if (CCButton* b = viewButton(v)) b->setDisable(v == view);
}

void ForceEmbattleLayer::lookEmbattle(Object*) { setRelatedVisible(kViewEnemy); }

void ForceEmbattleLayer::summonListCallBack(Object*) { loadSummonList(); }

void ForceEmbattleLayer::loadSummonList() {
    // The list is made at the first look and only reloaded afterwards. The delegate is set before
    // reloadData, which needs it for the row count and the cells. With no friends the view still
    // switches, to an empty panel.
    if (!ForceEmbattleData::instance()->invites.empty() && rightPanel_) {
        if (!summonList_) {
            const Size panel = rightPanel_->getContentSize();
            summonList_ = CCListView::create(this, Size(panel.width - 4, panel.height - 6), 0);
            if (summonList_) {
                summonList_->setDelegate(this);
                summonList_->setDirection(1);
                summonList_->setVerticalFillOrder(CCListView::kFillTopDown);
                summonList_->setPosition(2, 3);
                rightPanel_->addChild(summonList_, 1);
                summonList_->reloadData();
            }
        } else {
            summonList_->reloadData();
        }
    }
    setRelatedVisible(kViewSummon);
}

Size ForceEmbattleLayer::cellSizeForTable(CCListView*) { return rowSize_; }

unsigned ForceEmbattleLayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(ForceEmbattleData::instance()->invites.size());
}

CCListViewCell* ForceEmbattleLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const auto& invites = ForceEmbattleData::instance()->invites;
    if (!view || i >= invites.size()) return nullptr;
    const InviteFriendInfo& f = invites[i];
    CCListViewCell* cell = view->dequeueCell();
    if (!cell) cell = CCListViewCell::create();
    if (!cell) return nullptr;
    // A dequeued cell still carries the widgets of the row it showed before, so they go before new
    // ones are added.
    cell->removeAllChildren();
    cell->setContentSize(rowSize_);
    const Size row = rowSize_;
    if (NineSliceSprite* back = NineSliceSprite::create(FIT_STR("3002", "png"), row)) {
        back->setPosition(row.width / 2, row.height / 2);
        cell->addChild(back);
    }
    // The texts start 4 to the right of the head. A head 50 wide has its centre at 30 and its
    // right edge at 55, so they begin at x = 59; without a head they begin at x = 9.
    float iconRight = 5;
    if (Sprite* head = getHeadCCSprite(f.text3.c_str(), f.int4, false, 0, f.short6)) {
        const Size s = head->getContentSize();
        head->setPosition(std::floor(s.width / 2 + 5), row.height / 2);
        if (LayerColor* strip = LayerColor::create(ccColor4B{0, 0, 0, 128}, std::max(0.0f, s.width - 4), 16)) {
            strip->setPosition(2, 0);
            head->addChild(strip);
        }
        cell->addChild(head, 1, kTagHead);
        iconRight = std::floor(head->getPositionX() + s.width / 2);
    }
    const float x = iconRight + 4;
    addText(cell, f.text1, 12, Point(x, row.height - 10), Point(0, 1), kTagName);
    addText(cell, strFormat("%s%d", CCLocalizedString("LEVEL_EXP"), f.short1), 12,
            Point(row.width * 2 / 3, row.height - 10), Point(0, 1), kTagLevel);
    addText(cell, strFormat("%s%d", CCLocalizedString("FIGHT_STRENGTH"), f.int3), 12, Point(x, row.height - 26),
            Point(0, 1), kTagStrength);
    addText(cell, CCLocalizedString(f.short2 == 0 ? "A_STRANGER" : "UIBUTTON_LETTER_4"), 12,
            Point(iconRight / 2 + 2, 10), Point(0.5f, 0), kTagRelation);
    CCButton* b = window_parts::greyWhenDisabled(
        window_parts::captionButton(this, sel(&ForceEmbattleLayer::summonCallBack),
                                    f.short8 != 0 ? "DOWN_BATTLE" : "SUMMON_BT", "20305", "20306", nullptr,
                                    16, kRowButtonPriority),
        "20309");
    if (b) {
        const Size s = b->getContentSize();
        b->setPosition(row.width - s.width / 2 - 10, 20);
        // summonCallBack finds the friend through this row number, so it has to match the index in
        // the invites list.
        b->setButtonTagVal(static_cast<int>(i));
        cell->addChild(b, 2, kTagRowButton);
        // The strength's line reaches down beside the button: it ends before it.
        shrinkToWidth(cell->getChildByTag(kTagStrength), row.width - s.width - 10 - 4 - x);
    }
    // Comes after the button, which it looks up by tag in order to cover it with the countdown.
    changeTimerLable(cell, i);
    return cell;
}

void ForceEmbattleLayer::changeTimerLable(CCListViewCell* cell, unsigned row) {
    const auto& invites = ForceEmbattleData::instance()->invites;
    if (!cell || row >= invites.size()) return;
    auto* b = dynamic_cast<CCButton*>(cell->getChildByTag(kTagRowButton));
    // Uses the rest that is left now and not the value first received, so a row redrawn after 20
    // of 60 seconds counts down from 40.
    const int cooldown = restLeft(invites[row]);
    if (cooldown <= 0 || !b) return;
    b->setDisable(true);
    // Blanks the caption, which would otherwise show behind the countdown placed over the button.
    b->setString(" ");
    CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTagCountdownBase + static_cast<int>(row));
    if (!timer) return;
    timer->setDelegate(this);
    timer->setUseColor(kColorWhite);
    timer->setPosition(b->getPosition());
    // The tag carries the row, and timerEnd subtracts the base to get it back.
    cell->addChild(timer, 10, kTagCountdownBase + static_cast<int>(row));
    timer->startTimer(cooldown);
}

int ForceEmbattleLayer::restLeft(const InviteFriendInfo& f) const {
    // The record's value comes first: timerEnd sets it to 0, which ends the rest even though
    // restEnds_ still has an entry. With 2,000,001 microseconds left the result is 3 seconds, with
    // exactly 2,000,000 it is 2, and it never exceeds the received rest. A friend without an entry
    // gets the full value.
    if (f.int2 <= 0) return 0;
    auto it = restEnds_.find(f.int1);
    if (it == restEnds_.end()) return f.int2;
    const int64_t left = it->second - Clock::current().monotonicMicros();
    // Whole seconds, rounded up: the last part-second still counts.
    return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>((left + 999999) / 1000000, f.int2));
}

void ForceEmbattleLayer::timerEnd(CCTimerLabel* label) {
    if (!label) return;
    const int row = label->getTag() - kTagCountdownBase;
    auto& invites = ForceEmbattleData::instance()->invites;
    if (row < 0 || row >= static_cast<int>(invites.size())) return;
    // Cleared before the redraw, so the new cell gets an enabled button without a countdown and
    // summonCallBack accepts the row. A row without a cell in the list needs no redraw, as it
    // reads the record when it is next built.
    invites[static_cast<size_t>(row)].int2 = 0;
    if (summonList_ && summonList_->cellAtIndex(static_cast<unsigned>(row)))
        summonList_->updateCellAtIndex(static_cast<unsigned>(row));
}

void ForceEmbattleLayer::redrawRows() {
    if (summonList_) summonList_->reloadData();
}

void ForceEmbattleLayer::summonCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const auto& invites = ForceEmbattleData::instance()->invites;
    const int row = b ? b->getButtonTagVal() : -1;
    SingleEmbattleLayer* grid = ownGrid();
    if (row < 0 || row >= static_cast<int>(invites.size()) || !grid) return;
    const InviteFriendInfo& f = invites[static_cast<size_t>(row)];
    // A resting friend is refused here as well, so the rule doesn't depend on the button being
    // disabled.
    if (f.int2 > 0) return;
    // Remembered for downOrSummon, which marks this row.
    friendRow_ = row;
    // The general alone could also fit one of the player's own heroes, so the friend's user id
    // goes with it.
    if (f.short8 != 0)
        grid->downSummonFriend(f.int4, f.int1);
    else
        grid->summonFriend(row);
}

void ForceEmbattleLayer::downOrSummon(bool summoned) {
    auto& invites = ForceEmbattleData::instance()->invites;
    // Leaves at most one friend marked as summoned. With three rows and friendRow_ at 1, the marks
    // become 0, 1, 0 after a summon and 0, 0, 0 after taking him down.
    for (size_t i = 0; i < invites.size(); ++i)
        invites[i].short8 = static_cast<int16_t>(static_cast<int>(i) == friendRow_ && summoned ? 1 : 0);
    redrawRows();
}

void ForceEmbattleLayer::lookStrategy(Object*) {
    // The cells are built at the first look and kept; later calls only switch the view.
    if (!strategyList_ && rightPanel_) {
        const auto& strategies = ForceEmbattleData::instance()->strategies;
        const Size panel = rightPanel_->getContentSize();
        const Size display(panel.width - 4, panel.height - 6);
        const Size row = rowSize_;
        std::vector<CCListViewCell*> cells;
        for (size_t i = 0; i < strategies.size(); ++i) {
            const ForceStrategyInfo& s = strategies[i];
            CCListViewCell* cell = CCListViewCell::create();
            if (!cell) continue;
            cell->setContentSize(row);
            if (NineSliceSprite* back = NineSliceSprite::create(FIT_STR("3002", "png"), row)) {
                back->setPosition(row.width / 2, row.height / 2);
                cell->addChild(back);
            }
            float iconRight = 5;
            if (Sprite* head = getHeadCCSprite(s.text2.c_str(), s.int4, false, 0, s.short2)) {
                const Size hs = head->getContentSize();
                head->setPosition(std::floor(hs.width / 2 + 5), row.height / 2);
                if (LayerColor* strip = LayerColor::create(ccColor4B{0, 0, 0, 128}, hs.width, 16)) {
                    // The rank is a localized word and not a digit: row 0 looks up NUMBER_1, which
                    // is then set into the rank text.
                    const std::string number = CCLocalizedString(strFormat("NUMBER_%d", static_cast<int>(i) + 1).c_str());
                    addText(strip, strFormatChecked(CCLocalizedString("RANK_WITH_BIG_NUMBER"), number), 10,
                            Point(hs.width / 2, 8), Point(0.5f, 0.5f), 0);
                    head->addChild(strip);
                }
                cell->addChild(head, 1, kTagHead);
                iconRight = std::floor(head->getPositionX() + hs.width / 2);
            }
            const float x = iconRight + 4;
            addText(cell, s.text1, 12, Point(x, row.height - 10), Point(0, 1), kTagName);
            addText(cell, strFormat("LV%d", s.short1), 12, Point(row.width * 2 / 3, row.height - 10), Point(0, 1),
                    kTagLevel);
            addText(cell, strFormat("%d", s.int3), 12, Point(x, row.height - 26), Point(0, 1), kTagStrength);
            addText(cell, strFormat("%d%s", s.int1, CCLocalizedString("GOID_PRICE")), 12, Point(x, 10), Point(0, 0),
                    kTagRelation);
            if (CCButton* b = window_parts::greyWhenDisabled(
                    window_parts::captionButton(this, sel(&ForceEmbattleLayer::lookBattleResultCallback),
                                                "REPORT_LETTER", "20305", "20306", nullptr, 16,
                                                kRowButtonPriority),
                    "20309")) {
                const Size bs = b->getContentSize();
                b->setPosition(row.width - bs.width / 2 - 10, 20);
                b->setButtonTagVal(static_cast<int>(i));
                cell->addChild(b, 2, kTagRowButton);
            }
            cell->retain();  // the list takes one reference of each cell
            cells.push_back(cell);
        }
        // Fewer than three strategies leave room for a hint about the reward. One strategy gives
        // two cells, two give three, and an empty list gets a blank cell before the hint; with
        // three or more there is none.
        if (strategies.size() < 3) {
            if (strategies.empty())
                if (CCListViewCell* empty = CCListViewCell::create()) {
                    empty->setContentSize(row);
                    empty->retain();
                    cells.push_back(empty);
                }
            if (CCListViewCell* hint = CCListViewCell::create()) {
                hint->setContentSize(row);
                addText(hint, CCLocalizedString("DESC_OF_STRATEGY_REWARD"), 12, Point(row.width / 2, row.height / 2),
                        Point(0.5f, 0.5f), 0, kColorWhite, row.width - 4);
                hint->retain();
                cells.push_back(hint);
            }
        }
        // The cells are ready-made, so the list gets no delegate. Its third argument is the number
        // of rows in view: 184 / 70, about 2.6.
        strategyList_ = CCMyListView::create(nullptr, display, display.height / row.height, &cells);
        if (strategyList_) {
            strategyList_->setPosition(2, 3);
            rightPanel_->addChild(strategyList_, 1);
        }
    }
    setRelatedVisible(kViewStrategy);
}

void ForceEmbattleLayer::lookBattleResultCallback(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const auto& strategies = ForceEmbattleData::instance()->strategies;
    const int row = b ? b->getButtonTagVal() : -1;
    if (row < 0 || row >= static_cast<int>(strategies.size())) return;
    // The lambda holds locals by reference, so this relies on send running it before the method
    // returns. The skill request in singleScrollClick does the same.
    gate_.send(
        [&] { GameAction::Instance()->Action3010(strategies[static_cast<size_t>(row)].text3.c_str()); });
}

// ---------------------------------------------------------------- skills

void ForceEmbattleLayer::loadHeroMethods(int pot) {
    // An invalid or empty pot changes nothing, and the previous hero stays selected with his
    // skills on the strip.
    if (!onGrid(pot)) return;
    const ForceEmbattleInfo* hero = nullptr;
    for (const ForceEmbattleInfo& h : ForceEmbattleData::instance()->ours)
        if (h.pot == pot) hero = &h;
    if (!hero) return;
    // Set before the strip is loaded, because singleScrollLoad finds the hero through potId_.
    potId_ = pot;
    skillIndex_ = selectedSkillIndex(hero->skills);
    // Without an active skill the index is -1; the strip then starts at cell 0 and the last
    // argument is false.
    loadSkillStrip(skillStrip_, std::max(0, skillIndex_), skillIndex_ >= 0);
    skillTargetEffect();
}

void ForceEmbattleLayer::singleScrollLoad(SingleScrollLayer* strip, Node* cell, int index) {
    // Strips other than the skill strip are left to the base class.
    if (strip != skillStrip_) return TabModelLayer::singleScrollLoad(strip, cell, index);
    const ForceEmbattleInfo* hero = heroOnPot();
    const SkillInfo* skill = hero && index >= 0 && index < static_cast<int>(hero->skills.size())
                                 ? &hero->skills[static_cast<size_t>(index)]
                                 : nullptr;
    // A null skill stands for a cell beyond the hero's skills.
    fillSkillCell(cell, skill);
}

void ForceEmbattleLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (strip != skillStrip_) return;
    NewbieGuideLayer::instance()->removeCurGuide();
    const ForceEmbattleInfo* hero = heroOnPot();
    const int k = strip->getSelectIndex();
    if (!hero || k < 0 || k >= static_cast<int>(hero->skills.size())) return;
    const SkillInfo& skill = hero->skills[static_cast<size_t>(k)];
    // Touching the active skill only opens its popup. Another skill is requested by name, and the
    // record stays unchanged until onSkillReply confirms it, so a refusal needs no undoing there.
    if (k != skillIndex_) {
        pendingSkill_ = k;
        gate_.send([&] { GameAction::Instance()->Action1709(skill.name.c_str()); });
    }
    closePopup(skillPopup_);
    skillPopup_ = openSkillPopup(skill);
}

void ForceEmbattleLayer::singleScrollEnd(SingleScrollLayer* strip) {
    if (strip == skillStrip_) closePopup(skillPopup_);
}

void ForceEmbattleLayer::onSkillReply(ByteArray* reply) {
    // A skill reply without a pending choice is ignored. The index is cleared before the result is
    // looked at, so a refused choice can't be applied by a later reply.
    if (pendingSkill_ < 0) return;
    const int k = pendingSkill_;
    pendingSkill_ = -1;
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    ForceEmbattleInfo* hero = heroOnPot();
    // The hero is the one selected now, who may have fewer skills than the hero the choice was
    // made for, so the index is checked again.
    if (!result.ok() || !hero || k >= static_cast<int>(hero->skills.size())) {
        toast(result.message);
        loadHeroMethods(potId_);  // the mark back on the active skill
        return;
    }
    const int old = skillIndex_;
    // Keeps exactly one skill active: with three skills and k = 2 the flags become 0, 0, 1.
    for (size_t i = 0; i < hero->skills.size(); ++i) hero->skills[i].byte1 = static_cast<int8_t>(static_cast<int>(i) == k);
    skillIndex_ = k;
    // The record takes the new method and its quality first, as the own grid is handed this record
    // below to redraw the hero.
    hero->short8 = static_cast<int16_t>(hero->skills[static_cast<size_t>(k)].methodId);
    if (const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(hero->short8)) hero->headMark = m->quality;
    if (skillStrip_) {
        // Only the cell that loses the mark and the one that gains it are redrawn; there is no old
        // cell when no skill was active.
        if (old >= 0) skillStrip_->updateObjectByIndex(old);
        skillStrip_->updateObjectByIndex(k);
    }
    if (SingleEmbattleLayer* grid = ownGrid()) grid->changeSoldierType(hero);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (guide->checkGuideIndex(210, 3)) {
        setRelatedVisible(kViewEnemy);
        if (attackButton_) guide->setGuideIndex(attackButton_);
    }
    skillTargetEffect();
}

void ForceEmbattleLayer::skillTargetEffect() {
    SingleEmbattleLayer* enemy = enemyGrid();
    if (!enemy) return;
    // Nine places, all zero unless an active skill with a known method supplies its own pattern;
    // qualities 4 and 5 keep the zeros. The pattern is passed on in each case, so the enemy grid
    // doesn't keep the targets of an earlier skill.
    std::string pattern = "000000000";
    const ForceEmbattleInfo* hero = heroOnPot();
    if (hero && skillIndex_ >= 0 && skillIndex_ < static_cast<int>(hero->skills.size())) {
        const int methodId = hero->skills[static_cast<size_t>(skillIndex_)].methodId;
        if (const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(static_cast<int16_t>(methodId)))
            if (m->quality != 4 && m->quality != 5) pattern = m->text11;
    }
    enemy->changeSkillTarget(potId_, pattern);
}

// ---------------------------------------------------------------- attack

bool ForceEmbattleLayer::isForceBieguide() const {
    const ForceData* chapter = ForceData::instance();
    const ForceInfo* stage = chapter->getForceInfoByBuduiId(curBuduiId_);
    // Level 10 still qualifies and level 11 no longer does; the chapter has to be 201 or 202.
    return stage && stage->byte1 == 1 && stage->stageFlag == 0 && MainCityData::instance()->level <= 10 &&
           (chapter->short1 == 201 || chapter->short1 == 202);
}

void ForceEmbattleLayer::sendAction1071(short type, short guide) {
    NewbieGuideLayer::instance()->setCurIsEnd(true);
    GameAction::Instance()->Action1071(type, guide);
}

void ForceEmbattleLayer::attackCallBack(Object*) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Two guide steps end the whole guide here, while others only lose their current pointer. In
    // step 1020 the action goes out first, because sendAction1071 still uses the guide instance.
    if (guide->checkGuideIndex(140, 3)) {
        NewbieGuideLayer::freeInstance();
    } else if (guide->checkGuideIndex(1020, 3)) {
        sendAction1071(6, 1020);
        NewbieGuideLayer::freeInstance();
    } else {
        guide->removeCurGuide();
    }
    const ForceInfo* stage = ForceData::instance()->getForceInfoByBuduiId(curBuduiId_);
    // With no attempts left the paid way is offered. A stage that isn't in the chapter data takes
    // the normal request, whose last argument is 0; a confirmed storm sends 1.
    if (stage && stage->attempts == 0) {
        stormAttack();
        return;
    }
    gate_.send([this] { GameAction::Instance()->Action3002(curForceId_, curBuduiId_, 0); });
}

void ForceEmbattleLayer::stormAttack() {
    const ForceData* chapter = ForceData::instance();
    const MainCityData* city = MainCityData::instance();
    // The VIP level is checked before the price, so a player who lacks both hears about the level.
    // Nothing is deducted here; the request goes out only from pressSure.
    if (city->vipLevel < chapter->stormVip) {
        CCAlertLayer* alert = CCAlertLayer::create();
        alert->setDelegate(this);
        alert->setTag(kTagStormAlert);
        alert->loadAlertLayer(strFormatChecked(CCLocalizedString("STORM_NO_VIP"), chapter->stormVip), "BUTTON_SURE",
                              false);
        return;
    }
    if (city->resource < chapter->stormPrice) {
        toast(CCLocalizedString("NO_FLROWER"));
        return;
    }
    CCAlertLayer* alert = CCAlertLayer::create();
    alert->setDelegate(this);
    alert->setTag(kTagStormAlert);
    alert->loadAlertLayer(strFormatChecked(CCLocalizedString("STORM_BATTLE_TIPS"), chapter->stormPrice),
                          "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
}

void ForceEmbattleLayer::pressSure(CCAlertLayer* alert) {
    if (!alert) return;
    // Both alerts report to this delegate, so the tag tells which request to send. In each the
    // last argument changes from 0 to 1 compared with the first request.
    if (alert->getTag() == kTagStormAlert) {
        gate_.send([this] { GameAction::Instance()->Action3002(curForceId_, curBuduiId_, 1); });
    } else if (alert->getTag() == kTagSweepAlert) {
        gate_.send([this] { GameAction::Instance()->Action3100(curForceId_, curBuduiId_, 1, 1); });
    }
}

void ForceEmbattleLayer::pressMid(CCAlertLayer* alert) {
    if (!alert || alert->getTag() != kTagStormAlert) return;
    // Closes this screen before the other module opens. What follows uses only a constant and a
    // static call, as the object may be gone.
    TabModelLayer::freeInstance();
    MainCityScene::openModelByModelId(kRechargeModule);
}

void ForceEmbattleLayer::forcePlotOver() {
    // closeModalLayer can drop the last reference to this screen, while the ids below are still
    // read from it.
    RetainGuard<ForceEmbattleLayer> keep(this);
    closeModalLayer(true, true);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (!guide->checkGuideIndex(110, 3) && !guide->checkGuideIndex(140, 3) && !guide->checkGuideIndex(210, 3))
        GameAction::Instance()->Action3001(curForceId_);
    const BattleData* battle = BattleData::instance();
    MainCityData* city = MainCityData::instance();
    // The fight costs one stamina, taken from the local copy and held at 0 when none is left.
    city->stamina = static_cast<int16_t>(std::max(0, city->stamina - 1));
    city->vipLevel = battle->counterAfter;
    city->exp += battle->gainedExp;
    takeLevel(battle->levelAfter);
    // The stage, its flag and the battle type are filled in before changeLayer moves on to the
    // fight.
    StaticData* statics = StaticData::instance();
    statics->stageId = curBuduiId_;
    if (const ForceInfo* stage = ForceData::instance()->getForceInfoByBuduiId(curBuduiId_))
        statics->stageFlag = stage->stageFlag;
    statics->battleType = 1;
    SceneControl::instance()->changeLayer(1);
}

// ---------------------------------------------------------------- sweep

void ForceEmbattleLayer::mopCallBack(Object*) {
    // Asks first without a confirmation. If the reply demands one, onSweepReply shows the alert
    // and pressSure repeats the request with 1.
    gate_.send([this] { GameAction::Instance()->Action3100(curForceId_, curBuduiId_, 1, 0); });
}

void ForceEmbattleLayer::onSweepReply(ByteArray* reply) {
    // Everything is read into locals, in the order of the message, before anything is applied. The
    // level and the VIP level come after the gains and can be reached only by reading past them.
    ReplyReader r(reply);
    const int code = r.i8();
    std::string text = r.text();
    const int confirm = r.i8();
    const int16_t freeSweeps = r.i16();
    const int16_t attempts = r.i16();
    const int16_t stamina = r.i16();
    // Parallel lists: the same index in all three describes one gain.
    std::vector<int> types, ids, counts;
    const int n = r.i16();
    // Stops when the message runs out, so a count larger than the data doesn't keep looping; a
    // zero or negative count gives no gains.
    for (int i = 0; i < n && !r.cut(); ++i) {
        const int type = r.i16();
        const int id = r.i32();
        const int count = r.i32();
        // Each gain ends with a block that begins with its length. It isn't used, but it has to be
        // passed over to reach the next gain.
        r.skip(r.i16());
        // A gain that was only partly read is not stored.
        if (r.cut()) break;
        types.push_back(type);
        ids.push_back(id);
        counts.push_back(count);
    }
    const int16_t level = r.i16();
    const int16_t vip = r.i16();
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    if (!result.ok()) {
        // The question is asked only when the reply is whole; otherwise its message appears as a
        // toast.
        if (confirm == 1 && !r.cut()) {
            CCAlertLayer* alert = CCAlertLayer::create();
            alert->setDelegate(this);
            alert->setTag(kTagSweepAlert);
            alert->loadAlertLayer(result.message, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
        } else {
            toast(result.message);
        }
        return;
    }
    MainCityData* city = MainCityData::instance();
    // Gold and experience are added to the city's values here. Items and the other kinds are only
    // shown in the reward window.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == kGainGold) city->coins += counts[i];
        if (types[i] == kGainExp) city->exp += counts[i];
    }
    // A copy, so the pointer given to takeLevel doesn't refer to the live field.
    const int32_t requirement = city->expNext;
    takeLevel(level, &requirement);
    // The VIP level can only rise through a sweep, while stamina, attempts and free sweeps are
    // taken as sent.
    if (vip > city->vipLevel) city->vipLevel = vip;
    city->stamina = stamina;
    remainNum_ = attempts;
    ForceEmbattleData::instance()->short5 = freeSweeps;
    // Called after remainNum_ and short5 are set, as it writes both into the labels.
    flashTitle();
    loadMopRewardLayer(types, ids, counts);
}

void ForceEmbattleLayer::loadMopRewardLayer(const std::vector<int>& types, const std::vector<int>& ids,
                                            const std::vector<int>& counts) {
    closePopup(rewardWindow_);
    const Size win = Director::instance()->getWinSize();
    rewardWindow_ = new CCModalLayer(Rect());
    rewardWindow_->show(false);
    // The extra reference keeps rewardWindow_ valid until closePopup, even if the window is taken
    // off the screen earlier.
    rewardWindow_->retain();
    if (LayerColor* dark = LayerColor::create(ccColor4B{0, 0, 0, 160}, win.width, win.height))
        rewardWindow_->addChild(dark);
    for (int i = 0; i < 2; ++i)
        if (Sprite* light = picture("26401")) {
            light->setPosition(win.width / 2, win.height / 2);
            // The two lights turn in opposite directions, once in 4 seconds, and fade between 120
            // and 255 at the same time.
            light->runAction(RepeatForever::create(RotateBy::create(4.0f, i == 0 ? 360.0f : -360.0f)));
            light->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(1.0f, 120), FadeTo::create(1.0f, 255))));
            rewardWindow_->addChild(light, 1);
        }
    NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1006", "png"), Size(280, 210));
    if (!panel) return;
    panel->setPosition(win.width / 2, win.height / 2);
    panel->setScale(0.1f);
    panel->runAction(ScaleTo::create(0.2f, 1.0f));
    rewardWindow_->addChild(panel, 2);
    // Positions are in the panel's own space, where 140 is the middle of its 280 width. A picture
    // that could not be loaded is skipped.
    auto place = [panel](Node* n, float x, float y, int z = 1) {
        if (!n) return;
        n->setPosition(x, y);
        panel->addChild(n, z);
    };
    place(picture("w_5020"), 140, 210);
    if (CCButton* ok = getButton(this, sel(&ForceEmbattleLayer::btnReceiveCallBack), FIT_STR("20301", "png").c_str(),
                                 FIT_STR("20302", "png").c_str(), CCLocalizedString("EQUIPMENT_RECEIVED"), nullptr,
                                 nullptr, kButtonPriority, "STLiti", 16, true))
        place(ok, 140, 30, 3);
    if (Sprite* frame = picture("542006")) {
        place(frame, 140, 96);
        const float w = std::max(0.0f, frame->getContentSize().width - 50);
        if (NineSliceSprite* bar = NineSliceSprite::create(FIT_STR("3215", "png"), Size(w, 20))) place(bar, 140, 96, 2);
    }
    place(picture("542026"), 140, 130);

    // Market items in one row, the other gains with their pictures in another.
    std::vector<Node*> items, others;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == kGainItem) {
            // The node is added to items even when no icon is found, because the name loop at the
            // end counts on one node for each item gain.
            Node* cellNode = Node::create();
            const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(ids[i]);
            if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", ids[i], false, 0)) {
                const Size s = icon->getContentSize();
                cellNode->setContentSize(s);
                icon->setPosition(s.width / 2, s.height / 2);
                cellNode->addChild(icon);
                if (Sprite* back = picture("2000")) {
                    back->setPosition(s.width - back->getContentSize().width / 2, back->getContentSize().height / 2);
                    cellNode->addChild(back, 1);
                    addText(back, strFormat("%d", counts[i]), 10,
                            Point(back->getContentSize().width / 2, back->getContentSize().height / 2),
                            Point(0.5f, 0.5f), 0);
                }
            }
            items.push_back(cellNode);
            continue;
        }
        const char* pic = types[i] == kGainExp ? "9103" : types[i] == kGainGold ? "9102" : types[i] == kGainSpirit ? "9105" : nullptr;
        Sprite* icon = pic ? picture(pic) : nullptr;
        // Kinds without a picture are left out of the row, which closes up without a gap.
        if (!icon) continue;
        Node* group = Node::create();
        const Size s = icon->getContentSize();
        icon->setPosition(s.width / 2, s.height / 2);
        group->addChild(icon);
        LabelTTF* amount = getLabel(strFormat("+%d", counts[i]).c_str(), nullptr, "Arial", 12, Size(),
                                    gl::TextHAlign::Left);
        // The group is as wide as icon, space and number together: an icon of 30 and a number of
        // 24 give 56. The row below centres by this width.
        float w = s.width;
        if (amount) {
            amount->setAnchorPoint(Point(0, 0.5f));
            amount->setPosition(s.width + 2, s.height / 2);
            group->addChild(amount);
            w += 2 + amount->getContentSize().width;
        }
        group->setContentSize(Size(w, s.height));
        others.push_back(group);
    }
    auto row = [&](const std::vector<Node*>& nodes, float y, float gap) {
        // Centres the nodes around x = 140. Three nodes of 40 with a gap of 12 take 144, so they
        // start at 68, 120 and 172. An empty list adds no gap and places nothing.
        float total = 0;
        for (Node* n : nodes) total += n->getContentSize().width;
        if (!nodes.empty()) total += gap * static_cast<float>(nodes.size() - 1);
        float x = 140 - total / 2;
        for (Node* n : nodes) {
            const Size s = n->getContentSize();
            n->setPosition(x, y - s.height / 2);
            panel->addChild(n, 2);
            x += s.width + gap;
        }
    };
    row(items, 94, 12);
    row(others, 166, 12);
    // i runs over all gains and k over the item nodes: for the types 3, 1, 1 the names go to nodes
    // 0 and 1. k also moves on for an item missing from the table, so later names stay with their
    // icons.
    for (size_t i = 0, k = 0; i < types.size(); ++i) {
        if (types[i] != kGainItem) continue;
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(ids[i]);
        if (k < items.size() && item)
            addText(items[k], item->name, 12, Point(items[k]->getContentSize().width / 2, -2), Point(0.5f, 1), 0);
        ++k;
    }
}

void ForceEmbattleLayer::btnReceiveCallBack(Object*) { closePopup(rewardWindow_); }
