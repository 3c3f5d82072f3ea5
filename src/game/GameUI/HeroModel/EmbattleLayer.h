#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/HeroModel/EmbattleParameters.h"
#include "net/CmdHandleDelegate.h"

class EmbattleOperate;

// The formation editor as a window's tab: a panel with one editor (child
// tag 362). The host sets the mode and its parameters; refreshEmbattle()
// hands them to the editor and reloads the formation from the server. As a
// tab made through the window's tab makers it reloads each time its tab is
// selected.
class EmbattleLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public TabShownDelegate,
                      public EmbattleParameters {
public:
    static constexpr int kTagEditor = 362;

    ENGINE_CREATE_FUNC(EmbattleLayer)
    bool init() override;

    void tabShown(TabModelLayer* window, int tab) override;

    void loadEmbattleLayer();
    void refreshEmbattle();
    EmbattleOperate* getEditor() const;
};
