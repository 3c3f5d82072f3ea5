// libFuzzer target: random bodies for every configuration-table parser, the
// version list, the login and session replies and the item-gain list. The
// first byte picks the reader, the rest is the body.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsAchieveData.h"
#include "game/data/RmsAdvancedData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"

namespace {

using Reader = void (*)(ByteArray*);

// Drops the reader's result, since entries of kOthers return nothing.
void roleLogin(ByteArray* body) { (void)LoginReplies::doAction20005(body); }
void itemGainList(ByteArray* body) { (void)readItemGainList(body); }

// Indexed after the table chain: with N tables, choice N is the first entry here. Adding an entry
// or a table changes the modulus in LLVMFuzzerTestOneInput, so a saved input may then reach
// another reader.
const Reader kOthers[] = {
    &CCRmsActionHelper::doAction7003, &LoginReplies::doAction1001,  &LoginReplies::doAction20004,
    &roleLogin,                       &LoginReplies::doAction20006, &LoginReplies::doAction20007,
    &LoginReplies::doAction21001,     &LoginReplies::doAction21005, &itemGainList,
};

// The look-ups that read the parsed texts and weights.
void probeLookups() {
    // The ids are fixed, so a look-up finds a record only when a parsed body happened to hold that
    // id; the results are dropped.
    const RmsForceData* forces = RmsForceData::instance();
    (void)forces->getRmsForceIdByLinkId(1);
    (void)forces->getRmsForceInfoByType(0);
    (void)RmsGameHelpData::instance()->getRmsGameHelpInfoById(1);
    // front() of an empty vector is undefined, and a refused or empty body can leave no pages.
    if (!RmsGameHelpData::instance()->pages.empty())
        (void)RmsGameHelpData::instance()->pages.front().getRmsTipsIndexById(1);
    (void)RmsAdvancedData::instance()->getRmsAdvancedQuality(1, 0, 50);
    (void)RmsHeroesMapData::instance()->getRmsHeroesMapInfoById(1, 1);
    (void)RmsAchieveData::instance()->getRmsAchieveByTypeAndId(1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& tables = CCRmsActionHelper::tableChain();
    const size_t choices = tables.size() + std::size(kOthers);
    // With 40 tables and the 9 others there would be 49 choices: byte 50 picks table 1, byte 40
    // the first of kOthers. One byte reaches at most 256 choices.
    const size_t choice = data[0] % choices;

    // An input of one byte gives an empty body, which the readers have to cope with too.
    ByteArray body(static_cast<unsigned>(size - 1));
    body.copy(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    if (choice < tables.size()) {
        CCRmsActionHelper::doAction(tables[choice], &body);
        probeLookups();
    } else {
        kOthers[choice - tables.size()](&body);
    }
    return 0;
}
