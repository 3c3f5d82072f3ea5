/*
 * Follows text input from key press to displayed text: a typing driver feeds the shared keyboard,
 * and what it sends reaches the one delegate that is attached. The first tests attach plain
 * recorders and compare the logged order of attach, show and hide calls. Later ones attach a real
 * text field, whose hooks see each insert and delete and may refuse or rewrite it. A table in
 * between checks the UTF-8 helpers that measure whole characters. Keyboard, director and
 * autorelease pool are shared by the process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/textinput/IMEDispatcher.h"
#include "engine/textinput/Keyboard.h"
#include "engine/textinput/TextFieldTTF.h"
#include "engine/textinput/TypingDriver.h"
#include "engine/textinput/Utf8Text.h"

using namespace engine;
using textinput_test::TypingDriver;

namespace {

using Log = std::vector<std::string>;

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        // The handler goes first: a test's lambda captures its local log, which is gone by
        // TearDown, and nothing the keyboard does while it resets may reach that lambda.
        Keyboard::shared().setHostHandler(nullptr);
        Keyboard::shared().reset();
        Director::instance()->reset();
        AutoreleasePool::shared().drain();
    }
    TypingDriver keys;
};

// An input-method delegate that records what it is told.
struct Recorder : IMEDelegate {
    // The log is borrowed and can be shared by several recorders, which makes the order of calls
    // between two delegates visible.
    Recorder(Log* log, std::string name) : log(log), name(std::move(name)) {}
    Log* log;
    std::string name;
    // Answers to the dispatcher's questions; a test sets one to false to make this delegate
    // refuse.
    bool attachable = true, detachable = true;
    std::string text;

    bool canAttachWithIME() override { return attachable; }
    bool canDetachWithIME() override { return detachable; }
    void didAttachWithIME() override { log->push_back(name + " attached"); }
    void didDetachWithIME() override { log->push_back(name + " detached"); }
    // len counts bytes, and the text is taken by that length without looking for a closing zero.
    void insertText(const char* t, int len) override { text.append(t, static_cast<size_t>(len)); }
    void deleteBackward() override { log->push_back(name + " delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { log->push_back(name + " will show"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { log->push_back(name + " did show"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { log->push_back(name + " will hide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { log->push_back(name + " did hide"); }
};

TEST_F(TextInputTest, AttachOpensTheKeyboardAroundTheHostAndDetachClosesIt) {
    Log log;
    Keyboard::shared().setHostHandler([&](bool open) { log.push_back(open ? "host open" : "host close"); });
    Recorder a(&log, "a");
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_TRUE(a.isAttachedWithIME());
    EXPECT_TRUE(keys.keyboardOpen());
    ASSERT_TRUE(a.detachWithIME());
    EXPECT_FALSE(keys.keyboardOpen());
    // Attaching and detaching are reported before the keyboard moves, and the will and did calls
    // stand on either side of the host's own step.
    EXPECT_EQ(log, (Log{"a attached", "a will show", "host open", "a did show", "a detached", "a will hide",
                        "host close", "a did hide"}));
}

TEST_F(TextInputTest, RefusalsKeepTheAttachedDelegate) {
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    b.attachable = false;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_FALSE(keys.keyboardOpen());

    ASSERT_TRUE(a.attachWithIME());
    // Now b is willing, but a will not let go, so the switch fails and a stays attached.
    a.detachable = false;
    b.attachable = true;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_TRUE(a.isAttachedWithIME());

    // A switch keeps the keyboard up: no hide between the two.
    a.detachable = true;
    log.clear();
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"a detached", "b attached"}));
    EXPECT_TRUE(keys.keyboardOpen());
    // Detaching one that is not attached does nothing.
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_TRUE(keys.keyboardOpen());
}

TEST_F(TextInputTest, TextReachesOnlyTheAttachedDelegateWhileTheKeyboardIsOpen) {
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    keys.type("lost");  // keyboard closed
    ASSERT_TRUE(a.attachWithIME());
    keys.type("héllo");
    keys.paste("中文");
    // "lost" is missing: text typed while the keyboard is closed is dropped, not kept for the next
    // delegate.
    EXPECT_EQ(a.text, "héllo中文");
    EXPECT_EQ(b.text, "");
    ASSERT_TRUE(b.attachWithIME());
    keys.type("x");
    EXPECT_EQ(a.text, "héllo中文");
    EXPECT_EQ(b.text, "x");
}

TEST_F(TextInputTest, DestroyingTheAttachedDelegateClosesTheKeyboard) {
    Log log;
    // Never attached, yet told when the keyboard hides, so it can bear witness here: a logs
    // nothing while it is being destroyed.
    Recorder other(&log, "other");
    {
        Recorder a(&log, "a");
        ASSERT_TRUE(a.attachWithIME());
        log.clear();
    }
    EXPECT_FALSE(keys.keyboardOpen());
    EXPECT_EQ(IMEDispatcher::shared().getAttachedDelegate(), nullptr);
    EXPECT_EQ(log, (Log{"other will hide", "other did hide"}));
    keys.type("nobody");  // reaches no one, harms nothing
    keys.backspace();
}

TEST(Utf8TextTest, WholeCharactersAtTheEnd) {
    // last is the size in bytes of the final character, count the number of characters. With 😀
    // taking 4 bytes, "a😀" gives 4 and 2. A lead byte with too few followers forms one character
    // with those it has, while continuation bytes without a lead count one each, so five of them
    // are five characters.
    const struct {
        std::string text;
        size_t last, count;
    } cases[] = {
        {"", 0, 0},
        {"abc", 1, 3},
        {"aé", 2, 2},
        {"a中", 3, 2},
        {"a😀", 4, 2},
        {"a\x80", 1, 2},      // a stray continuation byte
        {"a\xE4\xB8", 2, 2},  // a character cut short goes whole
        {"\x80\x80\x80\x80\x80", 1, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8LastCharLength(c.text), c.last) << c.text;
        EXPECT_EQ(utf8CharCount(c.text), c.count) << c.text;
    }
    // The first three characters take 1 + 2 + 3 = 6 bytes. Asking for more characters than there
    // are gives the whole length.
    EXPECT_EQ(utf8PrefixBytes("aé中😀", 3), 6u);
    EXPECT_EQ(utf8PrefixBytes("ab", 5), 2u);
}

// ---- the text field

struct FieldHooks : TextFieldDelegate {
    Log log;
    bool refuseAttach = false, refuseDetach = false, refuseLineFeed = false;
    size_t limit = 0;    // bytes, 0: none
    bool stars = false;  // shows the text so far as stars before each insert
    TextFieldTTF* dropOnLineFeed = nullptr;

    // True means refuse, the opposite sense of canAttachWithIME in the recorder above.
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return refuseAttach; }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override { return refuseDetach; }
    bool onTextFieldInsertText(TextFieldTTF* f, const char* text, int len) override {
        const std::string t(text, static_cast<size_t>(len));
        log.push_back("insert " + t + " onto " + f->getString());
        if (t == "\n") {
            // The release may destroy the field that is calling, so f is not used after it.
            // Clearing the pointer keeps a second line feed from releasing again.
            if (dropOnLineFeed) {
                dropOnLineFeed->release();
                dropOnLineFeed = nullptr;
            }
            return refuseLineFeed;
        }
        // Counted in bytes: with a limit of 3 and "ab" in the field, c fits as 2 + 1, then d is
        // refused as 3 + 1.
        if (limit && f->getString().size() + t.size() > limit) return true;
        // One star for each byte, not for each character, so é would turn into two.
        if (stars) f->setString(std::string(f->getString().size(), '*'));
        return false;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, int len) override {
        log.push_back("delete " + std::string(text, static_cast<size_t>(len)));
        return false;
    }
};

// The caller does not release the field, since the autorelease pool holds it. The hooks are only
// pointed to and have to live as long as the field is in use.
TextFieldTTF* makeField(FieldHooks* hooks) {
    TextFieldTTF* f = TextFieldTTF::create("Tap to type", Size(120, 0), TextHAlign::Left, "Arial", 12);
    f->setDelegate(hooks);
    return f;
}

TEST_F(TextInputTest, FieldShowsThePlaceholderUntilTextComes) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    f->setColor({10, 20, 30});
    // The field's own getString gives what was typed; the base class call below gives what is on
    // display, here the placeholder.
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(f->LabelTTF::getString(), "Tap to type");
    // The placeholder shows in a grey of its own; the colour set above appears once there is text.
    EXPECT_EQ(f->getDisplayedColor(), (ccColor3B{127, 127, 127}));
    EXPECT_EQ(f->getDimensions(), Size(120, 0));
    ASSERT_TRUE(f->attachWithIME());
    keys.type("ok");
    EXPECT_EQ(f->LabelTTF::getString(), "ok");
    EXPECT_EQ(f->getDisplayedColor(), (ccColor3B{10, 20, 30}));
    keys.backspace(2);
    EXPECT_EQ(f->LabelTTF::getString(), "Tap to type");
}

TEST_F(TextInputTest, InsertHookSeesTheTextBeforeItIsAppendedAndMayRefuseOrRewrite) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    ASSERT_TRUE(f->attachWithIME());
    keys.type("ab");
    EXPECT_EQ(hooks.log, (Log{"insert a onto ", "insert b onto a"}));

    // A limit of 3 bytes: the fourth character is refused, a paste that
    // does not fit as a whole too.
    hooks.limit = 3;
    keys.type("cd");
    keys.paste("e");
    EXPECT_EQ(f->getString(), "abc");
    hooks.limit = 5;
    // 3 + 3 bytes exceed 5, and the paste is refused as one piece: the two characters that would
    // still fit are not taken.
    keys.paste("xyz");
    EXPECT_EQ(f->getString(), "abc");

    // The hook rewrites what is shown; the new character is appended after.
    hooks.limit = 0;
    hooks.stars = true;
    keys.type("q");
    EXPECT_EQ(f->getString(), "***q");
}

TEST_F(TextInputTest, DeleteBackwardDropsOneWholeCharacter) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    ASSERT_TRUE(f->attachWithIME());
    keys.type("aé中😀");
    keys.backspace();
    EXPECT_EQ(f->getString(), "aé中");
    keys.backspace();
    EXPECT_EQ(f->getString(), "aé");
    keys.backspace();
    EXPECT_EQ(f->getString(), "a");
    EXPECT_EQ(f->getCharCount(), 1);
    // The log starts with four inserts, so only its tail is compared, and it is copied before the
    // next backspaces can add to it.
    const Log deletes(hooks.log.end() - 3, hooks.log.end());
    EXPECT_EQ(deletes, (Log{"delete 😀", "delete 中", "delete é"}));
    keys.backspace(3);  // past the start: nothing more
    EXPECT_EQ(f->getString(), "");
}

TEST_F(TextInputTest, LineFeedComesAloneAndDetachesTheField) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    ASSERT_TRUE(f->attachWithIME());
    // The paste is split at the line feed: "ab" arrives as one insert and the line feed as
    // another. The line feed is not added to the text, and "cd" never reaches the hook.
    keys.paste("ab\ncd");
    EXPECT_EQ(hooks.log, (Log{"insert ab onto ", "insert \n onto ab"}));
    EXPECT_EQ(f->getString(), "ab");
    EXPECT_FALSE(f->isAttachedWithIME());
    EXPECT_FALSE(keys.keyboardOpen());
}

TEST_F(TextInputTest, RefusedLineFeedKeepsTheKeyboardAndAppendsNothing) {
    FieldHooks hooks;
    hooks.refuseLineFeed = true;
    TextFieldTTF* f = makeField(&hooks);
    ASSERT_TRUE(f->attachWithIME());
    keys.type("a");
    // The hook's true, which refuses a character elsewhere, here also stops the line feed from
    // detaching the field.
    keys.pressReturn();
    EXPECT_EQ(f->getString(), "a");
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_TRUE(keys.keyboardOpen());
}

TEST_F(TextInputTest, AttachAndDetachHooksMayRefuse) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    hooks.refuseAttach = true;
    EXPECT_FALSE(f->attachWithIME());
    EXPECT_FALSE(keys.keyboardOpen());
    hooks.refuseAttach = false;
    ASSERT_TRUE(f->attachWithIME());
    hooks.refuseDetach = true;
    keys.pressReturn();  // the line feed asks to detach: refused
    EXPECT_TRUE(f->isAttachedWithIME());
    hooks.refuseDetach = false;
    EXPECT_TRUE(f->detachWithIME());
}

TEST_F(TextInputTest, FieldReleasedByItsLineFeedHookIsNotTouchedAfterwards) {
    FieldHooks hooks;
    TextFieldTTF* f = makeField(&hooks);
    // Adds a second reference, so the drain on the next line takes the pool's and leaves exactly
    // this one for the hook to release.
    f->retain();
    AutoreleasePool::shared().drain();  // the hook holds the only reference
    hooks.dropOnLineFeed = f;
    ASSERT_TRUE(f->attachWithIME());
    // x goes in as ordinary text; then the line feed destroys the field inside its own callback,
    // and the keyboard has to close without going back to it.
    keys.paste("x\n");
    EXPECT_FALSE(keys.keyboardOpen());
    EXPECT_EQ(IMEDispatcher::shared().getAttachedDelegate(), nullptr);
}

}  // namespace
