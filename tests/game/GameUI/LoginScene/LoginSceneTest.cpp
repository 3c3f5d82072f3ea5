// The login scene itself: hidden until the store login, the version label,
// the sound switch, the panel switch, the scrolling landscape and the logo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CCKit/CCButton.h"
#include "LoginFixture.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "framework/CCMPlayer.h"
#include "framework/SoundController.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/LoginScene/ResgisterLayer.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace login_test {
namespace {

// Looks at direct children only, in the order they were added, and returns the first that casts to
// T, so a subclass of T matches too. A null parent gives null, which lets a test chain lookups and
// catch a missing node with one ASSERT_NE.
template <class T>
T* childOfType(Node* parent) {
    if (!parent) return nullptr;
    for (Node* child : each<Node>(parent->getChildren()))
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// The result is 10 bytes: one per switch and four per volume. The length 8 has to be passed
// because the volume bytes begin with a zero, and a plain C string would end there and come out
// empty.
std::string soundConfig(bool music, bool effects) {
    // Two switches, then two float volumes of 0.5.
    return std::string{static_cast<char>(music), static_cast<char>(effects)} +
           std::string("\x00\x00\x00\x3F\x00\x00\x00\x3F", 8);
}

using LoginSceneTest = LoginTest;

TEST_F(LoginSceneTest, BuiltHiddenUntilTheStoreLoginEnds) {
    LoginScene* scene = startScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isVisible());
    EXPECT_EQ(host_.count("sdklogin"), 1);  // the panel asked the host
    storeLoginDone();
    EXPECT_TRUE(scene->isVisible());
    EXPECT_EQ(StaticData::instance()->storeLogin, 1);
}

TEST_F(LoginSceneTest, VersionLabelByNetState) {
    // The development version is taken only for a NetState of exactly "yes"; "YES" selects the
    // bundle version. With NetState missing, or "yes" without a DevVersion, the text is the
    // default 1.0 even though a BundleVersion is present.
    const struct {
        const char* entries;  // null: no file
        const char* version;
    } cases[] = {
        {"<key>NetState</key><string>yes</string><key>DevVersion</key><string>2.1-dev</string>"
         "<key>BundleVersion</key><string>2.1</string>",
         "2.1-dev"},
        {"<key>NetState</key><string>YES</string><key>DevVersion</key><string>2.1-dev</string>"
         "<key>BundleVersion</key><string>2.1</string>",
         "2.1"},
        {"<key>DevVersion</key><string>2.1-dev</string><key>BundleVersion</key><string>2.1</string>", "1.0"},
        {"<key>NetState</key><string>yes</string><key>BundleVersion</key><string>2.1</string>", "1.0"},
        {nullptr, "1.0"},
    };
    // The search paths belong to the shared FileUtils, so they are kept here and put back after
    // the loop; the scene started further down needs them to find its own files.
    const std::vector<std::string> paths = FileUtils::shared().getSearchPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries ? c.entries : "no file");
        // A new folder for each case becomes the only search path, so no file from an earlier case
        // can answer, and the null case really finds none.
        testing_support::TempDir folder;
        if (c.entries)
            folder.write("RetailConfig.plist", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") +
                                                   c.entries + "</dict></plist>");
        FileUtils::shared().setSearchPaths({folder.path()});
        EXPECT_EQ(LoginScene::versionText(), c.version);
    }
    FileUtils::shared().setSearchPaths(paths);

    // The label shows it with a "V" at the bottom-left corner.
    LoginScene* scene = startScene();
    // Without this flag a scene that lacks the label would pass, since the two expectations inside
    // the loop would not run.
    bool found = false;
    for (Node* child : each<Node>(scene->getChildren()))
        if (auto* l = dynamic_cast<LabelTTF*>(child); l && l->getString() == "V" + LoginScene::versionText()) {
            found = true;
            EXPECT_EQ(l->getPosition(), Point(12, 4));
            EXPECT_EQ(l->getAnchorPoint(), Point(0, 0));
        }
    EXPECT_TRUE(found);
}

TEST_F(LoginSceneTest, SoundSwitchStartsFromEitherSwitchAndTurnsBothTogether) {
    // The button has one state for two switches: it starts pressed when at least one of them is
    // on, and normal only when both are off.
    const struct {
        bool music, effects;
        unsigned state;
    } cases[] = {{false, false, CCButton::kStateNormal},
                 {true, false, CCButton::kStatePressed},
                 {false, true, CCButton::kStatePressed},
                 {true, true, CCButton::kStatePressed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.effects));
        // Dropping the shared controller makes the next scene take its switches from the file
        // written below, not from the previous round.
        SoundController::purgeInstance();
        data_.write("SoundConfig.bin", soundConfig(c.music, c.effects));
        CCButton* sound = childOfType<CCButton>(startScene());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getState(), c.state);
        const Size win = Director::instance()->getWinSize();
        // The centre lies 20 points in from the right edge and 60 down from the top; a 480 by 320
        // window would give (460, 260).
        EXPECT_EQ(sound->getPosition(), Point(win.width - 20, win.height - 20 - 40));
    }

    // Both off: one press turns both on and plays; the next turns both off.
    dir_.write("city.mp3", "music");
    SoundController::purgeInstance();
    data_.write("SoundConfig.bin", soundConfig(false, false));
    LoginScene* scene = startScene();
    // The scene stays hidden until the store login ends, so the button can be tapped only after
    // this and after the server list has settled.
    storeLoginDone();
    ASSERT_TRUE(settle());  // the server list came
    CCButton* sound = childOfType<CCButton>(scene);
    tapNode(sound);
    EXPECT_EQ(sound->getState(), CCButton::kStatePressed);
    EXPECT_TRUE(SoundController::Instance()->getBgSound());
    EXPECT_TRUE(SoundController::Instance()->getEfSound());
    EXPECT_TRUE(audio_->isMusicPlaying());
    tapNode(sound);
    EXPECT_EQ(sound->getState(), CCButton::kStateNormal);
    EXPECT_FALSE(SoundController::Instance()->getBgSound());
    EXPECT_FALSE(SoundController::Instance()->getEfSound());
    EXPECT_FALSE(audio_->isMusicPlaying());
}

// Panels are switched by number: 2 and 4 hide the login panel and add another one, 3 and 5 remove
// that one and show the login panel again. The pointer taken at the start is compared after each
// return to prove it is the same panel and not a rebuilt one.
TEST_F(LoginSceneTest, ChangeLayerSwitchesPanels) {
    LoginScene* scene = startScene();
    LoginLayer* login = loginLayer();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_NE(childOfType<CCMPlayer>(login), nullptr);  // the logo

    scene->changeLayer(2);
    EXPECT_FALSE(login->isVisible());
    ASSERT_NE(chooseLayer(), nullptr);
    EXPECT_EQ(chooseLayer()->getZOrder(), 10);
    scene->changeLayer(3);
    EXPECT_EQ(chooseLayer(), nullptr);
    EXPECT_EQ(loginLayer(), login);  // hidden, never destroyed
    EXPECT_TRUE(login->isVisible());

    scene->changeLayer(4);
    EXPECT_FALSE(login->isVisible());
    auto* reg = dynamic_cast<ResgisterLayer*>(scene->getChildByTag(LoginScene::kTagResgisterLayer));
    ASSERT_NE(reg, nullptr);
    EXPECT_NE(childOfType<CCMPlayer>(reg), nullptr);
    scene->changeLayer(5);
    EXPECT_EQ(scene->getChildByTag(LoginScene::kTagResgisterLayer), nullptr);
    EXPECT_EQ(loginLayer(), login);
    EXPECT_TRUE(login->isVisible());

    // 6: the login starts at once behind a hidden panel (here it asks for the
    // store login, which has not ended).
    const int asked = host_.count("sdklogin");
    scene->changeLayer(6);
    EXPECT_FALSE(login->isVisible());
    // Counted against the earlier value, because building the scene has already asked the host
    // once.
    EXPECT_EQ(host_.count("sdklogin"), asked + 1);

    // Any other type changes nothing.
    const size_t children = scene->getChildren()->count();
    scene->changeLayer(7);
    scene->changeLayer(0);
    EXPECT_EQ(scene->getChildren()->count(), children);
    // The panel is still hidden from type 6, so this also shows that an unknown type does not
    // bring it back.
    EXPECT_FALSE(login->isVisible());

    scene->changeLayer(10);
    advance(0, 0);
    Scene* running = Director::instance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(childOfType<DataProgressScene>(running), nullptr);
}

// Each step length goes in as the second argument of advance, in seconds, while the first stays 0.
// The same total distance is then expected for every step length, which fails if the layers move
// by a fixed amount per frame.
TEST_F(LoginSceneTest, LandscapeMovesByTheTimeElapsedAndWrapsWithoutAGap) {
    // 80 and 120 points a second at any frame rate, a long frame included.
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 20, 0.1}) {
        SCOPED_TRACE(dt);
        LoginScene* scene = startScene();
        Node* far1 = scene->getChildByTag(LoginScene::kTagFarFirst);
        Node* far2 = scene->getChildByTag(LoginScene::kTagFarSecond);
        Node* near1 = scene->getChildByTag(LoginScene::kTagNearFirst);
        Node* near2 = scene->getChildByTag(LoginScene::kTagNearSecond);
        ASSERT_TRUE(far1 && far2 && near1 && near2);
        // These widths set the wrap times: 480 points at 80 a second take 6 s, and 600 at 120 take
        // 5 s.
        const float farWidth = far1->getContentSize().width, nearWidth = near1->getContentSize().width;
        EXPECT_EQ(farWidth, 480);
        EXPECT_EQ(nearWidth, 600);
        // The far copies cover the window and sit side by side.
        EXPECT_EQ(far2->getPositionX(), farWidth);

        // Travelled distance, unwrapped: a wrap is a jump right by one width.
        double farGone = 0, nearGone = 0;
        // Rounded, not truncated, so that a quotient a hair under a whole number does not lose a
        // frame; a step of 0.1 gives 120 frames.
        const int frames = static_cast<int>(std::lround(12.0 / dt));  // 12 s: two wraps of each
        for (int frame = 0; frame < frames; ++frame) {
            const float f = far1->getPositionX(), n = near1->getPositionX();
            advance(0, dt);
            // Example with a step of 0.1, which is 8 points: going from -472 to 0 gives -472 - 0 +
            // 480 = 8, the same as an ordinary step from 0 to -8. This holds for at most one wrap
            // per frame.
            farGone += f - far1->getPositionX() + (far1->getPositionX() > f ? farWidth : 0);
            nearGone += n - near1->getPositionX() + (near1->getPositionX() > n ? nearWidth : 0);
            // The first copy stays above -480 and at most 0; on reaching -480 it must already have
            // jumped back to 0. ASSERT ends the test at the first bad frame, where EXPECT could
            // repeat the message hundreds of times.
            ASSERT_GT(far1->getPositionX(), -farWidth);
            ASSERT_LE(far1->getPositionX(), 0);
            // No gap: the second copy starts where the first ends.
            ASSERT_NEAR(far2->getPositionX(), far1->getPositionX() + farWidth, 1e-3);
            ASSERT_NEAR(near2->getPositionX(), near1->getPositionX() + nearWidth, 1e-3);
        }
        // 960 points here and 1440 for the near layer; the tolerance of one point absorbs float
        // rounding added up over as many as 720 frames.
        EXPECT_NEAR(farGone, 12 * 80.0, 1.0);
        EXPECT_NEAR(nearGone, 12 * 120.0, 1.0);
    }
}

TEST_F(LoginSceneTest, LogoPlaysAgainOneSecondAfterItsEnd) {
    startScene();
    CCMPlayer* logo = childOfType<CCMPlayer>(loginLayer());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), Point(240, 185));
    EXPECT_TRUE(logo->getStartPlay());
    // The counter limits the wait to 100 frames, so a logo that does not stop fails the assertion
    // below and does not hang the test.
    int frames = 0;
    while (logo->getStartPlay() && frames++ < 100) advance(0);
    ASSERT_FALSE(logo->getStartPlay()) << "the logo never ended";
    // Two probes around the one second pause: still stopped at 900 ms, playing again by 1100 ms.
    advance(900);
    EXPECT_FALSE(logo->getStartPlay());
    advance(200);
    EXPECT_TRUE(logo->getStartPlay());
    // The replay begins at the first frame and does not resume from the last.
    EXPECT_EQ(logo->getFrame(), 0);
    // And again after the next end.
    frames = 0;
    while (logo->getStartPlay() && frames++ < 100) advance(0);
    EXPECT_FALSE(logo->getStartPlay());
    // The frame counter was reset before the second wait. One jump of 1100 ms is enough here, as
    // the lower bound was checked in the first round.
    advance(1100);
    EXPECT_TRUE(logo->getStartPlay());
}

}  // namespace
}  // namespace login_test
