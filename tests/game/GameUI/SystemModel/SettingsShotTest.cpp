// The settings window and its gift-code popup as drawn with the packaged
// texts and the placeholder art.
#include <gtest/gtest.h>

#include "../ScreenFixture.h"
#include "CCKit/CCButton.h"
#include "engine/textinput/IMEDispatcher.h"
#include "game/GameUI/CDKeyLayer/CDKeyLayer.h"
#include "game/GameUI/ChangePSWLayer/ChangePSWLayer.h"
#include "game/GameUI/SystemModel/SystemLayer.h"
#include "game/GameUI/SystemModel/SystemModel.h"
#include "game/data/LoginData.h"

using namespace engine;
using render_test::Pixel;

namespace screen_test {
namespace {

class SettingsShotTest : public ShotTest {
protected:
    SystemLayer* open() {
        auto* window = new SystemModel();
        window->init();
        return window->getSystemLayer();
    }
};

TEST_F(SettingsShotTest, SwitchesSlidersAndTheFunctionRow) {
    SystemLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    const gl::Screenshot shot = shoot("settings");
    ASSERT_GT(shot.width, 0);
    // The function buttons in the row at y 80 from x 65 (kept inside the
    // section), the section's box between them.
    for (int i = 0; i < 6; ++i) {
        const int gap = i ? 30 + 70 * i : 100;
        EXPECT_FALSE(render_test::nearPixel(at(shot, 65 + 70 * i, 97), at(shot, gap, 97), 4)) << i;
    }
    // The music tick over its box.
    EXPECT_FALSE(render_test::nearPixel(at(shot, 80, 220), at(shot, 60, 220), 4));
}

TEST_F(SettingsShotTest, TheGiftCodePopupWithACode) {
    SystemLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->btnCallback(panel->getChildByTag(SystemLayer::kTagGiftCode));
    CDKeyLayer* popup = panel->getGiftCodePopup();
    ASSERT_NE(popup, nullptr);
    const gl::Screenshot empty = shoot("gift_code_empty");
    popup->getCodeBox()->attachWithIME();
    IMEDispatcher::shared().dispatchInsertText("WELCOME", 7);
    const gl::Screenshot typed = shoot("gift_code");
    ASSERT_GT(typed.width, 0);
    // The dimmed settings behind, the popup's receive button enabled once typed.
    EXPECT_FALSE(render_test::nearPixel(at(empty, 240, 36 + 40), at(typed, 240, 36 + 40), 4));
}

TEST_F(SettingsShotTest, ThePasswordPopup) {
    LoginData::instance()->passportId = "10001";
    ChangePSWLayer* popup = ChangePSWLayer::create();
    ASSERT_NE(popup, nullptr);
    popup->getCurrentBox()->setText("secret1");
    const gl::Screenshot shot = shoot("change_password");
    ASSERT_GT(shot.width, 0);
    LoginData::freeInstance();
}

}  // namespace
}  // namespace screen_test
