#pragma once
#include <cstdint>
#include <string>

#include "game/GameUI/common/TabModelLayer.h"

class EmbattleLayer;

// The window around one formation editor, for the fights another screen
// opens it for (elite stage, boss, team dungeon, bloody floor). The opener
// constructs it, sets the mode and its parameters, calls init() and shows
// tab 0.
class EmbattleModel : public TabModelLayer {
public:
    EmbattleModel() = default;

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
    bool init() override;
    void tabMenuClick() override;

    void loadEmbattleModel();
    void loadEmbattle(bool withParameters);
    EmbattleLayer* getEmbattleLayer() const { return layer_; }

private:
    int emBattleOp_ = 0;
    int16_t curForceId_ = 0;
    int16_t curBuduiId_ = 0;
    std::string manageGuid_;
    int16_t operType_ = 0;
    int16_t bossId_ = 0;
    int32_t floorId_ = 0;
    int32_t bloodyId_ = 0;
    EmbattleLayer* layer_ = nullptr;  // a child once made
    engine::Node* shownTab_ = nullptr;
};
