/*
 * Joins a tabbed window to the net replies: onEnter registers it as a handler, onExit removes it,
 * and the Tab values index its tab strip.
 */
#pragma once
#include "game/GameUI/common/LazyTabWindow.h"
#include "net/CmdHandleDelegate.h"

// Martial-art manuals: wearing, synthesis and the plunder-defence formation.
class MethodModel : public LazyTabWindow, public CmdHandleDelegate {
public:
    static constexpr short kGuide = 1080;
    enum Tab { kTabWearing = 0, kTabSynthesis = 1, kTabDefence = 2 };

    MethodModel() : LazyTabWindow("MethodModel") {}
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
};
