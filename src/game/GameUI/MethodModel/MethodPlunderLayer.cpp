/*
 * Shows the players who hold one fragment and lets the user start a fight against one of them or
 * buy stamina. Entering the layer or pressing refresh sends 1706, and its reply rebuilds the grid
 * from SkillPlunderData; a plunder button sends 1708, whose accepted reply closes this window and
 * passes on to the synthesis layer, which plays the fight. Buying takes two 1774 round trips with
 * a confirm box between them. All requests go through one gate, and cmdHandle drops the replies
 * that the gate does not accept.
 */
#include "game/GameUI/MethodModel/MethodPlunderLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MethodModel/MethodSynLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/SkillPlunderData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

MethodPlunderLayer* MethodPlunderLayer::create(int shopId) {
    auto* layer = new MethodPlunderLayer();
    // Set before init, which already puts the layer into its window; onEnter sends this id with
    // the 1706 request.
    layer->shopId_ = shopId;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MethodPlunderLayer::~MethodPlunderLayer() {
    // The box may outlive this layer, so its delegate is cleared before the reference goes;
    // otherwise its buttons would call a destroyed object.
    if (confirm_) {
        confirm_->setDelegate(nullptr);
        confirm_->release();
    }
    if (alertDelegate_) alertDelegate_->release();
}

void MethodPlunderLayer::setAlertDelegate(MethodSynLayer* layer) {
    // Retaining the new layer before releasing the old one keeps it alive when the same layer is
    // passed twice. The destructor gives the reference back.
    if (layer) layer->retain();
    if (alertDelegate_) alertDelegate_->release();
    alertDelegate_ = layer;
}

bool MethodPlunderLayer::init() {
    if (!Layer::init()) return false;
    // The window takes its reference over when it opens.
    window_ = new TabModelLayer();
    window_->init();
    window_->loadButton(0, true, true);
    window_->tabTitles().push_back("PLUNDER");
    window_->setTabIndex(0, Point(0, 0), 0, false);
    window_->setDelegate(this);
    window_->addChild(this, 1);
    const Size size = window_->getWindowSize();
    const float W = size.width, H = size.height;
    if (CCButton* back = captionButton(this, sel(&MethodPlunderLayer::backCallBack), "BUTTON_BACK", "20351", "20352")) {
        const Size b = back->getContentSize();
        back->setPosition(b.width / 2 + 4, H - b.height / 2 - 2);
        addChild(back, TabModelLayer::kZButton);
    }
    if (CCButton* refresh = captionButton(this, sel(&MethodPlunderLayer::btnBackRefresh), "REFRESH_ARMIES")) {
        refresh->setPosition(W / 2, 22);
        addChild(refresh, 2);
    }
    if (Sprite* box = addPicture(this, "1352", {Point(370, 300), {0.5f, 0.5f}, 2})) {
        const Size bs = box->getContentSize();
        addPicture(box, "9106", {Point(0, bs.height / 2), {0.5f, 0.5f}, 1});
        stamina_ = addLabel(box, "", "Arial", 10, kWhite, {Point(bs.width / 2, bs.height / 2), {0.5f, 0.5f}, 2});
        // The touch area covers the whole stamina box, so a press anywhere on it asks for the
        // price.
        if (CCButton* buy = touchArea(this, sel(&MethodPlunderLayer::buyBtnCallBack), bs)) {
            buy->setPosition(bs.width / 2, bs.height / 2);
            box->addChild(buy, 3);
        }
    }
    showStamina();
    return true;
}

void MethodPlunderLayer::onEnter() {
    Layer::onEnter();
    // The layer starts listening before it asks, so the reply to this first request finds a
    // handler.
    IntoDealNetCommand();
    const int shop = shopId_;
    gate_.send([shop] { GameAction::Instance()->Action1706(shop); });
}

void MethodPlunderLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void MethodPlunderLayer::showStamina() {
    const MainCityData* city = MainCityData::instance();
    if (stamina_) stamina_->setString(strFormat("%d/%d", city->challengePoints, city->challengePointsMax));
}

void MethodPlunderLayer::load() {
    const SkillPlunderData* d = SkillPlunderData::instance();
    MainCityData* city = MainCityData::instance();
    // The reply's stamina goes into MainCityData first, because showStamina reads it from there
    // and not from SkillPlunderData.
    city->challengePoints = d->int1;
    city->challengePointsMax = d->int2;
    showStamina();
    // The grid is built anew for each 1706 reply. If creation fails, grid_ is left null, so the
    // next load does not touch the removed one.
    if (grid_) grid_->removeFromParent();
    grid_ = GridScrollLayer::create();
    if (!grid_) return;
    const float W = window_ ? window_->getWindowSize().width : 480;
    grid_->setMustParameters(Rect(0, 0, W - 8, 238), 1, kCells, kCells, kScrollTypeHorizontal, false);
    grid_->setDelegate(this);
    grid_->setChooseType(kChooseTypeNone);
    grid_->setIsOnlyShow(true);
    grid_->setIsHasFrame(false);
    grid_->setNeedArrow(false);
    grid_->setNeedPage(false);
    grid_->setDisStartY(0);
    grid_->setVerticalDisH(0);
    // Four cells share the width left after a margin of 4 on each side: with W = 480 that is 472 /
    // 4 = 118, the same width gridScrollLoad falls back to when a cell has no size yet.
    grid_->setGridSize(Size((W - 8) / kCells, 236));
    grid_->setPosition(4, 40);
    addChild(grid_, 1);
    grid_->initGridScroll(false);
}

void MethodPlunderLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    const auto& targets = SkillPlunderData::instance()->targets;
    if (!cell || index < 0 || index >= static_cast<int>(targets.size())) return;
    const PlunderUserInfo& t = targets[static_cast<size_t>(index)];
    const Size cs = cell->getContentSize().width > 0 ? cell->getContentSize() : Size(118, 236);
    const float w = cs.width;
    addBox(cell, "1015", cs, {Point(w / 2, cs.height / 2)});
    if (NineSliceSprite* plate = addBox(cell, "1009", Size(106, 18), {Point(w / 2, 222), {0.5f, 0.5f}, 1}))
        addLabel(plate, t.name, "Arial", 14, kBlack, {Point(53, 9)});
    addLabel(cell, strFormatChecked(CCLocalizedString("LEVEL_WITH_VALUE"), t.int1), "Arial", 10, kBlack,
             {Point(w / 2, 206), {0.5f, 0.5f}, 1});
    addBox(cell, "3004", Size(72, 164), {Point(w / 2, 118), {0.5f, 0.5f}, 1});
    float y = 172;
    int shown = 0;
    // At most three heads, one below the other at y = 172, 118 and 64. An id without hero data is
    // skipped before y moves, while a known hero whose picture cannot be made still uses up its
    // place.
    for (int32_t id : t.itemIds) {
        if (shown >= 3) break;
        const GenarlInfo* g = RMSAction7013::instance()->getRmsGenarlInfoById(id);
        if (!g) continue;  // no gap for an unknown hero
        if (Sprite* head = getHeadCCSprite(g->headImage.c_str(), id, false, 0, 0)) {
            head->setPosition(w / 2, y);
            cell->addChild(head, 2);
        }
        y -= 54;
        ++shown;
    }
    if (CCButton* b = captionButton(this, sel(&MethodPlunderLayer::btnBackPlunder), "PLUNDER", "20321", "20322")) {
        // The tag carries the target's index, which btnBackPlunder uses to find the player in the
        // same list.
        b->setButtonTagVal(index);
        b->setPosition(w / 2, 20);
        cell->addChild(b, 3);
    }
    if (t.byte1 != 0) addPicture(cell, "511102", {Point(w, cs.height - 2), {1, 1}, 4});
}

void MethodPlunderLayer::btnBackRefresh(Object*) {
    const int shop = shopId_;
    gate_.send([shop] { GameAction::Instance()->Action1706(shop); });
}

void MethodPlunderLayer::btnBackPlunder(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const auto& targets = SkillPlunderData::instance()->targets;
    const int i = b ? b->getButtonTagVal() : -1;
    // The tag is checked against the list as it is now, since a reply may have changed it. The
    // waiting test comes before userId_ is written, so the id still belongs to the fight that was
    // already requested when its reply arrives.
    if (i < 0 || i >= static_cast<int>(targets.size()) || gate_.waiting()) return;
    userId_ = targets[static_cast<size_t>(i)].userId;
    const int shop = shopId_, user = userId_;
    gate_.send([shop, user] { GameAction::Instance()->Action1708(shop, user); });
}

void MethodPlunderLayer::buyBtnCallBack(Object*) {
    // Marks the next 1774 reply as the price question. The purchase itself, sent by pressSure with
    // 4, leaves the flag false, and that is how cmdHandle tells the two replies apart.
    buyPending_ = true;
    gate_.send([] { GameAction::Instance()->Action1774(3); });
}

void MethodPlunderLayer::pressSure(CCAlertLayer* alert) {
    confirmClosed(alert);
    gate_.send([] { GameAction::Instance()->Action1774(4); });
}

void MethodPlunderLayer::confirmClosed(CCAlertLayer* alert) {
    // Only the box held now is let go; null or an older box is ignored, so a second call for the
    // same closing does no harm.
    if (alert && alert == confirm_) {
        confirm_->setDelegate(nullptr);
        confirm_->release();
        confirm_ = nullptr;
    }
}

void MethodPlunderLayer::backCallBack(Object*) {
    // Closing the window can drop the last reference to this layer, and members are still read
    // afterwards.
    RetainGuard<MethodPlunderLayer> keep(this);
    if (window_) {
        // Without its delegate the window does not report the closing to tabModalLayerCloseBack,
        // which would close the manual window as well.
        window_->setDelegate(nullptr);
        window_->closeModalLayer(true, true);
    }
    if (alertDelegate_) {
        alertDelegate_->setPlunderOpen(false);
        alertDelegate_->setVisible(true);
    }
}

void MethodPlunderLayer::tabModalLayerCloseBack() {
    // The pointer is cleared before it is used, so a repeated call cannot close the manual window
    // twice. The synthesis layer is not made visible here, unlike in backCallBack, because its
    // window goes too.
    TabModelLayer* manuals = windowToClose_;
    windowToClose_ = nullptr;
    if (alertDelegate_) alertDelegate_->setPlunderOpen(false);
    if (manuals) manuals->closeModalLayer(true, true);
}

void MethodPlunderLayer::cmdHandle(ByteArray* msg) {
    if (!msg || !gate_.hear(msg)) return;
    if (msg->cmd == 1706) {
        load();
    } else if (msg->cmd == 1708) {
        RetainGuard<MethodPlunderLayer> keep(this);
        MethodSynLayer* synthesis = alertDelegate_;
        if (!synthesis) return;
        // Closing this window may release the synthesis layer's other holders, so it is held until
        // the fight has been handed over.
        RetainGuard<MethodSynLayer> keepSynthesis(synthesis);
        // A refusal leaves this window open; a fight closes it first.
        const char* start = msg->rd_ptr();
        ReplyReader peek(msg);
        const ReplyResult head = peek.result();
        // Reading the result moved the message's read position; this moves it back by the same
        // number of bytes, because playPlunderFight parses the reply from its start.
        msg->rd_ptr(-static_cast<int>(msg->rd_ptr() - start));
        if (head.ok()) backCallBack(nullptr);
        synthesis->playPlunderFight(msg, true, shopId_, userId_);
    } else if (msg->cmd == 1774) {
        ReplyReader r(msg);
        const ReplyResult head = r.result();
        if (!head.ok()) {
            buyPending_ = false;
            toast(head.message);
            return;
        }
        if (buyPending_) {
            // The price question: confirm before buying.
            buyPending_ = false;
            if (head.message.empty()) return;
            if (confirm_) confirm_->closeAlertLayer();
            // Works whether or not closing the box has already called back: in that case confirm_
            // is null and the call does nothing.
            confirmClosed(confirm_);
            if (CCAlertLayer* box = CCAlertLayer::create()) {
                box->setDelegate(this);
                box->loadAlertLayer(head.message, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, true);
                // Our own reference, given back by confirmClosed or the destructor.
                box->retain();
                confirm_ = box;
            }
            return;
        }
        // The purchase applies its stamina whatever its message says.
        const int32_t stamina = r.i32();
        // A reply that ends too early must not overwrite the stored stamina, so this test comes
        // before the value is used.
        if (r.cut()) {
            toast(CCLocalizedString(kIncompleteKey));
            return;
        }
        MainCityData::instance()->challengePoints = stamina;
        showStamina();
        if (!head.message.empty()) toast(head.message);
    }
}
