/*
 * Finds a tab's maker by window name and tab number in a constant table filled from the TAB_LAYER
 * lines of TabLayers.inc.
 */
#include "game/GameUI/common/TabLayerRegistry.h"

#define TAB_LAYER(Window, tab, maker) engine::Node* maker(TabModelLayer*, int);
#include "game/GameUI/common/TabLayers.inc"
#undef TAB_LAYER

namespace {

struct Entry {
    const char* window;
    int tab;
    TabLayerMaker make;
};

// The null row keeps the array from being empty when the list has no lines.
const Entry kEntries[] = {
#define TAB_LAYER(Window, tab, maker) {#Window, tab, &maker},
#include "game/GameUI/common/TabLayers.inc"
#undef TAB_LAYER
    {nullptr, 0, nullptr},
};

}  // namespace

TabLayerMaker findTabLayerMaker(std::string_view window, int tab) {
    for (const Entry& e : kEntries)
        if (e.window && e.tab == tab && window == e.window) return e.make;
    return nullptr;
}
