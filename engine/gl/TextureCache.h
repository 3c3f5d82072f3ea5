#pragma once
#include <map>
#include <set>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/gl/SharedInstance.h"
#include "engine/gl/Texture2D.h"

namespace engine::gl {

// Textures by full path; relative names are resolved along the search paths
// first (FileUtils). A name asked for before finds its texture without going
// to the file utilities again, until their cache is purged. The cache holds one reference to each; a texture whose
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
    // A texture of the cache that removeUnusedTextures leaves even when
    // nobody else uses it (say a picture every window shows); the other
    // removals still take it.
    void keepThroughPurges(Texture2D* texture);
    // Drops the textures only the cache holds, but the kept ones.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

    ~TextureCache();

private:
    friend class SharedInstance<TextureCache>;
    TextureCache() = default;
    static std::string keyFor(const std::string& path);
    // The key a name was last resolved to; emptied when the file utilities'
    // cache generation moves on.
    const std::string& cachedKeyFor(const std::string& name);
    std::map<std::string, Texture2D*> textures_;
    std::set<Texture2D*> kept_;
    std::unordered_map<std::string, std::string> keysByName_;
    uint64_t keysGeneration_ = 0;
};

}  // namespace engine::gl
