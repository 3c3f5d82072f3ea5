// The settings window as a player uses it: switches, sliders, the function
// buttons, the token refresh before the host's calls, and the gift code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ScreenFixture.h"
#include "../TextBoxes.h"
#include "CCKit/CCButton.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/extension/ControlSlider.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/textinput/IMEDispatcher.h"
#include "framework/SoundController.h"
#include "game/GameUI/CDKeyLayer/CDKeyLayer.h"
#include "game/GameUI/ChangePSWLayer/ChangePSWLayer.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/GameUI/SystemModel/SystemLayer.h"
#include "game/GameUI/SystemModel/SystemModel.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/LoginData.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RoleData.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/FakeJavaHost.h"
#include "support/WireWriter.h"

using namespace engine;

namespace screen_test {
namespace {

// Each test starts with the window built and its panel found, and drives the panel mostly by taps
// at world positions, so positions, enabled states and the buttons' repeat guard count as they do
// for a player. Replies come either from the server behind the base fixture or from pushReply.
class SettingsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Written before the window exists, because the music test later expects this very name in
        // the path of the playing music.
        writePicture("city.mp3", 1, 1, render_test::kWhite);  // any file: the audio is silent
        window = new SystemModel();
        // A fatal failure in SetUp ends it and skips the test body, so the tests use window and
        // panel without checking them again.
        ASSERT_TRUE(window->init());
        panel = window->getSystemLayer();
        ASSERT_NE(panel, nullptr);
        advance(20);  // the panel's delegate registration takes effect
    }
    // The help pages and the item catalogue are singletons that some tests fill. They are freed
    // here so that nothing carries over into the next test.
    void TearDown() override {
        RmsMarketItemData::freeInstance();
        RmsGameHelpData::freeInstance();
        ScreenTest::TearDown();
    }
    // The cast is unchecked: it relies on the audio engine running on the silent backend in these
    // tests.
    SilentAudioBackend& audio() { return static_cast<SilentAudioBackend&>(AudioEngine::shared().backend()); }
    // Gives null both for a tag that is not there and for a child that is not a CCButton; press()
    // then reports the failure.
    CCButton* button(int tag) { return dynamic_cast<CCButton*>(panel->getChildByTag(tag)); }
    // A tap at a node's centre (a button's origin) or a point in its space.
    void press(Node* node, Point local = Point()) {
        // An ASSERT in a helper returns only from the helper. The failure is recorded, but the
        // calling test runs on.
        ASSERT_NE(node, nullptr);
        const Point p = node->convertToWorldSpace(local);
        tap(p.x, p.y);
    }
    // Use press() alone when a state must be seen before time moves on, such as a pending flag
    // that the reply will clear. This one lets 300 ms of test time pass, so the next tap on the
    // same button counts.
    void tapOn(Node* node, Point local = Point()) {
        press(node, local);
        advance(300);  // past the button's repeat guard
    }
    // The text goes to whichever box holds the input focus, so a box has to be tapped or attached
    // first.
    void type(const std::string& text) { IMEDispatcher::shared().dispatchInsertText(text.data(), static_cast<int>(text.size())); }
    // The rising reward icons (their counts rise beside them).
    int flyingItems() const {
        // Counts by z order among the scene's direct children. The counts beside the icons share
        // that z order and are LabelAtlas nodes, so they are left out: two rewards give 2, not 4.
        int n = 0;
        for (Node* child : each<Node>(scene_->getChildren()))
            n += child->getZOrder() == 1000000 && !dynamic_cast<LabelAtlas*>(child);
        return n;
    }

    // Plain pointers: the fixture neither retains nor releases the window or its panel.
    SystemModel* window = nullptr;
    SystemLayer* panel = nullptr;
};

TEST_F(SettingsTest, MusicOffDisablesItsSliderAndOnPlaysTheStartMusic) {
    SoundController* sound = SoundController::Instance();
    ASSERT_TRUE(sound->getBgSound());
    EXPECT_TRUE(panel->getMusicMark()->isVisible());
    EXPECT_TRUE(panel->getMusicSlider()->isEnabled());
    tapOn(button(SystemLayer::kTagMusic));
    EXPECT_FALSE(panel->getMusicMark()->isVisible());
    EXPECT_FALSE(panel->getMusicSlider()->isEnabled());
    EXPECT_FALSE(sound->getBgSound());
    EXPECT_FALSE(audio().isMusicPlaying());
    // A disabled slider takes no touch.
    const float before = panel->getMusicSlider()->getValue();
    tapOn(panel->getMusicSlider(), Point(20, 10));
    EXPECT_EQ(panel->getMusicSlider()->getValue(), before);

    tapOn(button(SystemLayer::kTagMusic));
    EXPECT_TRUE(panel->getMusicMark()->isVisible());
    EXPECT_TRUE(panel->getMusicSlider()->isEnabled());
    EXPECT_TRUE(sound->getBgSound());
    EXPECT_TRUE(audio().isMusicPlaying());
    // Searched for rather than compared, since the path may carry a folder in front of the name.
    EXPECT_NE(audio().musicPath().find("city.mp3"), std::string::npos);

    tapOn(button(SystemLayer::kTagEffects));
    EXPECT_FALSE(panel->getEffectsMark()->isVisible());
    EXPECT_FALSE(panel->getEffectsSlider()->isEnabled());
    EXPECT_FALSE(sound->getEfSound());
}

TEST_F(SettingsTest, TheEffectsSliderSetsBothVolumesFromTheSliders) {
    SoundController* sound = SoundController::Instance();
    panel->getMusicSlider()->setValue(30);
    EXPECT_FLOAT_EQ(sound->getBgSoundVol(), 0.3f);
    // Moves the volume away from its slider, which still stands at 30. Only a handler that reads
    // the music slider again can bring 0.9 back to 0.3 when the effects slider is touched.
    sound->setBgSoundVol(0.9f);
    // The middle of the effects track: 50.
    ControlSlider* effects = panel->getEffectsSlider();
    // The point is in the slider's own unscaled space; press() converts it to the world, which
    // takes the slider's scale into account.
    tapOn(effects, Point(effects->getContentSize().width / 2, effects->getContentSize().height / 2));
    EXPECT_NEAR(effects->getValue(), 50, 0.5);
    EXPECT_NEAR(sound->getEfSoundVol(), 0.5f, 0.005);
    EXPECT_FLOAT_EQ(sound->getBgSoundVol(), 0.3f) << "the music's again from its own slider";
    // Both sliders stand 200 points wide, from x 170.
    EXPECT_FLOAT_EQ(effects->getContentSize().width * effects->getScaleX(), 200);
    EXPECT_EQ(effects->getPosition(), Point(170, 180));
    EXPECT_EQ(panel->getMusicSlider()->getPosition(), Point(170, 220));
}

TEST_F(SettingsTest, TheSixFunctionButtonsSitInStepsTheirCaptionsInsideTheSection) {
    const int tags[] = {SystemLayer::kTagGiftCode, SystemLayer::kTagService,   SystemLayer::kTagHelp,
                        SystemLayer::kTagRealName, SystemLayer::kTagAddiction, SystemLayer::kTagBindPhone};
    const float w = Director::instance()->getWinSize().width;
    // From w / 2 - 140 the last caption would pass the section's right edge
    // (w - 30): the row stands 70 points apart ending 35 points inside it.
    const float first = std::min(w / 2 - 140, w - 30 - 35 - 5 * 70);
    // On a window 480 wide the row starts at min(100, 65) = 65, so the last button stands at 415
    // and its 35 points end at 450, the section's right edge. From a width of 550 on, w / 2 - 140
    // is the smaller value.
    const Rect section(30, 15, w - 60, 130);
    float lastRight = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(tags[i]);
        CCButton* b = button(tags[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), Point(first + 70 * i, 80));
        const std::vector<text_boxes::TextBox> caption = text_boxes::texts(b);
        ASSERT_EQ(caption.size(), 1u);
        const Rect box = caption[0].box;
        EXPECT_TRUE(text_boxes::inside(box, section)) << caption[0].text;
        // The buttons are visited from left to right, so comparing with the previous right edge is
        // enough to find any overlap. Captions that just touch fail too.
        EXPECT_GT(box.getMinX(), lastRight) << caption[0].text << " runs into the caption before";
        lastRight = box.getMaxX();
    }
}

TEST_F(SettingsTest, RealNameAndPlayTimeRefreshTheTokenFirstThenCallTheHost) {
    using Value = testing_support::FakeJavaHost::Value;
    testing_support::FakeJavaHost host;
    // The second argument is the JNI signature: one String and no result here, two Strings for the
    // play-time query, no argument for phone binding.
    host.accept("realNameRegister", "(Ljava/lang/String;)V");
    host.accept("addictionQuery", "(Ljava/lang/String;Ljava/lang/String;)V");
    host.accept("toBindPhoneNum", "()V");
    struct Case {
        int tag;
        const char* method;
    };
    for (const Case& c : {Case{SystemLayer::kTagRealName, "realNameRegister"},
                          Case{SystemLayer::kTagAddiction, "addictionQuery"}}) {
        SCOPED_TRACE(c.method);
        // Requests and calls are cleared per case, so index 0 and the counts of 1 below belong to
        // this button alone.
        server().http.clear();
        host.clearCalls();
        // The token the login (or the last refresh) gave out.
        const std::string held = RoleData::instance()->refreshToken;
        // Copied before the press, because the reply replaces the token in RoleData and the
        // request has to carry the old one.
        ASSERT_FALSE(held.empty());
        press(button(c.tag));
        LoginData* login = LoginData::instance();
        // Has to be read before anything is pumped: the reply clears the flag again.
        EXPECT_TRUE(c.tag == SystemLayer::kTagRealName ? login->realNamePending : login->addictionQueryPending);
        ASSERT_TRUE(waitForRequests(20008, 1));
        const std::string r = requests(20008)[0];
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(r.rfind("/login/?", 0), 0u) << r;
        EXPECT_NE(r.find("RefreshToken=" + held + "&"), std::string::npos) << r;
        EXPECT_NE(r.find("Sid="), std::string::npos) << r;
        ASSERT_TRUE(pumpUntil([&] { return !login->realNamePending && !login->addictionQueryPending; }));
        // The reply's texts A (the account), B (the new token), C (a ticket):
        // B is kept, the host gets (C) or (C, A), the flags are cleared.
        const std::string token = RoleData::instance()->refreshToken;
        EXPECT_EQ(token.size(), 16u);
        ASSERT_EQ(host.calls().size(), 1u);
        EXPECT_EQ(host.calls()[0].method, c.method);
        const std::vector<Value>& args = host.calls()[0].args;
        ASSERT_EQ(args.size(), c.tag == SystemLayer::kTagRealName ? 1u : 2u);
        EXPECT_EQ(args[0].text.rfind("ticket-", 0), 0u);
        if (args.size() == 2) {
            EXPECT_EQ(args[1].text, account_);
        }
        EXPECT_FALSE(login->purchasePending);
    }
    host.clearCalls();
    tapOn(button(SystemLayer::kTagBindPhone));
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].method, "toBindPhoneNum");
    // The one request left is that of the play-time case, as the list was last cleared at the
    // start of that case.
    EXPECT_TRUE(requests(20008).size() == 1u) << "phone binding asks for no token";

    // A token the server did not give out is refused: nothing is called,
    // the token is kept and the flags are cleared.
    host.clearCalls();
    RoleData::instance()->refreshToken = "stale";
    advance(300);
    press(button(SystemLayer::kTagRealName));
    // Two in total: the play-time request still in the list and this one.
    ASSERT_TRUE(waitForRequests(20008, 2));
    ASSERT_TRUE(pumpUntil([] { return !LoginData::instance()->realNamePending; }));
    EXPECT_EQ(host.count("realNameRegister"), 0);
    EXPECT_EQ(RoleData::instance()->refreshToken, "stale");
}

TEST_F(SettingsTest, ATokenReplyWhileTheWindowIsHiddenChangesNothing) {
    RmsGameHelpData::forceInstance()->pages.push_back({"1", "Heroes", "", {}});
    tapOn(button(SystemLayer::kTagHelp));
    ASSERT_EQ(TabModelLayer::windowStack().size(), 2u);
    auto* help = dynamic_cast<ServiceModel*>(TabModelLayer::windowStack().back()->getChildByTag(TabModelLayer::kTagWindow));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getCurrentTopic(), 0) << "settings open the help on module 0";
    // Set by hand, since no button was pressed. A reply that was wrongly taken would show in both
    // the flag and the token.
    LoginData::instance()->realNamePending = true;
    RoleData::instance()->refreshToken = "kept";
    pushReply(20008, wire::WireWriter().wstr("a").wstr("new token").wstr("c").bytes());
    advance(50);
    EXPECT_EQ(RoleData::instance()->refreshToken, "kept");
    EXPECT_TRUE(LoginData::instance()->realNamePending);
    // Back on the settings, the same reply is taken.
    help->closeCallBack(nullptr);
    advance(200);
    pushReply(20008, wire::WireWriter().wstr("a").wstr("new token").wstr("c").bytes());
    advance(50);
    EXPECT_EQ(RoleData::instance()->refreshToken, "new token");
    EXPECT_FALSE(LoginData::instance()->realNamePending);
}

TEST_F(SettingsTest, CustomerServiceOpensTheMailOnItsTab) {
    tapOn(button(SystemLayer::kTagService));
    ASSERT_EQ(TabModelLayer::windowStack().size(), 2u);
    auto* mail = dynamic_cast<EmailModel*>(TabModelLayer::windowStack().back()->getChildByTag(TabModelLayer::kTagWindow));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->getCurTab(), 1);
}

// Adds an open gift-code popup to the settings. The popup is retained, so a test can still ask
// about it after the panel has closed it.
class GiftCodeTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The item catalogue, for the rewards' icons.
        loadWorldTable(7009, CCRmsActionHelper::doAction7009);
        tapOn(button(SystemLayer::kTagGiftCode));
        hold(panel->getGiftCodePopup());
        ASSERT_NE(popup->getCodeBox(), nullptr);
        ASSERT_NE(popup->getReceiveButton(), nullptr);
    }
    void enter(const std::string& code) {
        tapOn(popup->getCodeBox(), Point(100, 10));
        type(code);
    }
    void TearDown() override {
        // Our reference is given up before the base fixture takes the screen down.
        safeRelease(popup);
        SettingsTest::TearDown();
    }
    void hold(CDKeyLayer* p) {
        ASSERT_NE(p, nullptr);
        // Retained before the old one is released, so holding the same popup twice does not
        // destroy it in between.
        p->retain();
        safeRelease(popup);
        popup = p;
    }
    // Our own reference keeps the popup alive, so its existence says nothing. It counts as open
    // only while its parent is itself attached to a node. Needs a held popup.
    bool popupOpen() const { return popup->getParent() && popup->getParent()->getParent(); }
    CDKeyLayer* popup = nullptr;
};

TEST_F(GiftCodeTest, TheReceiveButtonIsEnabledExactlyWhileThereIsText) {
    EXPECT_TRUE(popup->getReceiveButton()->isDisabled());
    EXPECT_EQ(popup->getCodeBox()->getInputFlag(), kEditBoxInputFlagSensitive);
    enter("AB");
    EXPECT_FALSE(popup->getReceiveButton()->isDisabled());
    // Leaves "A", so the button must stay enabled; the second delete empties the box and disables
    // it.
    IMEDispatcher::shared().dispatchDeleteBackward();
    EXPECT_FALSE(popup->getReceiveButton()->isDisabled());
    IMEDispatcher::shared().dispatchDeleteBackward();
    EXPECT_TRUE(popup->getReceiveButton()->isDisabled());
    tapOn(popup->getReceiveButton());
    advance(100);
    EXPECT_TRUE(requests(1060).empty()) << "a disabled button sends nothing";
}

TEST_F(GiftCodeTest, ACodeHoldingQueryCharactersArrivesWholeAndItsItemsFly) {
    enter("A&B=C#7");
    tapOn(popup->getReceiveButton());
    ASSERT_TRUE(waitForRequests(1060, 1));
    const std::string r = requests(1060)[0];
    // The code's & becomes %26, = becomes %3d and # becomes %23, followed by the plain 7. The
    // closing & shows that nothing was cut off.
    EXPECT_NE(r.find("ActivityCodeId=A%26B%3dC%237&"), std::string::npos) << r;
    // An unescaped & would have ended the code at "A" and started a parameter named B.
    EXPECT_EQ(r.find("&B="), std::string::npos) << r;
    ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); })) << "a valid code closes the popup";
    EXPECT_EQ(flyingItems(), 1);
    EXPECT_EQ(panel->getGiftCodePopup(), nullptr);
}

TEST_F(GiftCodeTest, AnUnknownOrUsedCodeOnlyShowsTheTip) {
    // Counts the tips in the scene at that moment. The later wait for 2 therefore relies on the
    // first tip still being there.
    auto tips = [&] {
        int n = 0;
        for (Node* child : each<Node>(scene_->getChildren())) n += dynamic_cast<TipsActionLayer*>(child) != nullptr;
        return n;
    };
    enter("NOSUCHCODE");
    tapOn(popup->getReceiveButton());
    ASSERT_TRUE(pumpUntil([&] { return tips() == 1; }));
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(flyingItems(), 0);
    // Redeemed once, the code is used.
    for (int i = 0; i < 10; ++i) IMEDispatcher::shared().dispatchDeleteBackward();
    // Typed without tapping the box again: it kept the focus after the failed try, and the ten
    // deletes took out the ten letters of NOSUCHCODE.
    type("WELCOME");
    tapOn(popup->getReceiveButton());
    ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
    EXPECT_EQ(flyingItems(), 2);
    tapOn(button(SystemLayer::kTagGiftCode));
    // The first popup closed with the valid code, so popupOpen() must now look at the new one.
    hold(panel->getGiftCodePopup());
    enter("WELCOME");
    tapOn(popup->getReceiveButton());
    ASSERT_TRUE(pumpUntil([&] { return tips() == 2; }));
    EXPECT_TRUE(popupOpen());
    // A short or cut reply reads as zeros: result 0 without items.
    pushReply(1060, std::string(1, '\0'));
    advance(50);
    EXPECT_FALSE(popupOpen());
}

TEST_F(GiftCodeTest, ThePopupClosedByThePlayerIsNotClosedAgain) {
    popup->closeBtnCallBack(nullptr);
    advance(200);
    EXPECT_FALSE(popupOpen());
    // A successful reply with an empty message and no items, arriving when the popup is already
    // gone. It must not bring the popup back or close it a second time.
    pushReply(1060, wire::WireWriter().u8(0).wstr("").i16(0).bytes());
    advance(50);
    EXPECT_EQ(panel->getGiftCodePopup(), nullptr);
}

}  // namespace
}  // namespace screen_test
