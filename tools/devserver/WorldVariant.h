#pragma once
// A world variant: a folder with "variant.json" ({"base": "../world"}, the
// base folder relative to the variant) and JSON files that patch the base's
// files of the same name. A patch merges into the base file: an object
// merges key by key, null removes the key, a key "name+" with a list
// appends its entries to the base's list "name", anything else replaces.
// Every other file and folder of the base is taken as it is.
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// Applies patch to base as the variant's files do.
void patchJson(nlohmann::json& base, const nlohmann::json& patch);

class WorldVariant {
public:
    WorldVariant() = default;
    ~WorldVariant();
    WorldVariant(const WorldVariant&) = delete;
    WorldVariant& operator=(const WorldVariant&) = delete;

    static bool isVariant(const std::string& folder);
    // Writes the base with the variant's patches into a folder of its own
    // (removed with this object); false with a reason.
    bool make(const std::string& variantFolder, std::string* error);
    // The written world folder (ends in '/'); empty before make.
    const std::string& folder() const { return folder_; }

private:
    void remove();
    std::string folder_;
};

}  // namespace devserver
