/*
 * Shows the levy state and turns taps into collection requests. onEnter registers for replies and
 * asks for the state with 1505; at the first answer loadCollectLayer builds the nodes, and at
 * later ones it just refreshes their texts from CollectData. A tap goes through sendAction1506,
 * which uses collecting_ to let one request run at a time. Its own answer fills CollectItemData,
 * shows the gains with showMoveItem and asks for 1505 again. Before the first 1505 answer the
 * points, buttons and labels do not exist yet.
 */
#include "game/GameUI/CollectLayer/CollectLayer.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/CollectData.h"
#include "game/data/CollectItemData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kNameColour{255, 244, 1};
constexpr ccColor4B kNameShadow{94, 28, 28, 255};
constexpr int kFirstPointTag = 1207;  // the first point's touch area
constexpr int kFirstPointModuleOffset = 1111;  // tag - this = the point's module

}  // namespace

CollectLayer::~CollectLayer() {
    // Gives back the references build() took on the labels of the open points.
    for (LabelTTF*& l : labels_) safeRelease(l);
}

bool CollectLayer::init() {
    if (!initWithBg("")) return false;
    loadButton(kModule, true, true);
    tabTitles_.push_back("COLLECT");
    const float w = getWindowSize().width;
    addBox(this, "1010", Size(w - 2, 280), {Point(w / 2, 142)});
    return true;
}

void CollectLayer::onEnter() {
    TabModelLayer::onEnter();
    IntoDealNetCommand();
    sendAction1505();
}

void CollectLayer::onExit() {
    LeaveNetCommand();
    // The guide may outlive this window and would keep a dangling delegate. It is cleared just
    // when it is this window, so that another window's guide goes on.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing(); guide && guide->getDelegate() == this)
        guide->setDelegate(nullptr);
    TabModelLayer::onExit();
}

bool CollectLayer::checkIsHidden(short moduleId) {
    for (const HiddenScreenInfo& s : HiddenScreenData::instance()->screens)
        if (s.moduleId == moduleId) return true;
    return false;
}

void CollectLayer::sendAction1505() {
    // The named object lives until the request has been handed over; an unnamed one would be
    // destroyed before that call.
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->ActionRequest(1505);
}

void CollectLayer::sendAction1506(short moduleId) {
    const ReplyGate::Asking asking(gate_);
    // One collection at a time: further taps are dropped until the own answer in cmdHandle or a
    // failure in notifyResponseState clears collecting_.
    if (collecting_) return;
    collecting_ = true;
    GameAction::Instance()->Action1506(moduleId);
}

LabelTTF* CollectLayer::getPointLabel(int k) const {
    return k >= 1 && k <= kPoints ? labels_[k - 1] : nullptr;
}

void CollectLayer::build() {
    built_ = true;
    bool anyCollectable = false;
    for (int k = 1; k <= kPoints; ++k) {
        const std::string file = FIT_STR(strFormat("340%d", k).c_str(), "png");
        const bool hidden = checkIsHidden(static_cast<short>(kModule + k));
        Sprite* picture = hidden ? BYGraySprite::create(file.c_str()) : getCCSprite(file.c_str(), nullptr);
        // A point without a picture gets no label, name or touch area and does not count as
        // collectable for the big button.
        if (!picture) continue;
        const Size ps = picture->getContentSize();
        // Centres stand one picture width plus 20 apart, from 90 on: a picture 120 wide gives 90,
        // 230 and 370.
        const float x = static_cast<float>(static_cast<int>((ps.width + 20) * static_cast<float>(k - 1) + 90));
        picture->setPosition(x, 170);
        addChild(picture, 1, kTagPictureBase + k);
        if (LayerColor* band = LayerColor::create({0, 0, 0, 160}, ps.width - 3, 20)) {
            band->setPosition(0, 0);
            picture->addChild(band, 1);
            LabelTTF* text = addLabel(band, CCLocalizedString("CLICK_COLLECT"), "Arial", 12, kWhite,
                                      {Point((ps.width - 3) / 2, 10), {0.5f, 0.5f}, 1});
            // A hidden point keeps the fixed caption: its entry stays null, so loadCollectLayer
            // passes it over. Its touch area is still made, and a tap then shows the module's
            // message.
            if (!hidden && text) {
                text->retain();
                labels_[k - 1] = text;
            }
        }
        if (!hidden) anyCollectable = true;
        if (CCButton* area = touchArea(this, sel(&CollectLayer::clickHeadCard), ps)) {
            area->setPosition(x, 170);
            addChild(area, 2, kTagPointBase + k);
        }
        if (CCLabelExtShadow* name =
                CCLabelExtShadow::create(CCLocalizedString(strFormat("COLLECT_NAME_%d", k).c_str()), "STLiti", 16)) {
            name->setTextColor(kNameColour);
            name->setShadowColor(kNameShadow);
            name->setPosition(x, 268);
            addChild(name, 2);
        }
    }
    bonus_ = addLabel(this, "", "Arial", 12, kWhite, {Point(30, 15), {0, 0}, 2, kTagBonus});
    addPicture(this, "9101", {Point(310, 302), {0, 0.5f}, 2});
    premium_ = addShadowLabel(this, "", "Arial", 14, kWhite, kBlack, {Point(340, 302), {-0.5f, 0}, 2, kTagPremium});
    bigCollect_ = captionButton(this, sel(&CollectLayer::collectButtonBack), "BIG_COLLECT", "20301", "20302", "20303");
    if (bigCollect_) {
        const float h = bigCollect_->getContentSize().height;
        bigCollect_->setPosition(400, h / 2 + 15);
        addChild(bigCollect_, 2, kTagBigCollect);
        bigCollect_->setDisable(!anyCollectable);
        cost_ = addLabel(this, "", "Arial", 12, kWhite, {Point(400, h + 17), {0.5f, 0}, 2, kTagCost});
    }
}

void CollectLayer::loadCollectLayer() {
    if (!built_) build();
    const CollectData* d = CollectData::instance();
    // The label of a point pairs with the entry of the same index.
    for (size_t i = 0; i < static_cast<size_t>(kPoints) && i < d->collects.size(); ++i) {
        if (!labels_[i]) continue;
        const CollectInfo& c = d->collects[i];
        // With no coin price the free tries are shown as left and total: short3 1 and short4 3
        // give 2 and 3.
        labels_[i]->setString(c.short2 > 0
                                  ? strFormatChecked(CCLocalizedString("CLICK_COLLECT_WITH_ZEV_COIN"), c.short2, c.short2)
                                  : strFormatChecked(CCLocalizedString("CLICK_COLLECT_FREE"), c.short4 - c.short3, c.short4));
    }
    // The ratio is cut to a whole number: short1 250 at level 20 gives 12.
    const int level = MainCityData::instance()->level;
    // No ratio at level 0 or below.
    const int ratio = level > 0 ? d->short1 / level : 0;
    if (bonus_)
        bonus_->setString(strFormatChecked(CCLocalizedString("COLLECT_BONUS"), level, d->short1, "%", ratio, "%"));
    if (premium_) premium_->setString(strFormat("%d", d->int1));
    if (cost_) cost_->setString(strFormatChecked(CCLocalizedString("COST_ZEV_COIN_WITH_VALUE"), d->short2));

    // Runs after each 1505 answer, so the guide would start again with a refresh if
    // touchNewbieGuide did not reset pendingGuideId.
    if (MainCityData::instance()->pendingGuideId == kGuide) NewbieGuideLayer::instance()->startTouchAnywhere(kGuide, this);
}

void CollectLayer::touchNewbieGuide() {
    MainCityData::instance()->pendingGuideId = -1;
}

void CollectLayer::clickHeadCard(Object* sender) {
    auto* area = dynamic_cast<Node*>(sender);
    const std::vector<CollectInfo>& points = CollectData::instance()->collects;
    // Tags 1207 to 1209 give the index 0 to 2 here, and less 1111 the modules 96 to 98 for the
    // request.
    const int i = area ? area->getTag() - kFirstPointTag : -1;
    // A point the state does not list does nothing.
    if (i < 0 || i >= static_cast<int>(points.size())) return;
    const short moduleId = points[static_cast<size_t>(i)].short1;
    if (checkIsHidden(moduleId)) {
        const RmsScreenModelInfo* m =
            RmsScreenModelData::instance()->getRmsScreenModelInfoById(static_cast<uint8_t>(moduleId));
        toast(m ? m->text2 : std::string());
        return;
    }
    sendAction1506(static_cast<short>(area->getTag() - kFirstPointModuleOffset));
}

void CollectLayer::collectButtonBack(Object*) {
    sendAction1506(kModule);
}

void CollectLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    RetainGuard<CollectLayer> keep(this);
    if (msg->cmd == 1505) {
        // A 1505 that the gate lets through redraws the window even when it is not the answer to
        // its own question.
        loadCollectLayer();
        return;
    }
    // Only its own levy's answer.
    if (msg->cmd != 1506 || heard != ReplyGate::kOwnAnswer) return;
    // Cleared before the result is looked at, so that a refused collection can be tried again.
    collecting_ = false;
    const ReplyResult result = readResult(msg);  // its message is not shown
    CollectItemData* items = CollectItemData::forceInstance();
    // The fields are read in the order of the reply, after the result; another order would shift
    // the values that follow.
    records::readList(*msg, items->items, [](ByteArray& b, CollectItemInfo& item) {
        item.int1 = b.read_int();
        item.int2 = b.read_int();
        item.short1 = b.read_short();
    });
    if (!result.ok()) return;
    showMoveItem();
    sendAction1505();
}

void CollectLayer::notifyResponseState(ByteArray* msg) {
    if (gate_.failed(msg)) collecting_ = false;
}

void CollectLayer::showMoveItem() {
    const Size win = Director::instance()->getWinSize();
    const std::vector<CollectItemInfo>& items = CollectItemData::instance()->items;
    for (size_t i = 0; i < items.size(); ++i) {
        const CollectItemInfo& info = items[i];
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(info.int1);
        if (!item) continue;
        Sprite* icon = getShopCCSprite(item->icon.c_str(), 0, true, item->quality);
        if (!icon) continue;
        const Size is = icon->getContentSize();
        // Rows are 50 apart from y 50 on: 50, 100, 150. A skipped item still uses up its row.
        const float x = win.width / 2 - is.width / 2, y = 50.0f * static_cast<float>(i) + 50;
        icon->setAnchorPoint(Point(0, 0));
        icon->setPosition(x, y);
        addChild(icon, kZItems);
        riseAndFade(icon, win.height / 2, true);
        // Above 1, two things stand beside the icon: the count, its top level with the icon's top,
        // and at the icon's foot a smaller picture for the factor; 2 gives w_9002.
        const bool multiplied = info.short1 > 1;
        if (LabelAtlas* count = getLabelAtlas(strFormat(":%d", info.int2).c_str(), 2)) {
            const float lh = count->getContentSize().height;
            count->setAnchorPoint(Point(0, 0));
            count->setPosition(x + is.width + 5, y + is.height - (multiplied ? lh : lh / 2));
            addChild(count, kZItems);
            riseAndFade(count, win.height / 2, false);
        }
        if (multiplied)
            if (Sprite* times = addPicture(this, strFormat("w_90%02d", info.short1).c_str(),
                                           {Point(x + is.width + 5, y), {0, 0}, kZItems})) {
                times->setScale(0.6f);
                riseAndFade(times, win.height / 2, false);
            }
    }
}
