/*
 * Supplies the building blocks of a goods page: the frame with balances and buy button, the grid,
 * the cells and the detail panel. The functions work on the nodes and Goods values passed in and
 * keep nothing between calls, so the page owns the selection and the data. loadFrame returns the
 * nodes that change later, among them the detail container that loadDetail clears and refills.
 * addGrid makes an empty grid and reloadGrid gives it a count and fills it, while loadCell draws
 * one item into one cell.
 */
#include "game/GameUI/ShopModel/ShopGoodsView.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/ScrollView.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/EquipData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsMarketItemData.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kTypeEquipment = 201;
constexpr float kViewWidth = 170, kViewHeight = 120, kContentWidth = 160;

void scaleToHeight(Node* n, float height) {
    // The height check guards the division. Both axes get the same factor, so a picture 40 high
    // brought to 20 also halves its width.
    if (n && n->getContentSize().height > 0) n->setScale(height / n->getContentSize().height);
}

}  // namespace

ShopGoodsView::Frame ShopGoodsView::loadFrame(Node* layer, const char* currency, int32_t balance, Object* target,
                                              ObjectSelector buy) {
    Frame f;
    const float w = Director::instance()->getWinSize().width;
    addBox(layer, "1009", Size(200, 268), {Point(w - 110, 6), {0.5f, 0}});
    f.detail = Node::create();
    f.detail->setContentSize(Size(200, 268));
    f.detail->setAnchorPoint(Point(0.5f, 0));
    f.detail->setPosition(w - 108, 10);
    layer->addChild(f.detail, 1, kTagDetail);
    // The picture ends at x = 306 and the number starts at 308, so the gap between them stays 2
    // whatever their widths; the premium pair below works the same way.
    addPicture(layer, currency, {Point(306, 258), {1, 0.5f}, 1});
    f.balance = addLabel(layer, strFormat("%d", balance), "Arial", 12, kBlack, {Point(308, 258), {0, 0.5f}, 1, kTagBalance});
    addPicture(layer, "9101", {Point(400, 258), {1, 0.5f}, 1});
    f.premium = addLabel(layer, strFormat("%d", MainCityData::instance()->premium), "Arial", 12, kBlack,
                         {Point(402, 258), {0, 0.5f}, 1, kTagPremium});
    if (CCButton* b = captionButton(target, buy, "BUY")) {
        b->setPosition(400, 30);
        layer->addChild(b, 2, kTagBuy);
    }
    return f;
}

GridScrollLayer* ShopGoodsView::addGrid(Node* layer, GridScrollLayerDelegate* delegate, const Rect& rect, int rows,
                                        int startY, const Point& at) {
    GridScrollLayer* grid = GridScrollLayer::create();
    if (!grid) return nullptr;
    grid->setDelegate(delegate);
    grid->setMustParameters(rect, rows, 3, 0, kScrollTypeHorizontal, false);
    grid->setDisStartY(startY);
    grid->setHorizntalDisW(16);
    grid->setVerticalDisH(24);
    grid->setPageTextColor(kBlack);
    grid->setPosition(at);
    layer->addChild(grid, 1, kTagGrid);
    return grid;
}

void ShopGoodsView::reloadGrid(GridScrollLayer* grid, int count) {
    if (!grid) return;
    // Saved before the grid is emptied and restored once the new count is known, so a refresh
    // keeps the selected position.
    const int selected = grid->getSelectIndex();
    grid->removeGridScroll(true);
    grid->setChooseType(kChooseTypeMoving);
    grid->setAllCount(count);
    grid->setSelectIndex(selected);
    // The selected page at once, the others a moment later: a long list
    // still shows within its first frame.
    grid->initGridScroll(true);
}

void ShopGoodsView::loadCell(Node* cell, const Goods& g) {
    // Goods without a market item leave the cell empty.
    if (!cell || !g.item) return;
    const Size s = cell->getContentSize();
    const float w = s.width, h = s.height;
    if (Sprite* icon = getShopCCSprite(g.item->icon.c_str(), 0, true, g.item->quality)) {
        icon->setPosition(w / 2, h / 2);
        cell->addChild(icon, 1);
    }
    if (Sprite* strip = addPicture(cell, "8041", {Point(w / 2, 0), {0.5f, 0}, 2})) {
        const Size ss = strip->getContentSize();
        // The strip is stretched separately on each axis to the full cell width and a quarter of
        // its height, so a picture of zero size must not reach the divisions.
        if (ss.width > 0 && ss.height > 0) {
            strip->setScaleX(w / ss.width);
            strip->setScaleY(h / 4 / ss.height);
        }
    }
    float iconWidth = 0;
    if (Sprite* coin = addPicture(cell, g.currency, {Point(2, h / 8), {0, 0.5f}, 3})) {
        scaleToHeight(coin, h / 4);
        // getContentSize gives the unscaled width, so the scale has to be multiplied in. The value
        // stays 0 when there is no coin picture.
        iconWidth = coin->getContentSize().width * coin->getScaleX();
    }
    // Moved right by half the coin's width to make room for it: in a cell 60 wide with a coin 16
    // wide, the price is centred at 30 + 8 = 38.
    addLabel(cell, getValueMaxUnit(g.price, 2), "Arial", 12, kWhite,
             {Point(w / 2 + iconWidth / 2, h / 8), {0.5f, 0.5f}, 3, kTagCellPrice});
    if (Sprite* plate = addPicture(cell, "8002", {Point(w / 2, 0), {0.5f, 1}, 2})) {
        // The plate hangs below the cell from y = 0. In a cell 60 high it becomes 20 high and the
        // name is centred at -10.
        scaleToHeight(plate, h / 3);
        const float ph = plate->getContentSize().height * plate->getScaleY();
        // A long name is shrunk to its plate, clear of its neighbours.
        shrinkToWidth(addLabel(cell, g.item->name, "Arial", 12,
                               getCCC3ByColorId(static_cast<unsigned char>(g.item->quality)),
                               {Point(w / 2, -ph / 2), {0.5f, 0.5f}, 3}),
                      plate->getContentSize().width * plate->getScaleX() - 4);
    }
    // Drawn at depth 4, above the other parts of the cell.
    if (g.buyLeft == 0) addPicture(cell, kSoldOut, {Point(w / 2, h / 2), {0.5f, 0.5f}, 4});
}

std::string ShopGoodsView::description(const RmsMarketItemInfo& item) {
    std::string text;
    if (!item.description.empty()) text = std::string(CCLocalizedString("EXPLAINATION")) + item.description;
    // Equipment found under linkedId gets its own text first and the item's explanation on the
    // next line. If no equipment is found, the explanation stands alone.
    if (item.type == kTypeEquipment)
        if (const EquipInfo* e = EquipData::instance()->getEquipInfoFoShopId(item.linkedId))
            text = strFormatChecked(CCLocalizedString("SHOP_EQUIP_DESC"), e->text3, e->text4) + "\n" + text;
    return text;
}

void ShopGoodsView::loadDetail(Node* container, const Goods& g, bool soldOutOnIcon) {
    if (!container) return;
    // Emptied before the item check, so goods without an item clear the panel instead of leaving
    // the previous details up.
    container->removeAllChildren();
    if (!g.item) return;
    if (Sprite* icon = getShopCCSprite(g.item->icon.c_str(), 0, true, g.item->quality)) {
        icon->setPosition(40, 200);
        container->addChild(icon, 1, kTagDetailIcon);
        if (soldOutOnIcon && g.buyLeft == 0) {
            const Size is = icon->getContentSize();
            // Added to the icon itself, so its position counts from the icon's own corner.
            addPicture(icon, kSoldOut, {Point(is.width / 2, is.height / 2), {0.5f, 0.5f}, 10});
        }
    }
    addLabel(container, g.item->name, "Arial", 14, kBlack, {Point(70, 200), {0, 0.5f}, 1, kTagDetailName});

    Node* content = Node::create();
    // Counts above kUnlimited get the caption for unlimited buying; a count of 0 is printed as a
    // number.
    const std::string left = g.buyLeft > kUnlimited
                                 ? std::string(CCLocalizedString("UM_LIMIT_BUY_NUM_LABEL"))
                                 : strFormatChecked(CCLocalizedString("LEFT_BUY_NUM_LABEL"), g.buyLeft);
    addLabel(content, left, "Arial", 12, kBlack, {Point(0, 8), {0, 1}, 1, kTagBuyLeft});
    const std::string text = description(*g.item);
    if (!text.empty()) addLabel(content, text, "Arial", 12, kBrown, {Point(0, 80), {0, 1}, 1, kTagDescription}, kViewWidth);
    // The description hangs down from y = 80, and the price row goes above it with a gap of 4, or
    // at 80 itself when there is no description.
    const float iconY = text.empty() ? 80 : 84;
    Sprite* coin = addPicture(content, g.currency, {Point(36, iconY), {0, 0}, 1});
    const float coinHeight = coin ? coin->getContentSize().height : 0;
    // The caption and the number are both centred on the coin's middle: a coin 20 high at 84 puts
    // them at 94.
    const float middle = iconY + coinHeight / 2;
    addShadowLabel(content, CCLocalizedString("PRICE"), "Arial", 12, kWhite, kBlack, {Point(0, middle), {0, 0.5f}, 1});
    addLabel(content, strFormat("%d", g.price), "Arial", 12, kBlack, {Point(64, middle), {0, 0.5f}, 1, kTagPrice});
    // The price row is the topmost part, so its upper edge sets the content height.
    const float height = iconY + coinHeight;
    content->setContentSize(Size(kContentWidth, height));
    if (ScrollView* view = ScrollView::create(Size(kViewWidth, kViewHeight), content)) {
        view->setDirection(1);
        view->setPosition(20, 50);
        view->setContentSize(Size(kContentWidth, height));
        // Aligns the top of the content with the top of the view, so the price row shows first.
        // With a description and a coin 20 high the height is 104 and the offset 120 - 104 = 16;
        // content taller than 120 gets a negative offset and starts below the view's bottom edge.
        view->setContentOffset(Point(0, kViewHeight - height), false);
        container->addChild(view, 1, kTagDetailScroll);
    }
}
