#pragma once
#include <string_view>

namespace engine {
class Node;
}
class TabModelLayer;

// Makers of the tab layers of the feature windows. A feature fills a tab of
// a window by defining, in its own source file,
//
//   engine::Node* makeHeroListTab(TabModelLayer* window, int tab) { ... }
//
// (an autoreleased layer, or null when it cannot be made) and adding one
// line to TabLayers.inc:
//
//   TAB_LAYER(HeroModel, 0, makeHeroListTab)
//
// A maker may hand back a layer the window already holds (tabs sharing one
// layer). A tab without a maker shows that it is not there yet.
using TabLayerMaker = engine::Node* (*)(TabModelLayer* window, int tab);

// The maker of a window's tab (by the window's class name), or null.
TabLayerMaker findTabLayerMaker(std::string_view window, int tab);
