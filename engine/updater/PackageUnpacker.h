#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Unpacks a downloaded zip package into a fresh folder. Every entry is
// checked before anything is written: a package with an absolute name, a
// ".." component, a link or other special file, an encrypted entry, or more
// entries or bytes than the limits allow is refused as a whole.
class PackageUnpacker {
public:
    struct Limits {
        uint64_t maxEntries = 100000;
        uint64_t maxEntrySize = 256ull << 20;
        uint64_t maxTotalSize = 1ull << 30;
    };

    enum class Result {
        Done,
        BadPackage,   // not a zip, or an entry that was refused or failed to read
        CannotWrite,  // the folder or a file in it could not be created or written
        Cancelled,
    };

    // folder must not exist yet; it is created and filled. On any result but
    // Done the caller removes it.
    static Result unpack(const std::string& zipPath, const std::string& folder, const Limits& limits,
                         const std::function<bool()>& cancelled);

    // True for a relative name that stays inside the folder ("a/b.png",
    // "dir/"); false for "", "/x", "a/../b", "..".
    static bool isSafeEntryName(const std::string& name);
};

}  // namespace engine
