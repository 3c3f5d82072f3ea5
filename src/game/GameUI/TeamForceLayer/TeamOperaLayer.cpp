/*
 * Builds a team of three for one stage and sends its line-up to start the fight. Each room reply
 * goes through loadTeamOpera(), which copies TeamMemberData into two local lists, the applicants
 * and the slots; the buttons change only these lists and then redraw from them. In both lists
 * byte1 is the on/off mark (ticked, or slot filled) and short2 is the kind of fighter. The force
 * and stage ids have to be set before init(), and the same ids go into the refresh and start
 * requests.
 */
#include "game/GameUI/TeamForceLayer/TeamOperaLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
// The buttons stand on the window's 20-point bottom frame, not in it; the
// slots close up a little so the team's heading stays under the title bar.
constexpr float kAboveFrame = 22;
// Slot boxes are 60 high, so a step of 66 leaves a gap of 6 between them.
constexpr float kSlotStep = 66;
// Kinds of fighter as short2 holds them; lineUp() sends the same numbers. kTeamBattle below is
// also 2 but is a battleType, not a kind.
constexpr int kMember = 0;
constexpr int kApplicant = 1;
constexpr int kHired = 2;
constexpr int kTeamBattle = 2;
constexpr int kModuleRecharge = 90;
constexpr unsigned kTicked = 8;
constexpr unsigned kUnticked = 1;
constexpr ccColor3B kBlack{0, 0, 0};
const Size kCell(200, 60);
}  // namespace

// Gives back the reference that summonCallBack() or pressSure() took on the last alert. Leaving
// the net commands here as well covers a layer destroyed without an onExit().
TeamOperaLayer::~TeamOperaLayer() {
    LeaveNetCommand();
    if (alert_) alert_->release();
}

// Needs both ids set and TeamMemberData already filled: the player's own members enter the slots
// on this first load only. If the force or the stage isn't found, the title is an empty string.
bool TeamOperaLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    const RmsForceInfo* f = RmsForceData::instance()->getRmsForceInfoById(static_cast<int16_t>(forceId_));
    const RmsBuduiInfo* s = f ? f->getRmsBuduiInfoById(static_cast<int16_t>(buduiId_)) : nullptr;
    tabTitles().push_back(s ? s->name : std::string());
    loadTeamOpera();
    return true;
}

void TeamOperaLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
}

void TeamOperaLayer::onExit() {
    LeaveNetCommand();
    TabModelLayer::onExit();
}

// Asks for the room again. The ids are copied into the lambda, so the request doesn't depend on
// the layer's fields.
void TeamOperaLayer::sendAction3521() {
    const int16_t force = static_cast<int16_t>(forceId_), stage = static_cast<int16_t>(buduiId_);
    gate_.send([force, stage] { GameAction::Instance()->Action3521(force, stage); });
}

// Counts by byte1 alone, because a slot that was emptied by a tick keeps its old userId and kind.
int TeamOperaLayer::filledSlots() const {
    int n = 0;
    for (const TeamMemberInfo& s : slots_) n += s.byte1 == 1 ? 1 : 0;
    return n;
}

// Kind and user of each slot in slot order, with a bar between entries: a member 17, an applicant
// 42 and a hired fighter 9 give "0:17|1:42|2:9". It doesn't check byte1, so startCallBack() calls
// it only with all slots filled.
std::string TeamOperaLayer::lineUp(const std::vector<TeamMemberInfo>& slots) {
    std::string out;
    for (const TeamMemberInfo& s : slots) {
        if (!out.empty()) out += "|";
        out += strFormat("%d:%d", s.short2, s.userId);
    }
    return out;
}

// Merges the room data into the window. Applicants are appended on each call, so refreshCallBack()
// clears the old ones before it asks again. The slots are set up once, and later replies leave the
// player's choice in them alone.
void TeamOperaLayer::loadTeamOpera() {
    // Empty only before the first load, since the padding below brings the slots to three even
    // when no member was found.
    const bool first = slots_.empty();
    for (const TeamMemberInfo& m : TeamMemberData::instance()->members) {
        if (m.short2 == kApplicant) {
            TeamMemberInfo a = m;
            a.byte1 = 0;
            applicants_.push_back(a);
        } else if (m.short2 == kMember && first && static_cast<int>(slots_.size()) < kTeamSize) {
            TeamMemberInfo s = m;
            s.byte1 = 1;
            slots_.push_back(s);
        }
    }
    if (first) {
        // Pads to kTeamSize so that slot indexes 0 to 2 exist from here on. The kind is set to
        // kApplicant because changeRightCell() gives a kMember slot no button for taking the
        // fighter out.
        while (static_cast<int>(slots_.size()) < kTeamSize) {
            TeamMemberInfo empty;
            empty.short2 = kApplicant;
            slots_.push_back(empty);
        }
    }
    loadLeftLayer();
    if (first)
        loadRightLayer();
    else
        changeRightCell();
}

// Creates the refresh button, the list and the heading when the first applicants arrive; a room
// with none so far shows nothing on the left. Later calls only refill the list.
void TeamOperaLayer::loadLeftLayer() {
    if (!applicants_.empty()) {
        if (!list_) {
            refresh_ = wp::greyWhenDisabled(
                wp::captionButton(this, sel(&TeamOperaLayer::refreshCallBack), "REFRESH_BT", "20301", "20302", "20303"),
                "20301");
            // The height of 28 stands in when the button couldn't be made. With it the list starts
            // at 28 + 22 = 50 and the heading at 250.
            const float rh = refresh_ ? refresh_->getContentSize().height : 28;
            if (refresh_) {
                refresh_->setPosition(130, rh / 2 + kAboveFrame);
                addChild(refresh_, 3);
            }
            list_ = CCMyListView::create(nullptr, Size(200, 200), 200 / kCell.height, nullptr);
            if (list_) {
                list_->setPosition(30, rh + kAboveFrame);
                addChild(list_, 2);
            }
            const float top = rh + kAboveFrame + 200;
            if (Sprite* head = wp::addPicture(this, "27004", {Point(130, top), {0.5f, 0.5f}, 2})) {
                head->setScale(0.8f);
                // Raised by half its scaled height so that its lower edge rests on the list: a
                // picture 30 high is centred 30 * 0.8 / 2 = 12 above the top.
                head->setPosition(130, top + head->getContentSize().height * 0.8f / 2);
                wp::addLabel(head, CCLocalizedString("CHOOSE_TEAM_MEMBER"), "Arial", 12, wp::kWhite,
                             {Point(head->getContentSize().width / 2, head->getContentSize().height / 2)});
            }
        }
        if (list_) {
            // Cell i shows applicant i. Existing cells are refilled, new ones are added when the
            // list has grown, and the surplus is removed afterwards.
            for (int i = 0; i < static_cast<int>(applicants_.size()); ++i) {
                CCListViewCell* cell = list_->getCellAtIndex(static_cast<unsigned>(i));
                if (!cell) {
                    cell = new CCMyListViewCell();
                    cell->init();
                    list_->addCell(cell);
                }
                fillCell(cell, i);
            }
            while (list_->getCellCount() > applicants_.size()) list_->removeCellAtIndex(-1);
            list_->redrawList();
        }
    } else if (list_) {
        list_->removeAllCell();
        list_->redrawList();
    }
    // Runs for an empty room too. refreshCallBack() disables the button and only timerEnd()
    // enables it again, so without a new countdown it would stay grey.
    loadRefreshTime();
}

// Locks the refresh button for kRefreshSeconds and shows the countdown in place of its caption.
// The previous timer is removed first, or an older countdown could unlock the button early.
void TeamOperaLayer::loadRefreshTime() {
    if (!refresh_) return;
    refresh_->setDisable(true);
    wp::setCaption(refresh_, " ");
    if (Node* old = refresh_->getChildByTag(kTagRefreshTimer)) old->removeFromParentAndCleanup(true);
    if (CCTimerLabel* t = CCTimerLabel::initTimerLabel(kTagRefreshTimer)) {
        t->setDelegate(this);
        t->setAnchorPoint(Point(0.5f, 0.5f));
        t->setPosition(refresh_->getContentSize().width / 2, refresh_->getContentSize().height / 2);
        refresh_->addChild(t, 10, kTagRefreshTimer);
        t->startTimer(kRefreshSeconds);
    }
}

void TeamOperaLayer::timerEnd(CCTimerLabel*) {
    if (!refresh_) return;
    refresh_->setDisable(false);
    wp::setCaption(refresh_, CCLocalizedString("REFRESH_BT"));
}

// Rebuilds the whole cell, so it serves new and reused cells alike. The tick is drawn from the
// applicant's byte1 and therefore survives a redraw.
void TeamOperaLayer::fillCell(Node* cell, int i) {
    cell->removeAllChildren();
    cell->setContentSize(kCell);
    const TeamMemberInfo& a = applicants_[static_cast<size_t>(i)];
    wp::addBox(cell, "3006", kCell, {Point(kCell.width / 2, kCell.height / 2)});
    float x = 5;
    if (Sprite* head = getHeadCCSprite(a.text1.c_str(), 0, true, -1, 0)) {
        head->setPosition(head->getContentSize().width / 2 + 5, 30);
        cell->addChild(head, 1, 4500);
        x = head->getContentSize().width + 10;
    }
    wp::addLabel(cell, a.name, "Arial", 12, kBlack, {Point(x, 50), {0, 1}, 2, 5500});
    wp::addLabel(cell, CCLocalizedString("LEVEL_EXP") + strFormat("：%d", a.short1), "Arial", 12, kBlack,
                 {Point(x, 10), {0, 0}, 2, 6500});
    if (CCButton* tick = wp::textButton(this, sel(&TeamOperaLayer::checkCallBack), "", "6031", "6032")) {
        tick->setIsToggle(true);
        // The button's value carries the row, so 7502 means applicant 2, while its child tag is
        // the same kTagTick in each cell. checkCallBack() uses the first, tickBox() the second.
        tick->setButtonTagVal(kTagTick + i);
        const Size ts = tick->getContentSize();
        tick->setPosition(kCell.width - 5 - ts.width / 2, ts.height / 2 + 10);
        tick->setState(a.byte1 == 1 ? kTicked : kUnticked);
        cell->addChild(tick, 3, kTagTick);
    }
}

CCButton* TeamOperaLayer::tickBox(int i) const {
    CCListViewCell* cell = list_ ? list_->getCellAtIndex(static_cast<unsigned>(i)) : nullptr;
    return cell ? dynamic_cast<CCButton*>(cell->getChildByTag(kTagTick)) : nullptr;
}

// Holders are tagged from the bottom up and slots count from the top: slot 0 is the holder with
// tag 2, beside the mark "1". Gives null for a slot out of range or before the right side is
// built.
Node* TeamOperaLayer::slotHolder(int slot) const {
    return right_ && slot >= 0 && slot < kTeamSize ? right_->getChildByTag(kTeamSize - 1 - slot) : nullptr;
}

// Builds the fixed part of the right side once: the start button, three boxes with their numbers,
// and an empty holder over each box for changeRightCell() to fill.
void TeamOperaLayer::loadRightLayer() {
    right_ = Node::create();
    addChild(right_, 2);
    start_ = wp::greyWhenDisabled(
        wp::captionButton(this, sel(&TeamOperaLayer::startCallBack), "START_BT", "20301", "20302", "20303"), "20301");
    const float sh = start_ ? start_->getContentSize().height : 28;
    if (start_) {
        start_->setPosition(350, sh / 2 + kAboveFrame);
        start_->setDisable(true);
        addChild(start_, 3);
    }
    const float top = sh + kAboveFrame;
    for (int i = 0; i < kTeamSize; ++i) {
        // With a start button 28 high, top is 50 and the centres are at 80, 146 and 212; the
        // heading begins at 50 + 3 * 66 = 248.
        const Point centre(350, top + i * kSlotStep + 30);
        if (Node* box = wp::addBox(right_, "3006", kCell, {centre, {0.5f, 0.5f}, 0})) {
            if (Sprite* mark = wp::addPicture(box, "28011", {Point(0, kCell.height), {0.5f, 0.5f}, 5})) {
                wp::addLabel(mark, strFormat("%d", kTeamSize - i), "Arial", 12, wp::kWhite,
                             {Point(mark->getContentSize().width / 2, mark->getContentSize().height / 2)});
            }
        }
        Node* holder = Node::create();
        holder->setContentSize(kCell);
        holder->setAnchorPoint(Point(0.5f, 0.5f));
        holder->setPosition(centre);
        right_->addChild(holder, 1, i);
    }
    if (Sprite* head = wp::addPicture(right_, "27004", {Point(350, top + 3 * kSlotStep), {0.5f, 0.5f}, 2})) {
        head->setScale(0.8f);
        head->setPosition(350, top + 3 * kSlotStep + head->getContentSize().height * 0.8f / 2);
        wp::addLabel(head, CCLocalizedString("CUR_TEAM_MEMBER"), "Arial", 12, wp::kWhite,
                     {Point(head->getContentSize().width / 2, head->getContentSize().height / 2)});
    }
    changeRightCell();
}

// Redraws the holders from slots_ and has to follow each change to them. A filled slot shows its
// fighter, an empty one the summon button. It also decides whether the start button can be
// pressed.
void TeamOperaLayer::changeRightCell() {
    for (int k = 0; k < kTeamSize && k < static_cast<int>(slots_.size()); ++k) {
        Node* holder = slotHolder(k);
        if (!holder) continue;
        holder->removeAllChildrenWithCleanup(true);
        const TeamMemberInfo& s = slots_[static_cast<size_t>(k)];
        if (s.byte1 == 1) {
            float right = 10;
            if (Sprite* head = getHeadCCSprite(s.text1.c_str(), 0, true, -1, 0)) {
                head->setPosition(head->getContentSize().width / 2 + 10, 30);
                holder->addChild(head, 1);
                right = head->getContentSize().width + 10;
            }
            wp::addLabel(holder, s.name, "Arial", 12, kBlack, {Point(right + 10, 50), {0, 1}, 2});
            wp::addLabel(holder, CCLocalizedString("LEVEL_EXP") + strFormat("：%d", s.short1), "Arial", 12, kBlack,
                         {Point(right + 10, 10), {0, 0}, 2});
            // The player's own members can't be taken out; applicants and hired fighters can.
            if (s.short2 != kMember)
                if (CCButton* down = wp::captionButton(this, sel(&TeamOperaLayer::downCallBack), "DOWN_BATTLE",
                                                       "20305", "20306")) {
                    down->setButtonTagVal(kTagSlotButton + k);
                    down->setPosition(kCell.width - down->getContentSize().width / 2 - 5, 30);
                    holder->addChild(down, 3, kTagSlotButton + k);
                }
        } else if (CCButton* summon =
                       wp::captionButton(this, sel(&TeamOperaLayer::summonCallBack), "SUMMON_BT", "20305", "20306")) {
            summon->setButtonTagVal(kTagSlotButton + k);
            summon->setPosition(100, 30);
            holder->addChild(summon, 3, kTagSlotButton + k);
        }
    }
    if (start_) start_->setDisable(filledSlots() < kTeamSize);
}

// Clears the mark in the data and on screen for each applicant with this user id. The data is
// changed even if the cell has no tick box to update.
void TeamOperaLayer::untick(int userId) {
    for (size_t i = 0; i < applicants_.size(); ++i)
        if (applicants_[i].userId == userId) {
            applicants_[i].byte1 = 0;
            if (CCButton* t = tickBox(static_cast<int>(i))) t->setState(kUnticked);
        }
}

// Ticking copies the applicant into the first free slot; unticking frees the slot that holds the
// same user. The button's state is set outright in each branch, so it follows the data and not the
// press.
void TeamOperaLayer::checkCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int i = b ? b->getButtonTagVal() - kTagTick : -1;
    // Only values of the applicant list.
    if (i < 0 || i >= static_cast<int>(applicants_.size())) return;
    TeamMemberInfo& a = applicants_[static_cast<size_t>(i)];
    if (a.byte1 == 1) {
        b->setState(kUnticked);
        a.byte1 = 0;
        for (TeamMemberInfo& s : slots_)
            if (s.byte1 == 1 && s.userId == a.userId) s.byte1 = 0;
    } else if (filledSlots() < kTeamSize) {
        for (TeamMemberInfo& s : slots_)
            if (s.byte1 != 1) {
                b->setState(kTicked);
                a.byte1 = 1;
                // Copied after byte1 is set, so the slot counts as filled straight away.
                s = a;
                break;
            }
    } else {
        // The team is full: the box goes back to unticked and the applicant stays out.
        b->setState(kUnticked);
    }
    changeRightCell();
}

void TeamOperaLayer::downCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int k = b ? b->getButtonTagVal() - kTagSlotButton : -1;
    // Only tags of slots 0 to 2.
    if (k < 0 || k >= static_cast<int>(slots_.size())) return;
    TeamMemberInfo& s = slots_[static_cast<size_t>(k)];
    // Has to come before userId is zeroed, as the id is what finds the applicant's tick. A hired
    // fighter has no row on the left, so there is nothing to untick.
    if (s.short2 == kApplicant) untick(s.userId);
    s.userId = 0;
    s.byte1 = 0;
    s.short2 = kApplicant;
    changeRightCell();
}

// Asks before hiring a fighter for an empty slot. The slot number travels as the alert's tag, and
// the alert is retained so that pressSure() can compare it with the one that answers.
void TeamOperaLayer::summonCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int k = b ? b->getButtonTagVal() - kTagSlotButton : -1;
    if (k < 0 || k >= static_cast<int>(slots_.size())) return;
    summonSlot_ = k;
    if (alert_) alert_->release();
    alert_ = CCAlertLayer::create();
    alert_->retain();
    alert_->setTag(k);
    alert_->loadAlertLayer(strFormatChecked(CCLocalizedString("TEAM_SUMMON_HINT"), TeamMemberData::instance()->int1),
                           "BUTTON_SURE", "BUTTON_BACK", nullptr, true);
    alert_->setDelegate(this);
}

// Handles both alerts by tag: kTagNoMoney is 11, outside the slot range 0 to 2, and leads to the
// recharge window. Any other tag is the slot to fill, and one that is already filled is left
// alone.
void TeamOperaLayer::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != alert_) return;
    if (alert->getTag() == kTagNoMoney) {
        TabModelLayer::freeInstance();
        MainCityScene::openModelByModelId(kModuleRecharge);
        return;
    }
    const int k = alert->getTag();
    if (k < 0 || k >= static_cast<int>(slots_.size()) || slots_[static_cast<size_t>(k)].byte1 == 1) return;
    int hired = 0;
    for (const TeamMemberInfo& s : slots_) hired += s.byte1 == 1 && s.short2 == kHired ? 1 : 0;
    // Hiring takes nothing off the premium here, so the check covers the fighters already hired as
    // well: at 20 each with one in the team, 40 are needed for the second. The 64-bit product
    // can't overflow on the way.
    const int64_t price = int64_t(TeamMemberData::instance()->int1) * (hired + 1);
    if (MainCityData::instance()->premium < price) {
        alert_->release();
        alert_ = CCAlertLayer::create();
        alert_->retain();
        alert_->setTag(kTagNoMoney);
        alert_->loadAlertLayer(CCLocalizedString("I_AM_SORRY_NOT_RMB"), "VOUCHER", "BUTTON_CANCEL", nullptr, true);
        alert_->setDelegate(this);
        return;
    }
    for (const TeamMemberInfo& m : TeamMemberData::instance()->members) {
        if (m.short2 != kHired) continue;
        bool placed = false;
        // Skips a hired fighter who already stands in a filled slot, so nobody is placed twice. If
        // none is left over, the slot stays empty.
        for (const TeamMemberInfo& s : slots_) placed = placed || (s.byte1 == 1 && s.userId == m.userId);
        if (placed) continue;
        TeamMemberInfo& s = slots_[static_cast<size_t>(k)];
        s = m;
        s.byte1 = 1;
        break;
    }
    changeRightCell();
}

// Empties the slots held by applicants, drops the applicants and asks for new ones. Members and
// hired fighters keep their places.
void TeamOperaLayer::refreshCallBack(Object*) {
    if (!refresh_) return;
    refresh_->setDisable(true);
    wp::setCaption(refresh_, " ");
    for (TeamMemberInfo& s : slots_)
        if (s.byte1 == 1 && s.short2 == kApplicant) {
            untick(s.userId);
            s.byte1 = 0;
        }
    // After the unticking, which still needs the entries. The old cells stay on screen until the
    // reply, but their ticks do nothing because checkCallBack() finds no applicant for them.
    applicants_.clear();
    changeRightCell();
    sendAction3521();
}

// Checks for a full team itself and doesn't rely on the disabled button. The fight begins when the
// 3523 reply reaches cmdHandle().
void TeamOperaLayer::startCallBack(Object*) {
    if (filledSlots() < kTeamSize) return;
    const std::string line = lineUp(slots_);
    const int16_t force = static_cast<int16_t>(forceId_), stage = static_cast<int16_t>(buduiId_);
    gate_.send([force, stage, line] { GameAction::Instance()->Action3523(force, stage, line.c_str()); });
}

void TeamOperaLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == kRoomReply) {
        // The gate's answer isn't used: any room reply reloads the lists, asked for or not.
        gate_.hear(msg);
        loadTeamOpera();
        return;
    }
    if (msg->cmd != kFightReply || gate_.hear(msg) == ReplyGate::kNotHeard) return;
    // With no battle to show, the window stays open.
    if (TeamBattleData::instance()->battles.empty()) return;
    closeModalLayer(true, true);
    // Set before the layer is changed, so the type is in place when the battle layer takes over.
    StaticData::instance()->battleType = kTeamBattle;
    if (SceneControl* sc = SceneControl::current()) sc->changeLayer(3);
}
