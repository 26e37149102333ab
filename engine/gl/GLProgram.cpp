/*
 * Compiles a vertex and a fragment shader, links them into an OpenGL program and uploads uniform
 * values to it. initWithByteArrays() compiles and attaches, link() makes the program usable and
 * records its active attributes and uniforms, and updateUniforms() looks up the built-in locations
 * that setUniformsForBuiltins() later fills. Attribute locations have to be bound between init and
 * link. The uniform setters share a cache of the bytes last sent to each location and skip the GL
 * call when nothing changed. reset() drops the handles and tables, before a new init and on
 * destruction.
 */
#include "engine/gl/GLProgram.h"

#include "engine/base/Macros.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace cocos2d {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";

// Locations are looked up by these strings, so each must match its declaration in
// kBuiltInUniforms. A mismatch raises no error: the location is -1 and the uniform is never
// filled.
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
// Not among the declarations in kBuiltInUniforms nor in the table of updateUniforms(). A shader
// that uses it must declare it, and the caller must set it.
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// A shader has to use these exact names for its inputs to get the fixed slots assigned by
// bindPredefinedVertexAttribs().
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";

namespace {

// Inserted into both shaders, so their sources use these uniforms without declaring them. Those a
// shader does not use normally get no location and are skipped later. In OpenGL ES, a fragment
// shader needs a default float precision before the vec4 lines, which only the headers placed in
// front can provide.
const char* kBuiltInUniforms = "uniform mat4 CC_PMatrix;\n"
                               "uniform mat4 CC_MVMatrix;\n"
                               "uniform mat4 CC_MVPMatrix;\n"
                               "uniform vec4 CC_Time;\n"
                               "uniform vec4 CC_SinTime;\n"
                               "uniform vec4 CC_CosTime;\n"
                               "uniform vec4 CC_Random01;\n"
                               "uniform sampler2D CC_Texture0;\n"
                               "uniform sampler2D CC_Texture1;\n"
                               "uniform sampler2D CC_Texture2;\n"
                               "uniform sampler2D CC_Texture3;\n"
                               "//CC INCLUDES END\n";

// Turns a semicolon-separated list into preprocessor lines: "A;B=2" becomes "#define A" and
// "#define B 2", each ending in a newline. An empty list gives an empty text.
std::string definesToText(const std::string& defines)
{
    std::string text;
    size_t start = 0;
    while (start < defines.size()) {
        size_t end = defines.find(';', start);
        if (end == std::string::npos) {
            end = defines.size();
        }
        std::string item = defines.substr(start, end - start);
        // Moves on before the empty check, so the `continue` cannot visit the same item again.
        // After the last item, start is size + 1 and the loop ends.
        start = end + 1;
        if (item.empty()) {
            continue;
        }
        // Only the first '=' separates name from value, so "X=a==b" defines X as "a==b".
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            text += "#define " + item + "\n";
        } else {
            text += "#define " + item.substr(0, eq) + " " + item.substr(eq + 1) + "\n";
        }
    }
    return text;
}

// Shaders and programs have separate GL query functions, hence the flag. A zero handle or an empty
// log gives an empty string.
std::string shaderLog(GLuint object, bool isProgram)
{
    if (!object) {
        return std::string();
    }
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) {
        return std::string();
    }
    std::string log(size_t(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    } else {
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    }
    // The length GL reports includes the terminating null. For the log "bad" it is 4, and this
    // cuts the string back to 3 characters.
    log.resize(std::strlen(log.c_str()));
    return log;
}

// The clock starts at the first call, not at program launch, so the first result is close to 0. It
// is steady, so changes to the system time do not make it jump.
float secondsSinceStart()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// 0 is a valid uniform location, so the table has to start at -1, the value GL uses for "not
// found".
GLProgram::GLProgram()
{
    for (auto& location : _builtInUniforms) {
        location = -1;
    }
}

// Deletes GL objects if there are any, so the GL context must still be current at that point.
GLProgram::~GLProgram()
{
    reset();
}

// Returns the object to its unbuilt state and can be called repeatedly, since each handle is
// zeroed once deleted. The compile logs are kept on purpose of use: they can still be read after a
// failed init.
void GLProgram::reset()
{
    if (_vertShader) {
        glDeleteShader(_vertShader);
        _vertShader = 0;
    }
    if (_fragShader) {
        glDeleteShader(_fragShader);
        _fragShader = 0;
    }
    if (_program) {
        // Goes through the GL state cache, the same layer use() binds through, rather than calling
        // glDeleteProgram directly.
        GL::deleteProgram(_program);
        _program = 0;
    }
    for (auto& location : _builtInUniforms) {
        location = -1;
    }
    _vertexAttribs.clear();
    _userUniforms.clear();
    // The cached bytes describe the deleted program. Kept, they could match a value meant for the
    // next program and suppress an upload it needs.
    _uniformCache.clear();
}

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    return createWithByteArrays(vShaderByteArray, fShaderByteArray, std::string());
}

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeHeaders)
{
    // The program returned is compiled but not linked, which leaves room to bind attributes. The
    // caller still has to run link() and then updateUniforms().
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeHeaders)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    return initWithByteArrays(vShaderByteArray, fShaderByteArray, std::string(), std::string());
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeHeaders)
{
    return initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeHeaders, std::string());
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeHeaders,
                                   const std::string& compileTimeDefines)
{
    // Allows the same object to be initialised again; whatever it held before is released even if
    // the new sources fail.
    reset();
    // Without a loaded GL (no context yet) there is nothing to compile with.
    if (!vShaderByteArray || !fShaderByteArray || !glCreateShader) {
        return false;
    }
    const std::string defines = definesToText(compileTimeDefines);
    if (!compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, compileTimeHeaders, defines)) {
        CCLOGERROR("GLProgram: vertex shader failed to compile:\n%s", _vertLog.c_str());
        // Also deletes the shader object that failed, because compileShader() stores the handle
        // before it compiles.
        reset();
        return false;
    }
    if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, compileTimeHeaders, defines)) {
        CCLOGERROR("GLProgram: fragment shader failed to compile:\n%s", _fragLog.c_str());
        // Releases the vertex shader too, so a failure never leaves the object half built.
        reset();
        return false;
    }
    // Attaching only names the inputs of the later link; nothing can be drawn with the program
    // yet.
    _program = glCreateProgram();
    glAttachShader(_program, _vertShader);
    glAttachShader(_program, _fragShader);
    return true;
}

// Leaves the new handle in `*shader` even on failure, so cleaning up is the caller's task.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& headers,
                              const std::string& defines)
{
    // GL reads the four strings as one source, so their order matters. A #version line must come
    // first and therefore belongs in the headers, and the defines follow the built-in uniforms, so
    // their macros cannot alter those declarations.
    const GLchar* sources[] = {headers.c_str(), kBuiltInUniforms, defines.c_str(), source};
    *shader = glCreateShader(type);
    // The null length array tells GL that all four strings are null-terminated.
    glShaderSource(*shader, 4, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    std::string& log = type == GL_VERTEX_SHADER ? _vertLog : _fragLog;
    // Stored on success as well, since a shader that compiles may still produce warnings.
    log = shaderLog(*shader, false);
    return status == GL_TRUE;
}

// Gives the standard inputs the same slots in each program, so one vertex layout can serve them
// all.
void GLProgram::bindPredefinedVertexAttribs()
{
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD1, VERTEX_ATTRIB_TEX_COORD1);
}

// A binding takes effect at the next link, so calling this on a linked program does not move its
// attributes. Without a program it does nothing.
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const
{
    if (_program) {
        glBindAttribLocation(_program, index, attributeName.c_str());
    }
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const
{
    return _program ? glGetAttribLocation(_program, attributeName.c_str()) : -1;
}

// Asks GL on each call, and -1 means that there is no program or no such active uniform. The
// setters ignore -1, so the result can be passed on unchecked.
GLint GLProgram::getUniformLocation(const std::string& attributeName) const
{
    return _program ? glGetUniformLocation(_program, attributeName.c_str()) : -1;
}

// Takes a plain C string, which spares building a std::string, and accepts null.
GLint GLProgram::getUniformLocationForName(const char* name) const
{
    return (_program && name) ? glGetUniformLocation(_program, name) : -1;
}

// Works once per successful init, because the shaders are gone afterwards. On failure the program
// is deleted too and a new init is needed.
bool GLProgram::link()
{
    if (!_program) {
        return false;
    }
    // Programs that never bound attributes still get the standard locations.
    if (glGetAttribLocation(_program, ATTRIBUTE_NAME_POSITION) < 0) {
        bindPredefinedVertexAttribs();
    }
    glLinkProgram(_program);
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    // Done whatever the link status is: a linked program keeps its own executable code and no
    // longer needs the shader objects. Without the detach, GL would postpone the deletion for as
    // long as they stay attached.
    if (_vertShader) {
        glDetachShader(_program, _vertShader);
        glDeleteShader(_vertShader);
        _vertShader = 0;
    }
    if (_fragShader) {
        glDetachShader(_program, _fragShader);
        glDeleteShader(_fragShader);
        _fragShader = 0;
    }
    if (status != GL_TRUE) {
        // The log has to be read before the program is deleted, because it is fetched from GL on
        // demand.
        CCLOGERROR("GLProgram: link failed:\n%s", getProgramLog().c_str());
        GL::deleteProgram(_program);
        _program = 0;
        return false;
    }
    parseVertexAttribs();
    parseUniforms();
    return true;
}

void GLProgram::parseVertexAttribs()
{
    _vertexAttribs.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    // The maximum includes the terminating null and is 0 when there are no attributes; std::max
    // keeps the buffer non-empty in that case.
    std::vector<GLchar> name(size_t(std::max(maxLength, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attrib;
        GLsizei length = 0;
        glGetActiveAttrib(_program, GLuint(i), GLsizei(name.size()), &length, &attrib.size, &attrib.type,
                          name.data());
        attrib.name.assign(name.data(), size_t(length));
        const GLint location = glGetAttribLocation(_program, attrib.name.c_str());
        // Built-in inputs such as gl_VertexID can be listed as active but have no location to
        // bind, so they are left out.
        if (location < 0) {
            continue;
        }
        // The location can differ from the loop index i, which only numbers the active attributes.
        attrib.index = GLuint(location);
        _vertexAttribs[attrib.name] = attrib;
    }
}

// Stores each active uniform that has a location under its name, the CC_ ones included.
void GLProgram::parseUniforms()
{
    _userUniforms.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<GLchar> name(size_t(std::max(maxLength, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, GLuint(i), GLsizei(name.size()), &length, &uniform.size, &uniform.type,
                           name.data());
        uniform.name.assign(name.data(), size_t(length));
        // Arrays report their first element ("u_values[0]"); they are looked up by plain name.
        const auto bracket = uniform.name.find('[');
        if (bracket != std::string::npos) {
            uniform.name.erase(bracket);
        }
        // GL accepts the plain array name for the first element, so "u_values" gives the same
        // location as "u_values[0]".
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        if (uniform.location >= 0) {
            _userUniforms[uniform.name] = uniform;
        }
    }
}

// The pointer leads into the program's own table: it stays valid until reset() or the next link()
// clears that table. Unknown names give null.
Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

// Must follow a successful link(), since uniform locations do not exist before that. It leaves
// this program bound.
void GLProgram::updateUniforms()
{
    if (!_program) {
        return;
    }
    // Indexed by the UNIFORM_ constants, so the order here must match theirs. With two entries
    // swapped, a value would be sent to the wrong uniform.
    static const char* names[UNIFORM_MAX] = {
        UNIFORM_NAME_P_MATRIX, UNIFORM_NAME_MV_MATRIX, UNIFORM_NAME_MVP_MATRIX, UNIFORM_NAME_TIME,
        UNIFORM_NAME_SIN_TIME, UNIFORM_NAME_COS_TIME,  UNIFORM_NAME_RANDOM01,   UNIFORM_NAME_SAMPLER0,
        UNIFORM_NAME_SAMPLER1, UNIFORM_NAME_SAMPLER2,  UNIFORM_NAME_SAMPLER3,
    };
    for (int i = 0; i < UNIFORM_MAX; ++i) {
        _builtInUniforms[i] = glGetUniformLocation(_program, names[i]);
    }
    // glUniform calls write to the program in use, so it has to be bound before the samplers are
    // set.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // Ties CC_Texture0 to texture unit 0 and so on up to 3. The sum requires the four sampler
        // constants to be consecutive.
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location >= 0) {
            setUniformLocationWith1i(location, unit);
        }
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

// Returns true when the caller must send the value to GL, and remembers it as sent. The caller
// therefore has to make its GL call right after a true result, or the cache would no longer match
// the program.
bool GLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes)
{
    if (location < 0) {
        return false;
    }
    // The first use of a location creates an empty entry, whose size differs from that of a real
    // value, so the first upload goes through.
    auto& cached = _uniformCache[location];
    // Compares raw bytes, not numbers: 0.0 and -0.0 count as different, which costs one extra
    // upload at most.
    if (cached.size() == bytes && std::memcmp(cached.data(), data, bytes) == 0) {
        return false;
    }
    cached.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

// As with all these setters, this program must be in use. Otherwise GL would change another
// program while the cache here recorded the value as sent.
void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    // Gathers the arguments into one block of memory, so that the cache can compare and store them
    // in a single step.
    const GLint values[2] = {i1, i2};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform2i(location, i1, i2);
    }
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    const GLfloat values[2] = {f1, f2};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform2f(location, f1, f2);
    }
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat values[3] = {f1, f2, f3};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform3f(location, f1, f2, f3);
    }
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat values[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

// The count is in vectors, not floats: 3 means 6 floats, or 24 bytes. The array must hold at least
// that much, since it is both compared and copied.
void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays)) {
        glUniform2fv(location, GLsizei(numberOfArrays), floats);
    }
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays)) {
        glUniform4fv(location, GLsizei(numberOfArrays), floats);
    }
}

// Each matrix takes 16 floats, 64 bytes. GL_FALSE means no transposing, so the data must already
// be in column-major order.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, GLsizei(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

// Uses the top of the Director's model-view stack; the overload below is for callers that bring
// their own matrix.
void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

// Expects updateUniforms() to have run: until then all locations are -1 and nothing is sent. The
// projection comes from the Director in either case.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (_builtInUniforms[UNIFORM_P_MATRIX] >= 0) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    }
    if (_builtInUniforms[UNIFORM_MV_MATRIX] >= 0) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    }
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] >= 0) {
        // The model-view transform is applied to a vertex first and the projection second, so the
        // factors cannot be swapped. The product is computed only if the shader uses it.
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    // One used time uniform is enough to enter; the setters ignore the others, whose location is
    // -1.
    if (_builtInUniforms[UNIFORM_TIME] >= 0 || _builtInUniforms[UNIFORM_SIN_TIME] >= 0 ||
        _builtInUniforms[UNIFORM_COS_TIME] >= 0) {
        const float t = secondsSinceStart();
        // At t = 8 s, CC_Time is (0.8, 8, 16, 32), while the sine and cosine vectors take the
        // angles 1, 2, 4 and 8 radians.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], std::sin(t / 8.0f), std::sin(t / 4.0f),
                                 std::sin(t / 2.0f), std::sin(t));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], std::cos(t / 8.0f), std::cos(t / 4.0f),
                                 std::cos(t / 2.0f), std::cos(t));
    }
    if (_builtInUniforms[UNIFORM_RANDOM01] >= 0) {
        // Four new values from 0 to 1, both ends included, on each call. They advance the global
        // std::rand sequence, but only for shaders that use this uniform.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], float(std::rand()) / float(RAND_MAX),
                                 float(std::rand()) / float(RAND_MAX), float(std::rand()) / float(RAND_MAX),
                                 float(std::rand()) / float(RAND_MAX));
    }
}

// Text of the last vertex shader compiled, stored at compile time, so it outlives the shader
// object.
std::string GLProgram::getVertexShaderLog() const
{
    return _vertLog;
}

std::string GLProgram::getFragmentShaderLog() const
{
    return _fragLog;
}

// Asked from GL at the time of the call, unlike the shader logs. It is empty when there is no
// program, so after a failed link() only the logged error shows the text.
std::string GLProgram::getProgramLog() const
{
    return shaderLog(_program, true);
}

} // namespace cocos2d
