/*
 * Builds ranking pages and a strength rating from settings that load reads once from
 * messages.json. A ranking page is computed row by row from the row's index, and the row at the
 * player's own place takes name and level from the current record. That is why ranking holds the
 * players' lock, while rating reads only the loaded settings and takes none.
 */
#include "tools/devserver/Rankings.h"

#include <algorithm>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

bool Rankings::load(const std::string& folder, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "messages.json");
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    rankings_ = listOf(doc, "rankings");
    refresh_ = textOf(doc, "rankingRefresh");
    rating_ = objectOf(doc, "rating");
    return true;
}

void Rankings::install(DevServer& server) {
    server.setHandler(6005, [this](const Request& r) { return ranking(r); });
    server.setHandler(3530, [this](const Request&) { return rating(); });
}

Reply Rankings::ranking(const Request& r) {
    auto lock = players().lock();
    const int type = std::atoi(r.value("RankingType").c_str());
    // Text that is not a number counts as 0 and gives an empty page; 250 is cut to 100.
    const int asked = std::clamp(std::atoi(r.value("PageSize").c_str()), 0, 100);
    const json* found = nullptr;
    // The loop runs to the end, so the last entry wins when a type is listed twice.
    for (const json& k : rankings_)
        if (intOf(k, "type") == type) found = &k;
    const int entries = found ? std::min(asked, intOf(*found, "entries")) : 0;
    const int own = found ? intOf(*found, "own") : 0;
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w;
    // The own place is sent even when it lies beyond the rows: place 250 appears here though no
    // row below is the player's.
    w.wstr(own > 0 ? std::to_string(own) : "-").i32(0).i16(0).i16(0).i16(0).i16(0);
    w.i16(static_cast<int16_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const bool self = i + 1 == own;
        const std::string name = self ? textOf(summary, "nickname") : "Fighter " + std::to_string(i + 1);
        const int level = self ? intOf(summary, "level") : std::max(1, 60 - i / 2);
        // Both numbers fall with the index, for the player's row too. Row 0 has 5000 and 90000 at
        // level 60; row 10 has 4630 and 83870 at level 55.
        w.i32(i + 1).i32(5000 - i * 37).i32(90000 - i * 613).i32(0).i16(0);
        w.wstr(name).wstr("").i16(static_cast<int16_t>(level)).i8(0).i16(0).recordEnd();
    }
    w.wstr(refresh_);
    return data(6005, w.bytes());
}

Reply Rankings::rating() const {
    const json& categories = listOf(rating_, "categories");
    wire::WireWriter w;
    w.i32(intOf(rating_, "total")).i16(static_cast<int16_t>(categories.size()));
    for (const json& c : categories) {
        w.i8(static_cast<int8_t>(intOf(c, "type"))).i32(intOf(c, "score")).i32(intOf(c, "value"));
        w.i16(0).i8(0).i16(0).i32(intOf(c, "raise")).recordEnd();
    }
    return data(3530, w.bytes());
}

}  // namespace devserver
