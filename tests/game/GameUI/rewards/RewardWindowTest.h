#pragma once
// The reward, activity and shop windows against the devserver's world on a
// fake clock, from the city: the persistent scene running, the city entered
// and its notice closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace engine {
class Node;

}

namespace reward_test {

// Counts its calls: a close target and selector.
class Closed : public engine::Object {
public:
    void called(engine::Object*) { ++calls; }
    int calls = 0;
};

class RewardWindowTest : public city_test::CityTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // False for a fixture that enters the city itself.
    virtual bool entersCity() const { return true; }

    // The first node of class T on the scene or in a modal layer's content.
    template <class T>
    static T* onScene() {
        engine::Scene* scene = engine::Director::instance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : engine::each<engine::Node>(scene->getChildren())) {
            if (auto* t = dynamic_cast<T*>(child)) return t;
            for (engine::Node* content : engine::each<engine::Node>(child->getChildren()))
                if (auto* t = dynamic_cast<T*>(content)) return t;
        }
        return nullptr;
    }
    // A tap at a node's centre (its box, whatever its anchor; a button's
    // origin is its centre).
    void tapCentre(engine::Node* node);
    void tapButton(engine::Node* button);
    // Shows tab index (the strip's position) of a window, as a touch on it does.
    void showTab(TabModelLayer* window, int index);
    // Frames of at most 100 ms over ms of fake time, then every answer handled.
    void frames(double ms) { advance(ms); }

    // The first node below root (root included) with that tag, depth first.
    static engine::Node* findTag(engine::Node* root, int tag);
    // The text of a label node (system-font or shadowed), else "".
    static std::string textOf(engine::Node* node);
    // Every label text below root, depth first.
    static std::vector<std::string> textsBelow(engine::Node* root);
    static bool hasText(engine::Node* root, const std::string& text);
    // Whether a sprite shows the picture of a base name.
    static bool showsPicture(engine::Node* node, const char* base);
    // The shown toast's text, "" without one.
    static std::string toastText();

    // The query items of the last request with that action id ("" when none),
    // and one value of it.
    std::string lastRequest(int actionId) const;
    std::string valueOf(int actionId, const std::string& key) const;
    // Every later request of the id answered with a data reply of that body
    // (until restoreWorld).
    void answer(int id, const std::string& body);
    // The world's states answer again.
    void restoreWorld();
};

}  // namespace reward_test
