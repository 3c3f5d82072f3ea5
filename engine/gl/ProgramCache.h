#pragma once
#include <map>
#include <string>

#include "engine/gl/GLProgram.h"

namespace engine::gl {

// Keys of the built-in programs.
inline constexpr const char* kProgramPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kProgramPositionTextureGrey = "ShaderPositionTextureGrey";
inline constexpr const char* kProgramPositionColor = "ShaderPositionColor";

// Programs by key; the built-in ones are there from the first call. Holds
// one reference to each. Main thread only.
class ProgramCache {
public:
    static ProgramCache& shared();
    static void purgeShared();

    GLProgram* programForKey(const std::string& key) const;
    // Replaces a program of the same key.
    void addProgram(GLProgram* program, const std::string& key);

    ~ProgramCache();

private:
    ProgramCache();
    std::map<std::string, GLProgram*> programs_;
};

}  // namespace engine::gl
