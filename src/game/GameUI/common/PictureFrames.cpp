/*
 * Turns picture names into sprite frames and the frames into an animation. The three functions
 * chain: numberedPictures makes the names, pictureFrames loads them, and animateFrames plays the
 * result.
 */
#include "game/GameUI/common/PictureFrames.h"

#include "engine/base/Array.h"
#include "engine/core/Animation.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

std::vector<std::string> numberedPictures(const std::string& prefix, long long first, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(first + i));
    return names;
}

Array* pictureFrames(const std::vector<std::string>& names) {
    Array* frames = Array::create();
    for (const std::string& name : names) {
        // Names that fail the check are skipped like pictures that do not load, so the array may
        // be shorter than names, or empty, but not null.
        if (!isPlainResourceName(name)) continue;
        const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR(name.c_str(), "png"));
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(file))
            if (SpriteFrame* f = SpriteFrame::create(t, Rect(Point(), t->getContentSize())))
                frames->addObject(f);
    }
    return frames;
}

Animate* animateFrames(Array* frames, float delay) {
    // Callers must check for null before running the action, as no picture may have loaded.
    if (!frames || frames->count() == 0) return nullptr;
    return Animate::create(Animation::createWithFrames(frames, delay));
}
