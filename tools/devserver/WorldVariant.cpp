/*
 * Builds a temporary world folder by copying a base folder and merging a variant's JSON files into
 * the copies, so the base itself is not written to. make checks the variant, creates the folder,
 * copies and then patches file by file. The object owns the result: remove deletes it on
 * destruction, before another make and after a failed one.
 */
#include "tools/devserver/WorldVariant.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tools/devserver/SaveWriter.h"

namespace devserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool readJson(const fs::path& path, json* out, std::string* error) {
    std::ifstream in(path);
    *out = in ? json::parse(in, nullptr, false) : json(json::value_t::discarded);
    if (out->is_discarded()) {
        if (error) *error = path.string() + ": missing or not JSON";
        return false;
    }
    return true;
}

}  // namespace

// For a key the base lacks, base[key] creates a null, which is no object, so the patch's value is
// stored whole. With base {"a": [1], "b": 2} the patch {"a+": [3], "b": null} leaves {"a": [1,
// 3]}.
void patchJson(json& base, const json& patch) {
    if (!patch.is_object() || !base.is_object()) {
        base = patch;
        return;
    }
    for (const auto& [key, value] : patch.items()) {
        if (key.size() > 1 && key.back() == '+' && value.is_array()) {
            json& list = base[key.substr(0, key.size() - 1)];
            if (!list.is_array()) list = json::array();
            for (const json& entry : value) list.push_back(entry);
        } else if (value.is_null()) {
            base.erase(key);
        } else {
            patchJson(base[key], value);
        }
    }
}

WorldVariant::~WorldVariant() { remove(); }

// A failed delete is ignored, and clearing folder_ makes a second call do nothing.
void WorldVariant::remove() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
}

bool WorldVariant::isVariant(const std::string& folder) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(folder) / "variant.json", ec);
}

bool WorldVariant::make(const std::string& variantFolder, std::string* error) {
    remove();
    const fs::path variant(variantFolder);
    json about;
    if (!readJson(variant / "variant.json", &about, error)) return false;
    const std::string baseName = about.is_object() ? about.value("base", std::string()) : std::string();
    const fs::path base = variant / baseName;
    std::error_code ec;
    if (baseName.empty() || !fs::is_directory(base, ec) || WorldVariant::isVariant(base.string())) {
        if (error) *error = (variant / "variant.json").string() + ": \"base\" names no world folder";
        return false;
    }

    std::string pattern = (fs::temp_directory_path(ec) / "devserver-world-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a folder for the world variant";
        return false;
    }
    // Set once mkdtemp has put the real name into pattern. Later failures have to go through fail,
    // or a half-built world would stay behind.
    folder_ = pattern + "/";
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        remove();
        return false;
    };
    fs::copy(base, folder_, fs::copy_options::recursive, ec);
    if (ec) return fail("cannot copy " + base.string() + ": " + ec.message());
    for (const auto& file : fs::directory_iterator(variant, ec)) {
        const fs::path& path = file.path();
        if (path.extension() != ".json" || path.filename() == "variant.json") continue;
        json patched, patch;
        const fs::path target = fs::path(folder_) / path.filename();
        // A patch without a counterpart is an error, so a mistyped file name does not pass
        // unnoticed.
        if (!fs::is_regular_file(base / path.filename(), ec))
            return fail(path.string() + ": the base has no " + path.filename().string());
        if (!readJson(target, &patched, error) || !readJson(path, &patch, error)) return fail(error ? *error : "");
        patchJson(patched, patch);
        if (!writeAtomically(target.string(), patched.dump(2) + "\n")) return fail("cannot write " + target.string());
    }
    // A variant folder that cannot be opened gives an empty iteration, and its error surfaces
    // here.
    if (ec) return fail(variant.string() + ": " + ec.message());
    return true;
}

}  // namespace devserver
