/*
 * Shows the gems on offer in a grid with a detail panel, both drawn from the shared GemStoreData.
 * Entering the layer sends request 5005, and its reply makes loadLeft rebuild the grid and the
 * stock line and then loadRight the details. Grid callbacks fill single cells and switch the
 * details. A press on the exchange button sends 5006 for the selected gem and blocks further
 * presses through exchanging_ until the answer or a failure comes in; a successful answer starts
 * the 5005 round again. ReplyGate decides which replies the layer acts on.
 */
#include "game/GameUI/ShopModel/GemStoreLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ColorData.h"
#include "game/data/GemStoreData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

const GemStoreInfo* goodsAt(int i) {
    // The pointer returned leads into this vector, so it must not be kept across a change of the
    // list. Indices outside the list, -1 included, give null.
    const std::vector<GemStoreInfo>& gems = GemStoreData::instance()->gems;
    return i >= 0 && i < static_cast<int>(gems.size()) ? &gems[static_cast<size_t>(i)] : nullptr;
}

ccColor3B colourOf(const ColorInfo* c) {
    if (!c) return kBlack;
    // Splits a packed red, green, blue value: 0xFF8000 becomes 255, 128, 0.
    return {static_cast<uint8_t>((c->rgb >> 16) & 0xFF), static_cast<uint8_t>((c->rgb >> 8) & 0xFF),
            static_cast<uint8_t>(c->rgb & 0xFF)};
}

}  // namespace

GemStoreLayer* GemStoreLayer::create() {
    return createWithInit(new GemStoreLayer(), [](GemStoreLayer* l) { return l->init(); });
}

bool GemStoreLayer::init() {
    if (!Layer::init()) return false;
    initLeft();
    initRight();
    return true;
}

void GemStoreLayer::initLeft() {
    grid_ = GridScrollLayer::create();
    if (grid_) {
        grid_->setMustParameters(Rect(0, 0, 200, 240), 3, 3, 0, kScrollTypeHorizontal, false);
        grid_->setNeedArrow(true);
        grid_->setNeedPage(true);
        grid_->setDelegate(this);
        grid_->setIsHasFrame(true);
        grid_->setDisStartY(5);
        grid_->setVerticalDisH(15);
        grid_->setChooseType(kChooseTypeMoving);
        grid_->setIsOnlyShow(true);
        grid_->setPageTextColor(kBlack);
        grid_->setPosition(36, 10);
        addChild(grid_, 1, kTagGrid);
    }
    addPicture(this, "9108", {Point(20, 276), {0, 1}, 1});
    stock_ = CCLabelExtHTML::create(" ", Size(240, 0), 0, "Arial", 14, kBlack);
    if (stock_) {
        stock_->setAnchorPoint(Point(0, 1));
        stock_->setPosition(46, 270);
        addChild(stock_, 1, kTagStock);
    }
}

void GemStoreLayer::initRight() {
    addBox(this, "1009", Size(200, 270), {Point(372, 140)});
    right_ = Node::create();
    right_->setContentSize(Size(200, 270));
    right_->setAnchorPoint(Point(0.5f, 0.5f));
    right_->setPosition(370, 140);
    addChild(right_, 1, kTagRight);
}

void GemStoreLayer::onEnter() {
    // Lives to the end of the method, so the request below is sent within its scope.
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    GameAction::Instance()->Action5005();
}

void GemStoreLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void GemStoreLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    // Holds a reference to the layer until the method returns, so it outlives whatever the
    // handling sets off.
    RetainGuard<GemStoreLayer> keep(this);
    if (msg->cmd == 5005) {
        loadLeft();
        return;
    }
    // Only its own exchange's answer.
    if (msg->cmd != 5006 || heard != ReplyGate::kOwnAnswer) return;
    // Cleared before the result is looked at, so a refused exchange can be tried again as well.
    exchanging_ = false;
    const ReplyResult result = readResult(msg);
    if (result.ok()) {
        // No Asking object is in scope here, so the request goes through the gate explicitly.
        // Action1230 is sent outside it, as this layer does not handle that reply.
        gate_.send([] { GameAction::Instance()->Action5005(); });
        GameAction::Instance()->Action1230();  // the gem storage follows
    }
    toast(result.message);
}

void GemStoreLayer::notifyResponseState(ByteArray* msg) {
    // Without this a failed request would leave exchanging_ set and the button would ignore every
    // later press.
    if (gate_.failed(msg)) exchanging_ = false;
}

void GemStoreLayer::loadLeft() {
    const GemStoreData* d = GemStoreData::instance();
    if (grid_) {
        // Read before the grid is emptied and set again after the new count, so that a reload
        // following an exchange keeps the same position selected.
        const int selected = grid_->getSelectIndex();
        grid_->removeGridScroll(true);
        grid_->setAllCount(static_cast<int>(d->gems.size()));
        grid_->setChooseType(kChooseTypeMoving);
        grid_->setSelectIndex(selected);
        grid_->initGridScroll(false);
    }
    std::string line;
    // One entry per exchange material, joined without spaces: stocks of 12 and 5 give "*12*5".
    for (const GemStoreExchangeInfo& e : d->exchanges) line += strFormat("*%d", e.int1);
    if (stock_ && !line.empty()) stock_->reSetChildPosition(stock_->setUrlString(line));
    loadRight(static_cast<unsigned short>(grid_ ? grid_->getSelectIndex() : 0));
}

void GemStoreLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    const GemStoreInfo* g = goodsAt(index);
    const RmsGemInfo* gem = g ? g->gem() : nullptr;
    if (!cell || !g) return;
    const Size s = cell->getContentSize();
    // A gem or market item absent from the tables still gets a cell, with a null icon name,
    // quality 0 and an empty caption in black.
    const RmsMarketItemInfo* item = gem ? gem->marketItem() : nullptr;
    if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, 0, true, item ? item->quality : 0)) {
        icon->setPosition(s.width / 2, s.height / 2);
        cell->addChild(icon, 1);
    }
    if (LayerColor* band = LayerColor::create({0, 0, 0, 128}, s.width, 20)) {
        band->setPosition(0, 0);
        cell->addChild(band, 2);
    }
    addLabel(cell, strFormat("%d", g->int2), "Arial", 12, kWhite, {Point(s.width / 2, 10), {0.5f, 0.5f}, 3});
    // Anchored by its top edge at y = 0, the plate hangs below the cell, which is why the name's y
    // is negative. The name is shrunk to leave 4 units of the plate's width free.
    if (Sprite* plate = addPicture(cell, "8002", {Point(s.width / 2, 0), {0.5f, 1}, 2}))
        shrinkToWidth(addLabel(cell, gem ? gem->name : std::string(), "Arial", 12,
                               colourOf(gem ? gem->color() : nullptr),
                               {Point(s.width / 2, -plate->getContentSize().height / 2), {0.5f, 0.5f}, 3}),
                      plate->getContentSize().width - 4);
}

void GemStoreLayer::gridScrollClick(GridScrollLayer* grid) {
    if (grid) loadRight(static_cast<unsigned short>(grid->getSelectIndex()));
}

void GemStoreLayer::loadRight(unsigned short index) {
    if (!right_) return;
    right_->removeAllChildren();
    // An index outside the list leaves the panel with nothing but the exchange button.
    if (const GemStoreInfo* g = goodsAt(index)) {
        const float h = right_->getContentSize().height;
        const RmsGemInfo* gem = g->gem();
        const RmsMarketItemInfo* item = gem ? gem->marketItem() : nullptr;
        Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, 0, true, item ? item->quality : 0);
        if (icon) {
            icon->setAnchorPoint(Point(0, 1));
            icon->setPosition(12, h - 20);
            right_->addChild(icon, 1, kTagDetailIcon);
        }
        if (Sprite* plate = addPicture(right_, "8002", {Point(12 + 68, h - 20), {0, 1}, 1})) {
            const Size ps = plate->getContentSize();
            addLabel(plate, gem ? gem->name : std::string(), "Arial", 13, colourOf(gem ? gem->color() : nullptr),
                     {Point(ps.width / 2, ps.height / 2), {0.5f, 0.5f}, 1, kTagDetailName});
        }
        // Both the material and the gem are needed for the text.
        const GemStoreExchangeInfo* material = GemStoreData::instance()->getExchangeInfoByShopId(g->int1);
        const RmsMarketItemInfo* materialItem = material ? material->item() : nullptr;
        std::string text;
        if (materialItem && gem) {
            // materialItem is only set when material is, so material needs no check of its own.
            const ccColor3B c = colourOf(material->colorInfo());
            // The arguments follow the order of the placeholders in the localized text; a change
            // to one has to be matched in the other.
            text = strFormatChecked(CCLocalizedString("GEM_STORE_INFO_DESC"), materialItem->name, c.r, c.g, c.b, g->int2, 1,
                                    gem->text2, gem->text3);
        }
        if (CCLabelExtHTML* desc = CCLabelExtHTML::create(text, Size(right_->getContentSize().width - 24, 0), 0, "Arial",
                                                          12, kBlack)) {
            desc->setAnchorPoint(Point(0, 1));
            desc->setPosition(12, h - 50);
            right_->addChild(desc, 1, kTagDetailText);
        }
    }
    if (CCButton* b = captionButton(this, sel(&GemStoreLayer::btnBuyCallBack), "EXCHANGE_BT")) {
        b->setPosition(120, 40);
        right_->addChild(b, 2, kTagExchange);
    }
}

void GemStoreLayer::btnBuyCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const GemStoreInfo* g = goodsAt(grid_ ? grid_->getSelectIndex() : -1);
    // Without a grid the index is -1 and g is null, so nothing is sent. A second press while an
    // exchange is open also ends here.
    if (!g || exchanging_) return;
    exchanging_ = true;
    // The exchange is requested by shopId, whereas int1 is the key for looking up the material in
    // loadRight.
    GameAction::Instance()->Action5006(g->shopId, 1);
}

// The mall's gem-exchange tab.
engine::Node* makeGemExchangeTab(TabModelLayer*, int) {
    // Neither argument is needed, as the layer takes its content from GemStoreData.
    return GemStoreLayer::create();
}
