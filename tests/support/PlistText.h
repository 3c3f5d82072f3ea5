#pragma once
// The text of an XML property list of strings, as the game's settings and
// retail configuration files are written.
#include <initializer_list>
#include <string>
#include <utility>

namespace testing_support {

inline std::string plistText(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries) out += "<key>" + key + "</key><string>" + value + "</string>";
    return out + "</dict></plist>\n";
}

}  // namespace testing_support
