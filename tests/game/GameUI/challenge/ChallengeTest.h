#pragma once
// The challenge windows from the city against the whole devserver on the
// fake clock (the reward windows' fixture), with what their tests share.
#include <gtest/gtest.h>

#include <string>

#include "RewardWindowTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "support/WireWriter.h"

namespace challenge_test {

class ChallengeTest : public reward_test::RewardWindowTest {
protected:
    void TearDown() override;

    // The window a module opens, once its first answers are in.
    template <class W>
    W* openWindow(unsigned module) {
        MainCityScene::openModelByModelId(module);
        settle();
        return dynamic_cast<W*>(topWindow());
    }
    // A result reply: the byte, the message and an unused int.
    static std::string refusal(const std::string& message, uint8_t code = 1) {
        wire::WireWriter w;
        w.u8(code).wstr(message).i32(0);
        return w.bytes();
    }
    // The first node of class T on the running scene, at any depth.
    template <class T>
    static T* anywhere() {
        return below<T>(engine::Director::instance()->getRunningScene());
    }
    template <class T>
    static T* below(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* t = dynamic_cast<T*>(root)) return t;
        for (engine::Node* child : engine::each<engine::Node>(root->getChildren()))
            if (T* t = below<T>(child)) return t;
        return nullptr;
    }
    // Frames of 100 ms over ms of fake time, every answer handled after each:
    // replies come on the fake clock's time however fast the frames run.
    void play(double ms) {
        for (; ms > 0; ms -= 100) advance(ms < 100 ? ms : 100);
    }
    // The challenge state answers its ids again.
    void restoreChallenges();
};

}  // namespace challenge_test
