/*
 * Exercises a text field through simulated taps and a simulated keyboard: opening, typing, limits,
 * password display, confirming and closing. A tap at the field's centre opens the shared keyboard,
 * and typed characters then reach the field through it. The tests compare the real text with the
 * string on screen, which differ for passwords. Field and modal layer events go into one log, so
 * their relative order can be checked. The keyboard is shared state and is reset around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCKit/CCModalLayer.h"
#include "CCKit/CCTextFieldExt.h"
#include "engine/core/Scene.h"
#include "engine/textinput/IMEDispatcher.h"
#include "engine/textinput/Keyboard.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Serves as delegate for both the field and the modal layer, so the events of the two land in one
// ordered log.
class Events : public CCTextFieldExtDelegate, public CCModalLayerDelegate {
public:
    void notifyInputInvalid(CCTextFieldExt*) override { log += "invalid "; }
    void notifyDidInput(CCTextFieldExt*) override { log += "input "; }
    void notifyKeyboardWillShow(CCTextFieldExt*, IMEKeyboardNotificationInfo&) override {
        log += "willShow ";
    }
    void notifyKeyboardDidShow(CCTextFieldExt*, IMEKeyboardNotificationInfo&) override { log += "didShow "; }
    void notifyKeyboardWillHide(CCTextFieldExt*, IMEKeyboardNotificationInfo&) override {
        log += "willHide ";
    }
    void notifyKeyboardDidHide(CCTextFieldExt*, IMEKeyboardNotificationInfo&) override { log += "didHide "; }
    void notifyCCModalLayerWillDimiss(CCModalLayer*) override { log += "WillDimiss "; }
    void notifyCCModalLayerDidDimiss(CCModalLayer*) override { log += "DidDimiss "; }
    std::string log;
};

class CCTextFieldExtTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Keyboard::shared().reset();
    }
    void TearDown() override {
        // The base teardown goes first, so the reset also clears whatever it leaves in the shared
        // keyboard.
        KitTest::TearDown();
        Keyboard::shared().reset();
    }
    // A field over (100, 100) to (220, 130), tapped open.
    CCTextFieldExt* field(Node* parent = nullptr) {
        CCTextFieldExt* f = CCTextFieldExt::CCTextFieldExtWithConfigure(Rect(100, 100, 120, 30), "Arial", 14,
                                                                        "type", gl::TextHAlign::Left);
        f->setTextFieldDelegate(&events_);
        (parent ? parent : scene_)->addChild(f);
        return f;
    }
    // The centre of the field: 100 + 120 / 2 and 100 + 30 / 2.
    void open() { tap(160, 115); }
    // Sends the text one whole UTF-8 character at a time, as a keyboard would. Bytes of the form
    // 10xxxxxx continue a character, so "\xC3\xA9" goes out as one insert of two bytes.
    static void type(const std::string& utf8) {
        for (size_t i = 0; i < utf8.size();) {
            size_t n = 1;
            while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
            Keyboard::shared().insertText(utf8.substr(i, n));
            i += n;
        }
    }
    Events events_;
};

TEST_F(CCTextFieldExtTest, TapOpensTheKeyboardAndReturnConfirms) {
    CCTextFieldExt* f = field();
    tap(10, 10);
    EXPECT_FALSE(Keyboard::shared().isOpen()) << "a tap outside does nothing";
    open();
    EXPECT_TRUE(Keyboard::shared().isOpen());
    EXPECT_EQ(CCTextFieldExt::trackedTextfieldTTF(), f->getTextfieldTTF());
    EXPECT_NE(f->getTextfieldTTF()->getActionByTag(CCTextFieldExt::kTagBlink), nullptr)
        << "blinks while editing";
    type("  ab ");
    // Drops the events of opening and typing, leaving those of the return key.
    events_.log.clear();
    Keyboard::shared().pressReturn();
    EXPECT_FALSE(Keyboard::shared().isOpen());
    EXPECT_TRUE(f->getDidEnter());
    EXPECT_EQ(f->getTextFieldString(), "ab") << "blanks trimmed";
    EXPECT_EQ(f->getTextfieldTTF()->getActionByTag(CCTextFieldExt::kTagBlink), nullptr);
    // The input is reported before the keyboard starts to hide. willHide arrives twice for one
    // return key.
    EXPECT_EQ(events_.log, "input willHide willHide didHide ");
}

TEST_F(CCTextFieldExtTest, LimitAndDigitsOnlyRefuseInput) {
    struct Case {
        int limit;
        bool digits;
        bool password;
        const char* typed;
        const char* kept;
    };
    // A limit of 0 means no limit. With a limit of 4, two characters of two bytes each fill the
    // field and the third is refused. In the last row the refused "x" does not use up the limit,
    // so "3" still fits and "4" does not.
    const Case cases[] = {
        {3, false, false, "abcd", "abc"},
        {0, false, false, "abcdefghij", "abcdefghij"},
        {0, true, false, "1a2b3", "123"},
        {4, false, false, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},  // bytes, not characters
        {3, true, true, "12x34", "123"},
    };
    for (const Case& c : cases) {
        CCTextFieldExt* f = field();
        f->setTextNumLimited(c.limit);
        f->setIsDigitalOnly(c.digits);
        f->setIsPassword(c.password);
        open();
        type(c.typed);
        EXPECT_EQ(f->getTextFieldString(), c.kept) << c.typed;
        Keyboard::shared().pressReturn();
        // All fields occupy the same place, so the old one is removed before the next case taps
        // there.
        f->removeFromParent();
    }
}

TEST_F(CCTextFieldExtTest, PasswordCharactersTurnIntoStarsAfterAWhile) {
    CCTextFieldExt* f = field();
    f->setIsPassword(true);
    open();
    type("ab");
    TextFieldTTF* shown = f->getTextfieldTTF();
    // Typing "b" turns the earlier "a" into a star at once, without waiting for the timer.
    EXPECT_EQ(shown->getString(), "*b") << "the newest character shows in clear";
    EXPECT_EQ(f->getTextFieldString(), "ab");
    wait(0);
    wait(700);
    EXPECT_EQ(shown->getString(), "*b");
    // The star must appear between 700 and 850 ms after the last character.
    wait(150);
    EXPECT_EQ(shown->getString(), "**");
    type("c");
    Keyboard::shared().pressReturn();
    // Confirming closes the keyboard but does not mask the newest character early.
    EXPECT_EQ(shown->getString(), "**c");
    wait(0);
    wait(850);
    EXPECT_EQ(shown->getString(), "***") << "a timer still runs after confirming";
    EXPECT_EQ(f->getTextFieldString(), "abc");

    // Tapping a field that holds a password starts a new one.
    open();
    // Both the stars and the password behind them are cleared, so no old characters mix with the
    // new ones.
    EXPECT_EQ(shown->getString(), "");
    EXPECT_EQ(f->getTextFieldString(), "");
}

TEST_F(CCTextFieldExtTest, PasswordDeleteRemovesAWholeCharacter) {
    CCTextFieldExt* f = field();
    f->setIsPassword(true);
    open();
    type("a\xC3\xA9");
    // The last character takes two bytes. Removing just one would leave broken UTF-8 in the stored
    // text and put it out of step with the stars.
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(f->getTextFieldString(), "a");
    EXPECT_EQ(f->getTextfieldTTF()->getString(), "*");
    Keyboard::shared().deleteBackward();
    // The field is already empty here, so this extra delete must change nothing.
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(f->getTextFieldString(), "");
    EXPECT_EQ(f->getTextfieldTTF()->getString(), "");
    f->setTextFieldString("xyz");
    // Text set by code is masked completely, with no newest character left in clear.
    EXPECT_EQ(f->getTextfieldTTF()->getString(), "***");
    EXPECT_EQ(f->getTextFieldString(), "xyz");
}

TEST_F(CCTextFieldExtTest, ConfirmingAnEmptyFieldReportsInvalidFirst) {
    field();
    open();
    events_.log.clear();
    Keyboard::shared().pressReturn();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // Keyboard events may follow.
    EXPECT_EQ(events_.log.rfind("invalid input ", 0), 0u) << events_.log;
}

TEST_F(CCTextFieldExtTest, RefusesTouchesWhenNotEditableHiddenOrDispatching) {
    struct Case {
        const char* name;
        void (*set)(CCTextFieldExt*);
    };
    const Case cases[] = {
        {"not editable", [](CCTextFieldExt* f) { f->setIsEditable(false); }},
        {"hidden parent", [](CCTextFieldExt* f) { f->getParent()->setVisible(false); }},
        {"touch dispatch", [](CCTextFieldExt* f) { f->setTouchDispatch(true); }},
    };
    for (const Case& c : cases) {
        // A separate parent lets one case hide the holder instead of the field, which shows that
        // the field also heeds its parent's visibility.
        Node* holder = Node::create();
        scene_->addChild(holder);
        CCTextFieldExt* f = field(holder);
        c.set(f);
        open();
        EXPECT_FALSE(Keyboard::shared().isOpen()) << c.name;
        // Takes the field away with its holder, so the next case has only its own field under the
        // tap.
        holder->removeFromParent();
    }
}

TEST_F(CCTextFieldExtTest, ClosingAModalLayerHidesTheKeyboardFirst) {
    auto* modal = new CCModalLayer();
    modal->setDelegate(&events_);
    modal->show(false);
    CCTextFieldExt* f = field(modal);
    open();
    type("12");
    events_.log.clear();
    modal->dimiss(0);
    EXPECT_FALSE(Keyboard::shared().isOpen());
    // Equal first and last positions rule out a second input report, although closing ends the
    // editing by way of the keyboard.
    EXPECT_EQ(events_.log.find("input"), events_.log.rfind("input")) << events_.log;
    // The delegate must have the final input before the layer says it is closing. A missing
    // "input" fails too, since npos is less than nothing.
    EXPECT_LT(events_.log.find("input"), events_.log.find("WillDimiss")) << events_.log;
    EXPECT_NE(events_.log.find("DidDimiss"), std::string::npos);
    (void)f;
}

TEST_F(CCTextFieldExtTest, TrackedFieldIsForgottenWhenItLeavesTheScene) {
    CCTextFieldExt* f = field();
    open();
    ASSERT_EQ(CCTextFieldExt::trackedTextfieldTTF(), f->getTextfieldTTF());
    f->removeFromParent();
    // The tracked pointer is static and outlives any one field, so it has to be cleared on leaving
    // the scene or it would still refer to the removed field.
    EXPECT_EQ(CCTextFieldExt::trackedTextfieldTTF(), nullptr);
    EXPECT_FALSE(Keyboard::shared().isOpen());
    // A second field still gets its keyboard notifications.
    CCTextFieldExt* g = field();
    events_.log.clear();
    open();
    // Exactly one pair of events shows that the removed field, which has the same delegate, no
    // longer reports.
    EXPECT_EQ(events_.log, "willShow didShow ");
    EXPECT_EQ(CCTextFieldExt::trackedTextfieldTTF(), g->getTextfieldTTF());
}

}  // namespace
}  // namespace kit_test
