/*
 * Draws the goods held in ShopData and carries a purchase from button press to new balances.
 * sendAction5008 asks for a sort; cmdHandle rebuilds the grid on the 5008 answer, and the grid
 * calls back for its cells and for the selected goods' detail. BuyButtonBack sends 5001 and holds
 * buying_ until the answer or a failure clears it. A successful purchase updates the balances and
 * asks for the same sort again. Goods are looked up by grid index, so the index is checked against
 * the current list.
 */
#include "game/GameUI/ShopModel/ShopLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ShopModel/ShopGoodsView.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/ShopData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

// An index outside the list, or an id the catalogue lacks, leaves item null and nothing is drawn.
// Price and currency come from the catalogue, purchases left from the entry.
ShopGoodsView::Goods goodsAt(int i) {
    const std::vector<ShopGoodsInfo>& goods = ShopData::instance()->goods;
    ShopGoodsView::Goods g;
    if (i < 0 || i >= static_cast<int>(goods.size())) return g;
    const ShopGoodsInfo& entry = goods[static_cast<size_t>(i)];
    g.item = RmsMarketItemData::instance()->getRmsMarketItemInfo(entry.id);
    g.buyLeft = entry.buyLeft;
    if (g.item) {
        g.currency = g.item->currencyType == 1 ? "9102" : "9101";
        g.price = g.item->price;
    }
    return g;
}

}  // namespace

ShopLayer* ShopLayer::create() {
    return createWithInit(new ShopLayer(), [](ShopLayer* l) { return l->init(); });
}

bool ShopLayer::init() {
    if (!Layer::init()) return false;
    const ShopGoodsView::Frame f = ShopGoodsView::loadFrame(this, "9102", MainCityData::instance()->coins, this,
                                                            sel(&ShopLayer::BuyButtonBack));
    detail_ = f.detail;
    gold_ = f.balance;
    premium_ = f.premium;
    grid_ = ShopGoodsView::addGrid(this, this, Rect(30, 0, 210, 270), 3, 20, Point());
    return true;
}

void ShopLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ShopLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ShopLayer::sendAction5008(short sort) {
    const ReplyGate::Asking asking(gate_);
    // Only a change of sort goes back to the first cell, and it does so before the request, since
    // reloadGrid later keeps whatever selection it finds.
    if (sort != sort_) {
        sort_ = sort;
        if (grid_) grid_->setSelectIndex(0);
    }
    GameAction::Instance()->Action5008(sort_);
}

void ShopLayer::loadGridScroll() {
    if (detail_) detail_->removeAllChildren();
    ShopGoodsView::reloadGrid(grid_, static_cast<int>(ShopData::instance()->goods.size()));
}

void ShopLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    ShopGoodsView::loadCell(cell, goodsAt(index));
}

void ShopLayer::gridScrollClick(GridScrollLayer* grid) {
    if (grid) ShopGoodsView::loadDetail(detail_, goodsAt(grid->getSelectIndex()), false);
}

void ShopLayer::BuyButtonBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const std::vector<ShopGoodsInfo>& goods = ShopData::instance()->goods;
    const int i = grid_ ? grid_->getSelectIndex() : -1;
    // Nothing to buy without goods selected.
    if (buying_ || i < 0 || i >= static_cast<int>(goods.size())) return;
    buying_ = true;
    GameAction::Instance()->Action5001(goods[static_cast<size_t>(i)].id, 1);
}

void ShopLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    RetainGuard<ShopLayer> keep(this);
    if (msg->cmd == 5008) {
        loadGridScroll();
        return;
    }
    // Only its own purchase's answer.
    if (msg->cmd != 5001 || heard != ReplyGate::kOwnAnswer) return;
    // Freed before the result is checked, so a refused purchase can be tried again.
    buying_ = false;
    const ReplyResult result = readResult(msg);
    // Both balances follow the result, gold first; they are stored only on success.
    const int32_t gold = msg->read_int();
    const int32_t premium = msg->read_int();
    if (result.ok()) {
        MainCityData* city = MainCityData::instance();
        city->coins = gold;
        city->premium = premium;
        if (gold_) gold_->setString(strFormat("%d", gold));
        if (premium_) premium_->setString(strFormat("%d", premium));
        // Sent with sort_ as it stands, so the selection stays on the goods just bought.
        gate_.send([this] { GameAction::Instance()->Action5008(sort_); });
    }
    toast(result.message);
}

void ShopLayer::notifyResponseState(ByteArray* msg) {
    if (gate_.failed(msg)) buying_ = false;
}

// The mall's first three tabs share one goods layer.
engine::Node* makeMallGoodsTab(TabModelLayer* window, int) {
    // Looks through tabs 0 to 2 for a layer already made: opening tab 1 after tab 0 gets tab 0's
    // layer back. Without one, or in another kind of window, a new layer is made.
    if (auto* mall = dynamic_cast<LazyTabWindow*>(window))
        for (int tab = 0; tab < 3; ++tab)
            if (Node* shared = mall->tabLayer(tab)) return shared;
    return ShopLayer::create();
}
