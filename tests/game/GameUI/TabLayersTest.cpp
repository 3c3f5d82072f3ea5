// Every line of TabLayers.inc names a window the city opens and one of its
// tabs: a misspelt class or a tab past the titles would show that the tab
// is not there yet.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "CityTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/TabModelLayer.h"

namespace city_test {
namespace {

struct Line {
    const char* window;
    int tab;
    const char* maker;
};

const Line kLines[] = {
#define TAB_LAYER(Window, tab, maker) {#Window, tab, #maker},
#include "game/GameUI/common/TabLayers.inc"
#undef TAB_LAYER
};

class TabLayersTest : public CityTest {};

TEST_F(TabLayersTest, EveryLineNamesAWindowTheCityOpensAndATabWithinItsTitles) {
    enterCity();
    closeAlerts();
    // The class names of the windows behind the module ids, with their
    // number of titles (hidden tabs counted).
    const std::set<unsigned> popups = {30, 63, 66, 69};
    std::map<std::string, size_t> windows;
    for (unsigned id = 0; id <= 120; ++id) {
        if (popups.count(id)) continue;
        const size_t before = TabModelLayer::windowStack().size();
        MainCityScene::openModelByModelId(id);
        settle();  // a window laid out by an answer has its titles then
        if (TabModelLayer::windowStack().size() == before) continue;
        TabModelLayer* top = topWindow();
        ASSERT_NE(top, nullptr) << "module " << id;
        if (auto* lazy = dynamic_cast<LazyTabWindow*>(top))
            windows[lazy->className()] = lazy->tabTitles().size() + lazy->getHiddenTabIndexes().size();
        top->closeModalLayer(true, true);
        settle();
    }
    ASSERT_FALSE(windows.empty());
    std::set<std::pair<std::string, int>> seen;
    for (const Line& line : kLines) {
        SCOPED_TRACE(testing::Message()
                     << "TAB_LAYER(" << line.window << ", " << line.tab << ", " << line.maker << ")");
        auto it = windows.find(line.window);
        if (it == windows.end()) {
            ADD_FAILURE() << "no window of the city has the class name " << line.window;
            continue;
        }
        EXPECT_GE(line.tab, 0);
        EXPECT_LT(static_cast<size_t>(line.tab), it->second)
            << line.window << " has " << it->second << " titles";
        // A second line for a tab would never be used.
        EXPECT_TRUE(seen.emplace(line.window, line.tab).second) << "listed twice";
    }
}

}  // namespace
}  // namespace city_test
