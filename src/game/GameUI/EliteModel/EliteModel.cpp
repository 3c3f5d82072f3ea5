/*
 * Draws a tower map on the left and the chosen floor's armies on the right, and drives the sweep,
 * the reset and the chest claims. What is shown comes from the shared EliteForceData: onEnter
 * registers for replies and sends 3400, and its reply runs loadLeft, which rebuilds the map and
 * then calls loadRight. Successful claims, sweeps and resets, a finished fight and the end of the
 * countdown ask for 3400 again, so the screen is redrawn from data and not patched in place.
 * attacking_, lastArmy_ and towerCleared_ carry one attack from its button through the fight reply
 * to a later tower reply.
 */
#include "game/GameUI/EliteModel/EliteModel.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/ColdInfo.h"
#include "game/data/EliteForceData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/data/SharedRecords.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr int kEliteMode = 2;
constexpr int kEliteBattle = 4;
constexpr int kSweepColdType = 23;
constexpr ccColor3B kCaption{245, 229, 169};
// The floors on the map, in the map's picture coordinates.
constexpr Point kFloorSpots[] = {{65, 516}, {314, 472}, {97, 393}, {293, 359}, {138, 282}, {270, 250}, {198, 158}};

// Halves the picture coordinates and flips y, because the picture counts down from its top and
// nodes count up from the bottom. Floor 0 at {65, 516} lands at (32.5, 62), and floor 6 at {198,
// 158} lands at (99, 241), so higher floors sit higher.
Point spot(int i) { return Point(kFloorSpots[i].x / 2, 320 - kFloorSpots[i].y / 2); }
}  // namespace

bool EliteModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {"ELITE_FORCE"}, {23});
    return true;
}

EliteModel::~EliteModel() {
    // The guide can outlive this window. Its delegate is cleared only if it is still this window,
    // so that another window's guide is left alone.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing())
        if (guide->getDelegate() == this) guide->setDelegate(nullptr);
}

void EliteModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    // The base call comes first, so the guide is laid over a tab that has already been switched.
    // touchNewbieGuide sets the pending id to -1, which keeps later tab clicks from starting the
    // guide again.
    if (MainCityData::instance()->pendingGuideId == kGuide) NewbieGuideLayer::instance()->startTouchAnywhere(kGuide, this);
}

void EliteModel::touchNewbieGuide() { MainCityData::instance()->pendingGuideId = -1; }

engine::Node* makeEliteForceTab(TabModelLayer*, int) { return EliteForceLayer::create(); }

EliteForceLayer* EliteForceLayer::create() {
    return createWithInit(new EliteForceLayer(), [](EliteForceLayer* l) { return l->init(); });
}

EliteForceLayer::~EliteForceLayer() {
    // Unregisters here as well as in onExit, so that no reply can be delivered to a destroyed
    // layer. The alert is released because btnCallBack retained it.
    LeaveNetCommand();
    if (resetAlert_) resetAlert_->release();
}

bool EliteForceLayer::init() {
    if (!Layer::init()) return false;
    // The map on the left.
    Sprite* bg = picture("bg_1911");
    // This first sprite only supplies the size for the frame; the visible map is added separately
    // below. If the picture is missing, 160 by 260 keeps the frame at a usable size.
    const Size mapSize = bg ? bg->getContentSize() : Size(160, 260);
    wp::addBox(this, "6023", Size(mapSize.width + 4, mapSize.height + 4), {Point(8, 28), {0, 0}});
    wp::addPicture(this, "bg_1911", {Point(10, 30), {0, 0}, 1});
    map_ = Node::create();
    map_->setContentSize(Size(160, 260));
    addChild(map_, 2);
    // The armies and the sweep on the right.
    right_layer_ = Node::create();
    right_layer_->setContentSize(Size(320, 260));
    right_layer_->setPosition(180, 10);
    addChild(right_layer_, 2);
    wp::addBox(right_layer_, "1009", Size(244, 120), {Point(26, 138), {0, 0}});
    description_ = wp::addLabel(right_layer_, "", "Arial", 11, wp::kWhite, {Point(30, 254), {0, 1}, 1}, 236);
    grid_ = GridScrollLayer::create();
    // The grid calls back into gridScrollLoad for its cells, so the delegate has to be in place
    // before loadRight initialises the grid.
    grid_->setDelegate(this);
    grid_->setIsHasFrame(false);
    grid_->setNeedArrow(false);
    grid_->setNeedPage(false);
    grid_->setIsOnlyShow(true);
    grid_->setChooseType(kChooseTypeNone);
    // The 108-point cells fill the grid's 108 points from its top: their
    // attack buttons stay inside.
    grid_->setDisStartY(0);
    right_layer_->addChild(grid_, 1);
    return true;
}

void EliteForceLayer::onEnter() {
    Layer::onEnter();
    // Registration precedes the request, so the layer is already listening when the answer
    // arrives.
    IntoDealNetCommand();
    request3400();
}

void EliteForceLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void EliteForceLayer::request3400() {
    gate_.send([] { GameAction::Instance()->Action3400(0); });
}

// Gives null for an index outside the list, which lets callers pass -1 for "no floor" or a spot
// the server sent no floor for. The pointer leads into the shared vector, so use it at once and do
// not store it across replies.
const EliteForceInfo* EliteForceLayer::floorAt(int index) const {
    const auto& floors = EliteForceData::instance()->floors;
    return index >= 0 && index < static_cast<int>(floors.size()) ? &floors[static_cast<size_t>(index)] : nullptr;
}

void EliteForceLayer::tip(const std::string& text) {
    TipsActionLayer::ShowTips(text, 0.5f, 13, wp::kWhite, "w_2004");
}

void EliteForceLayer::loadLeft() {
    // This also removes the old highlight, so highlight_ is set again right below, to the new
    // sprite or to null. Nothing may use it in between.
    map_->removeAllChildrenWithCleanup(true);
    const EliteForceData* d = EliteForceData::instance();
    // The highlight starts hidden and is moved to a floor when one is selected. Its order of 100
    // puts it over the floors at 1 and their captions at 2, but under the round label at 101.
    if (Sprite* h = wp::addPicture(map_, "20908", {Point(), {0.5f, 0.5f}, 100})) {
        h->setVisible(false);
        highlight_ = h;
    } else {
        highlight_ = nullptr;
    }
    wp::addLabel(map_, strFormatChecked(CCLocalizedString("ROUND_WITH_NUM"), d->short1), "Arial", 12, wp::kWhite,
                 {Point(12, 262), {0, 1}, 101});
    int current = -1;
    // Only the seven spots of the map hold floors.
    const int shown = std::min<int>(kFloors, static_cast<int>(d->floors.size()));
    for (int i = 0; i < shown; ++i) {
        const EliteForceInfo& f = d->floors[static_cast<size_t>(i)];
        // Keeps the first floor whose byte2 is set; later ones do not replace it.
        if (f.byte2 != 0 && current < 0) current = i;
        const char* name = f.byte1 == 2 ? "20900" : "20902";
        Node* floor = nullptr;
        // A floor is a button if byte2 is set or its byte1 is 1, and otherwise a grey picture.
        // With byte1 = 1 and byte2 = 0 it is a glowing button whose tap claims the chest; with
        // byte1 = 2 and byte2 = 0 it is a grey picture with the 20909 mark.
        if (f.byte2 != 0 || f.byte1 == 1) {
            if (CCButton* b = wp::textButton(this, sel(&EliteForceLayer::btnFloorCallBack), "", name, name)) {
                // The button carries the floor's index, not its floorId; btnFloorCallBack hands
                // this value to floorAt.
                b->setButtonTagVal(i);
                floor = b;
                if (f.byte1 == 1) {
                    if (Sprite* glow = wp::addPicture(b, "20908", {Point(b->getContentSize().width / 2,
                                                                          b->getContentSize().height / 2),
                                                                    {0.5f, 0.5f}, kTagGlow, kTagGlow})) {
                        glow->setOpacity(0);
                        glow->runAction(RepeatForever::create(
                            Sequence::create(FadeIn::create(0.4f), DelayTime::create(0.2f), FadeOut::create(0.8f))));
                    }
                } else if (f.byte1 == 2) {
                    wp::addPicture(b, "20909", {Point(b->getContentSize().width / 2, b->getContentSize().height / 2),
                                                {0.5f, 0.5f}, 1});
                }
            }
        }
        // Also reached when the button could not be made, so the floor still appears in grey.
        if (!floor) {
            if (BYGraySprite* grey = BYGraySprite::create(FIT_STR(name, "png").c_str())) {
                floor = grey;
                if (f.byte1 == 2) {
                    if (BYGraySprite* mark = BYGraySprite::create(FIT_STR("20909", "png").c_str())) {
                        mark->setPosition(grey->getContentSize().width / 2 + 4, grey->getContentSize().height / 2 + 10);
                        grey->addChild(mark);
                    }
                }
            }
        }
        // Without any picture the floor is left out together with its caption, and the loop goes
        // on with the next spot.
        if (!floor) continue;
        floor->setPosition(spot(i));
        map_->addChild(floor, 1, kTagFloorBase + i);
        wp::addLabel(map_, CCLocalizedString(strFormat("FLOOR_WITH_NUM_%d", i + 1).c_str()), "Arial", 11, kCaption,
                     {Point(spot(i).x, spot(i).y - 24), {0.5f, 0.5f}, 2});
    }
    const EliteForceInfo* cur = floorAt(current);
    // A floor with byte1 = 1 waits for a claim, so it is loaded on the right without the
    // highlight. If no floor has byte2 set, current is -1 and floor 0 is loaded instead.
    if (cur && cur->byte1 != 1) {
        if (highlight_) {
            highlight_->setPosition(spot(current));
            highlight_->setVisible(true);
        }
        loadRight(current);
    } else {
        loadRight(current >= 0 ? current : 0);
    }
    // A new round after the top was beaten.
    const EliteForceInfo* first = floorAt(0);
    // The message waits until the first army of floor 0 can be attacked again: byte1 set and byte2
    // clear, the same test that enables its attack button. Until such data arrives the flag stays
    // set, and showing the message clears it.
    if (towerCleared_ && first && !first->stages.empty() && first->stages[0].byte1 != 0 &&
        first->stages[0].byte2 == 0) {
        CCAlertLayer* alert = CCAlertLayer::create();
        alert->loadAlertLayer(CCLocalizedString("ELITE_FORCE_ROUND_CLEAR_DESC"), "BUTTON_CLOSE", false);
        towerCleared_ = false;
    }
}

void EliteForceLayer::loadRight(int index) {
    // Set before the grid is rebuilt, because gridScrollLoad uses selected_ to find the armies for
    // its cells.
    selected_ = index;
    const EliteForceData* d = EliteForceData::instance();
    const EliteForceInfo* f = floorAt(index);
    // A missing floor counts as zero armies, so the grid is emptied rather than left with the
    // previous floor's cells.
    const int count = f ? static_cast<int>(f->stages.size()) : 0;
    grid_->removeGridScroll(true);
    grid_->setMustParameters(Rect(26, 30, 244, 108), 1, 3, count, kScrollTypeHorizontal, false);
    grid_->initGridScroll(false);
    // The sweep's controls by its state.
    for (CCButton** b : {&left_, &right_})
        if (*b) {
            (*b)->removeFromParentAndCleanup(true);
            *b = nullptr;
        }
    struct Pick {
        const char* key;
        int tag;
    } leftPick{nullptr, 0}, rightPick{nullptr, 0};
    std::string text;
    // State 1 is a running sweep, which can be sped up or cancelled. State 2 is a finished one,
    // which can only be completed. In other states a sweep can be started or the tower reset.
    switch (d->byte1) {
        case 1:
            leftPick = {"ADD_SPEED", kTagSpeed};
            rightPick = {"BUTTON_CANCEL", kTagCancel};
            text = strFormatChecked(CCLocalizedString("ELITE_LABEL_MOP_ING"), d->short2, d->text3);
            break;
        case 2:
            rightPick = {"BUTTON_COMPLETE", kTagComplete};
            text = strFormatChecked(CCLocalizedString("ELITE_LABEL_MOP_DONE"), d->short2, d->text3);
            break;
        default:
            leftPick = {"BUTTON_MOP", kTagMop};
            rightPick = {"BUTTON_RESET", kTagReset};
            text = strFormatChecked(CCLocalizedString("ELITE_LABEL_DESC"), d->int1, d->int2, d->text1);
            break;
    }
    if (description_) description_->setString(text.c_str());
    if (leftPick.key && (left_ = wp::captionButton(this, sel(&EliteForceLayer::btnCallBack), leftPick.key))) {
        left_->setButtonTagVal(leftPick.tag);
        left_->setPosition(90, 14);
        right_layer_->addChild(left_, 2, leftPick.tag);
    }
    if (rightPick.key && (right_ = wp::captionButton(this, sel(&EliteForceLayer::btnCallBack), rightPick.key))) {
        right_->setButtonTagVal(rightPick.tag);
        right_->setPosition(210, 14);
        right_layer_->addChild(right_, 2, rightPick.tag);
    }
    // Outside state 1 a countdown has no meaning and is dropped. In state 1 a running label is
    // kept: tapping another floor also comes through here, and a new label would start again from
    // the stored int3. With int3 = 600 and a tap after a minute, the count would jump back to 600.
    if (d->byte1 != 1) {
        forgetTimer();
    } else if (d->int3 > 0 && !timer_) {
        timer_ = CCTimerLabel::initTimerLabel(kTimerId);
        if (timer_) {
            ColdInfo cold;
            cold.coldType = kSweepColdType;
            cold.seconds = d->int3;
            cold.colorFlag = static_cast<uint8_t>(d->byte2);
            timer_->setDelegate(this);
            timer_->setAnchorPoint(Point(0, 1));
            timer_->setPosition(90, 134);
            right_layer_->addChild(timer_, 3, kTagTimer);
            timer_->startTimer(cold, true);
        }
    }
}

void EliteForceLayer::forgetTimer() {
    if (!timer_) return;
    CCTimerLabel* t = timer_;
    // The member and the delegate are cleared before the removal, so that nothing triggered by it
    // can call back into this layer or find a label that is going away.
    timer_ = nullptr;
    t->setDelegate(nullptr);
    t->removeFromParentAndCleanup(true);
}

void EliteForceLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    const EliteForceInfo* f = floorAt(selected_);
    // The list may have changed or emptied since the grid was counted, so the index is checked
    // against the current floor.
    if (!cell || !f || index < 0 || index >= static_cast<int>(f->stages.size())) return;
    const EliteBuduiInfo& s = f->stages[static_cast<size_t>(index)];
    const Size size(76, 108);
    cell->setContentSize(size);
    wp::addBox(cell, "6023", size, {Point(size.width / 2, size.height / 2), {0.5f, 0.5f}});
    wp::addPicture(cell, "20101", {Point(size.width / 2, 74), {0.5f, 0.5f}, 1});
    const RmsForceInfo* chapter = RmsForceData::instance()->getRmsForceInfoById(f->floorId);
    // The army's name and picture need both the chapter and the army in the static data. If either
    // is missing the cell keeps its frame and attack button without them.
    const RmsBuduiInfo* info = chapter ? chapter->getRmsBuduiInfoById(s.buduiId) : nullptr;
    if (info) {
        wp::addPicture(cell, info->picture.c_str(), {Point(size.width / 2, 74), {0.5f, 0.5f}, 2});
        wp::addLabel(cell, info->name, "Arial", 10, wp::kWhite, {Point(size.width / 2, 44), {0.5f, 0.5f}, 2}, 72,
                     gl::TextHAlign::Center);
    }
    if (CCButton* attack = wp::greyWhenDisabled(
            wp::captionButton(this, sel(&EliteForceLayer::btnArmyCallBack), "GONGJI", "20305", "20306"), "20305")) {
        // The tag is the army's own id, not its cell index, since btnArmyCallBack passes it to the
        // editor and compares it after the fight.
        attack->setButtonTagVal(s.buduiId);
        // Enabled only with byte1 set and byte2 clear: (1, 0) can be attacked, while (0, 0) and
        // (1, 1) are grey.
        attack->setDisable(s.byte2 != 0 || s.byte1 == 0);
        // Small in a holder of the same tag: a button sets its own scale
        // with its state.
        Node* holder = Node::create();
        holder->setScale(0.7f);
        holder->setPosition(size.width / 2, 22);
        holder->addChild(attack, 0, s.buduiId);
        cell->addChild(holder, 3, s.buduiId);
    }
}

void EliteForceLayer::btnFloorCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const EliteForceInfo* f = b ? floorAt(b->getButtonTagVal()) : nullptr;
    if (!f) return;
    // On such a floor a tap claims the chest and does not select it. The selection and the armies
    // stay as they are until the 3020 reply leads to a reload.
    if (f->byte1 == 1) {
        const int16_t id = f->floorId;
        gate_.send([id] { GameAction::Instance()->Action3020(id, 0, 1); });
        return;
    }
    if (highlight_) {
        highlight_->setPosition(spot(b->getButtonTagVal()));
        highlight_->setVisible(true);
    }
    loadRight(b->getButtonTagVal());
}

void EliteForceLayer::btnArmyCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const EliteForceInfo* f = floorAt(selected_);
    if (!b || !f || b->isDisabled()) return;
    // Remembered for the fight reply, where cmdHandle checks whether this was the top floor's
    // second army.
    lastArmy_ = static_cast<int16_t>(b->getButtonTagVal());
    attacking_ = true;
    auto* w = new EmbattleModel();
    w->setEmBattleOp(kEliteMode);
    w->setCurForceId(f->floorId);
    w->setCurBuduiId(lastArmy_);
    w->init();
    w->setTabIndex(0, Point(), 0, false);
}

void EliteForceLayer::btnCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b) return;
    switch (b->getButtonTagVal()) {
        case kTagMop:
            gate_.send([] { GameAction::Instance()->Action3403(1); });
            break;
        case kTagReset: {
            // Drops the reference to the previous alert before taking one on the new alert, so at
            // most one is held. The reference also keeps the alert's address from being reused,
            // which the comparison in pressSure relies on.
            if (resetAlert_) resetAlert_->release();
            resetAlert_ = CCAlertLayer::create();
            resetAlert_->retain();
            resetAlert_->loadAlertLayer(EliteForceData::instance()->text2, "BUTTON_SURE", "BUTTON_CANCEL", nullptr,
                                        true);
            resetAlert_->setDelegate(this);
            break;
        }
        case kTagSpeed:
            if (timer_) timer_->addspeedEvnet(nullptr);
            break;
        case kTagCancel:
        case kTagComplete:
            // Cancelling and completing send the same request; starting a sweep sends 3403 with 1
            // instead of 2.
            gate_.send([] { GameAction::Instance()->Action3403(2); });
            break;
        default:
            break;
    }
}

void EliteForceLayer::pressSure(CCAlertLayer* alert) {
    if (alert != resetAlert_) return;
    gate_.send([] { GameAction::Instance()->Action3402(); });
}

void EliteForceLayer::timerEnd(CCTimerLabel*) {
    timer_ = nullptr;  // the label removes itself
    request3400();
}

void EliteForceLayer::addSpeed(CCTimerLabel*) {
    // Forgotten before the request, so that the reply can start a new label with the remaining
    // time; loadRight makes one only while timer_ is null.
    timer_ = nullptr;
    request3400();
}

void EliteForceLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    switch (msg->cmd) {
        case kTowerReply:
            if (gate_.hear(msg) != ReplyGate::kNotHeard) loadLeft();
            return;
        case kFightReply: {
            // The editor this layer opened fights; the layer sits hidden below it.
            if (!attacking_) return;
            // One attack uses up one fight reply; a further 3401 is ignored until an army is
            // attacked again.
            attacking_ = false;
            const BattleData* b = BattleData::instance();
            const EliteForceInfo* top = floorAt(kFloors - 1);
            // Read before the new list is requested, so it describes the tower as it was fought.
            // Zero means the top floor has no second army, and the check below then fails whatever
            // lastArmy_ holds. The cast there makes a result of -1 count as 255, not as the best
            // grade.
            const int16_t topSecond = top && top->stages.size() >= 2 ? top->stages[1].buduiId : 0;
            if (static_cast<uint8_t>(b->result) < kDefeatGrade && topSecond != 0 && lastArmy_ == topSecond)
                towerCleared_ = true;
            request3400();
            StaticData::instance()->battleType = kEliteBattle;
            if (SceneControl* c = SceneControl::current()) c->changeLayer(1);
            return;
        }
        case kChestReply:
        case kResetReply:
        case kSweepReply:
            break;
        default:
            return;
    }
    // Claims and the sweep: only while the tower is on screen.
    if (gate_.hear(msg) == ReplyGate::kNotHeard || !ReplyGate::isShown(this)) return;
    ReplyReader r(msg);
    // The fields must be read in this order, since each read moves on through the message: code,
    // text and, for a chest, the gains. The chest's code is read as unsigned and the others as
    // signed.
    const int code = msg->cmd == kChestReply ? r.u8() : r.i8();
    std::string text = r.text();
    std::vector<_MOVE_ITEM_INFO_> items;
    if (msg->cmd == kChestReply) items = r.gains(false);
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    if (msg->cmd == kChestReply && !result.ok()) {
        tip(result.message);
        return;
    }
    if (result.ok()) {
        if (!items.empty()) publicMoveItem(items);
        // Asks for the whole tower again, because a claim, a sweep or a reset can change floors,
        // armies and the sweep state together.
        request3400();
    }
    // A chest without text shows no tip, as its items are already shown moving. The sweep and the
    // reset pass their message on in every case.
    if (msg->cmd != kChestReply || !result.message.empty()) tip(result.message);
}
