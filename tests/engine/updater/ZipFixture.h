#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace updater_test {

struct ZipEntry {
    std::string name;
    std::string content;
    mode_t unixMode = 0;  // e.g. S_IFLNK | 0777; 0 leaves libzip's default
};

// The bytes of a zip holding the entries, names taken as they are.
std::string makeZip(const std::vector<ZipEntry>& entries);

// Reads a whole file; "" when missing.
std::string readFile(const std::string& path);

}  // namespace updater_test
