/*
 * Draws the training tab and handles its requests. A state request brings a reply that loads the
 * strip of heroes; the selected hero's status, the training models and the boost column are then
 * rebuilt from the shared TrainData. Train and boost replies lead back to a new state request, so
 * the screen follows the server's answer. Countdown labels hang on the layer itself, outside the
 * three rebuilt parts, and are found again by tag. Requests pass through one reply gate, and the
 * buttons do nothing while it waits.
 */
#include "game/GameUI/HeroModel/TrainLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/HeroStrip.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/TrainData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

// Height of the boost column and also the top of its first line, so the text starts at the
// column's upper edge.
constexpr float kPartHeight = 195;
constexpr ccColor3B kStatusStroke{95, 35, 36};
constexpr ccColor3B kStatusText{236, 237, 111};
constexpr ccColor3B kModelStroke{95, 27, 26};
constexpr ccColor3B kGreen{0, 255, 0};
constexpr ccColor3B kBoostTitle{177, 55, 44};
constexpr int kFlowers = 2;
// The two values go out as the type argument of the same train request: 1 ends a training, 0
// starts one.
constexpr int kEndTraining = 1;
constexpr int kStartTraining = 0;
const Rect& kStripRect = hero_strip::kRect;
const Size& kCellSize = hero_strip::kCellSize;

// A label placed by its left and bottom edges.
CCLabelExtShadow* statusText(Node* parent, const std::string& text, const Point& at, int tag = wp::kNoTag) {
    return wp::addShadowLabel(parent, text, "Arial", 12, kStatusText, kStatusStroke,
                              {.at = at, .anchor = Point(0, 0), .tag = tag});
}

// Anchored at the upper left, so a text that wraps at width grows downwards from y.
LabelTTF* boostText(Node* parent, const std::string& text, float y, const ccColor3B& colour, int tag, float width) {
    return wp::addLabel(parent, text, "Arial", 12, colour, {.at = Point(0, y), .anchor = Point(0, 1), .tag = tag},
                        width);
}

// Yields the guide if there is one and may be null, so callers test it; loadPart5 uses instance()
// where it has a step to show.
NewbieGuideLayer* guide() { return NewbieGuideLayer::existing(); }

// Width of a fill for value of need, within [0, full]; a need of 0 or less is full.
float fillOf(float full, int value, int need) {
    // With full 80, a value of 50 of 200 gives 20, and 300 of 200 is cut back to 80. The early
    // return also keeps a zero need out of the division.
    if (need <= 0) return full;
    return std::clamp(full * static_cast<float>(value) / static_cast<float>(need), 0.0f, full);
}

}  // namespace

bool TrainLayer::init() {
    if (!Layer::init()) return false;
    chosen_ = -1;
    status_ = Layer::create();
    models_ = Layer::create();
    boost_ = Layer::create();
    for (Node* part : {status_, models_, boost_})
        if (part) addChild(part, 10);
    // If one part could not be made the whole layer fails, which is why later code uses the three
    // parts without testing them.
    return status_ && models_ && boost_;
}

void TrainLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void TrainLayer::onExit() {
    LeaveNetCommand();
    // The alert holds this layer as its delegate, so the link is cut before the layer leaves the
    // scene.
    dropAlert();
    Layer::onExit();
}

void TrainLayer::sendAction1028() { gate_.send([] { GameAction::Instance()->ActionRequest(kReplyState); }); }

// Type and model matter only for the train action, where they are narrowed to 8 and 16 bits; every
// other id is sent as a boost with the general id alone.
void TrainLayer::request(int actionId, int generalId, int type, int modelId) {
    gate_.send([&] {
        if (actionId == kReplyTrain)
            GameAction::Instance()->Action1029(generalId, static_cast<uint8_t>(type), static_cast<int16_t>(modelId));
        else
            GameAction::Instance()->Action1030(generalId);
    });
}

// The pointer leads into the live list and is good only until that list changes. Callers therefore
// keep an index and look the entry up at each use; an empty strip slot gives null.
TrainInfo* TrainLayer::entryAt(int index) {
    std::vector<TrainInfo>& list = TrainData::instance()->trains;
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

// A model button's tag is its index in shown_, set in loadTrainModel; a button that could not be
// made gives null.
CCButton* TrainLayer::modelButton(int index) const {
    return models_ ? dynamic_cast<CCButton*>(models_->getChildByTag(index)) : nullptr;
}

// ------------------------------------------------------------------ replies

void TrainLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

// Sorts the four replies this tab knows and ignores other ids. The gate hears state, train and
// boost replies too, but its answer decides only about the guide reply, which other screens may
// also be waiting for.
void TrainLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    const int id = reply->cmd;
    if (id != kReplyState && id != kReplyTrain && id != kReplyBoost && id != kReplyGuide) return;
    // Training answers are this tab's even while it is hidden.
    if (!gate_.hear(reply) && id == kReplyGuide) return;
    NewbieGuideLayer* g = guide();
    switch (id) {
        case kReplyState:
            loadTrainLayer();
            if (g && g->checkGuideIndex(kGuideTutorial, 2) && g->getCurIsEnd())
                gate_.send([] { GameAction::Instance()->Action1071(1, kGuideTutorial); });
            break;
        case kReplyTrain: {
            const ReplyResult result = readResult(reply);
            // The reply's own data is not drawn; success asks for the state again, and that reply
            // redraws the tab. The message is held back while the tutorial stands at this step.
            if (result.ok()) sendAction1028();
            if (!(g && g->checkGuideIndex(kGuideTutorial, 2))) wp::toast(result.message);
            break;
        }
        case kReplyBoost: {
            ReplyReader r(reply);
            const ReplyResult head = r.result();
            if (!head.ok()) {
                wp::toast(head.message);
                break;
            }
            // The fields are read in the order they arrive and collected in locals first. A reply
            // that turns out cut short is thus dropped whole and leaves TrainData as it was.
            ColdInfo cold;
            cold.coldType = r.u8();
            cold.coldListId = r.u8();
            cold.seconds = r.i32();
            cold.colorFlag = r.u8();
            const int16_t c = r.i16();
            const int32_t a = r.i32();
            if (r.cut()) {
                wp::toast(CCLocalizedString(kIncompleteKey));
                break;
            }
            TrainData* data = TrainData::instance();
            data->header.byte1 = cold.coldType;
            data->header.byte2 = cold.coldListId;
            data->header.int1 = cold.seconds;
            data->header.byte3 = cold.colorFlag;
            data->short1 = c;
            data->int2 = a;
            // Tells the next loadTrainState to restart a cooldown label that is already running;
            // without it the label would go on counting from the earlier value.
            restartCoolDown_ = true;
            sendAction1028();
            TipsActionLayer::ShowTips(head.message, 0.5f, 13, wp::kWhite, "w_2004");
            break;
        }
        case kReplyGuide:
            // The end flag was set when the train button was pressed during the guide. It is
            // cleared first, so a second guide reply does not close the window again.
            if (g && g->getCurIsEnd()) {
                g->setCurIsEnd(false);
                if (auto* window = dynamic_cast<TabModelLayer*>(getParent())) window->closeModalLayer(true, true);
            }
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------ layout

void TrainLayer::loadTrainLayer() {
    TrainData* data = TrainData::instance();
    const int entries = static_cast<int>(data->trains.size());
    // The strip doubles as the mark that the fixed frame has been built; later state replies skip
    // this block and change only the contents.
    if (!strip_) {
        const float w = Director::instance()->getWinSize().width;
        strip_ = SingleScrollLayer::create();
        if (!strip_) return;
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(kStripRect);
        addChild(strip_, 1);
        wp::addBox(this, "1009", Size(340, 195), {.at = Point(175, 107)});
        wp::addBox(this, "1007", Size(330, 120), {.at = Point(175, 75), .z = 1});
        wp::addBox(this, "7031", Size(8, 120), {.at = Point(120, 75), .z = 2});
        wp::addBox(this, "7031", Size(8, 120), {.at = Point(230, 75), .z = 2});
        wp::addBox(this, "27001", Size(330, 60), {.at = Point(175, 170), .z = 1});
        // The parts get their sizes here, before anything is drawn in them, because loadTrainModel
        // and loadPart5 lay out their contents from these sizes.
        models_->setPosition(Point(10, 15));
        models_->setContentSize(Size(330, 120));
        status_->setPosition(Point(10, 140));
        status_->setContentSize(Size(330, 60));
        boost_->setPosition(Point(345, 10));
        // A window 480 wide leaves 135 for the column; one narrower than 345 gives 0 and not a
        // negative width.
        boost_->setContentSize(Size(std::max(0.0f, w - 345), kPartHeight));
    }
    // The selection follows the hero, not the position: if the drawn general moved from index 2 to
    // 0 in the new list, selected_ becomes 0.
    if (drawnGeneral_ != 0)
        for (int i = 0; i < entries; ++i)
            if (data->trains[static_cast<size_t>(i)].generalId == drawnGeneral_) selected_ = i;
    // The list may have become shorter than the old index. With an empty list this gives 0, for
    // which entryAt still returns null.
    if (selected_ >= entries) selected_ = 0;
    // Unused slots show as empty cells: two heroes and four slots make four cells.
    cells_ = std::max(entries, static_cast<int>(data->slots));
    strip_->setSelectIndex(selected_);
    strip_->loadSingleScroll(cells_, kSingleChooseMarker, false);
    if (entries == 0) {
        status_->removeAllChildren();
        models_->removeAllChildren();
        boost_->removeAllChildren();
        // The ticked button was a child of models_ and has just been removed, so the pointer must
        // not outlive it.
        ticked_ = nullptr;
    }
}

void TrainLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    if (!cell) return;
    cell->setContentSize(kCellSize);
    const TrainInfo* entry = entryAt(index);
    // A cell past the last hero keeps its size but gets no head, which is how an empty slot looks.
    if (!entry) return;
    Sprite* head = hero_strip::addHead(cell, entry->headImage, entry->generalId, entry->name);
    if (!head) return;
    const Size s = head->getContentSize();
    // The badges sit inside the icon's top corners, clear of the neighbours.
    if (Sprite* badge = wp::addPicture(cell, "2000", {.at = Point(-s.width / 2, s.height / 2), .anchor = Point(0, 1), .z = 1}))
        wp::addLabel(badge, strFormat("%d", entry->level), "Arial", 12, wp::kWhite,
                     {.at = Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)});
    // A second badge, in the right corner, marks a hero whose training still has time left.
    if (entry->remaining > 0)
        if (Sprite* badge = wp::addPicture(cell, "2000", {.at = Point(s.width / 2, s.height / 2), .anchor = Point(1, 1), .z = 1}))
            wp::addLabel(badge, CCLocalizedString("LIAN_STR"), "Arial", 12, wp::kWhite,
                         {.at = Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)});
}

void TrainLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (!strip) return;
    const int index = strip->getSelectIndex();
    if (!entryAt(index)) return;
    // The old hero's countdown must be hidden before selected_ changes, as its tag is built from
    // that index. It is hidden and not removed, so it is still there when the hero is picked
    // again.
    if (Node* old = getChildByTag(kTagTimerBase + selected_)) old->setVisible(false);
    selected_ = index;
    chosen_ = -1;
    loadTrainState();
}

// ------------------------------------------------------------------ the state

void TrainLayer::loadTrainState() {
    // Redraws everything about the selected hero. The three parts are emptied and refilled, while
    // the countdowns are kept across redraws and only placed anew.
    const TrainInfo* entry = entryAt(selected_);
    if (!entry) return;
    TrainData* data = TrainData::instance();
    status_->removeAllChildren();
    models_->removeAllChildren();
    boost_->removeAllChildren();
    ticked_ = nullptr;
    drawnGeneral_ = entry->generalId;

    CCLabelExtShadow* timeLabel = statusText(status_, CCLocalizedString("TRAINTIME"), Point(5, 10));
    const float timeWidth = timeLabel ? timeLabel->getContentSize().width : 0;
    // Each hero has a countdown of its own, with the base tag plus the list index, so the hero at
    // index 2 has kTagTimerBase + 2.
    const int timerTag = kTagTimerBase + selected_;
    auto* timer = dynamic_cast<CCTimerLabel*>(getChildByTag(timerTag));
    // Three cases: a label whose time is up goes, one still running is shown again without a
    // restart, and a missing one is made only if time remains. Restarting on each redraw would set
    // the clock back to the stored seconds.
    if (timer && entry->remaining <= 0) {
        timer->removeFromParent();
        timer = nullptr;
    } else if (timer) {
        timer->setVisible(true);
    } else if (entry->remaining > 0 && (timer = CCTimerLabel::initTimerLabel(timerTag))) {
        timer->setDelegate(this);
        timer->setIsStroke(true);
        timer->setFontName("Arial");
        timer->setStrokeColor(kStatusStroke);
        timer->setTextColor(kStatusText);
        timer->setAnchorPoint(Point(0, 0));
        timer->setTag(timerTag);
        addChild(timer, 11);
        timer->startTimer(entry->remaining);
    }
    if (timer) {
        // A stroked countdown is centred on its position: its left and bottom edges go there.
        const CCLabelExtShadow* text = timer->getShadowLabel();
        const Size ts = text ? text->getContentSize() : Size();
        timer->setPosition(status_->getPosition() + Point(5 + timeWidth + ts.width / 2, 10 + ts.height / 2));
    }
    // Kept for the model buttons, which loadTrainModel locks and markCallBack ignores while a
    // training runs.
    training_ = entry->remaining > 0;

    std::string model = CCLocalizedString("NONE");
    if (training_) {
        model = entry->modelName;
        // The entry's own model name comes first; the model table fills in when that name is
        // empty.
        if (model.empty()) model = RmsTrainModelData::instance()->getRmsTrainModelInfoById(entry->modelId).text1;
    }
    statusText(status_, strFormat("%s%s", CCLocalizedString("CURRENT_MODEL"), model.c_str()), Point(120, 10));
    statusText(status_, strFormatChecked(CCLocalizedString("TRAINPOT"), data->getTrainIngCount(),
                                         static_cast<int>(data->slots)),
               Point(5, 40));
    CCLabelExtShadow* expLabel = statusText(status_, CCLocalizedString("EXP_VALUE"), Point(120, 40));
    const float barX = 120 + (expLabel ? expLabel->getContentSize().width : 0);
    if (Sprite* bar = wp::addPicture(status_, "3221", {.at = Point(barX, 40), .anchor = Point(0, 0), .tag = kTagBar})) {
        const Size bs = bar->getContentSize();
        if (Sprite* fill = wp::addPicture(bar, "3222", {.at = Point(0, bs.height / 2), .anchor = Point(0, 0.5f),
                                                         .tag = kTagFill})) {
            // The full width is measured once, from the picture before it is cut, and serves as
            // the base for every later cut.
            if (fillWidth_ <= 0) fillWidth_ = fill->getContentSize().width;
            Rect r = fill->getTextureRect();
            // Only the texture rectangle is narrowed, so the fill is cropped at its right end and
            // not squeezed.
            r.size.width = fillOf(fillWidth_, entry->int3, entry->int4);
            fill->setTextureRect(r);
        }
        wp::addLabel(bar, strFormat("%d/%d", entry->int3, entry->int4), "Arial", 10, wp::kWhite,
                     {.at = Point(bs.width / 2, bs.height / 2), .z = 1, .tag = kTagExpText});
    }

    auto* cool = dynamic_cast<CCTimerLabel*>(getChildByTag(kTagCoolDown));
    const ColdInfo coldState = [&] {
        ColdInfo c;
        c.coldType = data->header.byte1;
        c.coldListId = data->header.byte2;
        c.seconds = data->header.int1;
        c.colorFlag = data->header.byte3;
        return c;
    }();
    // A new label starts from the stored header. An existing one is left to run through ordinary
    // redraws and restarts only after a boost reply has set the flag.
    if (!cool && coldState.seconds > 0 && (cool = CCTimerLabel::initTimerLabel(kTagCoolDown))) {
        cool->setDelegate(this);
        cool->setTag(kTagCoolDown);
        addChild(cool, 11);
        cool->startTimer(coldState, true);
    } else if (cool && restartCoolDown_) {
        restartCoolDown_ = false;
        cool->startTimer(coldState, true);
    }
    loadTrainModel(*entry);
    // Comes after the cooldown label has been made, because loadPart5 finds that label by tag and
    // places it.
    loadPart5(*entry);
}

// Rebuilds the grid of model buttons in three steps: copy the rows to show and find which are
// open, lay them out, then set the states once the choice is settled. The copy in shown_ is what a
// button's tag refers to later.
void TrainLayer::loadTrainModel(const TrainInfo& entry) {
    chosen_ = -1;
    shown_.clear();
    const std::deque<RmsTrainModelInfo>& table = RmsTrainModelData::instance()->modes;
    const int vip = MainCityData::instance()->vipLevel;
    const Size part = models_->getContentSize();
    for (size_t i = 0; i < table.size() && shown_.size() < kMaxModels; ++i) shown_.push_back(table[i]);
    std::vector<bool> open(shown_.size());
    for (size_t i = 0; i < shown_.size(); ++i) {
        const RmsTrainModelInfo& m = shown_[i];
        // A model is open from its own VIP level on: with byte3 at 3, level 3 opens it and level 2
        // does not.
        open[i] = vip >= m.byte3;
        // The first open model that matches the hero's becomes the choice; a match that is not
        // open leaves chosen_ at -1.
        if (open[i] && m.modeId == entry.modelId && chosen_ < 0) chosen_ = static_cast<int>(i);
    }
    for (size_t i = 0; i < shown_.size(); ++i) {
        const RmsTrainModelInfo& m = shown_[i];
        const int index = static_cast<int>(i);
        // Three columns, with indices from 3 on in the lower row. In the part of 330 by 120, index
        // 4 falls in the middle column at x 115 and y 40.
        const float y = index < 3 ? part.height - 25 : part.height - 80;
        const float x = part.width / 3 * static_cast<float>(index % 3) + 5;
        CCButton* button = wp::greyWhenDisabled(
            wp::tagged(wp::textButton(this, sel(&TrainLayer::markCallBack), "", "6031", "6032"), index),
            "6031");
        if (!button) continue;
        const Size bs = button->getContentSize();
        button->setPosition(Point(x + bs.width / 2, y));
        models_->addChild(button);
        wp::addShadowLabel(models_, m.text1, "Arial", 12, wp::kWhite, kModelStroke,
                           {.at = Point(x + bs.width, y), .anchor = Point(0, 0.5f)});
        // An open model shows its price, in flowers or gold by byte2, and its text; a closed one
        // names the VIP level it needs.
        std::string line;
        if (open[i])
            line = strFormat("%s%s,%s", getValueMaxUnit(m.int1, 1).c_str(),
                             CCLocalizedString(m.byte2 == kFlowers ? "FLOWER_PRICE" : "GOID_PRICE"),
                             m.text2.c_str());
        else
            line = strFormatChecked(CCLocalizedString("TRAIN_OPEN_HINT"), static_cast<int>(m.byte3));
        wp::addShadowLabel(models_, line, "Arial", 12, kGreen, kModelStroke,
                           {.at = Point(x, y - bs.height), .anchor = Point(0, 0.5f)});
    }
    // A hero who is not training and has no matching model is offered the player's last pick if it
    // is open here. The size test stands before open is indexed, since the table may hold fewer
    // rows than before.
    if (!training_ && chosen_ < 0 && lastChosen_ < static_cast<int>(shown_.size()) && open[static_cast<size_t>(lastChosen_)])
        chosen_ = lastChosen_;
    // A pass of its own, because chosen_ may have been set only after the buttons were made.
    // During training all but the chosen button are disabled; otherwise only closed models are.
    for (size_t i = 0; i < shown_.size(); ++i) {
        CCButton* button = modelButton(static_cast<int>(i));
        if (!button) continue;
        const int index = static_cast<int>(i);
        if (training_) button->setState(index == chosen_ ? CCButton::kStatePressed : CCButton::kStateDisabled);
        else if (!open[i]) button->setState(CCButton::kStateDisabled);
        else if (index == chosen_) button->setState(CCButton::kStatePressed);
        if (index == chosen_) ticked_ = button;
    }
}

// Makes the buttons act as a single choice: the earlier one is released and the new one held down.
// Pressing the ticked button again keeps it ticked.
void TrainLayer::markCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    if (!button || training_) return;
    const int index = button->getTag();
    if (index < 0 || index >= static_cast<int>(shown_.size())) return;
    if (ticked_ && ticked_ != button) ticked_->setState(CCButton::kStateNormal);
    button->setState(CCButton::kStatePressed);
    ticked_ = button;
    // chosen_ is reset with every hero, while lastChosen_ survives and carries the pick over to
    // the next one.
    chosen_ = lastChosen_ = index;
}

// Fills the right-hand column from the top down: two titles with their counts, the cooldown, the
// boost button and the train button under it.
void TrainLayer::loadPart5(const TrainInfo& entry) {
    TrainData* data = TrainData::instance();
    const float w = boost_->getContentSize().width;
    boostText(boost_, strFormat("%s%d", CCLocalizedString("OBTAIN_TUFEI"), data->int4), kPartHeight,
              kBoostTitle, 30508, w);
    boostText(boost_, strFormatChecked(CCLocalizedString("OBTAIN_TUFEI_STR"), data->int2, data->int3), 175,
              wp::kBlack, 30506, w);
    boostText(boost_, CCLocalizedString("TUFEILING"), 155, kBoostTitle, wp::kNoTag, w);
    boostText(boost_, strFormatChecked(CCLocalizedString("LING_TUFEI_STR"), static_cast<int>(data->short1)), 135,
              wp::kBlack, 30507, w);
    if (auto* cool = dynamic_cast<CCTimerLabel*>(getChildByTag(kTagCoolDown))) {
        // Its rich-text label stands on the node's origin by its lower left corner.
        const Node* text = cool->getRichLabel();
        const float half = text ? text->getContentSize().width / 2 : 0;
        // The left corner is moved back by half the text: in a column 135 wide, a text 60 wide
        // starts at 37.5 and so sits in the middle.
        cool->setPosition(boost_->getPosition() + Point(w / 2 - half, 95));
    }
    // The same flag decides the caption here and the action in boostCallBack, so the two tests
    // must stay alike.
    const bool blocked = data->header.byte3 == 1;
    CCButton* boost = blocked ? wp::captionButton(this, sel(&TrainLayer::boostCallBack), "CLEAN_COLDTIME")
                              : wp::captionButton(this, sel(&TrainLayer::boostCallBack), "FASTFORWORD", "20301",
                                                  "20302", "20303");
    if (boost) {
        boost->setTag(kTagBoostButton);
        boost->setPosition(Point(w / 2, 95 - boost->getContentSize().height / 2));
        boost_->addChild(boost);
    }
    // The upper edge of the train button, 40 under the boost button: with a boost button 30 high
    // it is 95 - 30 - 40 = 25, and without one 55.
    const float below = 95 - (boost ? boost->getContentSize().height : 0) - 40;
    CCButton* train = wp::captionButton(this, sel(&TrainLayer::trainCallBack),
                                        entry.remaining > 0 ? "ENDTRAIN" : "TRAINTITLE");
    if (!train) return;
    train->setTag(kTagTrainButton);
    train->setPosition(Point(w / 2, below - train->getContentSize().height / 2));
    boost_->addChild(train);
    // The second half of the guide step that HeroModel::pointAtTab began at the tab button. The
    // pending id is cleared here, so later redraws do not point at the button again.
    if (MainCityData::instance()->pendingGuideId == kGuideTraining && entry.remaining <= 0) {
        NewbieGuideLayer* g = NewbieGuideLayer::instance();
        g->setFaceToLeft(false);
        g->setHandFlipY(false);
        g->setNoveiceGuideId(kGuideTraining);
        g->setGuideIndex(boost_->getPosition() + train->getPosition(), train->getContentSize());
        MainCityData::instance()->pendingGuideId = -1;
    }
}

void TrainLayer::boostCallBack(Object*) {
    const TrainInfo* entry = entryAt(selected_);
    if (!entry || gate_.waiting()) return;
    // While the flag is set a press goes to the cooldown label's own speed-up and no boost is
    // requested.
    if (TrainData::instance()->header.byte3 == 1) {
        if (auto* cool = dynamic_cast<CCTimerLabel*>(getChildByTag(kTagCoolDown))) cool->addspeedEvnet(nullptr);
        return;
    }
    request(kReplyBoost, entry->generalId, 0, 0);
}

void TrainLayer::trainCallBack(Object*) {
    const TrainInfo* entry = entryAt(selected_);
    if (!entry || gate_.waiting()) return;
    if (entry->remaining > 0) {
        // An alert left from an earlier press is let go first, so alert_ holds one reference at a
        // time; the retain below is matched by the release in dropAlert.
        dropAlert();
        alert_ = CCAlertLayer::create();
        if (!alert_) return;
        alert_->retain();
        alert_->setDelegate(this);
        alert_->setTag(kTagEndAlert);
        alert_->loadAlertLayer(strFormatChecked(CCLocalizedString("CLEAR_TIME_OVER_XUNLIAN"), TrainData::instance()->int1),
                               "BUTTON_SURE", "BUTTON_BACK", nullptr, false);
        return;
    }
    // With no model chosen nothing is sent. The bounds test keeps chosen_ inside the rows now
    // shown.
    if (chosen_ >= 0 && chosen_ < static_cast<int>(shown_.size()))
        request(kReplyTrain, entry->generalId, kStartTraining, shown_[static_cast<size_t>(chosen_)].modeId);
    if (NewbieGuideLayer* g = guide(); g && !g->getGuideIsEnd()) {
        // Marks the step as done; the replies in cmdHandle look at this flag to go on with the
        // tutorial and then close the window.
        g->setCurIsEnd(true);
        g->removeCurGuide();
    }
}

// Answers from an alert other than the current one are ignored. The entry is looked up now, as the
// list may have changed while the question stood open; the model id is 0 because the training is
// being ended.
void TrainLayer::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != alert_) return;
    dropAlert();
    if (const TrainInfo* entry = entryAt(selected_)) request(kReplyTrain, entry->generalId, kEndTraining, 0);
}

void TrainLayer::dropAlert() {
    if (!alert_) return;
    CCAlertLayer* alert = alert_;
    // The member is cleared before the release, so a second call finds null and cannot release the
    // alert twice.
    alert_ = nullptr;
    alert->setDelegate(nullptr);
    alert->release();
}

// ------------------------------------------------------------------ countdowns

void TrainLayer::timerEnd(CCTimerLabel* label) { onCountdownOver(label); }

void TrainLayer::addSpeed(CCTimerLabel* label) { onCountdownOver(label); }

// A countdown that ran out and one that was sped up end the same way: the stored time goes to 0,
// the label is removed and the selected hero is drawn again.
void TrainLayer::onCountdownOver(CCTimerLabel* label) {
    if (!label) return;
    TrainData* data = TrainData::instance();
    // The cooldown tag is tested first; other tags are turned back into a list index by taking off
    // the base, and one outside the list changes no entry.
    if (label->getTag() == kTagCoolDown) {
        data->header.int1 = 0;
        data->header.byte3 = 0;
    } else if (TrainInfo* entry = entryAt(label->getTag() - kTagTimerBase)) {
        // Must be zeroed before the redraw, or loadTrainState would find time remaining and start
        // a new countdown.
        entry->remaining = 0;
    }
    // The label removes itself after this call; the state is drawn without it.
    if (label->getParent() == this) label->removeFromParent();
    if (entryAt(selected_)) loadTrainState();
}

// ------------------------------------------------------------------ the tab

namespace {

// Tab 1 of the hero window: the training state, asked for each time it shows.
class TrainTab : public TrainLayer, public TabShownDelegate {
public:
    ENGINE_CREATE_FUNC(TrainTab)
    void tabShown(TabModelLayer*, int) override { sendAction1028(); }
};

}  // namespace

// The arguments are not needed: the tab asks for its data when it is shown and reaches its window
// through getParent.
Node* makeTrainTab(TabModelLayer*, int) { return TrainTab::create(); }
