/*
 * Looks up display texts in a table that is read from a file on first use and kept in one map.
 * loadTable() cuts the file into lines, and parseLocalizedLine() strips each to a key and a text.
 * The language code only chooses the file for the next load, so after a change of language the
 * cache must be purged before the new texts appear.
 */
#include "framework/CCLocalizedString.h"

#include <map>

#include "engine/support/FileUtils.h"

namespace {

std::map<std::string, std::string>& cache() {
    static auto* table = new std::map<std::string, std::string>();  // lives until exit
    return *table;
}

int& languageCode() {
    static int code = 0;
    return code;
}

void trimChars(std::string& s, const char* chars) {
    std::size_t first = s.find_first_not_of(chars);
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    // The tail goes first, which leaves the index in first valid for the second erase.
    s.erase(s.find_last_not_of(chars) + 1);
    s.erase(0, first);
}

void trimFront(std::string& s, char c) {
    std::size_t first = s.find_first_not_of(c);
    s.erase(0, first == std::string::npos ? s.size() : first);
}

void trimBack(std::string& s, char c) {
    std::size_t last = s.find_last_not_of(c);
    s.erase(last == std::string::npos ? 0 : last + 1);
}

void loadTable() {
    const std::string path =
        engine::FileUtils::shared().fullPathForFilename(localizedTableName(languageCode()));
    const std::vector<uint8_t> bytes = engine::FileUtils::shared().getFileData(path, "rb");
    const std::string text(bytes.begin(), bytes.end());
    auto& table = cache();
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string key, value;
        // emplace() keeps an existing entry, so the first line wins when a key occurs twice.
        if (parseLocalizedLine(text.substr(from, end - from), key, value)) table.emplace(key, value);
        from = end + 1;
    }
}

}  // namespace

const char* localizedTableName(int code) {
    // By language code; English for 0 and any code without a table.
    static const char* const kTables[] = {"Localized_en", "Localized_zh", "Localized_fr", "Localized_it",
                                          "Localized_ge", "Localized_sp", "Localized_ru", "Localized_ko",
                                          "Localized_jp", "Localized_hu"};
    return code > 0 && code < 10 ? kTables[code] : kTables[0];
}

void setLocalizedLanguage(int code) {
    languageCode() = code;
}

int getLocalizedLanguage() {
    return languageCode();
}

bool parseLocalizedLine(const std::string& line, std::string& key, std::string& text) {
    if (line.find("/*") != std::string::npos || line.find("//") != std::string::npos) return false;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    // The character before "=" is the blank of "KEY" = "text".
    key = line.substr(0, eq == 0 ? 0 : eq - 1);
    text = line.substr(eq + 1);
    trimChars(key, " \t");
    trimChars(text, " \t");
    trimChars(key, "\"");
    trimFront(text, '"');
    // The semicolon has to go before the closing quote it hides: Yes"; becomes Yes" and then Yes.
    trimBack(text, ';');
    trimBack(text, '"');
    // A backslash followed by n is a line break.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    text.swap(out);
    return true;
}

const char* CCLocalizedString(const char* key, const char* /*comment*/) {
    if (!key) return "";
    auto& table = cache();
    // A missing or empty table leaves the cache empty: the next call tries again.
    if (table.empty()) loadTable();
    auto it = table.find(key);
    // An entry with an empty text is treated like a missing one. The pointer leads into the map,
    // so a purge makes it invalid.
    if (it != table.end() && !it->second.empty()) return it->second.c_str();
    return key;
}

void PurgeCCLocalizedStringCached() {
    cache().clear();
}
