// Reading a campaign battle reply: 30 rounds with 18 generals on the field
// and 4 effects per action (540 actions). Target: under 50 microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/BattleRecordWriter.h"

namespace {

std::string label(const char* prefix, int n) {
    std::string text(prefix);
    text.append(std::to_string(n));
    return text;
}

// Both sides get the same general ids, 100001 to 100009 for slots 0 to 8, so only the owner id
// tells a fighter from its counterpart across the field.
devserver::BattleSide campaignSide(int32_t userId) {
    devserver::BattleSide side;
    side.userId = userId;
    side.name = label("Side ", userId);
    for (int8_t slot = 0; slot < 9; ++slot) {
        devserver::BattleGeneral g;
        g.ownerId = userId;
        g.generalId = 100001 + slot;
        g.slot = slot;
        g.maxHp = g.hp = 5000;
        g.name = label("General ", slot);
        g.soldierId = 1 + slot % 5;
        g.generalType = static_cast<int16_t>(1 + slot % 5);
        g.methodId = static_cast<int16_t>(1001 + slot % 6);
        g.headImage = label("h", g.generalId);
        g.bonuses = {{1, 150}, {2, 300}};
        side.generals.push_back(g);
    }
    return side;
}

// The body of a reply 3002 around the record.
const std::string& campaignReply() {
    // The bytes are built on the first call and kept for the life of the process, so the cost of
    // writing the record stays out of the measured loop and the returned reference stays valid.
    static const std::string bytes = [] {
        devserver::BattleRecord record;
        record.side1 = campaignSide(501);
        record.side2 = campaignSide(0);
        for (int32_t round = 1; round <= 30; ++round) {
            for (int i = 0; i < 18; ++i) {
                // Even i acts for side 1 and odd i for side 2, while i / 2 picks the general. With
                // i = 5, general 100003 of owner 0 attacks general 100004 of owner 501; with i =
                // 17 the modulo wraps the target from the ninth general back to 100001.
                const int side = i % 2;
                devserver::BattleAction a;
                a.side = static_cast<int8_t>(side + 1);
                a.attackerOwnerId = side == 0 ? 501 : 0;
                a.attackerGeneralId = 100001 + i / 2;
                a.targetOwnerId = side == 0 ? 0 : 501;
                a.targetGeneralId = 100001 + (i / 2 + 1) % 9;
                a.round = round;
                // Six of the 18 actions in a round carry skill 1001 (i = 0, 3, 6 and so on to 15);
                // the rest carry 0.
                a.skillId = static_cast<int16_t>(i % 3 == 0 ? 1001 : 0);
                devserver::BattleEffect self{a.attackerOwnerId, a.attackerGeneralId, {}, 0, 0, 50, 0};
                // The lists belong to the sides, not to attacker and target: effects1 holds what
                // happens to side 1 and effects2 what happens to side 2, so the two references
                // swap with the acting side.
                auto& own = side == 0 ? a.effects1 : a.effects2;
                auto& hit = side == 0 ? a.effects2 : a.effects1;
                own.push_back(self);
                // Three neighbouring generals are hit, wrapping at nine: i = 16 hits 100009,
                // 100001 and 100002. With the attacker's own effect that makes four per action.
                for (int t = 0; t < 3; ++t)
                    hit.push_back(
                        {a.targetOwnerId, 100001 + (i / 2 + t) % 9, {}, static_cast<int8_t>(t), -120, 30, 0});
                record.actions.push_back(a);
            }
        }
        wire::WireWriter w;
        w.i8(1).wstr("").i8(1).i32(120).i32(30).i32(500).i16(12).i16(39).i32(0).wstr("");
        w.i16(1).wstr("Pouch of Coins").i32(101).i32(1).recordEnd();
        devserver::writeBattleRecord(w, record, false, false);
        w.wstr("stage-101").wstr("Stage 1-1").wstr("").i32(0).wstr("").i8(0).wstr("");
        w.i16(1).i32(101).i32(1).i8(0).recordEnd().i16(0);
        return w.bytes();
    }();
    return bytes;
}

void BM_CampaignBattleRecord(benchmark::State& state) {
    const std::string& bytes = campaignReply();
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    StaticData::instance()->plotIndex = 0;
    for (auto _ : state) {
        // Moves the read pointer back by the distance it has travelled from the base. Without this
        // the second iteration would start at the end of the body and find nothing to read.
        body.rd_ptr(-static_cast<int>(body.rd_ptr() - body.base()));
        AppDatarecive::doAction3002(&body);
        benchmark::DoNotOptimize(BattleData::instance()->logs.data());
    }
    // 540 is 30 rounds of 18 actions. The check also fails if logs pile up from one iteration to
    // the next, or if bytes of the body are left unread.
    if (BattleData::instance()->logs.size() != 540 || body.length() != 0)
        state.SkipWithError("the record did not read whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CampaignBattleRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
