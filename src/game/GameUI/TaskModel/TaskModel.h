#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Tasks, quick passes and achievements.
class TaskModel : public LazyTabWindow {
public:
    TaskModel() : LazyTabWindow("TaskModel") {}
    bool init() override;
};
