#pragma once
#include <map>
#include <string>

#include "engine/gl/SharedInstance.h"
#include "engine/gl/Texture2D.h"

namespace engine::gl {

// Textures by full path; relative names are resolved along the search paths
// first (FileUtils). The cache holds one reference to each; a texture whose
// retainCount() is 1 is used by nobody else. Main thread only.
class TextureCache : public SharedInstance<TextureCache> {
public:
    // shared(); purgeShared() drops every texture and the cache itself.

    // Loads the file once (PNG or JPEG by content); later calls give the same
    // texture. Null, with a log line, when it cannot be read or decoded.
    Texture2D* addImage(const std::string& fullPath);
    Texture2D* textureForKey(const std::string& fullPath) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fullPath);
    // Drops the textures only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

    ~TextureCache();

private:
    friend class SharedInstance<TextureCache>;
    TextureCache() = default;
    static std::string keyFor(const std::string& path);
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace engine::gl
