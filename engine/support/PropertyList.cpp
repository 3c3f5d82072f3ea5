/*
 * Parses XML property lists with pugixml and builds String, Data, Array and Dictionary objects
 * from them. parse finds the root value and Reader walks the tree recursively, each object coming
 * back with one reference for its caller. parseAs then checks the root's type and autoreleases it,
 * so callers of the public functions must retain what they want to keep. Unreadable XML, a root of
 * another type or too deep nesting gives null.
 */
#include "engine/support/PropertyList.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Base64Alphabet.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/support/Data.h"
#include "engine/support/FileUtils.h"

namespace engine {

namespace {

// Deeper documents are refused rather than risking the stack.
constexpr int kMaxDepth = 256;

// Whitespace is skipped and decoding stops at "="; any other stray
// character makes the whole block empty.
std::vector<uint8_t> decodeBase64(const char* text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (const char* p = text; *p && *p != '='; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        int v = base64Value(c);
        if (v < 0) return {};
        // Each character adds 6 bits, and a byte leaves as soon as 8 are there. For "TWFu" bits
        // goes 6, 12 to 4, 10 to 2, 8 to 0, which makes three bytes. Used bits simply shift out at
        // the top of acc.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits are dropped: "TQ==" gives one byte and leaves 4 bits.
    return out;
}

// Text of nothing but whitespace gives an empty string, because b then stops at the terminator and
// e cannot go below it.
std::string trimmed(const char* text) {
    const char* b = text;
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r')) --e;
    return std::string(b, e);
}

struct Reader {
    // Once set, it ends the loops at every level of the recursion, and parse throws the partial
    // tree away.
    bool tooDeep = false;

    // A new object (one reference owned by the caller), or null for a type
    // that is not a property-list value.
    Object* read(const pugi::xml_node& node, int depth) {
        // The root has depth 0, so a value at depth 256 is still read and one at 257 is refused.
        if (depth > kMaxDepth) {
            tooDeep = true;
            return nullptr;
        }
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return readDict(node, depth);
        if (std::strcmp(name, "array") == 0) return readArray(node, depth);
        // Strings keep their surrounding whitespace, unlike the numbers below, which are also
        // stored as text.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0)
            return new String(node.text().get());
        if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0)
            return new String(trimmed(node.text().get()));
        if (std::strcmp(name, "true") == 0) return new String("true");
        if (std::strcmp(name, "false") == 0) return new String("false");
        if (std::strcmp(name, "data") == 0) return new Data(decodeBase64(node.text().get()));
        return nullptr;
    }

    Object* readDict(const pugi::xml_node& node, int depth) {
        auto* dict = new Dictionary();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child && !tooDeep; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                // A second key before any value replaces the first.
                key = child.text().get();
                haveKey = true;
                continue;
            }
            if (!haveKey) continue;  // a value without its key
            // Cleared even if read gives null, so an unknown element uses up its key and the next
            // value is not filed under it.
            haveKey = false;
            if (Object* value = read(child, depth + 1)) {
                dict->setObject(value, key);
                // Gives up the reference from read; from here on the dictionary keeps the value
                // alive.
                value->release();
            }
        }
        return dict;
    }

    Object* readArray(const pugi::xml_node& node, int depth) {
        auto* array = new Array();
        for (pugi::xml_node child = node.first_child(); child && !tooDeep; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // Unknown elements are left out without a gap, so later items move up.
            if (Object* value = read(child, depth + 1)) {
                array->addObject(value);
                value->release();
            }
        }
        return array;
    }
};

// The root value with one reference for the caller, or null.
Object* parse(const void* data, std::size_t size) {
    if (!data || size == 0) return nullptr;
    pugi::xml_document doc;
    // Whitespace-only text is kept where it is a value's whole text.
    if (!doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single)) return nullptr;
    pugi::xml_node root = doc.document_element();
    // The "plist" wrapper is stepped over when present; a document whose root is the value itself
    // works too.
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element) root = root.next_sibling();
    }
    if (!root) return nullptr;
    Reader reader;
    Object* value = reader.read(root, 0);
    // Containers cut short by the depth limit still come back from read, so the incomplete tree is
    // released here.
    if (reader.tooDeep && value) {
        value->release();
        return nullptr;
    }
    return value;
}

template <class T>
T* parseAs(const void* data, std::size_t size) {
    Object* value = parse(data, size);
    if (!value) return nullptr;
    // The cast also accepts subclasses of T, and for T = Object it cannot fail.
    T* typed = dynamic_cast<T*>(value);
    if (!typed) {
        value->release();
        return nullptr;
    }
    typed->autorelease();
    return typed;
}

template <class T>
T* parseFileAs(const std::string& path) {
    // A missing file gives no bytes, which parse turns into null, so callers cannot tell it from a
    // malformed one.
    std::vector<uint8_t> bytes = FileUtils::shared().getFileData(path, "rb");
    return parseAs<T>(bytes.data(), bytes.size());
}

}  // namespace

Dictionary* PropertyList::dictionaryFromFile(const std::string& path) { return parseFileAs<Dictionary>(path); }

Dictionary* PropertyList::dictionaryFromData(const void* data, std::size_t size) {
    return parseAs<Dictionary>(data, size);
}

Array* PropertyList::arrayFromFile(const std::string& path) { return parseFileAs<Array>(path); }

Array* PropertyList::arrayFromData(const void* data, std::size_t size) { return parseAs<Array>(data, size); }

// Accepts any kind of root value, so the caller has to find out its type.
Object* PropertyList::objectFromData(const void* data, std::size_t size) { return parseAs<Object>(data, size); }

}  // namespace engine
