#pragma once
// Finding the storage's cells and entries in a running window.
#include <string>

#include "engine/base/Geometry.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/GridScrollLayer.h"

namespace storage_test {

// The grid of the window's shown tab layer, or null.
GridScrollLayer* shownGrid(PotModel* window);
// Shows the page of a cell, so that a tap can reach it; the cell or null.
engine::Node* showCell(GridScrollLayer* grid, int index);

// Positions in the holders' lists; -1 when absent.
int heroIndex(int generalId);
int equipIndex(const std::string& storageId);
int itemIndex(int itemId);
int manualIndex(const std::string& storageId);
int gemIndex(int shopId);

}  // namespace storage_test
