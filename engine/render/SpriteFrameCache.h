#pragma once
#include <map>
#include <string>

#include "engine/gl/SharedInstance.h"

namespace engine {

class Dictionary;
class SpriteFrame;
namespace gl {
class Texture2D;
}

// Sprite frames by name, from sheet property lists: a "frames" dictionary of
// frame dictionaries, with "frame", "offset", "sourceSize" and "rotated"
// ("{{x,y},{w,h}}" strings) or the older "x", "y", "width", "height",
// "offsetX", "offsetY", "originalWidth", "originalHeight"; values in texture
// pixels. "metadata" names the texture ("textureFileName"). Holds one
// reference to each frame. Main thread only.
class SpriteFrameCache : public gl::SharedInstance<SpriteFrameCache> {
public:
    // shared(); purgeShared() drops every frame and the cache itself.

    // The sheet through the search paths (or an absolute path). Its texture
    // is looked for beside the sheet: "textureFileName", or the sheet's name
    // with ".png" when there is no metadata. A texture name with a folder
    // part is refused. False, with a log line, when the sheet or its texture
    // cannot be read; broken frames are skipped.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, gl::Texture2D* texture);
    // A parsed sheet on the given texture.
    bool addSpriteFramesWithDictionary(Dictionary* sheet, gl::Texture2D* texture);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames only the cache holds.
    void removeUnusedSpriteFrames();
    size_t count() const { return frames_.size(); }

    ~SpriteFrameCache();

private:
    friend class gl::SharedInstance<SpriteFrameCache>;
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> frames_;
};

}  // namespace engine
