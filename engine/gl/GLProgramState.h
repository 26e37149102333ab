// The uniform values and vertex-attribute pointers to use with one GLProgram. `create` gives a
// new state every call, so two users of one program keep their own uniforms; the shared state of
// a built-in program (sprites, layers) comes from getOrCreateWithGLProgramName.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <GL/glew.h>

#include <map>
#include <string>
#include <unordered_map>

namespace cocos2d {

class GLProgram;
class Texture2D;

class GLProgramState : public Ref {
public:
    // A new state for `program` (retained), every call.
    static GLProgramState* create(GLProgram* program);
    // Same as create: callers that need their own uniforms get their own state.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of a program of GLProgramCache; null when there is no such program.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& programName);

    GLProgramState* clone() const;

    // use + built-in matrices, then the vertex attributes and uniforms set on this state.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _glprogram; }
    // Bits of the attributes that have a pointer set on this state.
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, GLvoid* pointer);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, GLuint textureId);

    void setUniformInt(GLint location, int value);
    void setUniformFloat(GLint location, float value);
    void setUniformVec2(GLint location, const Vec2& value);
    void setUniformVec3(GLint location, const Vec3& value);
    void setUniformVec4(GLint location, const Vec4& value);
    void setUniformMat4(GLint location, const Mat4& value);
    void setUniformTexture(GLint location, GLuint textureId);

    // A number that is equal for two states with the same program and uniform values; used by
    // the renderer to batch sprites.
    uint32_t getUniformsHash() const;

    ~GLProgramState() override;

private:
    struct UniformValue {
        enum class Type { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
        Type type = Type::Float;
        float data[16] = {};
        GLuint textureId = 0;
        GLuint textureUnit = 0;
    };
    struct AttribPointer {
        GLuint index;
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        GLvoid* pointer;
    };

    GLProgramState() = default;
    bool init(GLProgram* program);
    // Null when the program has no such uniform.
    UniformValue* uniformFor(GLint location, UniformValue::Type type);
    GLint locationFor(const std::string& name) const;
    GLuint textureUnitFor(GLint location, const std::string& name);

    GLProgram* _glprogram = nullptr;
    std::map<GLint, UniformValue> _uniforms;
    std::unordered_map<std::string, AttribPointer> _attributes;
    std::unordered_map<GLint, GLuint> _textureUnits;
    uint32_t _vertexAttribsFlags = 0;
    GLuint _nextTextureUnit = 1;
};

// Holds the shared states of the built-in programs; purged by Director::reset.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();
    void removeUnusedGLProgramState();

private:
    ~GLProgramStateCache();
    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

} // namespace cocos2d
