#pragma once
// The storage window over the city, against the whole devserver on the
// fake clock (the city's fixture, the city entered and its notice closed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameUI/CityTest.h"
#include "tools/devserver/StorageState.h"

namespace engine {
class Node;
}  // namespace engine
class CCAlertLayer;
class CCButton;
class ItemInfoLayer;
class PotModel;

namespace storage_test {

class StorageTest : public city_test::CityTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The full window on a tab, its answers handled; the tab's layer.
    engine::Node* openTab(int tab);
    // Taps the middle of a node's box (of a button: its position).
    void tapMiddle(engine::Node* node);
    // Taps a cell of the top storage window's grid, turning to its page;
    // choose() expects the info popup to open.
    void tapCell(int index);
    void choose(int index);
    // Taps a popup's or alert's button by its tag (and waits out the
    // button's repeat guard first).
    void press(engine::Node* parent, int tag);
    // The raw query of the last request with this action id (empty when
    // none), and one of its items percent-decoded ("" when absent).
    std::string lastQuery(int actionId) const;
    static std::string item(const std::string& query, const std::string& key);
    // A scripted answer (the devserver's own answer no longer comes).
    void script(int actionId, const std::string& body);
    void unscript() { server_.clear(); }
    // The storage as player.json gives it again.
    void resetStorage();

    static PotModel* topStorage();
    // The texts of the shown toast, or none.
    static std::vector<std::string> toastTexts();
    static bool toastSays(const std::string& text);
    static void dropToast();
    static std::vector<CCAlertLayer*> alerts();
    // The open info popup on the scene, or null.
    static ItemInfoLayer* popup();
    // Tags and captions of a node's captioned buttons, lowest first.
    static std::vector<int> buttonTags(engine::Node* parent);
    static std::vector<std::string> buttonCaptions(engine::Node* parent);
    static CCButton* buttonWithTag(engine::Node* parent, int tag);
    // Every text of the labels below node, in tree order.
    static std::vector<std::string> texts(engine::Node* node);
    static bool hasText(engine::Node* node, const std::string& text);

    devserver::StorageState& storage_ = full_.storage;
};

}  // namespace storage_test
