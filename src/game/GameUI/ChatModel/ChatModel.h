/*
 * A tab window whose content is set up in init().
 */
#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The chat channels.
class ChatModel : public LazyTabWindow {
public:
    ChatModel() : LazyTabWindow("ChatModel") {}
    bool init() override;
};
