/*
 * Shows the reward of one boss, named by its guid, and lets the player claim it. Entering the
 * layer asks for the data with 3513; after the answer loadLeft() fills the ranking and the points
 * bar from the shared BossRewardData, and loadRight() rebuilds the reward side from it. The claim
 * button sends 3512, and claimResult() reads that answer straight from the reply to show the items
 * flying up. Both requests go through gate_, and cmdHandle() drops a reply the gate does not
 * accept.
 */
#include "game/GameUI/BossModel/BossRewardLayer.h"

#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/BossWindowFrame.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BossRewardData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kItemBytes = 10;  // id, count and an empty skip count

// Fades a node out over 0.8 s after 0.8 s.
void fadeLater(Node* node) {
    // Delay and fade add up to 1.6 s, the time after which claimResult() removes the row, so a
    // node is fully faded just as it goes.
    if (node) node->runAction(Sequence::create(DelayTime::create(0.8f), FadeOut::create(0.8f)));
}

}  // namespace

BossRewardLayer* BossRewardLayer::create(const std::string& guid) {
    auto* layer = new BossRewardLayer();
    if (!layer->initWithGuid(guid)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BossRewardLayer::initWithGuid(const std::string& guid) {
    if (!Layer::init()) return false;
    guid_ = guid;
    window_ = boss_window::openWindow(this, this);
    initLeft();
    initRight();
    return true;
}

void BossRewardLayer::initLeft() { hurtList_ = boss_window::addHurtList(this); }

void BossRewardLayer::initRight() {
    addBox(this, "1009", Size(256, 270), {Point(220, 6), {0, 0}});
    const Point bar(320, 290);
    addBox(this, "1921", Size(barWidth_, 20), {bar, {0, 0}, 1001});
    // The clip starts with no width, so the bar looks empty until loadLeft() sets the width from
    // the points.
    clip_ = CCClipLayer::CCClipLayerWithFrame(Rect(bar.x, bar.y, 0, 20));
    if (clip_) {
        clip_->setContentSize(Size(0, 20));
        clip_->setPosition(bar);
        addBox(clip_, "1922", Size(barWidth_, 20), {Point(barWidth_ / 2, 10)});
        addChild(clip_, 1002);
    }
    addPicture(this, "9106", {Point(bar.x, bar.y + 10), {1, 0.5f}, 1003});
    points_ = addLabel(this, "", "Arial", 10, kWhite, {Point(bar.x + barWidth_ / 2, bar.y + 10), {0.5f, 0.5f}, 1004});
    addPicture(this, "8201", {Point(340, 230), {0.5f, 0.5f}, 1});
    addPicture(this, "w_6001", {Point(340, 230), {0.5f, 0.5f}, 2});
    // The reward side has a node of its own, so loadRight() can clear it without touching the bar
    // and its label.
    right_ = Node::create();
    right_->setContentSize(Size(220, 250));
    right_->setAnchorPoint(Point(0, 0));
    right_->setPosition(240, 4);
    addChild(right_, 3);
}

void BossRewardLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    const std::string guid = guid_;
    gate_.send([&] { GameAction::Instance()->Action3513(guid.c_str()); });
}

void BossRewardLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void BossRewardLayer::btnCallBack(Object*) {
    const std::string guid = guid_;
    gate_.send([&] { GameAction::Instance()->Action3512(guid.c_str()); });
}

void BossRewardLayer::tabModalLayerWillClose() {
    GameAction::Instance()->Action3510();
}

void BossRewardLayer::cmdHandle(ByteArray* reply) {
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard) return;
    // A 3513 answer redraws the layer whoever asked, as the data is shared; a 3512 answer counts
    // only when this layer's own request caused it.
    if (reply->cmd == 3513) {
        loadLeft();
        loadRight();
    } else if (reply->cmd == 3512 && heard == ReplyGate::kOwnAnswer) {
        claimResult(reply);
    }
}

void BossRewardLayer::loadLeft() {
    const BossRewardData* data = BossRewardData::instance();
    if (points_) points_->setString(strFormat("%d/%d", data->int1, data->int2).c_str());
    if (clip_) clip_->setContentSize(Size(barFill(data->int1, data->int2, kBarSpan, kBarBase), 20));
    if (!hurtList_) return;
    const Size cellSize = hurtList_->getSizeOfCell();
    for (size_t i = 0; i < data->hurts.size(); ++i) {
        // Rows already in the list stay as they are, so a repeated 3513 adds only the missing
        // ones: with 5 rows and 7 entries, indexes 5 and 6 are added.
        if (hurtList_->getCellAtIndex(static_cast<unsigned>(i))) continue;
        const BossHurtInfo& h = data->hurts[i];
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(cellSize);
        addBox(cell, "3006", cellSize, {Point(cellSize.width / 2, cellSize.height / 2)});
        if (Sprite* head = getHeadCCSprite(h.name.c_str(), 0, true, 4, 0)) {
            head->setPosition(30, cellSize.height / 2 + 2);
            cell->addChild(head, 1);
        }
        addLabel(cell, strFormat("%d", h.int1), "Arial", 14, kWhite, {Point(50, 8), {1, 0}, 2});
        addLabel(cell, h.text1, "Arial", 12, kWhite, {Point(60, 40), {0, 0}, 2});
        addLabel(cell, strFormatChecked(CCLocalizedString("HURT_WITH_VALUE"), h.damage), "Arial", 12, kWhite,
                 {Point(60, 16), {0, 0}, 2});
        hurtList_->addCell(cell);
    }
    hurtList_->redrawList();
}

void BossRewardLayer::loadRight() {
    if (!right_) return;
    right_->removeAllChildren();
    // The old button went with the children above; a kept pointer would let claimResult() touch a
    // destroyed one.
    claim_ = nullptr;
    const BossRewardData* data = BossRewardData::instance();
    LabelTTF* caption = addLabel(right_, CCLocalizedString("BOSS_POINT_DESC"), "Arial", 12, kWhite, {Point(20, 126), {0, 0}});
    const float x = 20 + (caption ? caption->getContentSize().width : 0);
    // The five lines stand on y 126 and grow upwards, while the count text below hangs down from
    // 124, so their heights cannot make them overlap.
    LabelTTF* lines = addLabel(right_,
                               strFormat("%s\n%s\n%s\n%s\n%s", data->text1.c_str(), data->text2.c_str(),
                                         data->text3.c_str(), data->text4.c_str(), data->text5.c_str()),
                               "Arial", 12, kWhite, {Point(x, 126), {0, 0}});
    (void)lines;
    addLabel(right_, strFormatChecked(CCLocalizedString("BOSS_POINT_DESC_COUNT"), data->text6), "Arial", 12, kWhite,
             {Point(x, 124), {0, 1}});
    int k = 0;
    for (const BossRewardInfo& reward : data->rewards) {
        // Rewards stand 60 apart, at 50, 110, 170 and so on. A reward without a known item loses
        // its picture but keeps its place and name.
        const float at = 50 + 60.0f * static_cast<float>(k++);
        if (const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(reward.count))
            addPicture(right_, item->icon.c_str(), {Point(at, 80)});
        addLabel(right_, reward.name, "Arial", 12, kWhite, {Point(at, 48)});
    }
    if (data->rewards.empty()) return;
    claim_ = captionButton(this, sel(&BossRewardLayer::btnCallBack), "ACTIVITY_REWARDS_GET", "20301", "20302", "20303");
    if (claim_) {
        claim_->setPosition(160, 22);
        right_->addChild(claim_, 1);
    }
}

void BossRewardLayer::claimResult(ByteArray* reply) {
    ReplyReader r(reply);
    const int code = r.u8();
    // Noted before the items are read, so a reply that breaks off later in the item list still
    // disables the button when its code is 0.
    const bool cutAtResult = r.cut();
    struct Item {
        int32_t id, count;
    };
    std::vector<Item> items;
    const int n = r.i16();
    for (int i = 0; i < n && !r.cut() && reply->length() >= kItemBytes; ++i) {
        // Braces evaluate from left to right, so the id is read before the count; constructor
        // arguments in parentheses would not promise that order.
        Item item{r.i32(), r.i32()};
        // An item ends with a length and that many bytes, which must be passed over for the next
        // item to start in the right place.
        r.skip(r.i16());
        if (!r.cut()) items.push_back(item);
    }
    const Size win = Director::instance()->getWinSize();
    Node* row = Node::create();
    float x = 0;
    for (const Item& item : items) {
        const RmsMarketItemInfo* info = RmsMarketItemData::instance()->getRmsMarketItemInfo(item.id);
        if (!info) continue;
        Sprite* image = addPicture(row, info->icon.c_str(), {Point(x, 0), {0, 0}});
        if (!image) continue;
        const Size s = image->getContentSize();
        fadeLater(image);
        // x runs along the row: with a picture 40 wide and a plate 60 wide it goes from 0 to 42
        // and then to 106, where the next item starts.
        x += s.width + 2;
        fadeLater(addLabel(row, strFormat("X%d", item.count), "Arial", 14, kBrown, {Point(x, s.height / 2 - 4), {0, 1}}));
        Sprite* plate = addPicture(row, "8002", {Point(x, s.height / 2 + 4), {0, 0}});
        const Size p = plate ? plate->getContentSize() : Size();
        LabelTTF* name =
            addLabel(row, info->name, "Arial", 14, kBrown, {Point(x + p.width / 2, s.height / 2 + 4 + p.height / 2)});
        if (plate) shrinkToWidth(name, p.width - 4);
        fadeLater(name);
        x += p.width + 4;
    }
    // The width is known only now; with it the centre anchor puts the row in the middle of the
    // screen. Without items the row is empty and still removes itself.
    row->setContentSize(Size(x, 50));
    row->setAnchorPoint(Point(0.5f, 0.5f));
    row->setPosition(win.width / 2, win.height / 2);
    addChild(row, 2000, kTagFlyingRow);
    row->runAction(Sequence::create(DelayTime::create(0.8f), MoveBy::create(0.8f, Point(0, 100)), RemoveSelf::create()));
    // A refused claim, or a reply too short to hold the code, leaves the button as it is.
    if (code == 0 && !cutAtResult && claim_) claim_->setDisable(true);
}
