#pragma once
#include <map>
#include <string>

#include "engine/gl/SharedInstance.h"

#include "engine/gl/GLProgram.h"

namespace engine::gl {

// Keys of the built-in programs.
inline constexpr const char* kProgramPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kProgramPositionTextureGrey = "ShaderPositionTextureGrey";
inline constexpr const char* kProgramPositionColor = "ShaderPositionColor";

// Programs by key; the built-in ones are there from the first call. Holds
// one reference to each. Main thread only.
class ProgramCache : public SharedInstance<ProgramCache> {
public:
    // shared(); purgeShared() drops the programs and the cache itself.

    GLProgram* programForKey(const std::string& key) const;
    // Replaces a program of the same key.
    void addProgram(GLProgram* program, const std::string& key);

    ~ProgramCache();

private:
    friend class SharedInstance<ProgramCache>;
    ProgramCache();
    std::map<std::string, GLProgram*> programs_;
};

}  // namespace engine::gl
