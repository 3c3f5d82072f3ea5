/*
 * Keeps one flag in a single-byte file through a ByteArray; read() and save() share path(), so
 * both use the same file, and the loaded buffer is freed when read() returns.
 */
#include "game/GameUI/SuccubusModel/SuccubusConfig.h"

#include <memory>

#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "net/ByteArray.h"

namespace succubus_config {

std::string path() { return engine::FileUtils::shared().getWritablePath() + kFileName; }

bool read() {
    std::unique_ptr<ByteArray> file(CCFileManager::Instance()->readFileFromPath(path()));
    return file && file->read_bool();
}

bool save(bool doNotShow) {
    ByteArray byte(1);
    byte.write_bool(doNotShow);
    return CCFileManager::Instance()->saveFileToPath(path(), &byte);
}

}  // namespace succubus_config
