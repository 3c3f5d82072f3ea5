/*
 * Keeps one table from reply id to fixture, filled during static initialisation and walked later
 * by the tests, and turns a body string into a ByteArray for the routing table's reader to
 * consume. It also fills four catalogue singletons and frees them again; they outlive a single
 * test, so the two calls belong in pairs around it.
 */
#include "ReplyFixtures.h"

#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/AppDatarecive.h"

namespace replyfix {

namespace {

// Built on first use, so static initialisers in other test files can register whatever order the
// files are initialised in.
std::map<int, Fixture>& registry() {
    static std::map<int, Fixture> fixtures;
    return fixtures;
}

}  // namespace

// Registering an id again replaces its earlier fixture.
bool add(int replyId, Builder body, Count records, std::function<void()> reset) {
    registry()[replyId] = Fixture{std::move(body), std::move(records), std::move(reset)};
    return true;
}

const std::map<int, Fixture>& all() {
    return registry();
}

std::unique_ptr<ByteArray> buffer(const std::string& bytes) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size()));
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

// The reader consumes from the buffer, so its length afterwards is what was left: a fixture with
// "tail" appended gives 4.
int read(int replyId, const std::string& bytes) {
    std::unique_ptr<ByteArray> b = buffer(bytes);
    if (!AppDatarecive::readReply(replyId, b.get())) return -1;
    return b->length();
}

void installCatalogues() {
    auto item = [](int32_t id, int16_t type, int8_t quality, int32_t linked = 0) {
        RmsMarketItemInfo info;
        info.id = id;
        info.type = type;
        info.quality = quality;
        info.linkedId = linked;
        info.name = "item" + std::to_string(id);
        return info;
    };
    RmsMarketItemData* items = RmsMarketItemData::forceInstance();
    // The linked ids 3001 and 3002 must match the equipment installed below.
    items->items = {item(1, 1, 2),    item(2, 1, 5),    item(10, 5, 3, 3001), item(11, 5, 4, 3002),
                    item(20, 202, 1), item(21, 202, 2), item(22, 202, 3),     item(30, 3, 1)};
    ColorData* colors = ColorData::forceInstance();
    // Colours are appended, while the other lists are assigned whole. Id 3 gets 0x030303.
    for (uint8_t id = 1; id <= 5; ++id) colors->colors.push_back(ColorInfo{id, 0x010101 * id, 0});
    EquipData* equips = EquipData::forceInstance();
    EquipInfo sword;
    sword.id = 3001;
    sword.byte2 = 7;
    EquipInfo armour;
    armour.id = 3002;
    armour.byte2 = 8;
    equips->equips = {sword, armour};
    RMSAction7013* generals = RMSAction7013::forceInstance();
    auto general = [](int32_t id, int8_t quality) {
        GenarlInfo g;
        g.generalId = id;
        g.quality = quality;
        return g;
    };
    generals->generals = {general(100001, 5), general(100002, 3), general(100003, 4), general(7, 2)};
}

void clearCatalogues() {
    RmsMarketItemData::freeInstance();
    ColorData::freeInstance();
    EquipData::freeInstance();
    RMSAction7013::freeInstance();
}

}  // namespace replyfix
