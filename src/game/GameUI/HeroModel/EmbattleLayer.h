#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "net/CmdHandleDelegate.h"

class EmbattleOperate;

// The formation editor as a window's tab: a panel with one editor (child
// tag 362). The host sets the mode and its parameters; refreshEmbattle()
// hands them to the editor and reloads the formation from the server. As a
// tab made through the window's tab makers it reloads each time its tab is
// selected.
class EmbattleLayer : public engine::Layer, public CmdHandleDelegate, public TabShownDelegate {
public:
    static constexpr int kTagEditor = 362;

    ENGINE_CREATE_FUNC(EmbattleLayer)
    bool init() override;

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
    void tabShown(TabModelLayer* window, int tab) override;

    void loadEmbattleLayer();
    void refreshEmbattle();
    EmbattleOperate* getEditor() const;

private:
    int emBattleOp_ = 0;
    int16_t curForceId_ = 0;
    int16_t curBuduiId_ = 0;
    std::string manageGuid_;
    int16_t operType_ = 0;
    int16_t bossId_ = 0;
    int32_t floorId_ = 0;
    int32_t bloodyId_ = 0;
};
