/*
 * Keeps one texture per file, keyed by its resolved and normalised path. addImage() turns the name
 * into a key, looks it up and decodes the file only on a miss. The removal methods take the entry
 * out and give up the cache's reference, so a texture retained elsewhere lives on. Names resolved
 * by addImage() are remembered until the file utilities report a new generation.
 */
#include "engine/gl/TextureCache.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/gl/Image.h"
#include "engine/support/FileUtils.h"

namespace engine::gl {

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) {
    // Normalising gives "a/../b.png" and "b.png" the same key. It works on the text alone and does
    // not follow symbolic links.
    return std::filesystem::path(FileUtils::shared().fullPathForFilename(path)).lexically_normal().string();
}

// The reference points into keysByName_ and ends when a later call finds a new generation and
// clears the map, so addImage() takes a copy.
const std::string& TextureCache::cachedKeyFor(const std::string& name) {
    const uint64_t generation = FileUtils::shared().cacheGeneration();
    if (generation != keysGeneration_) {
        keysByName_.clear();
        keysGeneration_ = generation;
    }
    auto it = keysByName_.find(name);
    if (it == keysByName_.end()) it = keysByName_.emplace(name, keyFor(name)).first;
    return it->second;
}

Texture2D* TextureCache::addImage(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    const std::string key = cachedKeyFor(fullPath);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    Image image;
    // A failure is not remembered, so the next call tries the file again.
    if (!image.initWithFile(key)) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image)) {
        logWarn("texture cache: cannot make a texture of %s", key.c_str());
        delete tex;
        return nullptr;
    }
    // The reference from new becomes the cache's own. Callers get a plain pointer and must retain
    // it if they need it beyond a removal.
    textures_.emplace(key, tex);
    return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& fullPath) const {
    auto it = textures_.find(keyFor(fullPath));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::keepThroughPurges(Texture2D* texture) {
    // A texture that is not in the cache is ignored, so kept_ only holds pointers that textures_
    // has too.
    for (const auto& [key, tex] : textures_)
        if (tex == texture) {
            kept_.insert(texture);
            return;
        }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            // Both containers forget the texture before the release, which may destroy it.
            textures_.erase(it);
            kept_.erase(texture);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fullPath) {
    auto it = textures_.find(keyFor(fullPath));
    if (it == textures_.end()) return;
    Texture2D* tex = it->second;
    textures_.erase(it);
    kept_.erase(tex);
    tex->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->retainCount() == 1 && !kept_.count(it->second)) {
            Texture2D* tex = it->second;
            it = textures_.erase(it);
            tex->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the first release, so code run by a texture's destruction already
    // finds an empty cache.
    auto all = std::move(textures_);
    textures_.clear();
    kept_.clear();
    for (auto& [key, tex] : all) tex->release();
}

}  // namespace engine::gl
