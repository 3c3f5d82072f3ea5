#include "tools/devserver/VipRefresh.h"

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

constexpr int kVipTable = 7062;

}  // namespace

bool VipRefresh::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    levels_.clear();
    const nlohmann::json& table = world.records(kVipTable);
    if (table.is_object())
        for (const auto& d : table.value("descs", nlohmann::json::array()))
            levels_.emplace_back(intOr(d, "vipLevel", 0), intOr(d, "int1", 0));
    return true;
}

void VipRefresh::install(DevServer& server) const {
    server.setHandler(1102, [this](const Request&) { return dataReply(1102, body()); });
}

std::string VipRefresh::body() const {
    int level = 0;
    {
        auto lock = players().lock();
        level = fields::intOf(fields::objectOf(player(), "summary"), "vipLevel");
    }
    int recharged = 0, next = 0;
    for (const auto& [lv, needs] : levels_) {
        if (lv == level) recharged = needs;
        if (lv == level + 1) next = needs;
    }
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(level)).i16(0).wstr("VIP " + std::to_string(level)).i32(recharged);
    w.i32(next > recharged ? next - recharged : 0).i16(0).u8(0).u8(0);
    w.i16(0);  // no month card
    w.i16(static_cast<int16_t>(levels_.size()));
    for (const auto& [lv, needs] : levels_) w.i16(static_cast<int16_t>(lv)).i16(0).recordEnd();
    w.i16(0);  // no top-up package
    return w.bytes();
}

}  // namespace devserver
