#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/BattleStruct.h"
#include "game/data/SharedRecords.h"

// A list of an action (its states, its effects) read like a vector: the
// records sit in the battle record's storage, so a run is valid while its
// record lives; copying a record binds the copy's runs to the copy.
template <class T>
class RecordRun {
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // For the record's reader: the run is the size records from offset in
    // the storage, and base is where the storage now starts.
    void place(size_t offset, size_t size) {
        data_ = nullptr;
        offset_ = static_cast<uint32_t>(offset);
        size_ = static_cast<uint32_t>(size);
    }
    void bind(T* base) { data_ = size_ ? base + offset_ : nullptr; }

private:
    T* data_ = nullptr;
    uint32_t offset_ = 0;
    uint32_t size_ = 0;
};

// A positional state flag: entry b is 1 while state b is active.
struct CurStatInfo {
    int8_t value = 0;
};

// The effect of an action on one general.
struct EffectGernal {
    static constexpr int8_t kCounterAttack = 3;
    static constexpr int8_t kCritical = 100;  // added to the kind for a critical hit

    int32_t ownerId = 0;
    int32_t generalId = 0;
    RecordRun<CurStatInfo> states;
    int8_t kind = 0;    // 0 none, 1-4 state marks
    int32_t value = 0;  // signed change of strength
    int16_t anger = 0;  // anger after the action
    int8_t dead = 0;    // 1: beaten by this action
};

// One action of a battle.
struct BattleLog {
    int8_t side = 0;  // acting side, 1 or 2
    int32_t attackerOwnerId = 0;
    int32_t attackerGeneralId = 0;
    int8_t strike = 0;  // non-zero: the hits on the opposing side are critical
    int16_t skillId = 0;
    int16_t skillValue = 0;
    RecordRun<CurStatInfo> states;
    int32_t targetOwnerId = 0;
    int32_t targetGeneralId = 0;
    RecordRun<EffectGernal> effects1;  // on side-1 generals
    RecordRun<EffectGernal> effects2;  // on side-2 generals
    int32_t round = 0;                 // 0 in a plot battle
};

struct BufferInfo {
    int16_t value = 0;
};

struct TipsInfo {
    int8_t value = 0;
};

// The grade of a lost fight: a grade byte read unsigned from it up is a defeat.
inline constexpr int kDefeatGrade = 6;
inline bool isDefeatGrade(int8_t grade) { return static_cast<uint8_t>(grade) >= kDefeatGrade; }

// The members of the battle record.
struct BattleRecordValues {
    int8_t result = 0;
    std::string message;
    int8_t grade = 0;  // 1-2 three stars, 3-4 two, 5 one, 0 or above 5 defeat
    int32_t gainedExp = 0;
    int32_t headerValue = 0;
    std::string headerText;
    int32_t side1Value = 0;
    int32_t side2Value = 0;
    int16_t side1CastraType = 0;  // 0: no companion
    int16_t side1CastraLevel = 0;
    int8_t side1CastraFlag = 0;
    int16_t side2CastraType = 0;
    int16_t side2CastraLevel = 0;
    int8_t side2CastraFlag = 0;
    std::string closingText;
    std::string battleGuid;
    std::string reportText;
    std::string openForceText;
    int32_t campaignValue = 0;
    std::string rewardText;
    int8_t campaignFlag = 0;
    std::string recordText;
    int32_t generalExp = 0;
    int32_t silverGain = 0;
    int32_t prestigeGain = 0;
    int16_t levelAfter = 0;
    int16_t counterAfter = 0;
    int32_t arenaValue = 0;
    int16_t bloodyValue = 0;
    int16_t starCount = 0;
    int16_t starMultiplier = 0;
    int16_t bonusAddition = 0;
    int16_t rewardCount = 0;
    int16_t battlesLeft = 0;
    int32_t currentRank = 0;
    std::vector<GotItemInfo> gainedItems;
    BattleStruct side1;  // the player's (left) side
    BattleStruct side2;
    std::vector<BattleLog> logs;
    std::vector<BufferInfo> buffList1;
    std::vector<BufferInfo> buffList2;
    std::vector<TipsInfo> tipsList;
    std::vector<_MOVE_ITEM_INFO_> gainList1;
    std::vector<_MOVE_ITEM_INFO_> gainList2;

    // The storage of the actions' runs: every effect, and every state of an
    // action or an effect, in reading order.
    std::vector<EffectGernal> effectStore;
    std::vector<CurStatInfo> stateStore;
};

// The battle record: one per process, replaced by every battle reply and
// kept after the battle for the result screen and replays. A record is a
// value: a copy holds its own storage. The storage of a record that goes is
// kept for the next one (the next reply reads into it without allocating).
class BattleData : public DataSingleton<BattleData>, public BattleRecordValues {
public:
    BattleData();
    BattleData(const BattleData& other);
    BattleData(BattleData&& other) noexcept = default;
    BattleData& operator=(const BattleData& other);
    BattleData& operator=(BattleData&& other) noexcept = default;
    ~BattleData();

    // Points every run of the actions at the storage as it now is; the
    // reader calls it once a body is read.
    void bindRuns();
};
