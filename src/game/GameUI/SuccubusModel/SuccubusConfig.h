#pragma once
// "SuccubusConfig.bin" in the writable folder: one byte, not 0 when the
// battle companion's intro is not to be played in battles.
#include <string>

namespace succubus_config {

constexpr const char* kFileName = "SuccubusConfig.bin";

// The writable folder's path of the file.
std::string path();
// True (do not play the intro) for a first byte other than 0; a missing,
// empty or unreadable file reads false.
bool read();
// Writes the one byte whole (replacing the file atomically); false when it
// cannot be written.
bool save(bool doNotShow);

}  // namespace succubus_config
