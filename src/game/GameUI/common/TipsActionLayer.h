#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

// A floating tip: a text, optionally on a stretched background picture (a
// file name, or a base name resolved as picture() does), in
// the middle of the screen (z-order 99999); after the delay it rises 120
// points in 0.6 s, fades over 1.0 s and removes itself at 1.2 s. It takes
// no touches.
class TipsActionLayer : public engine::Node {
public:
    static constexpr float kMaxWidth = 220;
    static constexpr int kZInScene = 99999;

    static void ShowTips(const std::string& text, float delay, int fontSize, const engine::ccColor3B& colour,
                         const char* background);
    virtual bool initTipsAction(const std::string& text, float delay, int fontSize,
                                const engine::ccColor3B& colour, const char* background);
    void startTipsAction();
    void removeShowIng();
};
