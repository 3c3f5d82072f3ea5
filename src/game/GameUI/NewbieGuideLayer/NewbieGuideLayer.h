#pragma once
#include "engine/core/Layer.h"

// The tutorial overlay's process-wide state, as far as the kit widgets ask
// about it: the running guide id (0 or less: the tutorial is over).
class NewbieGuideLayer : public engine::Layer {
public:
    static NewbieGuideLayer* instance();
    static void freeInstance();

    virtual short getNoveiceGuideId() const { return noveiceGuideId_; }
    virtual void setNoveiceGuideId(short id) { noveiceGuideId_ = id; }
    bool getGuideIsEnd() const { return noveiceGuideId_ <= 0; }

private:
    short noveiceGuideId_ = 0;
};
