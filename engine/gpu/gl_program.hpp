#pragma once
// A linked GL ES program with its uniform locations looked up once.
#include <string>

#include "engine/gpu/gl.hpp"

namespace ck::gpu {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with `error` holding the compiler's log when it fails.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    GLuint Id() const { return program_; }
    void Use() const { glUseProgram(program_); }
    // -1 when the program has no such active uniform.
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  private:
    GLuint program_ = 0;
};

}  // namespace ck::gpu
