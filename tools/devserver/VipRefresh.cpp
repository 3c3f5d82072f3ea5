#include "tools/devserver/VipRefresh.h"

#include <fstream>
#include <utility>
#include <vector>

#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

constexpr int kVipTable = 7062;

}  // namespace

bool VipRefresh::load(const std::string& folder, const World& world, std::string* error) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "player.json";
    std::ifstream in(path);
    const nlohmann::json player = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!player.is_object()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    const int level = intOr(player.value("summary", nlohmann::json::object()), "vipLevel", 0);

    // Each level with the recharge it needs.
    std::vector<std::pair<int, int>> levels;
    const nlohmann::json& table = world.records(kVipTable);
    if (table.is_object())
        for (const auto& d : table.value("descs", nlohmann::json::array()))
            levels.emplace_back(intOr(d, "vipLevel", 0), intOr(d, "int1", 0));
    int recharged = 0, next = 0;
    for (const auto& [lv, needs] : levels) {
        if (lv == level) recharged = needs;
        if (lv == level + 1) next = needs;
    }

    wire::WireWriter w;
    w.i16(static_cast<int16_t>(level)).i16(0).wstr("VIP " + std::to_string(level)).i32(recharged);
    w.i32(next > recharged ? next - recharged : 0).i16(0).u8(0).u8(0);
    w.i16(0);  // no month card
    w.i16(static_cast<int16_t>(levels.size()));
    for (const auto& [lv, needs] : levels) w.i16(static_cast<int16_t>(lv)).i16(0).recordEnd();
    w.i16(0);  // no top-up package
    body_ = w.bytes();
    return true;
}

void VipRefresh::install(DevServer& server) const {
    server.setHandler(1102, [this](const Request&) { return dataReply(1102, body_); });
}

std::string VipRefresh::body() const { return body_; }

}  // namespace devserver
