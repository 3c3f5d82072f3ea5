/*
 * Feeds property list XML to the reader, from memory and from files, and checks the tree of
 * Dictionary, Array, String and Data objects that comes back. Simple values are kept as strings
 * and converted only when asked, and data blocks are decoded to bytes. Bad entries inside a
 * dictionary are dropped one at a time, whereas a document that does not parse or has the wrong
 * root gives null. Results belong to the autorelease pool, which the fixture drains after each
 * test, so no pointer from the reader may be kept beyond that.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/support/Data.h"
#include "engine/support/FileUtils.h"
#include "engine/support/PropertyList.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

Dictionary* dictFrom(const std::string& xml) { return PropertyList::dictionaryFromData(xml.data(), xml.size()); }

// Adds the declaration, doctype and wrapper element around body. The closing part is 10 characters
// long with its two line breaks, a length the truncated case further down counts on.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The marker tells a missing object or a wrong type apart from a Data without bytes, which two of
// the base64 cases expect.
std::string bytesOf(Object* o) {
    auto* d = dynamic_cast<Data*>(o);
    if (!d) return "<not data>";
    return std::string(d->getBytes().begin(), d->getBytes().end());
}

class PropertyListTest : public ::testing::Test {
protected:
    // Runs before tmp is destroyed, so the shared file utilities forget the search paths into its
    // folder first. They outlive the fixture, and paths left in place would steer the lookups of
    // the next test.
    void TearDown() override {
        FileUtils::shared().reset();
        AutoreleasePool::shared().drain();
    }
    TempDir tmp;
};

TEST_F(PropertyListTest, ReadsEveryValueType) {
    // The values probe how text is handled: escaped characters are resolved, a string of one blank
    // keeps it, blanks around an integer are stripped, and line breaks and indentation inside data
    // do not count.
    Dictionary* d = dictFrom(plist(R"(<dict>
        <key>name</key><string>Gate &lt;A&amp;B&gt;</string>
        <key>empty</key><string></string>
        <key>blank</key><string> </string>
        <key>count</key><integer>12</integer>
        <key>negative</key><integer> -7 </integer>
        <key>ratio</key><real>2.5</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>utf8</key><string>名前</string>
        <key>blob</key><data>
            SGVs
            bG8=
        </data>
    </dict>)"));
    // ASSERT rather than EXPECT, because the lines below go through d: a null would crash the
    // whole run instead of failing this one test.
    ASSERT_NE(d, nullptr);

    // Numbers and the date read back as their text, true and false as the name of their element.
    // blob is not in the table because it is a Data, fetched with objectForKey below.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"name", "Gate <A&B>"}, {"empty", ""},      {"blank", " "},    {"count", "12"},
        {"negative", "-7"},     {"ratio", "2.5"},   {"on", "true"},    {"off", "false"},
        {"when", "2024-01-02T03:04:05Z"},           {"utf8", "名前"},
    };
    for (const auto& c : cases) {
        String* s = d->valueForKey(c.key);
        ASSERT_NE(s, nullptr) << c.key;
        EXPECT_EQ(s->getString(), c.text) << c.key;
    }
    EXPECT_EQ(d->valueForKey("count")->intValue(), 12);
    EXPECT_DOUBLE_EQ(d->valueForKey("ratio")->doubleValue(), 2.5);
    EXPECT_TRUE(d->valueForKey("on")->boolValue());
    EXPECT_FALSE(d->valueForKey("off")->boolValue());
    EXPECT_EQ(bytesOf(d->objectForKey("blob")), "Hello");
    // The ten keys of the table plus blob; empty counts as well, so an empty string is stored and
    // not taken for a missing value.
    EXPECT_EQ(d->count(), 11u);
}

TEST_F(PropertyListTest, DecodesDataBlocks) {
    // The second case holds a zero byte at the start, so its expected string needs the explicit
    // length of 4; built from the bare literal it would be empty. TWE has no padding: three
    // characters carry 18 bits, enough for the two bytes of "Ma" with two bits left over.
    struct Case {
        const char* base64;
        std::string bytes;
    } cases[] = {
        {"SGVsbG8=", "Hello"},
        {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
        {"TWFu", "Man"},
        {"TWE", "Ma"},  // padding left out
        {"", ""},
        {"SG*V", ""},  // a stray character empties the block
    };
    for (const auto& c : cases) {
        Dictionary* d = dictFrom(plist(std::string("<dict><key>k</key><data>") + c.base64 + "</data></dict>"));
        ASSERT_NE(d, nullptr) << c.base64;
        EXPECT_EQ(bytesOf(d->objectForKey("k")), c.bytes) << c.base64;
    }
}

TEST_F(PropertyListTest, ReadsNestedContainersInOrder) {
    Dictionary* d = dictFrom(plist(R"(<dict>
        <key>frames</key><dict>
            <key>a.png</key><dict><key>rotated</key><false/><key>offset</key><string>{1,2}</string></dict>
            <key>b.png</key><dict><key>rotated</key><true/></dict>
        </dict>
        <key>list</key><array>
            <integer>1</integer>
            <array><string>x</string><string>y</string></array>
            <dict><key>deep</key><array><real>0.5</real></array></dict>
            <array/>
        </array>
    </dict>)"));
    ASSERT_NE(d, nullptr);

    Dictionary* frames = d->dictionaryForKey("frames");
    ASSERT_NE(frames, nullptr);
    // Compared as a vector, so the order of the keys counts and not just their presence.
    EXPECT_EQ(frames->allStringKeys(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(frames->dictionaryForKey("a.png")->stringForKey("offset"), "{1,2}");
    EXPECT_EQ(frames->dictionaryForKey("b.png")->stringForKey("rotated"), "true");

    Array* list = d->arrayForKey("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4u);
    EXPECT_EQ(static_cast<String*>(list->objectAtIndex(0))->getString(), "1");
    auto* inner = dynamic_cast<Array*>(list->objectAtIndex(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(static_cast<String*>(inner->objectAtIndex(1))->getString(), "y");
    auto* dict = dynamic_cast<Dictionary*>(list->objectAtIndex(2));
    ASSERT_NE(dict, nullptr);
    ASSERT_NE(dict->arrayForKey("deep"), nullptr);
    EXPECT_EQ(static_cast<String*>(dict->arrayForKey("deep")->objectAtIndex(0))->getString(), "0.5");
    // An empty element still takes its place in the list, as an Array with no entries rather than
    // a null or a gap.
    auto* empty = dynamic_cast<Array*>(list->objectAtIndex(3));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
}

TEST_F(PropertyListTest, SkipsMalformedEntriesAndKeepsTheRest) {
    // The first string has no key and is passed over. The unknown element goes together with its
    // key, so good still gets its own value. A repeated key keeps one entry with the later value,
    // and dangling, with nothing after it, is not stored.
    Dictionary* d = dictFrom(plist(R"(<dict>
        <string>value without a key</string>
        <key>unknown</key><color>red</color>
        <key>good</key><string>kept</string>
        <key>twice</key><string>first</string>
        <key>twice</key><string>second</string>
        <key>dangling</key>
    </dict>)"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->allStringKeys(), (std::vector<std::string>{"good", "twice"}));
    EXPECT_EQ(d->stringForKey("good"), "kept");
    EXPECT_EQ(d->stringForKey("twice"), "second");
}

TEST_F(PropertyListTest, RefusesWhatIsNotADictionary) {
    // The truncated case cuts 20 characters: the 10 of the closing part, the 7 of </dict> and the
    // last 3 of </string>, so the text ends in the middle of a tag.
    const std::string whole = plist("<dict><key>a</key><string>b</string></dict>");
    // 2000 arrays inside one another, all closed, so the XML itself is well formed. The reader has
    // to come back with null instead of using up the stack.
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "<array>";
    for (int i = 0; i < 2000; ++i) deep += "</array>";

    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "this is not a property list"},
        {"truncated", whole.substr(0, whole.size() - 20)},
        {"unclosed element", "<plist><dict><key>a</key><string>b</dict></plist>"},
        {"array root", plist("<array><string>a</string></array>")},
        {"string root", plist("<string>a</string>")},
        {"no value", plist("")},
        {"unknown root", plist("<color>red</color>")},
        {"nesting too deep", plist(deep)},
    };
    for (const auto& c : cases) EXPECT_EQ(dictFrom(c.xml), nullptr) << c.what;
    // The length claims 10 bytes, but the null pointer decides.
    EXPECT_EQ(PropertyList::dictionaryFromData(nullptr, 10), nullptr);
}

TEST_F(PropertyListTest, ArrayRootAndBareRoot) {
    std::string xml = plist("<array><string>a</string><integer>3</integer></array>");
    Array* a = PropertyList::arrayFromData(xml.data(), xml.size());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count(), 2u);
    // Same buffer, half the length: the reader has to stop at the size it is given, for the bytes
    // behind it would complete the document.
    EXPECT_EQ(PropertyList::arrayFromData(xml.data(), xml.size() / 2), nullptr);
    std::string dict = plist("<dict/>");
    // Each entry point accepts its own kind of root only; an array root is refused by
    // dictionaryFromData in the same way.
    EXPECT_EQ(PropertyList::arrayFromData(dict.data(), dict.size()), nullptr);

    // A document without the plist wrapper reads the same.
    Dictionary* bare = dictFrom("<dict><key>k</key><string>v</string></dict>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->stringForKey("k"), "v");
}

TEST_F(PropertyListTest, ReadsFilesThroughTheSearchPaths) {
    tmp.write("res/iphone/RetailConfig.plist",
              plist("<dict><key>host</key><string>127.0.0.1</string><key>port</key><integer>8080</integer></dict>"));
    tmp.write("res/list.plist", plist("<array><string>a</string></array>"));
    tmp.write("res/broken.plist", plist("<dict><key>a</key>"));
    tmp.write("res/empty.plist", "");
    FileUtils::shared().setSearchPaths({tmp.file("res")});
    // The bare file name used below is found by joining the search path res, the resolution folder
    // iphone and the name.
    FileUtils::shared().setSearchResolutionsOrder({"iphone"});

    Dictionary* d = PropertyList::dictionaryFromFile("RetailConfig.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->stringForKey("host"), "127.0.0.1");
    EXPECT_EQ(d->valueForKey("port")->intValue(), 8080);
    EXPECT_NE(PropertyList::dictionaryFromFile(tmp.file("res/iphone/RetailConfig.plist")), nullptr);

    ASSERT_NE(PropertyList::arrayFromFile("list.plist"), nullptr);
    // The names fail for different reasons: no such file, a dict that is never closed, no content,
    // an array at the root, and a name that matches nothing under the search path.
    for (const char* name : {"missing.plist", "broken.plist", "empty.plist", "list.plist", "res"})
        EXPECT_EQ(PropertyList::dictionaryFromFile(name), nullptr) << name;
}

TEST_F(PropertyListTest, ResultIsAutoreleased) {
    Dictionary* d = dictFrom(plist("<dict><key>k</key><array><string>v</string></array></dict>"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(AutoreleasePool::shared().contains(d));
    // The one reference is the pool's, so a caller who wants d beyond the next drain has to retain
    // it.
    EXPECT_EQ(d->retainCount(), 1u);
    EXPECT_EQ(d->arrayForKey("k")->retainCount(), 1u);  // held by the dictionary alone
}

}  // namespace
