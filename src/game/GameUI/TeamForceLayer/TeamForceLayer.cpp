/*
 * Lets the player pick a chapter and one of its stages from TeamCreateData, then create a team
 * there, apply for one or cancel. A timer and the player's actions send Action3520; its reply
 * refreshes the top row and rebuilds the stage grid, whose selection callback leads to stageChosen
 * and so to the right-hand part. chapter_ and stage_ are plain indexes that are looked up again at
 * each use, because a reply can change the lists beneath them. Static details such as names,
 * pictures and drops come from RmsForceData. The timer rests while a reward's popup is open.
 */
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/TeamForceLayer/TeamOperaLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/data/TeamCreateData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr int kTeamMode = 5;
constexpr int kTeamBattle = 2;
constexpr int kAwardOp = 3;
// A short2 or short3 with this value puts no condition on the stage's badge.
constexpr int kNoRequirement = 999;
// kApply and kCancel are sent as the first argument of Action3522.
constexpr int kApply = 1;
constexpr int kCancel = 2;
constexpr float kTopY = 300;

// A campaign stage anywhere in the catalogue.
const RmsBuduiInfo* catalogueStage(int16_t buduiId) {
    // Searches the forces in order and takes the first match, for a caller that has a buduiId but
    // no forceId. The loop goes by reference, because a copied force would die with the loop while
    // the caller still holds its stage.
    for (const RmsForceInfo& f : RmsForceData::instance()->forces)
        if (const RmsBuduiInfo* s = f.getRmsBuduiInfoById(buduiId)) return s;
    return nullptr;
}

const RmsBuduiInfo* teamStage(int16_t forceId, int16_t buduiId) {
    const RmsForceInfo* f = RmsForceData::instance()->getRmsForceInfoById(forceId);
    // Null when either id is unknown. Callers treat that as a stage without details and show empty
    // grids, not those of the stage before.
    return f ? f->getRmsBuduiInfoById(buduiId) : nullptr;
}
}  // namespace

TeamForceLayer::~TeamForceLayer() {
    // Does nothing if onExit has already stopped the poll, as polling_ is then false.
    stopAction3520();
    LeaveNetCommand();
    if (hintAlert_) hintAlert_->release();
    if (popup_) {
        popup_->dimiss(0);
        popup_->release();
    }
    // The guide can outlive this window while still pointing to it. The link is cut only when it
    // leads here, so another window's delegate is left alone.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing())
        if (guide->getDelegate() == this) guide->setDelegate(nullptr);
}

bool TeamForceLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(kModule, true, true);
    // A window without a size of its own falls back to the screen's width; loadTopPart follows the
    // same rule.
    const float w = getWindowSize().width > 0 ? getWindowSize().width : Director::instance()->getWinSize().width;
    wp::addBox(this, "1010", Size(w - 2, 280), {Point(w / 2, 142), {0.5f, 0.5f}});
    chapter_ = stage_ = 0;
    op_ = 0;
    firstLoad_ = true;
    initSchedule();
    return true;
}

void TeamForceLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
    sendAction3520(false);
}

void TeamForceLayer::onExit() {
    LeaveNetCommand();
    // The scheduler holds the window: off the scene the poll stops too.
    stopAction3520();
    TabModelLayer::onExit();
}

void TeamForceLayer::initSchedule() {
    // polling_ records whether the timer is registered. It changes together with the scheduler
    // here and in stopAction3520, so a caller can test it before starting the poll again.
    Director::instance()->getScheduler()->scheduleSelector(sel(&TeamForceLayer::runSendAction3520), this,
                                                           kPollSeconds, false);
    polling_ = true;
}

void TeamForceLayer::stopAction3520() {
    // Makes repeated calls harmless: the poll can be stopped by leaving the scene, a popup, a
    // room, an empty reply or the destructor, in varying order.
    if (!polling_) return;
    polling_ = false;
    Director::instance()->getScheduler()->unscheduleSelector(sel(&TeamForceLayer::runSendAction3520), this);
}

void TeamForceLayer::runSendAction3520(float) { sendAction3520(true); }

void TeamForceLayer::sendAction3520(bool silent) {
    gate_.send([silent] {
        // Set inside the callback, right before the request it belongs to, so the flag is not
        // touched unless the gate runs the callback.
        if (silent) GameAction::Instance()->setIsAction(false);
        GameAction::Instance()->Action3520(0);
    });
}

const TeamCreateInfo* TeamForceLayer::chapterAt(int index) const {
    const auto& rooms = TeamCreateData::instance()->rooms;
    // With three rooms, 0 to 2 are valid and anything else gives null. The pointer leads into the
    // shared list, so use it at once and do not keep it across a reply.
    return index >= 0 && index < static_cast<int>(rooms.size()) ? &rooms[static_cast<size_t>(index)] : nullptr;
}

const TeamBuduiInfo* TeamForceLayer::stageAt(int chapter, int stage) const {
    const TeamCreateInfo* c = chapterAt(chapter);
    // A bad chapter and a bad stage both give null, so callers need a single check for the pair.
    if (!c || stage < 0 || stage >= static_cast<int>(c->stages.size())) return nullptr;
    return &c->stages[static_cast<size_t>(stage)];
}

Node* TeamForceLayer::chapterButton(int index) const { return chapters_ ? chapters_->getChildByTag(index) : nullptr; }

void TeamForceLayer::tip(const std::string& text) { CCTipsLayer::instance(text, 3, 999999); }

// ---------------------------------------------------------------- building

void TeamForceLayer::loadTopPart() {
    const TeamCreateData* d = TeamCreateData::instance();
    // The buttons, picture and counter are made on the first call; later calls, one for each state
    // reply, just update them below.
    if (!look_) {
        auto make = [this](const char* key, ObjectSelector s) {
            return wp::greyWhenDisabled(wp::captionButton(this, s, key, "3102", "3103"), "3102");
        };
        look_ = make("LOOK_BATTLE", sel(&TeamForceLayer::lookBattle));
        award_ = make("RECEIVE_REWARDS", sel(&TeamForceLayer::awardCallBack));
        formation_ = make("TEAM_FORMATION", sel(&TeamForceLayer::lineupBack));
        // The three side by side from x 160, made smaller when they would
        // run past the help and close buttons in the top-right corner; each
        // in a scaled holder, as a button sets its own scale with its state.
        const float right =
            (getWindowSize().width > 0 ? getWindowSize().width : Director::instance()->getWinSize().width) - 64;
        float widths = 0;
        for (CCButton* b : {look_, award_, formation_})
            if (b) widths += b->getContentSize().width;
        // The space runs from x 160 to right, less 20 for the two gaps. On a window 480 wide right
        // is 416, which leaves 236: buttons 300 wide in total shrink to about 0.79, while 200 fit
        // and keep scale 1.
        const float scale = widths > 0 ? std::min(1.0f, (right - 160 - 20) / widths) : 1.0f;
        float x = 160;
        for (CCButton* b : {look_, award_, formation_}) {
            if (!b) continue;
            Node* holder = Node::create();
            holder->setScale(scale);
            const float bw = b->getContentSize().width * scale;
            holder->setPosition(x + bw / 2, kTopY);
            x += bw + 10;
            holder->addChild(b);
            addChild(holder, 3);
            // Looking and claiming wait for data, so they start disabled and are enabled further
            // down; the formation button needs none and can be used at once.
            if (b != formation_) b->setDisable(true);
        }
        wp::addPicture(this, "9112", {Point(20, kTopY), {0, 0.5f}, 3});
        counter_ = wp::addLabel(this, "", "Arial", 14, wp::kWhite, {Point(50, kTopY), {0, 0.5f}, 3});
    }
    // A reply without rooms ends the timed requests.
    if (d->rooms.empty()) stopAction3520();
    if (look_ && !d->text2.empty()) look_->setDisable(false);
    // byte1 is 1 while a reward waits. This branch just turns the button on; turning it off is
    // left to the award reply.
    if (award_ && d->byte1 == 1) {
        award_->setDisable(false);
        setGlitter(true);
    }
    if (counter_) counter_->setString(strFormat("%d", d->int1).c_str());
}

Node* TeamForceLayer::makeGlitter(const Size& size) {
    Node* holder = Node::create();
    holder->setContentSize(size);
    holder->setAnchorPoint(Point(0.5f, 0.5f));
    // The edge 2 inside the border, clockwise from the top-left corner.
    const float w = std::max(0.0f, size.width - 4), h = std::max(0.0f, size.height - 4);
    // One dot is placed per unit of edge. A button of 84 by 34 gives w 80, h 30 and 220 dots.
    const int perimeter = static_cast<int>(2 * (w + h));
    // Makes one blink cycle as long as the light takes to run round the edge. With 220 dots that
    // is 1.76 s, of which 0.6 s is the fade in, hold and fade out, so rest is 1.16 s. On very
    // short edges it stays at 0.
    const float rest = std::max(0.0f, perimeter * 0.008f - 0.6f);
    for (int i = 0; i < perimeter; ++i) {
        float x, y;
        // For w 80 and h 30, dots 0 to 79 run along the top, 80 to 109 down the right side, 110 to
        // 189 back along the bottom and 190 to 219 up the left. Dot 100, for example, lies at (82,
        // 12).
        if (i < w) {
            x = 2 + i, y = 2 + h;
        } else if (i < w + h) {
            x = 2 + w, y = 2 + h - (i - w);
        } else if (i < 2 * w + h) {
            x = 2 + w - (i - w - h), y = 2;
        } else {
            x = 2, y = 2 + (i - 2 * w - h);
        }
        Sprite* dot = picture("gold_1");
        if (!dot) continue;
        dot->setScale(0.06f);
        dot->setOpacity(0);
        dot->setPosition(x, y);
        // The starting delay stands outside the repeat, so it shifts a dot's phase once and does
        // not lengthen its cycle. The callback can use the bare pointer because it runs as an
        // action of that same dot.
        dot->runAction(Sequence::create(
            DelayTime::create(i * 0.008f),
            CallFunc::create([dot, rest] {
                dot->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.2f), DelayTime::create(0.2f),
                                                                      FadeOut::create(0.2f),
                                                                      DelayTime::create(rest))));
            })));
        holder->addChild(dot);
    }
    return holder;
}

void TeamForceLayer::setGlitter(bool on) {
    if (!award_) return;
    // The glitter has no field of its own: its tagged child on the award button is the state, and
    // glittering() reads it too.
    Node* present = award_->getChildByTag(kTagGlitter);
    if (!on) {
        if (present) present->removeFromParentAndCleanup(true);
        return;
    }
    // loadTopPart asks for the glitter after each state reply while a reward waits; without this
    // check the layers would pile up.
    if (present) return;
    const Size size = award_->getContentSize();
    Node* glitter = makeGlitter(size);
    glitter->setPosition(size.width / 2, size.height / 2);
    award_->addChild(glitter, 100, kTagGlitter);
}

bool TeamForceLayer::glittering() const { return award_ && award_->getChildByTag(kTagGlitter); }

void TeamForceLayer::loadOnePart() {
    const TeamCreateData* d = TeamCreateData::instance();
    if (!chapters_) {
        chapters_ = Node::create();
        addChild(chapters_, 3);
    }
    chapters_->removeAllChildrenWithCleanup(true);
    // The button it pointed to has just been removed with the row, so it must not be used again.
    chosen_ = nullptr;
    for (int a = 0; a < static_cast<int>(d->rooms.size()); ++a) {
        CCButton* b = wp::textButton(this, sel(&TeamForceLayer::chooseChapter),
                                     strFormatChecked(CCLocalizedString("THE_CHAPTER"), a + 1), "20322", "20321");
        if (!b) continue;
        b->setIsToggle(true);
        // The index serves twice: as the tag value that chooseChapter reads and, below, as the
        // child tag that chapterButton looks up.
        b->setButtonTagVal(a);
        const float bw = b->getContentSize().width;
        // Buttons stand 5 apart from x 15 and are placed by their centre. With a width of 50,
        // index 2 lands at 2 * 55 + 15 + 25 = 150.
        b->setPosition(a * (bw + 5) + 15 + bw / 2, 255);
        chapters_->addChild(b, 1, a);
        if (a == chapter_) {
            // State 8 is the look of the chosen chapter; chooseChapter puts the old one back to
            // state 1.
            b->setState(8);
            chosen_ = b;
        }
    }
    wp::addLabel(chapters_, d->text1, "Arial", 12, wp::kWhite, {Point(260, 255), {0, 0.5f}, 1});
}

void TeamForceLayer::loadTwoPart() {
    const TeamCreateInfo* c = chapterAt(chapter_);
    if (!c) return;
    if (!stages_) {
        stages_ = GridScrollLayer::create();
        stages_->setDelegate(this);
        stages_->setChooseType(kChooseTypeFrame);
        stages_->setDisStartY(5);
        stages_->setIsHasFrame(false);
        stages_->setNeedArrow(false);
        stages_->setNeedPage(false);
        stages_->setHorizntalDisW(15);
        stages_->setVerticalDisH(5);
        addChild(stages_, 2);
    } else {
        stages_->removeGridScroll(true);
    }
    const int count = static_cast<int>(c->stages.size());
    // Keeps the player's stage across reloads but pulls it into range: index 4 with three stages
    // becomes 2. No stages is handled apart, because std::clamp must not be given an upper bound
    // below the lower one.
    stage_ = count > 0 ? std::clamp(stage_, 0, count - 1) : 0;
    // Must be set before initGridScroll, since the grid reports this cell as selected while it
    // loads.
    stages_->setSelectIndex(stage_);
    stages_->setMustParameters(Rect(15, 10, 230, 230), 3, 2, count, kScrollTypeVertical, true);
    stages_->initGridScroll(false);
    raiseChosenCell();
    // The grid reports its selected cell when it loads; without stages the
    // right-hand part is made empty here.
    if (count == 0) stageChosen();
}

void TeamForceLayer::loadThreePart() {
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    // When this is null both grids below are loaded with a count of 0, which clears what the last
    // stage left there.
    const RmsBuduiInfo* info = c && s ? teamStage(c->forceId, s->buduiId) : nullptr;
    // The parent owns the new grid and the caller gets a plain pointer. All grids report to this
    // window, which tells them apart by comparing that pointer with its fields.
    auto plainGrid = [this](Node* parent, int z) {
        GridScrollLayer* g = GridScrollLayer::create();
        g->setDelegate(this);
        g->setChooseType(kChooseTypeNone);
        g->setIsHasFrame(false);
        g->setNeedArrow(false);
        g->setNeedPage(false);
        g->setIsOnlyShow(true);
        parent->addChild(g, z);
        return g;
    };
    if (!opponents_) {
        opponents_ = plainGrid(this, 2);
        opponents_->setNoCanTouch(true);
    }
    opponents_->removeGridScroll(true);
    opponents_->setMustParameters(Rect(260, 165, 200, 75), 1, 3, info ? static_cast<int>(info->containBudui.size()) : 0,
                                  kScrollTypeHorizontal, false);
    opponents_->initGridScroll(false);
    if (!rewardPanel_) {
        rewardPanel_ = wp::addBox(this, "1009", Size(200, 115), {Point(360, 107.5f), {0.5f, 0.5f}, 2});
        if (!rewardPanel_) {
            // If the box cannot be made, a bare node of the same size and place stands in, so the
            // label and the reward grid still have a parent.
            rewardPanel_ = Node::create();
            rewardPanel_->setContentSize(Size(200, 115));
            rewardPanel_->setAnchorPoint(Point(0.5f, 0.5f));
            rewardPanel_->setPosition(360, 107.5f);
            addChild(rewardPanel_, 2);
        }
        wp::addLabel(rewardPanel_, CCLocalizedString("REWARD_WITH"), "Arial", 12, wp::kWhite,
                     {Point(10, 110), {0, 1}, 1});
        rewards_ = plainGrid(rewardPanel_, 2);
        rewards_->setIsShowTip(true);
        rewards_->setVerticalDisH(2);
    }
    rewards_->removeGridScroll(true);
    rewards_->setMustParameters(Rect(40, 0, 120, 110), 2, 2, info ? static_cast<int>(info->totalDrops.size()) : 0,
                                kScrollTypeHorizontal, false);
    rewards_->initGridScroll(false);
    if (!create_) {
        create_ = wp::greyWhenDisabled(
            wp::captionButton(this, sel(&TeamForceLayer::creatTeam), "CREATE_BT", "20301", "20302", "20303"), "20301");
        apply_ = wp::greyWhenDisabled(
            wp::captionButton(this, sel(&TeamForceLayer::applyTeam), "APPLY_BT", "20301", "20302", "20303"), "20301");
        cancel_ = wp::captionButton(this, sel(&TeamForceLayer::cancelTeam), "BUTTON_CANCEL", "20301", "20302", "20303");
        if (create_) {
            const Size bs = create_->getContentSize();
            create_->setPosition(255 + bs.width / 2, 10 + bs.height / 2);
            create_->setDisable(true);
            addChild(create_, 3);
        }
        for (CCButton* b : {apply_, cancel_}) {
            if (!b) continue;
            const Size bs = b->getContentSize();
            // Apply and cancel share one spot; chageApplyBt decides which of them is visible.
            b->setPosition(465 - bs.width / 2, 10 + bs.height / 2);
            addChild(b, 3);
        }
        if (cancel_) cancel_->setVisible(false);
    }
}

void TeamForceLayer::chageApplyBt() {
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    const bool open = s && s->open == 1;
    const bool applied = s && s->byte1 == 1;
    if (apply_) {
        // A locked stage shows apply disabled, an open one shows it enabled, and an open one
        // already applied for shows cancel in its place.
        apply_->setVisible(!(open && applied));
        apply_->setDisable(!open);
    }
    if (cancel_) cancel_->setVisible(open && applied);
}

void TeamForceLayer::stageChosen() {
    // The popup describes a reward of the stage shown until now, so it goes before the grids are
    // refilled. Closing it also restarts a stopped poll.
    closeSecModelLayer();
    loadThreePart();
    // Comes after loadThreePart, which makes the buttons on its first run.
    chageApplyBt();
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    if (create_) create_->setDisable(!(s && s->open == 1));
}

void TeamForceLayer::gridScrollLoad(GridScrollLayer* grid, Node* cell, int index) {
    if (!cell || index < 0) return;
    const TeamCreateInfo* c = chapterAt(chapter_);
    // Here index is the stage itself. For the other two grids stage_ names the stage, and index is
    // an entry in that stage's list.
    if (grid == stages_) {
        const TeamBuduiInfo* s = stageAt(chapter_, index);
        if (!c || !s) return;
        const Size size(95, 70);
        cell->setContentSize(size);
        wp::addBox(cell, "3004", Size(103, 72), {Point(size.width / 2 - 4, size.height / 2 - 1), {0.5f, 0.5f}});
        const RmsBuduiInfo* info = teamStage(c->forceId, s->buduiId);
        const bool open = s->open == 1;
        // A stage without static details still gets its frame and bottom line, just no picture or
        // name.
        if (info) {
            Sprite* pic = open ? picture(info->picture.c_str())
                               : BYGraySprite::create(FIT_STR(info->picture.c_str(), "png").c_str());
            if (pic) {
                pic->setScale(0.7f);
                pic->setPosition(size.width / 2, size.height / 2);
                cell->addChild(pic, 1);
            }
            wp::addShadowLabel(cell, info->name, "Arial", 12, wp::kWhite, ccColor3B{0, 0, 0},
                               {Point(size.width / 2, size.height / 2), {0.5f, 0.5f}, 2});
        }
        std::string bottom;
        if (open) {
            std::string line;
            // A short2 of 20 with short3 at 999 gives the first condition alone; two real values
            // are joined by a comma; two times 999 leaves the line empty and the badge out.
            if (s->short2 != kNoRequirement) line = strFormatChecked(CCLocalizedString("TEAM_APPLY_1"), s->short2);
            if (s->short3 != kNoRequirement) {
                if (!line.empty()) line += ",";
                line += strFormatChecked(CCLocalizedString("TEAM_APPLY_2"), s->short3);
            }
            if (!line.empty())
                if (Sprite* badge = picture("20441")) {
                    const Size bs = badge->getContentSize();
                    badge->setPosition(size.width / 2, size.height - bs.height / 2);
                    cell->addChild(badge, 3);
                    wp::addShadowLabel(badge, line, "Arial", 10, wp::kWhite, ccColor3B{0, 0, 0},
                                       {Point(bs.width / 2, bs.height / 2), {0.5f, 0.5f}, 1});
                }
            if (s->byte1 == 1)
                if (Sprite* mark = picture("20810")) {
                    const Size ms = mark->getContentSize();
                    mark->setPosition(size.width - ms.width / 2 + 3, ms.height / 2 - 8);
                    cell->addChild(mark, 4);
                }
            bottom = strFormatChecked(CCLocalizedString("MEMBER_ADD"), s->short4);
        } else {
            bottom = CCLocalizedString("TEAM_FORCE_UNLOCK");
        }
        wp::addLabel(cell, bottom, "Arial", 12, wp::kWhite, {Point(size.width / 2, 15), {0.5f, 1}, 3}, size.width,
                     gl::TextHAlign::Center);
        return;
    }
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    const RmsBuduiInfo* info = c && s ? teamStage(c->forceId, s->buduiId) : nullptr;
    if (!info) return;
    if (grid == opponents_) {
        if (index >= static_cast<int>(info->containBudui.size())) return;
        // An opponent may belong to another force, so the whole catalogue is searched. If it is
        // not found, the cell shows level 0 and asks for a head with an empty picture name.
        const RmsBuduiInfo* army = catalogueStage(info->containBudui[static_cast<size_t>(index)].buduiId);
        Sprite* head = getHeadCCSprite(army ? army->picture.c_str() : "", 0, true, -1, 0);
        const Size hs = head ? head->getContentSize() : Size(50, 50);
        cell->setContentSize(Size(hs.width, hs.height + 15));
        if (head) {
            head->setPosition(hs.width / 2, 15 + hs.height / 2);
            cell->addChild(head, 1);
        }
        wp::addLabel(cell, CCLocalizedString("LEVEL_EXP") + strFormat("：%d", army ? army->short1 : 0), "Arial", 12,
                     wp::kWhite, {Point(hs.width / 2, 12), {0.5f, 1}, 2});
        return;
    }
    if (grid == rewards_) {
        if (index >= static_cast<int>(info->totalDrops.size())) return;
        const RmsTotalDropInfo& drop = info->totalDrops[static_cast<size_t>(index)];
        if (Sprite* icon = getShopCCSprite(nullptr, drop.itemId, true, -1)) {
            cell->setContentSize(icon->getContentSize());
            icon->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
            cell->addChild(icon, 1);
        }
    }
}

void TeamForceLayer::gridScrollClick(GridScrollLayer* grid) {
    if (grid != stages_ || !stages_) return;
    // Runs for a tap and for the grid's own report on loading, so stage_ follows the grid in both
    // cases.
    stage_ = stages_->getSelectIndex();
    raiseChosenCell();
    stageChosen();
}

// The stage cells over the grid's selection frame, which shows round the
// chosen one instead of covering it.
void TeamForceLayer::raiseChosenCell() {
    for (int i = 0; i < stages_->getAllCount(); ++i) {
        SingleGridLayer* cell = stages_->getCell(i);
        Node* page = cell ? cell->getParent() : nullptr;
        // The order is changed on the page that holds the cell. Cells may share a page, so one
        // already at kZCells is skipped.
        if (page && page->getParent() && page->getZOrder() != kZCells) page->getParent()->reorderChild(page, kZCells);
    }
}

void TeamForceLayer::gridScrollBegin(GridScrollLayer* grid) {
    // One popup at a time: a second touch is ignored until the first popup has been closed.
    if (grid != rewards_ || !rewards_ || popup_) return;
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    const RmsBuduiInfo* info = c && s ? teamStage(c->forceId, s->buduiId) : nullptr;
    const int index = rewards_->getSelectIndex();
    if (!info || index < 0 || index >= static_cast<int>(info->totalDrops.size())) return;
    const int itemId = info->totalDrops[static_cast<size_t>(index)].itemId;
    // A state reply reloads the stage grid, which ends in stageChosen and would close the popup
    // while the player is reading. closeSecModelLayer starts the poll again.
    stopAction3520();
    const Size size(200, 140);
    auto* popup = new CCModalLayer(Rect(Point(), size));
    popup->setTouchEnabled(true);
    popup->show(false);
    if (!popup->getParent()) return;  // no running scene
    popup_ = popup;
    // This reference is given back in closeSecModelLayer, or in the destructor if the popup is
    // still open then.
    popup_->retain();
    wp::addBox(popup, "6022", size, {Point(size.width / 2, size.height / 2), {0.5f, 0.5f}});
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    Size icon(0, 0);
    if (Sprite* pic = getShopCCSprite(item ? item->icon.c_str() : "", itemId, true, -1)) {
        icon = pic->getContentSize();
        pic->setAnchorPoint(Point(0, 1));
        pic->setPosition(5, size.height - 5);
        popup->addChild(pic, 1);
    }
    wp::addLabel(popup, item ? item->name : std::string(), "Arial", 12, wp::kBlack,
                 {Point(icon.width + 10, 135), {0, 1}, 2}, 190);
    // The texts are placed around the icon. One of 50 by 50 puts the name at x 60 and the
    // description at y 83; without an icon they move to 10 and 133.
    wp::addLabel(popup, item ? item->description : std::string(), "Arial", 12, wp::kBlack,
                 {Point(5, size.height - 5 - icon.height - 2), {0, 1}, 2}, 190);
}

void TeamForceLayer::gridScrollMove(GridScrollLayer* grid) {
    if (grid == rewards_) closeSecModelLayer();
}

void TeamForceLayer::closeSecModelLayer() {
    CCModalLayer* p = popup_;
    if (!p) return;
    // The field is cleared before the popup is dismissed, so a call that comes back here meanwhile
    // finds nothing to close. The release waits until the last use of p.
    popup_ = nullptr;
    p->dimiss(0.1f);
    p->release();
    if (!polling_) initSchedule();
}

// With the pending id at -1, the next state reply does not start the guide again.
void TeamForceLayer::touchNewbieGuide() { MainCityData::instance()->pendingGuideId = -1; }

// ---------------------------------------------------------------- the player's taps

void TeamForceLayer::chooseChapter(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || !chapterAt(b->getButtonTagVal())) return;
    // Chapter buttons are toggles without a group, so the old one is set back by hand. Pressing
    // the current chapter again skips this and leaves it chosen.
    if (chosen_ && chosen_ != b) chosen_->setState(1);
    b->setState(8);
    chosen_ = b;
    chapter_ = b->getButtonTagVal();
    // The old index belonged to another chapter's stages. The grid is not rebuilt here: that
    // happens when the reply to the request below arrives.
    stage_ = 0;
    sendAction3520(false);
}

void TeamForceLayer::creatTeam(Object*) {
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    if (!c || !s || s->open != 1) return;
    // With short5 at 1 or more the player is asked first, and pressSure sends the request; at 0 it
    // goes out straight away.
    if (s->short5 >= 1) {
        if (hintAlert_) hintAlert_->release();
        hintAlert_ = CCAlertLayer::create();
        // The alert is held so that pressSure can compare it; the next alert or the destructor
        // releases it.
        hintAlert_->retain();
        hintAlert_->loadAlertLayer(strFormatChecked(CCLocalizedString("TEAM_FORCE_HINT"), s->short5), "BUTTON_SURE",
                                   "BUTTON_BACK", nullptr, true);
        hintAlert_->setDelegate(this);
        return;
    }
    // The ids are copied out so that the callback holds no pointer into lists that a reply may
    // replace.
    const int16_t force = c->forceId, stage = s->buduiId;
    gate_.send([force, stage] { GameAction::Instance()->Action3521(force, stage); });
}

void TeamForceLayer::pressSure(CCAlertLayer* alert) {
    if (alert != hintAlert_) return;
    // Looked up afresh, as a poll reply may have changed the lists while the alert was open. The
    // team is made for the stage selected now.
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    if (!c || !s) return;
    const int16_t force = c->forceId, stage = s->buduiId;
    gate_.send([force, stage] { GameAction::Instance()->Action3521(force, stage); });
}

void TeamForceLayer::applyTeam(Object*) {
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    if (!c || !s) return;
    op_ = kApply;
    const int16_t op = op_, force = c->forceId, stage = s->buduiId;
    gate_.send([op, force, stage] { GameAction::Instance()->Action3522(op, force, stage); });
}

void TeamForceLayer::cancelTeam(Object*) {
    const TeamCreateInfo* c = chapterAt(chapter_);
    const TeamBuduiInfo* s = stageAt(chapter_, stage_);
    if (!c || !s) return;
    op_ = kCancel;
    const int16_t op = op_, force = c->forceId, stage = s->buduiId;
    gate_.send([op, force, stage] { GameAction::Instance()->Action3522(op, force, stage); });
}

void TeamForceLayer::awardCallBack(Object*) {
    gate_.send([] { GameAction::Instance()->Action3020(0, 0, kAwardOp); });
}

void TeamForceLayer::lookBattle(Object*) {
    // Copied, and captured by value below, so the request does not depend on the shared data
    // staying the same.
    const std::string id = TeamCreateData::instance()->text2;
    if (id.empty()) return;
    gate_.send([id] { GameAction::Instance()->Action3524(id.c_str()); });
}

void TeamForceLayer::lineupBack(Object*) {
    auto* w = new EmbattleModel();
    // The mode is set before init, so it is already known when the window builds itself.
    w->setEmBattleOp(kTeamMode);
    w->init();
    w->setTabIndex(0, Point(), 0, false);
}

void TeamForceLayer::tabModalLayerCloseBack() { sendAction3520(true); }

// ---------------------------------------------------------------- replies

void TeamForceLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == kStateReply) {
        // Always taken: the poll's answers keep the window fresh under others.
        gate_.hear(msg);
        loadTopPart();
        // The chapter row is built from the first reply alone; later ones leave it, and the chosen
        // button in it, as they are. The stage grid is rebuilt each time.
        if (firstLoad_) {
            loadOnePart();
            firstLoad_ = false;
        }
        loadTwoPart();
        if (MainCityData::instance()->pendingGuideId == kGuide)
            NewbieGuideLayer::instance()->startTouchAnywhere(kGuide, this);
        return;
    }
    if (msg->cmd != kAwardReply && msg->cmd != kRoomReply && msg->cmd != kApplyReply && msg->cmd != kReplayReply)
        return;
    // These replies open windows or show messages, so they are acted on only when the gate accepts
    // them and no other window covers this one.
    if (gate_.hear(msg) == ReplyGate::kNotHeard || !TabModelLayer::isShownOnTop(this)) return;
    switch (msg->cmd) {
        case kAwardReply: {
            ReplyReader r(msg);
            // Code, text and gains are read in the order of the message, and r.cut() is asked
            // last, once all three have been read.
            const int code = r.u8();
            std::string text = r.text();
            std::vector<_MOVE_ITEM_INFO_> items = r.gains(false);
            const ReplyResult result = finishResult(code, std::move(text), r.cut());
            if (!result.ok()) {
                tip(result.message);
                return;
            }
            if (!items.empty()) publicMoveItem(items);
            // Corrects the local copy at once, so that a later loadTopPart does not light the
            // button again unless new data says so.
            TeamCreateData::instance()->byte1 = 0;
            if (award_) award_->setDisable(true);
            setGlitter(false);
            // Only an unlocked stage can have a team.
            const TeamBuduiInfo* s = stageAt(chapter_, stage_);
            if (create_) create_->setDisable(!(s && s->open == 1));
            return;
        }
        case kRoomReply: {
            const TeamCreateInfo* c = chapterAt(chapter_);
            const TeamBuduiInfo* s = stageAt(chapter_, stage_);
            if (!c || !s) return;
            auto* room = new TeamOperaLayer();
            // The room gets its ids before init, for the same reason as the mode in lineupBack.
            room->setCurForceId(c->forceId);
            room->setCurBuduiID(s->buduiId);
            room->init();
            room->setHasTitleFrame(false);
            room->setTabIndex(0, Point(), 0, false);
            room->setDelegate(this);
            stopAction3520();
            return;
        }
        case kApplyReply: {
            const ReplyResult result = readResult(msg);
            if (!result.ok()) {
                tip(result.message);
                return;
            }
            // Nothing is changed by hand here: apply and cancel swap when the state reply brings
            // the stage's new byte1.
            sendAction3520(false);
            return;
        }
        case kReplayReply:
            if (TeamBattleData::instance()->battles.empty()) return;
            // Set before the scene changes, so the next layer finds the battle type in place.
            StaticData::instance()->battleType = kTeamBattle;
            if (SceneControl* sc = SceneControl::current()) sc->changeLayer(3);
            sendAction3520(false);
            return;
        default:
            return;
    }
}
