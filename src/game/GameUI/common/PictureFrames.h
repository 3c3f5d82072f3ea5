#pragma once
#include <string>
#include <vector>

namespace engine {
class Animate;
class Array;
}  // namespace engine

// The names prefix + k for k = first, first + 1, ... (count names); with an
// empty prefix the numbered pictures themselves ("491000101" ...).
std::vector<std::string> numberedPictures(const std::string& prefix, long long first, int count);
// Sprite frames of the pictures (base names, "png"), missing ones left out;
// autoreleased.
engine::Array* pictureFrames(const std::vector<std::string>& names);
// The frames shown in turn, delay seconds each; null without frames.
engine::Animate* animateFrames(engine::Array* frames, float delay);
