/*
 * Builds the activities tab, a list of cells on the left and a detail area on the right, from the
 * contents of ActivitiesData. Entering sends request 1020; its reply refills the cells and shows
 * activity 0, and touching a cell shows that cell's activity. Showing one moves the single marker
 * sprite into its cell, sets the texts, lays out the scroll content and stores the activity's kind
 * in the go-to button. The button's callback reads that kind back, closes the surrounding hub and
 * opens the matching module.
 */
#include "game/GameUI/ActivitiesModel/ActivitiesLayer.h"

#include <algorithm>
#include <tuple>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/ScrollView.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ActivitiesData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr float kViewWidth = 270, kViewHeight = 110;
constexpr float kVisibleRows = 5;

// Kind 4 to 9 -> module.
constexpr uint8_t kGoTo[] = {1, 54, 23, 25, 55, 4};

// Four "8301" sprites, two of them mirrored, framing twice the picture's
// width and 6 more than its height.
Node* banner() {
    SpriteBatchNode* batch = SpriteBatchNode::create(FIT_STR("8301", "png"), 4);
    if (!batch) return nullptr;
    // The probe is only measured, never added. Without it the size stays 0, and init then skips
    // the scaling that would divide by the width.
    Sprite* probe = getCCSprite(FIT_STR("8301", "png").c_str(), nullptr);
    const Size s = probe ? probe->getContentSize() : Size();
    batch->setContentSize(Size(s.width * 2, s.height + 6));
    for (int i = 0; i < 4; ++i) {
        Sprite* piece = Sprite::createWithTexture(batch->getTexture());
        if (!piece) continue;
        // Pieces 0 and 1 are the upper left and right, 2 and 3 the lower ones, each mirrored to
        // match its side.
        const bool right = i % 2 == 1, lower = i >= 2;
        piece->setFlipX(right);
        piece->setFlipY(lower);
        // For a picture of 100 x 40 the centres are at x 50 and 150, the upper pair at y 26 and
        // the lower at y 20, inside a box of 200 x 46. The two rows therefore overlap except for 6
        // units.
        piece->setPosition(s.width * (right ? 1.5f : 0.5f), s.height / 2 + (lower ? 0 : 6));
        batch->addChild(piece);
    }
    return batch;
}

}  // namespace

ActivitiesLayer* ActivitiesLayer::create() {
    return createWithInit(new ActivitiesLayer(), [](ActivitiesLayer* l) { return l->init(); });
}

ActivitiesLayer::~ActivitiesLayer() {
    safeRelease(marker_);
}

int ActivitiesLayer::moduleOfKind(int kind) {
    // Keeps the index inside the table, so the table and the two kind limits must change together.
    // Kind 6 reads entry 2, module 23.
    if (kind < kFirstGoToKind || kind > kLastGoToKind) return 0;
    return kGoTo[kind - kFirstGoToKind];
}

bool ActivitiesLayer::init() {
    if (!Layer::init()) return false;
    list_ = CCMyListView::create(nullptr, Size(130, 260), kVisibleRows, nullptr);
    if (list_) {
        list_->setDisplayBox(Rect(10, 10, 120, 245));
        list_->setTargetOftableCellTouchedTarget(this);
        list_->setSelectorOftableCellTouchedTarget(sel(&ActivitiesLayer::cellTouched));
        list_->setPosition(0, 0);
        addChild(list_, 1, kTagList);
    }
    addBox(this, "1010", Size(330, 267), {Point(140, 5), {0, 0}});
    addBox(this, "1009", Size(290, 120), {Point(305, 80), {0.5f, 0}, 1});
    // Scaled to a width of 160; the width test avoids a division by zero.
    if (Sprite* plate = addPicture(this, "8201", {Point(305, 222), {0.5f, 0.5f}, 1}))
        if (plate->getContentSize().width > 0) plate->setScale(160 / plate->getContentSize().width);
    if (ScrollView* view = ScrollView::create(Size(kViewWidth, kViewHeight), Node::create())) {
        view->setDirection(1);
        view->setPosition(170, 86);
        addChild(view, 2, kTagScroll);
    }
    if (Sprite* corner = addPicture(this, "9901", {Point(), {0, 1}, 1000})) {
        // Mirroring around the left anchor makes the picture reach leftwards from its position, so
        // its own width is added to bring its left edge to x 130.
        corner->setScaleX(-1);
        corner->setPosition(corner->getContentSize().width + 130, 270);
    }
    addPicture(this, "9901", {Point(480, 274), {1, 1}, 1000});
    if (Node* top = banner()) {
        if (top->getContentSize().width > 0) top->setScale(350 / top->getContentSize().width);
        top->setAnchorPoint(Point(0, 1));
        top->setPosition(130, 282);
        addChild(top, 1001);
    }
    goTo_ = captionButton(this, sel(&ActivitiesLayer::goToCallBack), "GOTO_TITLE");
    if (goTo_) {
        const Size s = goTo_->getContentSize();
        goTo_->setPosition(getContentSize().width - s.width / 2 - 30, s.height / 2 + 16);
        // Stays hidden until showActivity meets a kind that has a module to open.
        goTo_->setVisible(false);
        addChild(goTo_, 3, kTagGoTo);
    }
    addLabel(this, CCLocalizedString("ACTIVITY_REWARD"), "Arial", 12, kBrown, {Point(170, 64), {0, 0.5f}, 2, kTagRewardCaption});
    addLabel(this, "", "Arial", 12, kBlack, {Point(230, 64), {0, 0.5f}, 2, kTagReward}, 175);
    marker_ = getCCSprite(FIT_STR("20342", "png").c_str(), nullptr);
    // The layer's own reference keeps the marker alive while it has no parent: showActivity
    // detaches it before each move, and loadActivities empties the cell it sits in. The destructor
    // gives the reference back.
    if (marker_) marker_->retain();
    return true;
}

void ActivitiesLayer::onEnter() {
    // The guard is opened first and lasts until the request has been made. The IntoDealNetCommand
    // below is paired with LeaveNetCommand in onExit.
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    GameAction::Instance()->Action1020();
}

void ActivitiesLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ActivitiesLayer::cmdHandle(ByteArray* msg) {
    // The gate is asked first, so it hears messages of other commands too.
    if (!gate_.hear(msg) || msg->cmd != 1020) return;
    loadActivities();
}

void ActivitiesLayer::loadActivities() {
    if (!list_) return;
    const ActivitiesData* data = ActivitiesData::instance();
    // As many cells as the count says, but never more than were read.
    const int n = std::clamp<int>(data->count, 0, static_cast<int>(data->activities.size()));
    const Size cellSize = list_->getSizeOfCell();
    // Cells already in the list are emptied and refilled, new ones are made only for missing
    // indexes, and surplus ones are removed after the loop.
    for (int i = 0; i < n; ++i) {
        CCListViewCell* cell = list_->getCellAtIndex(static_cast<unsigned>(i));
        if (!cell) {
            cell = new CCMyListViewCell();
            cell->init();
            list_->addCell(cell);
        }
        cell->removeAllChildren();
        cell->setContentSize(cellSize);
        const Point centre(cellSize.width / 2, cellSize.height / 2);
        addPicture(cell, "20341", {centre});
        addLabel(cell, data->activities[static_cast<size_t>(i)].text2, "STLiti", 14, kWhite,
                 {centre, {0.5f, 0.5f}, 100, kTagCellTitle}, cellSize.width - 24, gl::TextHAlign::Center);
    }
    while (static_cast<int>(list_->getCellCount()) > n) list_->removeCellAtIndex(-1);
    list_->redrawList();
    // The cells were emptied above, so this also puts the marker back into the list. With no
    // activity the detail side is left alone.
    if (n > 0) showActivity(0);
}

void ActivitiesLayer::cellTouched(Object* sender) {
    if (auto* cell = dynamic_cast<CCListViewCell*>(sender)) showActivity(static_cast<int>(cell->getIdx()));
}

void ActivitiesLayer::showActivity(int index) {
    const ActivitiesData* data = ActivitiesData::instance();
    // The limit is the number of activities actually read, not the count the server gave.
    if (!list_ || index < 0 || index >= static_cast<int>(data->activities.size())) return;
    const ActivityInfo& a = data->activities[static_cast<size_t>(index)];
    shown_ = index;
    if (CCListViewCell* cell = list_->getCellAtIndex(static_cast<unsigned>(index)); cell && marker_) {
        // A node can have only one parent, so the marker leaves its old cell before it joins the
        // new one.
        marker_->removeFromParent();
        marker_->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
        cell->addChild(marker_, 50);
    }

    auto* title = dynamic_cast<CCLabelExtShadow*>(getChildByTag(kTagTitle));
    // The title label is made on the first call and found by its tag afterwards.
    if (!title) title = addShadowLabel(this, "", "Arial", 15, kWhite, {94, 28, 28}, {Point(305, 228), {0.5f, 0.5f}, 3, kTagTitle});
    if (title && !a.text2.empty()) title->setString(a.text2.c_str());

    if (auto* view = dynamic_cast<ScrollView*>(getChildByTag(kTagScroll))) {
        Node* content = view->getContainer();
        content->removeAllChildren();
        // Puts a caption at x 0 and its text right behind it, wrapped to the width left over: a
        // caption 60 wide leaves 210 for the text. Returns the taller height of the two; the y
        // positions have to wait until both blocks are measured.
        auto captionAndText = [&](const char* key, const std::string& text) {
            LabelTTF* caption = addLabel(content, CCLocalizedString(key), "Arial", 12, kBrown, {Point(), {0, 1}});
            const float cw = caption ? caption->getContentSize().width : 0;
            LabelTTF* body = addLabel(content, text, "Arial", 12, kBlack, {Point(cw, 0), {0, 1}}, kViewWidth - cw);
            const float h = std::max(caption ? caption->getContentSize().height : 0,
                                     body ? body->getContentSize().height : 0);
            return std::make_tuple(caption, body, h);
        };
        auto [timeCaption, time, timeHeight] =
            captionAndText("ACTIVITY_TIME", strFormat("%s -- %s", a.text5.c_str(), a.text6.c_str()));
        auto [descCaption, desc, descHeight] = captionAndText("ACTIVITY_DESC", a.text4);
        // Content shorter than the view is centred in it. Heights of 15 and 45 use 70 of 110, so
        // top is 90: the description starts at 65 and ends at 20, with 20 free above and below.
        // Longer content makes the container grow and starts at its very top.
        const float used = timeHeight + 10 + descHeight;
        const float height = std::max(used, kViewHeight);
        const float top = height - (height - used) / 2;
        for (Node* n : {static_cast<Node*>(timeCaption), static_cast<Node*>(time)})
            if (n) n->setPositionY(top);
        for (Node* n : {static_cast<Node*>(descCaption), static_cast<Node*>(desc)})
            if (n) n->setPositionY(top - timeHeight - 10);
        view->setContentSize(Size(kViewWidth, height));
        // Scrolls to the top of the content: a height of 200 in the view of 110 gives an offset of
        // -90, and short content gives 0.
        view->setContentOffset(Point(0, kViewHeight - height), false);
    }

    if (auto* reward = dynamic_cast<LabelTTF*>(getChildByTag(kTagReward))) reward->setString(a.text3);
    // An activity without a reward hides the caption too, so it does not stand alone.
    if (Node* caption = getChildByTag(kTagRewardCaption)) caption->setVisible(!a.text3.empty());
    if (goTo_) {
        goTo_->setVisible(a.byte1 >= kFirstGoToKind && a.byte1 <= kLastGoToKind);
        goTo_->setButtonTagVal(a.byte1);  // the kind; its node tag stays clear of the layer's own
    }
}

void ActivitiesLayer::goToCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    // The module is worked out before the hub closes, as the button may go away with it. A sender
    // that is no button, or a kind outside the range, ends here with the hub still open.
    const int module = button ? moduleOfKind(button->getButtonTagVal()) : 0;
    if (module == 0) return;
    // Closing the hub may drop the last other reference to this layer while its method is still
    // running.
    RetainGuard<ActivitiesLayer> keep(this);
    // Closes only the nearest enclosing hub; when there is none, the module is opened all the
    // same.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* hub = dynamic_cast<TabModelLayer*>(n)) {
            hub->closeModalLayer(true, true);
            break;
        }
    MainCityScene::openModelByModelId(static_cast<unsigned>(module));
}

// The activities hub's tab.
engine::Node* makeActivitiesListTab(TabModelLayer*, int) {
    return ActivitiesLayer::create();
}
