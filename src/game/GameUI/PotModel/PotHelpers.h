#pragma once
// Pieces the storage tabs share: the toast, the paged
// grid of storage cells, the count badge, the name plate and the popup
// buttons.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "game/GameUI/common/WindowParts.h"

namespace engine {
class Node;
class Object;
}  // namespace engine
class ByteArray;
class CCAlertDelegate;
class CCAlertLayer;
class CCButton;
class ItemInfoLayer;
class ItemInfoLayerDelegate;
class GridScrollLayer;
class GridScrollLayerDelegate;
class TabModelLayer;

namespace pot {

constexpr int kButtonPriority = -128;

// The feature windows' toast.
using window_parts::toast;

// The storage window a tab layer sits in, or null.
TabModelLayer* windowOf(engine::Node* layer);

// The storage grid: 3 rows and 6 columns a page of cells the size of
// "20101" in (0, 0, window width, 270), no arrows, no frames, no selection
// marker, the preselected cell not reported. Built by the caller.
GridScrollLayer* makeStorageGrid(GridScrollLayerDelegate* delegate, int count);
// The size of the cell picture "20101" (zero when it is missing).
engine::Size cellSize();

// The count on the rotated "2000" badge at the cell's top-left.
void addCountBadge(engine::Node* cell, int count);
// The "8002" plate under a cell with the name on it; anchor (0.5, 1) at
// (cell width / 2, y); scaled to a third of the cell height when scaled.
void addNamePlate(engine::Node* cell, const std::string& name, const engine::ccColor3B& colour, float fontSize,
                  float y, bool scaled);

// The storage's two inner boxes, "1011" and "1012", across the window.
void addStorageBoxes(engine::Node* parent);

// The info popup for delegate, held in *popup while it is open (null when
// its pictures are missing and it cannot open).
void openPopup(ItemInfoLayerDelegate* delegate, ItemInfoLayer** popup);
// Closes a popup that is still open without telling its delegate.
void dropPopup(ItemInfoLayer** popup);
// A confirmation with "BUTTON_SURE" and "BUTTON_CANCEL", held in *alert
// until its pressClose; nothing for an empty text (it would have no button
// to leave it by).
void openConfirm(CCAlertDelegate* delegate, CCAlertLayer** alert, const std::string& text);
// The delegate's pressClose: forgets the alert.
void forgetAlert(CCAlertLayer* closed, CCAlertLayer** alert);
// Closes an alert that is still open without telling its delegate.
void dropAlert(CCAlertLayer** alert);

}  // namespace pot
