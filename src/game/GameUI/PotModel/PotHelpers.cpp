/*
 * Builds the common look of the storage tabs and manages the popups and alerts they hold. The
 * drawing helpers add sprites and labels to a node the caller passes in and skip pictures that
 * cannot be loaded. The popup and alert helpers work on the caller's own pointer, which is set
 * while the window is open and stands for one retained reference. That reference is given back
 * exactly once, either in the delegate's close callback or by a drop function when the tab itself
 * goes away.
 */
#include "game/GameUI/PotModel/PotHelpers.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/ByteArray.h"

using namespace engine;

namespace pot {

TabModelLayer* windowOf(Node* layer) {
    // Works only for a tab that is a direct child of the window; with any other parent the cast
    // gives null, which callers have to check.
    return layer ? dynamic_cast<TabModelLayer*>(layer->getParent()) : nullptr;
}

Size cellSize() {
    Sprite* cell = getCCSprite(FIT_STR("20101", "png").c_str(), nullptr);
    return cell ? cell->getContentSize() : Size();
}

GridScrollLayer* makeStorageGrid(GridScrollLayerDelegate* delegate, int count) {
    GridScrollLayer* grid = GridScrollLayer::create();
    if (!grid) return nullptr;
    const float w = Director::instance()->getWinSize().width;
    const Size cell = cellSize();
    grid->setMustParameters(Rect(0, 0, w, 270), 3, 6, count, kScrollTypeHorizontal, false);
    grid->setGridSize(cell);
    // Six columns leave seven gaps, each at most 16. At a width of 320, cells 40 wide give (320 -
    // 240) / 7 = 11.4, cut to 11; cells 30 wide would give 20 and are held to 16.
    grid->setHorizntalDisW(static_cast<int>(std::min(16.0f, (w - 6 * cell.width) / 7)));
    // The same cap for the rows: cells 70 high give (270 - 210) / 5 = 12.
    grid->setVerticalDisH(static_cast<int>(std::min(16.0f, (270 - 3 * cell.height) / 5)));
    grid->setDisStartY(10);
    grid->setNeedArrow(false);
    grid->setIsHasFrame(false);
    grid->setChooseType(kChooseTypeNone);
    grid->setIsOnlyShow(true);
    grid->setDelegate(delegate);
    return grid;
}

void addCountBadge(Node* cell, int count) {
    if (!cell) return;
    const float h = cell->getContentSize().height;
    LabelTTF* text = LabelTTF::create(strFormat("%d", count), "Arial", 10);
    // The badge grows with its digits but never gets narrower than it is high: a text 20 wide
    // gives 32, one 3 wide gives 16 instead of 15.
    const float width = std::max(16.0f, text->getContentSize().width + 12);
    // The badge lies on its side: its length runs along the cell's top.
    if (NineSliceSprite* badge = NineSliceSprite::create(FIT_STR("2000", "png"), Size(16, width))) {
        // Turned by 90 degrees, the 16 by width picture covers width by 16, so this centre puts
        // its edges on the cell's left and top.
        badge->setRotation(90);
        badge->setPosition(width / 2, h - 8);
        cell->addChild(badge, 2);
    }
    text->setColor({254, 254, 10});
    text->setPosition(width / 2, h - 8);
    cell->addChild(text, 3);
}

void addNamePlate(Node* cell, const std::string& name, const ccColor3B& colour, float fontSize, float y,
                  bool scaled) {
    if (!cell) return;
    const Size c = cell->getContentSize();
    Sprite* plate = getCCSprite(FIT_STR("8002", "png").c_str(), nullptr);
    if (!plate) return;
    // Anchored at its top edge, the plate hangs down from y.
    plate->setAnchorPoint(Point(0.5f, 1));
    plate->setPosition(c.width / 2, y);
    const Size p = plate->getContentSize();
    // A cell 90 high and a plate 20 high give 90 / 3 / 20 = 1.5. The height check avoids dividing
    // by zero.
    if (scaled && p.height > 0) plate->setScale(c.height / 3 / p.height);
    cell->addChild(plate, 2);
    // One line, shrunk to the plate: a second line would be cut by the row below.
    LabelTTF* label = getLabel(name.c_str(), nullptr, "Arial", fontSize, Size(), gl::TextHAlign::Center);
    if (!label) return;
    label->setColor(colour);
    // The label is a child of the plate, so its place is in the plate's unscaled size and it
    // scales along with the plate.
    label->setPosition(p.width / 2, p.height / 2);
    // Leaves 2 free on either side of the name.
    shrinkToWidth(label, p.width - 4);
    plate->addChild(label);
}

void addStorageBoxes(Node* parent) {
    const float w = Director::instance()->getWinSize().width;
    const struct {
        const char* picture;
        Size size;
        float y;
    } boxes[] = {{"1011", Size(w - 4, 260), 152}, {"1012", Size(w - 6, 224), 156}};
    for (const auto& b : boxes)
        if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR(b.picture, "png"), b.size)) {
            box->setPosition(w / 2, b.y);
            parent->addChild(box);
        }
}

void openPopup(ItemInfoLayerDelegate* delegate, ItemInfoLayer** popup) {
    openHeldItemPopup(delegate, popup);
}

void dropPopup(ItemInfoLayer** popup) {
    if (!*popup) return;
    // The caller's pointer is cleared and the delegate removed before closing, so the close cannot
    // call back into a tab being destroyed or release the popup a second time. The reference held
    // here keeps the popup alive until the release at the end.
    ItemInfoLayer* layer = *popup;
    *popup = nullptr;
    layer->setDelegate(nullptr);
    layer->closeSecModelLayer();
    layer->release();
}

void openConfirm(CCAlertDelegate* delegate, CCAlertLayer** alert, const std::string& text) {
    if (text.empty()) return;
    // An alert still open is closed before the pointer is given to the new one.
    if (*alert) (*alert)->closeAlertLayer();
    CCAlertLayer* layer = CCAlertLayer::create();
    if (!layer) return;
    layer->setDelegate(delegate);
    layer->loadAlertLayer(text, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
    *alert = layer;
    // Balanced by forgetAlert when the player closes the alert, or by dropAlert when the tab goes
    // first.
    layer->retain();
}

void forgetAlert(CCAlertLayer* closed, CCAlertLayer** alert) {
    // A close reported by an alert other than the one held is ignored, so it cannot release the
    // current one.
    if (!*alert || closed != *alert) return;
    (*alert)->setDelegate(nullptr);
    safeRelease(*alert);
}

void dropAlert(CCAlertLayer** alert) {
    if (!*alert) return;
    // Same order as in dropPopup and for the same reason: pointer, delegate, close, release.
    CCAlertLayer* layer = *alert;
    *alert = nullptr;
    layer->setDelegate(nullptr);
    layer->closeAlertLayer();
    layer->release();
}

}  // namespace pot
