#pragma once
#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes away. path() ends in "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + name
    std::string file(const std::string& name) const { return path_ + name; }
    // Writes text to path() + name (parent folders created); answers the full
    // path. The file utilities' cache of resolved names is purged, as after a
    // package install.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

}  // namespace testing_support
