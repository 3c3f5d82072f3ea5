/*
 * Makes a uniquely named folder, writes files into it on request and deletes it at the end;
 * failing to make it throws, failing to remove it is ignored.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/support/FileUtils.h"

namespace testing_support {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/palvorin-test-XXXXXX";
    // mkdtemp replaces the X's in tmpl itself, so path_ can be built only afterwards.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::filesystem::path full = path_ + name;
    std::filesystem::create_directories(full.parent_path());
    {
        // The inner scope closes, and so flushes, the file before the path is handed out.
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Seen at once, as the files a package installs are.
    engine::FileUtils::shared().purgeCachedEntries();
    return full.string();
}

}  // namespace testing_support
