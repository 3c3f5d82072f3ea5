#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCMyListView;
namespace engine {
class NineSliceSprite;
}

// One tab of the collections: the groups of one spectrum type (1 heroes,
// 2 equipment) as rows with their progress, and the touched group's goals,
// bonuses and description on the right.
class GroupListLayer : public engine::Layer, public CmdHandleDelegate, public TabShownDelegate {
public:
    static constexpr int kReply = 1410;

    ENGINE_CREATE_FUNC(GroupListLayer)
    ~GroupListLayer() override;
    bool init() override;

    virtual uint16_t getSpectrumType() const { return spectrumType_; }
    virtual void setSpectrumType(uint16_t type) { spectrumType_ = type; }
    void cmdHandle(ByteArray* reply) override;
    void IntoDealNetCommand() override { CmdHandleDelegate::IntoDealNetCommand(); }
    void LeaveNetCommand() override { CmdHandleDelegate::LeaveNetCommand(); }
    void notifyResponseState(ByteArray* msg) override;
    void onEnter() override;
    void onExit() override;
    // Asks for this tab's groups each time it shows.
    void tabShown(TabModelLayer* window, int tab) override;

    void tableCellTouched(engine::Object* sender);
    void btnEnterCallBack(engine::Object* sender);

    CCMyListView* getList() const { return list_; }
    engine::Node* getPanel() const { return panel_; }
    int getSelectedRow() const { return selected_; }

private:
    void initLeft();
    void initRight();
    void loadLeft();
    void loadRight(int row);

    uint16_t spectrumType_ = 1;
    CCMyListView* list_ = nullptr;
    engine::NineSliceSprite* frame_ = nullptr;  // retained
    engine::Node* panel_ = nullptr;
    int selected_ = 0;
    ReplyGate gate_{this};
};
