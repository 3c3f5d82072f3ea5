#include "game/data/BattleData.h"

namespace {

// The emptied storage of the last record that went, for the next record to
// read into. Storage past kKeptBytes is let go (one huge battle does not
// hold its memory for the rest of the run).
struct SpareStorage {
    std::vector<BattleLog> logs;
    std::vector<EffectGernal> effects;
    std::vector<CurStatInfo> states;
    ~SpareStorage();
};

// Set once the thread's spare storage is gone (records destroyed after that,
// at exit, keep nothing).
thread_local bool tSpareGone = false;

SpareStorage::~SpareStorage() {
    tSpareGone = true;
}

constexpr size_t kKeptBytes = size_t{1} << 20;

SpareStorage& spare() {
    thread_local SpareStorage storage;
    return storage;
}

size_t bytesOf(const std::vector<BattleLog>& logs, const std::vector<EffectGernal>& effects,
               const std::vector<CurStatInfo>& states) {
    return logs.capacity() * sizeof(BattleLog) + effects.capacity() * sizeof(EffectGernal) +
           states.capacity() * sizeof(CurStatInfo);
}

}  // namespace

BattleData::BattleData() {
    if (tSpareGone) return;
    SpareStorage& s = spare();
    logs.swap(s.logs);
    effectStore.swap(s.effects);
    stateStore.swap(s.states);
}

BattleData::BattleData(const BattleData& other) : DataSingleton<BattleData>(), BattleRecordValues(other) {
    bindRuns();
}

BattleData& BattleData::operator=(const BattleData& other) {
    if (this != &other) {
        BattleRecordValues::operator=(other);
        bindRuns();
    }
    return *this;
}

BattleData::~BattleData() {
    if (tSpareGone) return;
    const size_t bytes = bytesOf(logs, effectStore, stateStore);
    SpareStorage& s = spare();
    if (bytes > kKeptBytes || bytes <= bytesOf(s.logs, s.effects, s.states)) return;
    logs.clear();
    effectStore.clear();
    stateStore.clear();
    s.logs.swap(logs);
    s.effects.swap(effectStore);
    s.states.swap(stateStore);
}

void BattleData::bindRuns() {
    CurStatInfo* states = stateStore.data();
    EffectGernal* effects = effectStore.data();
    for (EffectGernal& e : effectStore) e.states.bind(states);
    for (BattleLog& a : logs) {
        a.states.bind(states);
        a.effects1.bind(effects);
        a.effects2.bind(effects);
    }
}
