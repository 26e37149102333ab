// A linked GL shader program. Every source gets the engine's built-in uniforms (matrices, time,
// samplers) declared in front of it, so shaders use CC_PMatrix, CC_MVPMatrix or CC_Texture0
// without declaring them. Attribute locations are fixed: a_position 0, a_color 1, a_texCoord 2,
// a_texCoord1 3.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"

#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

struct VertexAttrib {
    GLuint index;
    GLint size;
    GLenum type;
    std::string name;
};

struct Uniform {
    GLint location;
    GLint size;
    GLenum type;
    std::string name;
};

class GLProgram : public Ref {
public:
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_MAX,
        VERTEX_ATTRIB_TEX_COORDS = VERTEX_ATTRIB_TEX_COORD,
    };

    enum {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Names of the built-in programs in GLProgramCache.
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE;
    static const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* SHADER_NAME_POSITION_U_COLOR;

    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_MV_MATRIX;
    static const char* UNIFORM_NAME_MVP_MATRIX;
    static const char* UNIFORM_NAME_TIME;
    static const char* UNIFORM_NAME_SIN_TIME;
    static const char* UNIFORM_NAME_COS_TIME;
    static const char* UNIFORM_NAME_RANDOM01;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_SAMPLER1;
    static const char* UNIFORM_NAME_SAMPLER2;
    static const char* UNIFORM_NAME_SAMPLER3;
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    static const char* ATTRIBUTE_NAME_TEX_COORD1;

    GLProgram();
    ~GLProgram() override;

    // Compiles (not links) a program; null when compiling fails.
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeHeaders);

    // Compiles both stages. The text of each is: the compile-time headers (they may hold a
    // #version line), the built-in uniform declarations, the defines ("A;B=2" gives
    // "#define A" and "#define B 2"), then the source.
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                            const std::string& compileTimeHeaders);
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                            const std::string& compileTimeHeaders, const std::string& compileTimeDefines);

    // Binds the standard attribute names to their fixed locations.
    void bindPredefinedVertexAttribs();
    void bindAttribLocation(const std::string& attributeName, GLuint index) const;
    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& attributeName) const;
    // Links and reads the active attributes and uniforms; the shader objects are freed.
    bool link();
    void use();
    // Looks up the built-in uniforms and points CC_Texture0..3 at units 0..3.
    void updateUniforms();

    // Null when the program has no active uniform or attribute of that name.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    GLint getUniformLocationForName(const char* name) const;
    GLint getBuiltInUniformLocation(int uniform) const { return _builtInUniforms[uniform]; }

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);

    // Sets the matrix uniforms from the director's projection and the given model-view, and the
    // time uniforms.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    std::string getProgramLog() const;

    GLuint getProgram() const { return _program; }
    // Forgets the cached uniform values (after the program was used by code outside the cache).
    void resetUniformCache() { _uniformCache.clear(); }
    void reset();

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& headers,
                       const std::string& defines);
    void parseVertexAttribs();
    void parseUniforms();
    // True when the value differs from the last one sent to `location`.
    bool updateUniformLocation(GLint location, const void* data, size_t bytes);

    GLuint _program = 0;
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX];
    std::string _vertLog;
    std::string _fragLog;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<GLint, std::vector<unsigned char>> _uniformCache;
};

} // namespace cocos2d
