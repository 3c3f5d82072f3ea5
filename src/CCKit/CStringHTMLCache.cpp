/*
 * Turns rich-text markup into one record per character or picture, renders and caches the textures
 * for them, and breaks measured items into rows. creatLabelExtHTML walks the markup and hands each
 * plain run or segment to getStringHTMLVector, whose records then serve as keys for the texture
 * lookup. getStringHeightByWidth joins these steps: parse, fetch textures, break rows, add up
 * heights. The one shared instance also keeps the default font size of the last parse, which
 * rendering uses for records that name no size.
 */
#include "CCKit/CStringHTMLCache.h"

#include <algorithm>
#include <climits>

#include "CCKit/KitHelpers.h"
#include "engine/base/Dictionary.h"
#include "engine/core/Director.h"
#include "engine/gl/Text.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/support/FileUtils.h"

using namespace engine;

namespace {

constexpr const char* kSegmentOpen = "<html>";
constexpr const char* kSegmentClose = "<html/>";
// Three characters long; getTexture2dByKey counts on that when it steps over it.
constexpr const char* kKeySeparator = "<&>";

CStringHTMLCache* gCache = nullptr;

// Gives a plain run the shape of a segment without attributes, so one parser serves both.
std::string wrapText(const std::string& text) {
    return "<t>" + text + "<t/>";
}

// Leading decimal integer as atoi reads it, saturated instead of overflowing.
long long parseInteger(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    // Capping after each digit keeps v * 10 well inside a long long: 9999999999 becomes
    // 2147483647, and further digits leave it there.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), INT_MAX);
    return negative ? -v : v;
}

int toInt(const std::string& s) {
    return static_cast<int>(std::clamp<long long>(parseInteger(s), INT_MIN, INT_MAX));
}

// "300" gives 255, "-5" gives 0, and text without leading digits gives 0.
unsigned char toByte(const std::string& s) {
    return static_cast<unsigned char>(std::clamp<long long>(parseInteger(s), 0, 255));
}

// "r,g,b": a component is read when the comma after it is found (the last
// one at the end); a comma as the last character ends the walk.
void parseColour(const std::string& v, CStringHTML& r) {
    // "255,128,0" has commas at 3 and 7 and sets all three components. "10,20" sets just red,
    // because no second comma ends the green part; the others keep their earlier value.
    const size_t c1 = v.find(',');
    if (c1 == std::string::npos) return;
    r.red = toByte(v.substr(0, c1));
    if (c1 + 1 >= v.size()) return;
    const size_t c2 = v.find(',', c1 + 1);
    if (c2 == std::string::npos) return;
    r.green = toByte(v.substr(c1 + 1, c2 - c1 - 1));
    if (c2 + 1 >= v.size()) return;
    r.blue = toByte(v.substr(c2 + 1));
}

// Lead byte plus its continuation bytes; a stray continuation byte stands
// alone.
std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Starting one past i guarantees progress even on malformed bytes. An "a" followed by a
        // three-byte character gives pieces of 1 and 3 bytes.
        size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// "&lt;" and "&amp;" stand for "<" and "&"; any other "&" is itself.
std::string unescape(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    // One pass that does not look at its own output again: "&amp;lt;" becomes "&lt;" and not "<".
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 4;
        } else if (text.compare(i, 5, "&amp;") == 0) {
            out += '&';
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

CStringHTMLCache* CStringHTMLCache::shareStringHTMLCache() {
    // Made on first use; after a purge the next call builds an empty cache whose default size is
    // 12 again.
    if (!gCache) gCache = new CStringHTMLCache();
    return gCache;
}

// Pointers to the cache obtained earlier are dead after this, so fetch the instance again.
void CStringHTMLCache::purgeStringHTMLCache() {
    delete gCache;
    gCache = nullptr;
}

CStringHTMLCache::CStringHTMLCache() : textures_(Dictionary::create()) {
    // Dictionary::create hands out an autoreleased object; this reference keeps it until the
    // destructor releases it.
    textures_->retain();
}

CStringHTMLCache::~CStringHTMLCache() {
    textures_->release();
}

bool CStringHTMLCache::isKnownFont(const std::string& name) {
    return name == "Arial" || name == "STLiti";
}

std::string CStringHTMLCache::getValueByKeyString(const std::string& segment, const std::string& key) {
    const std::string open = "<" + key + ">", close = "<" + key + "/>";
    const size_t begin = segment.find(open);
    const size_t end = segment.rfind(close);
    // The last test catches a closing tag that stands before the opening one. In
    // "<t>a<t/><c>1,2,3<c/>" the key "c" opens at 8 and closes at 16, so the value is the 5
    // characters from 11.
    if (begin == std::string::npos || end == std::string::npos || end < begin + open.size())
        return key == "t" ? segment : std::string();
    return segment.substr(begin + open.size(), end - begin - open.size());
}

std::vector<CStringHTML> CStringHTMLCache::getStringHTMLVector(const std::string& segment,
                                                               std::vector<CStringHTML>& records) {
    std::vector<CStringHTML> added;
    CStringHTML record;
    const std::string text = getValueByKeyString(segment, "t");
    if (text.empty()) return added;
    const size_t tEnd = segment.find("<t/>");
    // Attributes are looked up behind the first "<t/>", so tags inside the text before it do not
    // count. Without that tag the rest is empty and the record keeps its defaults.
    const std::string rest = tEnd == std::string::npos ? std::string() : segment.substr(tEnd + 4);
    // An empty value counts as a missing one, so "<c><c/>" changes nothing.
    auto has = [&](const char* k, std::string& v) {
        v = getValueByKeyString(rest, k);
        return !v.empty();
    };
    std::string v;
    // Tested first because a picture stays one record: its name must not be split into characters,
    // and the other attributes are not read for it.
    if (has("F", v) && toInt(v) != 0) {
        // A picture name from a server text never leaves the resource folders.
        if (!isPlainResourceName(text)) return added;
        record.picture = true;
        record.text = text;
        records.push_back(record);
        added.push_back(record);
        return added;
    }
    if (has("c", v)) parseColour(v, record);
    // An unknown font is ignored and the name stays empty, which means the label's font.
    if (has("f", v) && isKnownFont(v)) record.fontName = v;
    if (has("u", v)) record.underline = toInt(v) != 0;
    if (has("I", v)) record.intAttribute = toInt(v);
    if (has("C", v)) record.textAttribute = v;
    if (has("s", v)) {
        // Zero is kept apart from the clamp because it means the label's size; "-5" becomes 1 and
        // "200" becomes 64.
        const long long size = parseInteger(v);
        record.fontSize =
            size == 0 ? 0 : static_cast<int>(std::clamp<long long>(size, kMinFontSize, kMaxFontSize));
    }
    if (has("S", v)) record.shadow = toInt(v) != 0;
    // Unescaping waits until the tags have been taken out, so an escaped "<" ends up as a
    // character and cannot open a tag. The same record is reused, with just its text changing.
    for (std::string& ch : splitCharacters(unescape(text))) {
        record.text = std::move(ch);
        records.push_back(record);
        added.push_back(record);
    }
    return added;
}

std::vector<CStringHTML> CStringHTMLCache::creatLabelExtHTML(const std::string& markup, int defaultFontSize) {
    // Stored before parsing for render, and it stays in force for later lookups on the shared
    // cache.
    defaultFontSize_ = defaultFontSize;
    std::vector<CStringHTML> records;
    // One walk over the text: each segment and plain run is copied once.
    size_t at = 0;
    while (at < markup.size()) {
        const size_t open = markup.find(kSegmentOpen, at);
        const size_t close = open == std::string::npos ? std::string::npos : markup.find(kSegmentClose, open);
        // Either no segment is left or one is not closed; the remainder then becomes plain text,
        // an unclosed "<html>" included.
        if (close == std::string::npos) {
            getStringHTMLVector(wrapText(markup.substr(at)), records);
            break;
        }
        if (open > at) getStringHTMLVector(wrapText(markup.substr(at, open - at)), records);
        const size_t inner = open + std::char_traits<char>::length(kSegmentOpen);
        getStringHTMLVector(markup.substr(inner, close - inner), records);
        // Continues behind the closing tag, so "ab<html><t>c<t/><html/>d" gives records for a, b,
        // c and d in that order.
        at = close + std::char_traits<char>::length(kSegmentClose);
    }
    // Markup that gave no records is tried once more as plain text: "<html><html/>" comes out as
    // its 13 characters. Empty markup still gives none.
    if (records.empty()) getStringHTMLVector(wrapText(markup), records);
    return records;
}

// Colour, underline and shadow are not in the key, so records that differ just in those share a
// texture.
std::string CStringHTMLCache::keyOf(const CStringHTML& r) {
    return r.text + kKeySeparator + r.fontName + kKeySeparator + std::to_string(r.fontSize);
}

gl::Texture2D* CStringHTMLCache::render(const std::string& text, const std::string& fontName, int fontSize) {
    // Size 0 falls back to the default of the last parse, and to 12 when that is not positive
    // either.
    if (fontSize <= 0) fontSize = defaultFontSize_ > 0 ? defaultFontSize_ : 12;
    gl::TextStyle style;
    style.fontName = fontName.empty() ? "Arial" : fontName;
    style.fontSize = static_cast<float>(fontSize);
    return gl::Texture2D::createWithString(text, style);
}

gl::Texture2D* CStringHTMLCache::getTexture2dByStringHTMLKey(const CStringHTML& record) {
    const std::string key = keyOf(record);
    if (auto* t = static_cast<gl::Texture2D*>(textures_->objectForKey(key))) return t;
    gl::Texture2D* t = render(record.text, record.fontName, record.fontSize);
    // A failed render is not cached, so the next lookup tries again. Callers that keep the result
    // must retain it, or removeUnuseTexture may drop it.
    if (t) textures_->setObject(t, key);
    return t;
}

gl::Texture2D* CStringHTMLCache::getTexture2dByKey(const std::string& key) {
    if (auto* t = static_cast<gl::Texture2D*>(textures_->objectForKey(key))) return t;
    // text<&>font<&>size; missing parts take "Arial" and the default size.
    const size_t a = key.find(kKeySeparator);
    const size_t b = a == std::string::npos ? std::string::npos : key.rfind(kKeySeparator);
    // Without a separator a is npos and the whole key is the text.
    const std::string text = key.substr(0, a);
    std::string font;
    int size = 0;
    if (a != std::string::npos) {
        const size_t fontBegin = a + 3;
        // For "A<&>Arial<&>20" a is 1 and b is 9, so the font is the 5 characters from 4 and the
        // size is read from 12. With one separator a equals b, and what follows is the font alone.
        if (b > a) {
            font = key.substr(fontBegin, b - fontBegin);
            size = toInt(key.substr(b + 3));
        } else {
            font = key.substr(fontBegin);
        }
    }
    // Keys passed in directly do not go through the markup's clamp, so the size is capped here at
    // 4 * 64 = 256.
    gl::Texture2D* t = render(text, font, std::min(size, 4 * kMaxFontSize));
    if (t) textures_->setObject(t, key);
    return t;
}

void CStringHTMLCache::addTexture2dWithKey(gl::Texture2D* texture, const std::string& key) {
    if (texture) textures_->setObject(texture, key);
}

void CStringHTMLCache::removeTexture2dByKey(const std::string& key) {
    textures_->removeObjectForKey(key);
}

void CStringHTMLCache::removeTexture2dByStringHTMLKey(const CStringHTML& record) {
    removeTexture2dByKey(keyOf(record));
}

void CStringHTMLCache::removeUnuseTexture() {
    // Walks a list of the keys, so entries can be removed inside the loop.
    for (const std::string& key : textures_->allStringKeys()) {
        Object* t = textures_->objectForKey(key);
        // A count of 1 is the dictionary's own reference, which means nobody else holds the
        // texture.
        if (t && t->retainCount() == 1) textures_->removeObjectForKey(key);
    }
}

unsigned CStringHTMLCache::cachedTextureCount() const {
    return textures_->count();
}

int CStringHTMLCache::getUTF8Count(const std::string& text) {
    int n = 0;
    // Counts the bytes that are not continuation bytes: "a" plus a three-byte character is 4 bytes
    // and gives 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool CStringHTMLCache::isWordPart(const std::string& text) {
    // A multi-byte character is not a word part, so a row may break between two of them.
    if (text.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return c > ' ' && c < 0x80;
}

std::vector<std::vector<size_t>> CStringHTMLCache::breakIntoRows(const std::vector<RowItem>& items,
                                                                 float width) {
    std::vector<std::vector<size_t>> rows;
    std::vector<size_t> row;
    int x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const float w = items[i].width;
        // The fit is strict: five items of 10 do not fit a width of 50, as 40 + 10 is not below
        // it. An empty row takes even an item that is too wide, so the walk moves on.
        if (!items[i].lineFeed && (x + w < width || x == 0 || width == 0)) {
            row.push_back(i);
            // The fraction is dropped after each item: three widths of 10.6 give 10, 20 and 30.
            x = static_cast<int>(x + w);
            continue;
        }
        std::vector<size_t> next;
        if (!items[i].lineFeed && items[i].wordPart && !row.empty() && items[row.back()].wordPart) {
            // The word goes whole to the next row when the row has a space.
            size_t k = row.size();
            while (k > 0 && items[row[k - 1]].wordPart) --k;
            // At k = 0 the word fills the whole row and is cut here, since moving it would leave
            // an empty row. For "ab cd" at 10 each and width 50, d does not fit, k is 3, and c
            // moves down to join it.
            if (k > 0) {
                next.assign(row.begin() + static_cast<std::ptrdiff_t>(k), row.end());
                row.resize(k);
            }
        }
        rows.push_back(std::move(row));
        // A line feed is not dropped: it becomes the first item of the row it starts.
        next.push_back(i);
        row = std::move(next);
        x = 0;
        // Adds up the carried items with the same truncation as above, so a moved word takes the
        // room it would have taken in place.
        for (size_t j : row) x = static_cast<int>(x + items[j].width);
    }
    // The last row is added even when empty, so no items at all give one empty row.
    rows.push_back(std::move(row));
    return rows;
}

float CStringHTMLCache::getStringHeightByWidth(const std::string& markup, const std::string& fontName,
                                               int fontSize, float width) {
    // Parsing here also replaces the cache's default font size with this one.
    const std::vector<CStringHTML> records = creatLabelExtHTML(markup, fontSize);
    const float scale = Director::instance()->getContentScaleFactor();
    std::vector<RowItem> items;
    std::vector<float> heights;
    for (CStringHTML r : records) {
        // Just records without their own size are scaled: 20 at a content scale of 1.5 becomes 30.
        // Sizes given in the markup stay as they are.
        if (r.fontSize == 0) r.fontSize = static_cast<int>(static_cast<float>(fontSize) * scale);
        if (r.fontName.empty()) r.fontName = fontName;
        gl::Texture2D* t = nullptr;
        if (r.picture) {
            t = gl::TextureCache::shared().addImage(
                FileUtils::shared().fullPathForFilename(FIT_STR(r.text.c_str(), "png")));
        } else {
            // Characters beyond ASCII are measured with one sample glyph, so measuring a long text
            // caches one texture per font and size and not one per character. This takes such
            // glyphs to be equally large.
            if (!r.text.empty() && static_cast<unsigned char>(r.text[0]) >= 0x80)
                r.text = "\xE6\x88\x91";  // 我
            t = getTexture2dByStringHTMLKey(r);
        }
        // A picture or glyph without a texture counts as zero in both directions.
        const Size s = t ? t->getContentSize() : Size();
        items.push_back({s.width, r.text == "\n", !r.picture && isWordPart(r.text)});
        heights.push_back(s.height);
    }
    float total = 0;
    for (const auto& row : breakIntoRows(items, width)) {
        float tallest = 0;
        // A row is as tall as its tallest item: rows with heights 20 and 24, then 18, add up to
        // 42.
        for (size_t i : row) tallest = std::max(tallest, heights[i]);
        total += tallest;
    }
    return total;
}
