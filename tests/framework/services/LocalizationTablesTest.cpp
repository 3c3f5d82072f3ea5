// The packaged language tables against each other and against the keys the
// sources name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/CCLocalizedString.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> readTable(const std::string& file) {
    std::map<std::string, std::string> table;
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/resources/" + file);
    std::string line, key, text;
    while (std::getline(in, line))
        if (parseLocalizedLine(line, key, text)) table[key] = text;
    return table;
}

// The conversions of a format text, in order ("%d", "%s", "%0.1f").
std::vector<std::string> conversionsOf(const std::string& text) {
    static const std::regex conversion("%[-+ #0-9.]*[a-zA-Z%]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it)
        out.push_back(it->str());
    return out;
}

struct Literal {
    std::string text;
    bool lookedUp;  // the first argument of CCLocalizedString
};

// The string literals of a source, comments skipped, escapes kept as written.
std::vector<Literal> literalsOf(const std::string& src) {
    std::vector<Literal> out;
    std::string code;  // the code before the literal, literals and comments left out
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string text;
            for (++i; i < src.size() && src[i] != c; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) text += src[i++];
                text += src[i];
            }
            if (c == '"') {
                const size_t end = code.find_last_not_of(" \t\n");
                const std::string before = code.substr(0, end == std::string::npos ? 0 : end + 1);
                const std::string call = "CCLocalizedString(";
                out.push_back(
                    {text, before.size() >= call.size() &&
                               before.compare(before.size() - call.size(), call.size(), call) == 0});
            }
        } else {
            code += c;
        }
    }
    return out;
}

TEST(LocalizationTables, EveryEnglishKeyIsInEveryOtherTableWithItsConversions) {
    const auto english = readTable(localizedTableName(0));
    ASSERT_GT(english.size(), 100u);
    for (int code = 1; code < 10; ++code) {
        const char* name = localizedTableName(code);
        const auto table = readTable(name);
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            if (it == table.end()) {
                ADD_FAILURE() << name << " lacks " << key;
                continue;
            }
            // A text is a format for the same values in every language.
            EXPECT_EQ(conversionsOf(it->second), conversionsOf(text)) << name << " " << key;
        }
    }
}

// Keys are named as literals: looked up at once, in tables of keys or passed
// to the helpers that look them up. Under src/game a literal of capitals,
// digits and underscores (three or more, not ending in "_", the prefix of a
// key completed at run time) is a key; anywhere, so is the literal first
// argument of CCLocalizedString.
TEST(LocalizationTables, EveryKeyTheSourcesNameIsInEnglish) {
    const auto english = readTable(localizedTableName(0));
    const std::regex keyShape("[A-Z][A-Z0-9_]+[A-Z0-9]");
    const fs::path src = fs::path(TEST_SOURCE_DIR) / "src";
    const fs::path game = src / "game";
    std::map<std::string, std::string> named;  // key, the first file naming it
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
        const bool inGame = entry.path().string().rfind(game.string() + "/", 0) == 0;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        for (const Literal& l : literalsOf(text.str()))
            if (l.lookedUp || (inGame && std::regex_match(l.text, keyShape)))
                named.emplace(l.text, fs::relative(entry.path(), TEST_SOURCE_DIR).string());
    }
    EXPECT_GT(named.size(), 200u);  // the scan finds the keys
    for (const auto& [key, file] : named)
        EXPECT_TRUE(english.count(key)) << file << " names " << key << ", which the English table lacks";
}

TEST(LocalizationTables, LiteralsOfASourceAndWhichAreLookedUp) {
    const auto literals = literalsOf(
        "f(\"A_B\"); // \"IN_COMMENT\"\n"
        "CCLocalizedString( \"LOOKED\" ) + CCLocalizedString(x ? \"EITHER\" : \"OR\");\n"
        "/* \"BLOCK\" */ char q = '\"'; g(\"say \\\"hi\\\"\", \"x\");");
    std::vector<std::string> texts;
    for (const Literal& l : literals) texts.push_back(l.text + (l.lookedUp ? "+" : ""));
    EXPECT_EQ(texts, (std::vector<std::string>{"A_B", "LOOKED+", "EITHER", "OR", "say \\\"hi\\\"", "x"}));
}

}  // namespace
