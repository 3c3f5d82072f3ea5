#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

struct RmsGemInfo;

// What the gem catalogue says of composing: the pieces of this gem one
// composition uses, and the gem it gives (0 at the end of a line).
int32_t gemNeed(const RmsGemInfo& gem);
int32_t gemNext(const RmsGemInfo& gem);

// The gems of the storage: a paged 3 x 3 grid with their counts on the left,
// the selected gem and what it composes into on the right, with the compose
// dialog and compose-all buttons. The server composes (1231); the list
// comes again after every success (1230). The selection survives reloads.
class GemPotLayer : public engine::Layer, public CmdHandleDelegate, public GridScrollLayerDelegate {
public:
    static constexpr int kReplyList = 1230;
    static constexpr int kReplyCompose = 1231;

    static GemPotLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    void initLeft();
    void initRight();
    void loadLeft();
    void loadRight(unsigned short index);
    void btnCompCallBack(engine::Object* sender);
    void btnAutoCompCallBack(engine::Object* sender);

    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getPanel() const { return panel_; }

private:
    GridScrollLayer* grid_ = nullptr;  // a child
    engine::Node* panel_ = nullptr;    // a child
    ReplyGate gate_{this};
};
