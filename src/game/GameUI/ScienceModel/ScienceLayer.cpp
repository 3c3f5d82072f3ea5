/*
 * Shows the player's technologies and upgrades the selected one. Entering the layer sends 1015;
 * its reply makes loadLeft fill the grid from GotScienceData, and loadRight then shows the
 * selected entry. The button sends 1016, and a successful answer lowers the displayed points, asks
 * for the list again and plays the animation. The selection is an index into the shared list, so
 * it is checked through entry() at each use. gate_ pairs the requests with their replies.
 */
#include "game/GameUI/ScienceModel/ScienceLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "engine/base/Array.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/core/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/GotScienceData.h"
#include "game/data/MainCityData.h"
#include "game/data/ScienceData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr const char* kSlot = "20101";
constexpr const char* kFirstFrame = "491000101";
constexpr float kFrameTime = 0.1f;
const Point kUpgradeAt(300, 230);
constexpr ccColor3B kNameColour{222, 222, 100};

Size winSize() { return Director::instance()->getWinSize(); }
}  // namespace

ScienceLayer* ScienceLayer::create() {
    return createWithInit(new ScienceLayer(), [](ScienceLayer* l) { return l->init(); });
}

ScienceLayer::~ScienceLayer() {
    // Also called here, so the layer is no longer registered for replies if it goes without an
    // onExit.
    LeaveNetCommand();
    // Matches the retain in RunUpgradeLevel, which is separate from the parent's own hold on the
    // sprite.
    if (upgrade_) upgrade_->release();
}

bool ScienceLayer::init() {
    if (!Layer::init()) return false;
    initLeft();
    initRight();
    // Read once; afterwards the number changes through this layer's own upgrades and is not read
    // again.
    points_ = MainCityData::instance()->resource;
    return true;
}

void ScienceLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    // Sent on every entry, so the list is renewed whenever the tab comes back on stage.
    gate_.send([] { GameAction::Instance()->Action1015(); });
}

void ScienceLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ScienceLayer::initLeft() {
    const float w = winSize().width / 2 - 20;
    wp::addBox(this, "1009", Size(w, 240), {Point(20, 10), {0, 0}});
    initGridLayer();
    wp::addBox(this, "27001", Size(w, 24), {Point(20, 246), {0, 0}});
    if (Sprite* icon = wp::addPicture(this, "9110", {Point(50, 258)}))
        if (icon->getContentSize().height > 0) icon->setScale(20 / icon->getContentSize().height);
    // Left empty until the first list reply, when loadLeft writes the number.
    wp::addLabel(this, "", "Arial", 15, wp::kWhite, {Point(70, 258), {0, 0.5f}, 1, kTagPoints});
}

void ScienceLayer::initGridLayer() {
    if (grid_) return;
    grid_ = GridScrollLayer::create();
    grid_->setMustParameters(Rect(0, 0, winSize().width / 2 - 20, 240), 3, 3, 0, kScrollTypeHorizontal, false);
    grid_->setDisStartY(8);
    grid_->setHorizntalDisW(15);
    grid_->setVerticalDisH(15);
    grid_->setNeedArrow(false);
    grid_->setDelegate(this);
    // Nothing can be chosen while the grid has no data; loadLeft switches to the moving choice.
    grid_->setChooseType(kChooseTypeNone);
    grid_->setIsOnlyShow(true);
    grid_->setPosition(20, 10);
    grid_->setPageTextColor(wp::kBlack);
    addChild(grid_, 1);
}

void ScienceLayer::initRight() {
    const Size win = winSize();
    panel_ = Node::create();
    panel_->setContentSize(Size(win.width / 2, win.height * 6 / 7));
    panel_->setPosition(win.width / 2, 0);
    addChild(panel_, 1);
    wp::addBox(panel_, "1009", Size(220, 260), {Point(win.width / 4, 10), {0.5f, 0}});
    wp::addPicture(panel_, kSlot, {Point(60, 225), {0.5f, 0.5f}, 1, kTagSlot});
    button_ = wp::captionButton(this, sel(&ScienceLayer::btnCallBack), "UPGRADE");
    if (button_) {
        // The position is relative to the panel, which starts at the middle of the window, not to
        // this layer.
        button_->setPosition(170, 35);
        panel_->addChild(button_, 2);
    }
    // The three labels are children of the layer rather than of the panel, because setText looks
    // for the tag among the layer's own children.
    wp::addLabel(this, "", "Arial", 14, wp::kBlack, {Point(win.width / 2 + 100, 230), {0, 0}, 2, kTagName});
    wp::addLabel(this, "", "Arial", 14, wp::kBlack, {Point(win.width / 2 + 100, 210), {0, 0}, 2, kTagLevel});
    wp::addLabel(this, "", "Arial", 14, wp::kBlack, {Point(360, 130), {0.5f, 0.5f}, 2, kTagDetails}, 180);
}

void ScienceLayer::setText(int tag, const std::string& text) {
    // A missing tag, or a child that is no label, leaves everything unchanged.
    if (auto* label = dynamic_cast<LabelTTF*>(getChildByTag(tag))) label->setString(text);
}

int ScienceLayer::listCount() const { return static_cast<int>(GotScienceData::instance()->sciences.size()); }

// Null for an index outside the list. The pointer leads into the shared list, so it is for
// immediate use and should not be kept across a reply.
const GotScienceInfo* ScienceLayer::entry(int index) const {
    const auto& list = GotScienceData::instance()->sciences;
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

// Passes a failed request on to the gate, which also decides whether the button may send again.
void ScienceLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void ScienceLayer::cmdHandle(ByteArray* msg) {
    if (!msg || (msg->cmd != kReplyList && msg->cmd != kReplyUpgrade)) return;
    // The gate hears the reply before the visibility test, so a request is still settled when the
    // tab is hidden.
    if (gate_.hear(msg) == ReplyGate::kNotHeard || !ReplyGate::isShown(this)) return;
    if (msg->cmd == kReplyList) {
        // The message itself is not read here: the list comes from GotScienceData.
        loadLeft();
        return;
    }
    const ReplyResult result = readResult(msg);
    if (result.ok()) {
        if (sentCost_ < points_) points_ -= sentCost_;
        setText(kTagPoints, strFormat("%d", points_));
        // Fetches the new levels and costs; its reply refreshes the grid and the details on the
        // right.
        gate_.send([] { GameAction::Instance()->Action1015(); });
        // An empty size plays the pictures unscaled.
        RunUpgradeLevel(kUpgradeAt, Size());
    }
    // The server's message is shown for success and failure alike.
    TipsActionLayer::ShowTips(result.message, 0.5f, 13, wp::kWhite, FIT_STR("w_2004", "png").c_str());
}

void ScienceLayer::loadLeft() {
    const int n = listCount();
    if (!built_ || grid_->getAllCount() != n) {
        // First list, or one of another length: the grid anew.
        if (built_) grid_->removeGridScroll(true);
        // Keeps the selection inside the new list: index 5 with 4 entries becomes 3, and an empty
        // list gives 0 because the upper bound never falls below 0.
        selected_ = std::clamp(selected_, 0, std::max(0, n - 1));
        grid_->setAllCount(n);
        grid_->setSelectIndex(selected_);
        grid_->setChooseType(kChooseTypeMoving);
        grid_->initGridScroll(false);
        built_ = true;
    } else {
        // With the same length the cells are just refilled, which leaves the grid itself in place.
        grid_->updateAllCells();
    }
    setText(kTagPoints, strFormat("%d", points_));
    // The selected entry may have changed even when the selection has not.
    loadRight(selected_);
}

void ScienceLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    Sprite* slot = picture(kSlot);
    // Without the slot picture the cell keeps the size it came with.
    const Size size = slot ? slot->getContentSize() : cell->getContentSize();
    cell->setContentSize(size);
    const GotScienceInfo* e = entry(index);
    if (!e) return;  // past the list: the empty slot
    const ScienceInfo* info = ScienceData::instance()->getScienceInfoByKjId(e->kjId);
    // A technology lacking static data still gets its level label and plate, but no picture or
    // name.
    if (info) wp::addPicture(cell, info->text2.c_str(), {Point(size.width / 2, size.height / 2), {0.5f, 0.5f}, 1});
    // The braces turn the small field into an int for the formatter, and allow no narrowing.
    wp::addLabel(cell, strFormatChecked(CCLocalizedString("SCIENCE_LEVEL"), int{e->byte1}), "Arial", 12, wp::kWhite,
                 {Point(size.width / 2, 10), {0.5f, 0.5f}, 2});
    if (Sprite* plate = wp::addPicture(cell, "8002", {Point(size.width / 2, 5), {0.5f, 1}, 3})) {
        const Size p = plate->getContentSize();
        // Stretches the plate to a third of the slot height: with a slot 90 high and a plate 15
        // high the factor is 2.
        if (p.height > 0) plate->setScaleY(size.height / 3 / p.height);
        if (info)
            shrinkToWidth(wp::addLabel(plate, info->text1, "Arial", 12, kNameColour, {Point(p.width / 2, p.height / 2)}),
                          p.width - 4);
    }
}

void ScienceLayer::gridScrollClick(GridScrollLayer* grid) { loadRight(grid->getSelectIndex()); }

void ScienceLayer::loadRight(int index) {
    const GotScienceInfo* e = entry(index);
    // An index past the list, such as a tap on an empty slot, leaves the selection and the details
    // as they were.
    if (!e) return;
    selected_ = index;
    const ScienceInfo* info = ScienceData::instance()->getScienceInfoByKjId(e->kjId);
    if (Node* slot = panel_->getChildByTag(kTagSlot)) {
        // The previous picture is a child of the slot and would stay under the new one.
        slot->removeAllChildren();
        const Size s = slot->getContentSize();
        if (info) wp::addPicture(slot, info->text2.c_str(), {Point(s.width / 2, s.height / 2)});
    }
    setText(kTagName, info ? info->text1 : "");
    setText(kTagLevel, strFormatChecked(CCLocalizedString("CURLEVEL"), int{e->byte1}));
    // The second value, int1, is the same number btnCallBack keeps as the cost of the upgrade.
    setText(kTagDetails, strFormatChecked(CCLocalizedString("TECHNOLOGY_DETAIL_TIPS1"), int{e->level}, e->int1,
                                          e->name));
}

void ScienceLayer::btnCallBack(Object*) {
    if (gate_.waiting()) return;  // one request at a time
    const GotScienceInfo* e = entry(selected_);
    if (!e) return;
    // Copied out, so the request does not depend on an entry that a new list may replace.
    const int16_t id = e->kjId;
    sentCost_ = e->int1;  // the selection may move before the answer
    gate_.send([id] { GameAction::Instance()->Action1016(id); });
}

void ScienceLayer::RunUpgradeLevel(const Point& at, const Size& size) {
    // Visibility doubles as the running flag: the sprite is shown for a run and hidden by
    // actionCallBack.
    if (upgrade_ && upgrade_->isVisible()) return;  // one runs already
    if (!upgrade_) {
        upgrade_ = picture(kFirstFrame);
        if (!upgrade_) return;
        // The extra reference keeps the pointer usable for later runs, whatever happens to the
        // child link.
        upgrade_->retain();
        addChild(upgrade_, 10);
    }
    Array* frames = Array::create();
    // Frame names run from "491000101" to "491000113". Pictures that can't be made are skipped, so
    // the run gets shorter; with all 13 it lasts 1.3 seconds.
    for (int k = 1; k <= kUpgradeFrames; ++k)
        if (Sprite* s = picture(strFormat("4910001%02d", k)))
            frames->addObject(SpriteFrame::create(s->getTexture(), s->getTextureRect()));
    if (frames->count() == 0) return;
    upgrade_->setPosition(at);
    const Size own = upgrade_->getContentSize();
    // Scales only when the wanted and the own size are both positive, which also rules out a
    // division by zero. For example, a width of 200 wanted from a picture 100 wide gives 2.
    if (size.width > 0 && size.height > 0 && own.width > 0 && own.height > 0)
    {
        upgrade_->setScaleX(size.width / own.width);
        upgrade_->setScaleY(size.height / own.height);
    }
    upgrade_->setVisible(true);
    // The callback is the last step of the sequence, so it hides the sprite once every frame has
    // been shown.
    upgrade_->runAction(Sequence::create(Animate::create(Animation::createWithFrames(frames, kFrameTime)),
                                         CallFunc::create(this, sel(&ScienceLayer::actionCallBack))));
}

void ScienceLayer::actionCallBack() {
    if (!upgrade_) return;
    upgrade_->setVisible(false);
    // Puts the first picture back, so the next run doesn't start by showing the last frame of this
    // one.
    if (Sprite* first = picture(kFirstFrame))
        upgrade_->setDisplayFrame(SpriteFrame::create(first->getTexture(), first->getTextureRect()));
}

// Tab factory: the window and the index are ignored, since the layer takes its data from shared
// singletons.
Node* makeScienceTab(TabModelLayer*, int) { return ScienceLayer::create(); }
