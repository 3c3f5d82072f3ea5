#pragma once
#include <cstdint>
#include <string>

// The formation editor's mode and what the modes need of their opener, as
// the editor and its two hosts each keep them: the elite chapter and stage
// (mode 2), the boss fight's guid, operation and boss (mode 3), the bloody
// floor and army (mode 10). The floor and the army are sent as 16-bit values.
class EmbattleParameters {
public:
    EmbattleParameters() = default;
    EmbattleParameters(const EmbattleParameters&) = default;
    EmbattleParameters& operator=(const EmbattleParameters&) = default;
    virtual int getEmBattleOp() const { return emBattleOp_; }
    virtual void setEmBattleOp(int v) { emBattleOp_ = v; }
    virtual int16_t getCurForceId() const { return curForceId_; }
    virtual void setCurForceId(int16_t v) { curForceId_ = v; }
    virtual int16_t getCurBuduiId() const { return curBuduiId_; }
    virtual void setCurBuduiId(int16_t v) { curBuduiId_ = v; }
    virtual std::string getManageGuid() const { return manageGuid_; }
    virtual void setManageGuid(const std::string& v) { manageGuid_ = v; }
    virtual int16_t getOperType() const { return operType_; }
    virtual void setOperType(int16_t v) { operType_ = v; }
    virtual int16_t getBossId() const { return bossId_; }
    virtual void setBossId(int16_t v) { bossId_ = v; }
    virtual int32_t getFloorId() const { return floorId_; }
    virtual void setFloorId(int32_t v) { floorId_ = v; }
    virtual int32_t getBloodyId() const { return bloodyId_; }
    virtual void setBloodyId(int32_t v) { bloodyId_ = v; }

protected:
    ~EmbattleParameters() = default;

    int emBattleOp_ = 0;
    int16_t curForceId_ = 0;
    int16_t curBuduiId_ = 0;
    std::string manageGuid_;
    int16_t operType_ = 0;
    int16_t bossId_ = 0;
    int32_t floorId_ = 0;
    int32_t bloodyId_ = 0;
};
