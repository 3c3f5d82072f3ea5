/*
 * Writes archives with libzip into a temporary folder and hands back their bytes, so tests can
 * serve entry names and file modes that ordinary tools avoid.
 */
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace updater_test {

std::string makeZip(const std::vector<ZipEntry>& entries) {
    testing_support::TempDir dir;
    std::string path = dir.file("package.zip");
    int err = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(zip, nullptr) << "libzip error " << err;
    if (!zip) return {};
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 leaves the buffer with the caller. libzip reads it in
            // zip_close(), until when `entries` keeps it alive.
            zip_source_t* source = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
            index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // A successful add takes over the source; after a failure it must be freed here.
            if (index < 0) zip_source_free(source);
        }
        EXPECT_GE(index, 0) << e.name << ": " << zip_strerror(zip);
        // Unix modes sit in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF and becomes 0xA1FF0000.
        if (index >= 0 && e.unixMode != 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(e.unixMode) << 16);
    }
    // The archive is written here, so reading must follow.
    EXPECT_EQ(zip_close(zip), 0);
    return readFile(path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace updater_test
