/*
 * Sells a short list of goods over a dimmed board. init copies the goods, builds the panel and
 * hands the list view its rows through the data source calls. A row's button carries its index to
 * snapUp, which notes it in bought_ and reports the goods entry to the delegate; the row builder
 * reads bought_ again, so a bought row stays disabled when its cell is reused. Holding an icon
 * opens a details popup on the scene, which closeInfo takes down on release, on closing and on
 * leaving the scene.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"

#include <algorithm>

#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCListViewCell.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/DecoratedBox.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayerDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsShopMessageData.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr float kPanelWidth = 440;
constexpr float kPanelHeight = 260;
constexpr float kInfoWidth = 170;
constexpr float kInfoHeight = 120;
constexpr float kInfoLeft = 260;
// The popup's width of 170 less 6 on either side.
constexpr float kInfoTextWidth = 158;
constexpr ccColor4F kStrikeColour{184 / 255.0f, 60 / 255.0f, 35 / 255.0f, 1};

// A label that could not be made counts as width 0, so the layout goes on without it.
float widthOf(Node* n) { return n ? n->getContentSize().width : 0; }

}  // namespace

GoOrdealShopLayer* GoOrdealShopLayer::create(const std::vector<RmsMarketItemInfo>& goods,
                                             GoOrdealShopLayerDelegate* delegate) {
    auto* layer = new GoOrdealShopLayer();
    layer->delegate_ = delegate;
    if (layer->init(goods)) return layer;  // the scene's, autoreleased
    layer->release();
    return nullptr;
}

// 100 / 0.6 is 166.67, shown as 166.
int GoOrdealShopLayer::oldPrice(int price) { return static_cast<int>(price / 0.6); }

const char* GoOrdealShopLayer::currencyWord(int currency) {
    return CCLocalizedString(currency == 1 ? "GOID_PRICE" : "FLOWER_PRICE");
}

bool GoOrdealShopLayer::init(const std::vector<RmsMarketItemInfo>& goods) {
    if (!MaskLayer::init(ccColor4B{0, 0, 0, 128})) return false;
    // The copy matters: rows are built later, as the list scrolls, and the delegate is given
    // pointers into it.
    goods_ = goods;
    bought_.clear();
    const Size win = Director::instance()->getWinSize();
    Node* panel = Node::create();
    // The parts below are placed in the panel's own coordinates, from its bottom left corner; the
    // panel as a whole is centred on the window.
    panel->setContentSize(Size(kPanelWidth, kPanelHeight));
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 1);
    panel_ = panel;
    addBox(panel, "1006", Size(kPanelWidth, kPanelHeight), {Point(kPanelWidth / 2, kPanelHeight / 2)});
    if (CCButton* close = captionButton(this, sel(&GoOrdealShopLayer::closePressed), nullptr, "20201", "20202")) {
        // The button's centre sits on the panel's top right corner.
        close->setPosition(kPanelWidth, kPanelHeight);
        panel->addChild(close, 100);
    }

    // The shopkeeper and a line of his.
    addPicture(panel, "201030001", {Point(0.2f * kPanelWidth, 0.56f * kPanelHeight), Point(0.5f, 0.5f), 1});
    const Size bubble(0.36f * kPanelWidth, 0.27f * kPanelHeight);
    if (NineSliceSprite* b = addBox(panel, "8041", bubble,
                                    {Point(0.2f * kPanelWidth, 0.15f * kPanelHeight + 8), Point(0.5f, 0.5f), 2})) {
        const std::vector<std::string>& lines = RmsShopMessageData::instance()->messages;
        if (!lines.empty()) {
            // The last index is size - 1, and the empty check above keeps that from being -1.
            const std::string& line = lines[static_cast<size_t>(random(0, static_cast<int>(lines.size()) - 1))];
            addLabel(b, line, "Arial", 12, kBlack, {Point(15 + (bubble.width - 30) / 2, bubble.height - 5), Point(0.5f, 1), 1},
                     bubble.width - 30);
        }
    }

    // The goods.
    const Size frame(0.6f * kPanelWidth, kPanelHeight - 20);
    if (NineSliceSprite* f = addBox(panel, "27001", frame, {Point(kPanelWidth - 8, 8), Point(1, 0), 1})) {
        // With no goods there is no list, and list_ stays null.
        if (!goods_.empty()) {
            list_ = CCListView::create(this, Size(frame.width - 10, frame.height - 30), 0);
            if (list_) {
                list_->setDirection(1);
                list_->setVerticalFillOrder(CCListView::kFillTopDown);
                list_->setDelegate(this);
                list_->setPosition(5, 5);
                f->addChild(list_, 1);
                // Comes after the delegate is set and the list is added; from here the list asks
                // for its count, sizes and cells.
                list_->reloadData();
            }
        }
    }

    // The coin line.
    const float y = kPanelHeight - 28;
    addPicture(panel, "9101", {Point(175, y), Point(0, 0.5f), 3});
    addBox(panel, "3003", Size(60, 24), {Point(205, y), Point(0, 0.5f), 3});
    // Draws the first coin label, which needs panel_ to be set by now.
    changeGoOrderZevBi();
    return true;
}

// May be called again whenever the coins change. The old label is removed and coinLabel_ is
// overwritten at once, so it doesn't keep pointing at the removed one.
void GoOrdealShopLayer::changeGoOrderZevBi() {
    if (!panel_) return;
    if (coinLabel_) coinLabel_->removeFromParentAndCleanup(true);
    coinLabel_ = addShadowLabel(panel_, strFormat("%d", MainCityData::instance()->premium), "Arial", 14, kWhite,
                                kBlack, {Point(235, kPanelHeight - 28), Point(0, 0), 4});
}

Size GoOrdealShopLayer::cellSizeForTable(CCListView* view) {
    return Size(view ? view->getViewSize().width : 0, kRowHeight);
}

unsigned GoOrdealShopLayer::numberOfCellsInTableView(CCListView*) { return static_cast<unsigned>(goods_.size()); }

// Builds one row, in a used cell when the list has one to spare. An index past the goods or an
// item the catalogue lacks gives a row with its frame alone. The name, prices and icon come from
// the catalogue entry; the goods entry supplies just the id.
CCListViewCell* GoOrdealShopLayer::tableCellAtIndex(CCListView* view, unsigned index) {
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    if (!cell) cell = CCListViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the parts of its former row.
    cell->removeAllChildren();
    const Size row = cellSizeForTable(view);
    cell->setContentSize(row);
    // The row frame is a tall box lying on its side.
    if (DecoratedBox* box = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), row.height, row.width)) {
        box->setRotation(90);
        box->setPosition(row.width / 2, row.height / 2);
        cell->addChild(box, 0);
    }
    if (index >= goods_.size()) return cell;
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(goods_[index].id);
    if (!item) return cell;  // not in the catalogue: an empty row

    if (Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, true, item->quality)) {
        const Size is = icon->getContentSize();
        icon->setPosition(is.width / 2 + 5, row.height / 2);
        cell->addChild(icon, 1, kTagIcon);
        // The touch area has no press handler. It reports touch down and up through the button
        // delegate, and its tag is the item id that CCButtonTouchBegan looks up.
        if (CCButton* touch = touchArea(nullptr, nullptr, is)) {
            touch->setPosition(icon->getPosition());
            touch->setDelegate(this);
            cell->addChild(touch, 2, item->id);
        }
    }
    const float x = 60;
    LabelTTF* name = addLabel(cell, item->name, "Arial", 12, kBlack, {Point(x, row.height - 10), Point(0, 1), 2, kTagName});
    // top walks down the row, 5 below each text. With a name 12 high it is 70 - 10 - 12 - 5 = 43,
    // and with a caption 12 high the special price starts at 26. A missing label counts as 12.
    float top = row.height - 10 - (name ? name->getContentSize().height : 12) - 5;
    const char* word = currencyWord(item->currencyType);
    LabelTTF* oldCaption =
        addLabel(cell, CCLocalizedString("OLD_PRICE"), "Arial", 12, kBlack, {Point(x, top), Point(0, 1), 2, kTagOldCaption});
    const float oldX = x + widthOf(oldCaption) + 5;
    if (LabelTTF* was = addLabel(cell, strFormat("%d%s", oldPrice(item->price), word), "Arial", 12, kBlack,
                                 {Point(oldX, top), Point(0, 1), 2, kTagOldPrice})) {
        const Size ws = was->getContentSize();
        if (DrawNode* line = DrawNode::create()) {
            // The line falls from two thirds of the text's height on the left to one third on the
            // right. As the label's child it moves with it.
            line->drawLine(Point(0, ws.height * 2 / 3), Point(ws.width, ws.height / 3), kStrikeColour);
            was->addChild(line);
        }
    }
    top -= (oldCaption ? oldCaption->getContentSize().height : 12) + 5;
    addLabel(cell, strFormat("%s%d%s", CCLocalizedString("SPECIAL_PRICE"), item->price, word), "Arial", 12, kRed,
             {Point(x, top), Point(0, 1), 2, kTagNewPrice});

    if (CCButton* buy = captionButton(this, sel(&GoOrdealShopLayer::snapUp), "SNAP_UP", "20301", "20302", "20303")) {
        const Size bs = buy->getContentSize();
        buy->setPosition(row.width - bs.width / 2 - 5, row.height / 2);
        // snapUp takes the offset off again: row 2 carries 4003, and 4003 - 4001 gives 2.
        buy->setButtonTagVal(static_cast<int>(index) + kTagSnapUp);
        buy->setDisable(std::find(bought_.begin(), bought_.end(), static_cast<int>(index)) != bought_.end());
        cell->addChild(buy, 3, kTagSnapUp);
    }
    return cell;
}

// Takes a press on a row's button. The index is checked against the goods and against bought_, so
// a row is reported at most once even if its button is built anew.
void GoOrdealShopLayer::snapUp(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || b->isDisabled()) return;
    const int index = b->getButtonTagVal() - kTagSnapUp;
    if (index < 0 || static_cast<size_t>(index) >= goods_.size()) return;
    if (std::find(bought_.begin(), bought_.end(), index) != bought_.end()) return;
    b->setDisable(true);
    // Noted before the delegate is told, so a list rebuilt during that call already shows the row
    // as bought.
    bought_.push_back(index);
    // The delegate may close the shop from within the call.
    RetainGuard<GoOrdealShopLayer> keep(this);
    // The pointer leads into goods_ and is good only as long as the shop lives and its goods are
    // not replaced.
    if (delegate_) delegate_->NotifyGoOrdealShopLayerBuy(&goods_[static_cast<size_t>(index)]);
}

void GoOrdealShopLayer::CCButtonTouchBegan(CCButton* icon) {
    // One popup at a time: a second icon touched while one is held does nothing.
    if (!icon || infoPopup_) return;
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(icon->getTag());
    if (!item) return;
    CCModalLayer* modal = showDimmedModalLayer(0);
    if (!modal) return;
    // The shop keeps a reference of its own, so infoPopup_ stays valid until closeInfo releases
    // it, even if the scene lets the popup go first.
    modal->retain();
    infoPopup_ = modal;
    const Size win = Director::instance()->getWinSize();
    const float panelTop = win.height / 2 + kInfoHeight / 2;
    addBox(modal, "6022", Size(kInfoWidth, kInfoHeight), {Point(kInfoLeft, win.height / 2), Point(0, 0.5f), 1});
    // Without an icon both sizes stay 0 and the texts move into its place.
    float iconWidth = 0;
    float iconHeight = 0;
    if (Sprite* s = getShopCCSprite(item->icon.c_str(), item->id, true, item->quality)) {
        s->setAnchorPoint(Point(0, 1));
        s->setPosition(kInfoLeft + 6, panelTop - 4);
        modal->addChild(s, 2);
        iconWidth = s->getContentSize().width;
        iconHeight = s->getContentSize().height;
    }
    addLabel(modal, item->name, "Arial", 12, kBlack,
             {Point(kInfoLeft + 6 + iconWidth + 6, panelTop - 4 - 4), Point(0, 1), 2}, kInfoTextWidth);
    addLabel(modal, item->description, "Arial", 12, kBlack,
             {Point(kInfoLeft + 6, panelTop - 4 - iconHeight - 6), Point(0, 1), 2}, kInfoTextWidth);
}

// Whichever icon is let go, the one open popup closes.
void GoOrdealShopLayer::CCButtonTouchEnded(CCButton*) { closeInfo(); }

// Gives back the reference taken in CCButtonTouchBegan. Calling it with nothing open is harmless,
// and the pointer is cleared first, so a call arriving during the dismissal finds nothing to do.
void GoOrdealShopLayer::closeInfo() {
    if (!infoPopup_) return;
    CCModalLayer* modal = infoPopup_;
    infoPopup_ = nullptr;
    modal->dimiss(0.1f);
    modal->release();
}

// The delegate is taken out before close(), so the closing is reported once, and it is told when
// the shop has already closed. The guard keeps the pointer passed to it valid.
void GoOrdealShopLayer::closePressed(Object*) {
    RetainGuard<GoOrdealShopLayer> keep(this);
    closeInfo();
    GoOrdealShopLayerDelegate* d = delegate_;
    delegate_ = nullptr;
    close();
    if (d) d->NotifyGoOrdealShopLayerClose(this);
}

void GoOrdealShopLayer::onExit() {
    // The popup is on the scene and not a child of the shop, so it would outlive the shop if it
    // were not closed here.
    closeInfo();
    MaskLayer::onExit();
}
