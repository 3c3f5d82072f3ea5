#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// System mail and the customer-service messages.
class EmailModel : public LazyTabWindow {
public:
    EmailModel() : LazyTabWindow("EmailModel") {}
    bool init() override;
};
