/*
 * Records uniform values and vertex-attribute pointers for a program on the CPU side and sends
 * them to GL when the state is applied. Setters given a name resolve it to a location, and the
 * value is stored under that location; nothing reaches GL until apply, which selects the program
 * first and then sends attributes and uniforms. Textures also get a texture unit that stays the
 * same for the life of the binding to the program. The state cache at the end keeps one shared,
 * retained state per program.
 */
#include "engine/gl/GLProgramState.h"

#include "engine/base/Macros.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/Texture2D.h"

#include <cstring>

namespace cocos2d {

GLProgramState* GLProgramState::create(GLProgram* program)
{
    auto* state = new GLProgramState();
    if (state->init(program)) {
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return create(program);
}

// Every caller asking for the same name gets the same object, so a uniform set through one of them
// shows up for all the others.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& programName)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(programName);
    return program ? GLProgramStateCache::getInstance()->getGLProgramState(program) : nullptr;
}

GLProgramState::~GLProgramState()
{
    CC_SAFE_RELEASE(_glprogram);
}

bool GLProgramState::init(GLProgram* program)
{
    if (!program) {
        return false;
    }
    setGLProgram(program);
    return true;
}

// init has to run before the copies, because setGLProgram empties the containers and restarts the
// unit counter. Copying the unit map together with the counter lets the clone go on allocating
// without reusing a unit. Attribute pointers are copied as plain addresses, so both states read
// the same vertex data.
GLProgramState* GLProgramState::clone() const
{
    auto* copy = new GLProgramState();
    copy->init(_glprogram);
    copy->_uniforms = _uniforms;
    copy->_attributes = _attributes;
    copy->_textureUnits = _textureUnits;
    copy->_vertexAttribsFlags = _vertexAttribsFlags;
    copy->_nextTextureUnit = _nextTextureUnit;
    copy->autorelease();
    return copy;
}

void GLProgramState::setGLProgram(GLProgram* program)
{
    if (program == _glprogram) {
        return;
    }
    // Takes the new reference before dropping the old one, so releasing the old program cannot
    // free the new one.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_glprogram);
    _glprogram = program;
    // Locations and attribute indices are only meaningful for the program they were looked up in,
    // so everything recorded for the old one is dropped. Callers have to set their uniforms and
    // pointers again after a change of program; setting the same program returns early and keeps
    // them.
    _uniforms.clear();
    _attributes.clear();
    _textureUnits.clear();
    _vertexAttribsFlags = 0;
    _nextTextureUnit = 1;
}

void GLProgramState::apply(const Mat4& modelView)
{
    // The program must be current before applyUniforms runs, since GL uniform calls act on the
    // program in use.
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    if (!_glprogram) {
        return;
    }
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    // With no pointers recorded, the enabled arrays are left as the caller set them, which suits
    // callers that manage their own vertex layout. Passing false for applyAttribFlags sends the
    // pointers but leaves enabling the arrays to the caller.
    if (!_vertexAttribsFlags) {
        return;
    }
    if (applyAttribFlags) {
        GL::enableVertexAttribs(_vertexAttribsFlags);
    }
    for (const auto& entry : _attributes) {
        const AttribPointer& a = entry.second;
        // GL pairs the pointer with the buffer bound to GL_ARRAY_BUFFER at this moment: it is a
        // byte offset when one is bound and a client memory address otherwise. The right buffer
        // must therefore be bound before the state is applied.
        glVertexAttribPointer(a.index, a.size, a.type, a.normalized, a.stride, a.pointer);
    }
}

void GLProgramState::applyUniforms()
{
    if (!_glprogram) {
        return;
    }
    for (const auto& entry : _uniforms) {
        const GLint location = entry.first;
        const UniformValue& v = entry.second;
        switch (v.type) {
        case UniformValue::Type::Int:
            _glprogram->setUniformLocationWith1i(location, GLint(v.data[0]));
            break;
        case UniformValue::Type::Float:
            _glprogram->setUniformLocationWith1f(location, v.data[0]);
            break;
        case UniformValue::Type::Vec2:
            _glprogram->setUniformLocationWith2f(location, v.data[0], v.data[1]);
            break;
        case UniformValue::Type::Vec3:
            _glprogram->setUniformLocationWith3f(location, v.data[0], v.data[1], v.data[2]);
            break;
        case UniformValue::Type::Vec4:
            _glprogram->setUniformLocationWith4f(location, v.data[0], v.data[1], v.data[2], v.data[3]);
            break;
        case UniformValue::Type::Mat4:
            _glprogram->setUniformLocationWithMatrix4fv(location, v.data, 1);
            break;
        case UniformValue::Type::Texture:
            // The sampler uniform receives the unit number, not the texture id; the id only goes
            // into the binding of that unit.
            GL::bindTexture2DN(v.textureUnit, v.textureId);
            _glprogram->setUniformLocationWith1i(location, GLint(v.textureUnit));
            break;
        }
    }
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            GLboolean normalized, GLsizei stride, GLvoid* pointer)
{
    if (!_glprogram) {
        return;
    }
    GLint index = -1;
    // Tries the attributes read at link time first and falls back to asking for the location by
    // name.
    if (VertexAttrib* attrib = _glprogram->getVertexAttrib(name)) {
        index = GLint(attrib->index);
    } else {
        index = _glprogram->getAttribLocation(name);
    }
    if (index < 0) {
        CCLOGWARN("GLProgramState: no attribute \"%s\"", name.c_str());
        return;
    }
    _attributes[name] = AttribPointer{GLuint(index), size, type, normalized, stride, pointer};
    // The flag bit follows the attribute index. With a_position at 0 and a_texCoord at 2, the
    // flags become 1 | 4 = 5, the mask enableVertexAttribs expects.
    _vertexAttribsFlags |= 1u << index;
}

// Gives -1 when there is no program or no such uniform; uniformFor turns that into null, so
// setting an unknown name is silently ignored.
GLint GLProgramState::locationFor(const std::string& name) const
{
    if (!_glprogram) {
        return -1;
    }
    if (Uniform* uniform = _glprogram->getUniform(name)) {
        return uniform->location;
    }
    return -1;
}

// Finds or creates the entry for a location and stamps it with the new type, so the last setter
// called decides how applyUniforms sends it. The caller fills in the value straight away.
GLProgramState::UniformValue* GLProgramState::uniformFor(GLint location, UniformValue::Type type)
{
    if (location < 0) {
        return nullptr;
    }
    UniformValue& value = _uniforms[location];
    value.type = type;
    return &value;
}

// Unit 0 is reserved for UNIFORM_NAME_SAMPLER0. Other samplers get units from 1 upwards in the
// order they are first set, remembered by location: the first gets 1, the second 2, and setting
// the first again still yields 1.
GLuint GLProgramState::textureUnitFor(GLint location, const std::string& name)
{
    if (name == GLProgram::UNIFORM_NAME_SAMPLER0) {
        return 0;
    }
    auto it = _textureUnits.find(location);
    if (it != _textureUnits.end()) {
        return it->second;
    }
    const GLuint unit = _nextTextureUnit++;
    _textureUnits[location] = unit;
    return unit;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    setUniformInt(locationFor(name), value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    setUniformFloat(locationFor(name), value);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    setUniformVec2(locationFor(name), value);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    setUniformVec3(locationFor(name), value);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    setUniformVec4(locationFor(name), value);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    setUniformMat4(locationFor(name), value);
}

// Only the GL name is stored, with no reference to the texture, so the caller must keep it alive
// while this state is in use. A null texture is stored as id 0, which unbinds the unit on apply.
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture)
{
    setUniformTexture(name, texture ? texture->getName() : 0);
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId)
{
    const GLint location = locationFor(name);
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Texture)) {
        v->textureId = textureId;
        v->textureUnit = textureUnitFor(location, name);
    }
}

void GLProgramState::setUniformInt(GLint location, int value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Int)) {
        // Integers share the float array with the other types; applyUniforms casts the value back
        // to GLint.
        v->data[0] = float(value);
    }
}

void GLProgramState::setUniformFloat(GLint location, float value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Float)) {
        v->data[0] = value;
    }
}

void GLProgramState::setUniformVec2(GLint location, const Vec2& value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Vec2)) {
        v->data[0] = value.x;
        v->data[1] = value.y;
    }
}

void GLProgramState::setUniformVec3(GLint location, const Vec3& value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Vec3)) {
        v->data[0] = value.x;
        v->data[1] = value.y;
        v->data[2] = value.z;
    }
}

void GLProgramState::setUniformVec4(GLint location, const Vec4& value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Vec4)) {
        v->data[0] = value.x;
        v->data[1] = value.y;
        v->data[2] = value.z;
        v->data[3] = value.w;
    }
}

void GLProgramState::setUniformMat4(GLint location, const Mat4& value)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Mat4)) {
        std::memcpy(v->data, value.m, sizeof(v->data));
    }
}

void GLProgramState::setUniformTexture(GLint location, GLuint textureId)
{
    if (UniformValue* v = uniformFor(location, UniformValue::Type::Texture)) {
        v->textureId = textureId;
        v->textureUnit = textureUnitFor(location, std::string());
    }
}

uint32_t GLProgramState::getUniformsHash() const
{
    // FNV-1a over the program and every uniform value.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, which the hash relies on.
            hash = (hash ^ p[i]) * 16777619u;
        }
    };
    const GLuint program = _glprogram ? _glprogram->getProgram() : 0;
    mix(&program, sizeof(program));
    // The ordered map visits locations in ascending order, so the order in which uniforms were set
    // does not change the hash. An unordered container here could give equal states different
    // hashes and break batching.
    for (const auto& entry : _uniforms) {
        mix(&entry.first, sizeof(entry.first));
        mix(&entry.second.type, sizeof(entry.second.type));
        mix(entry.second.data, sizeof(entry.second.data));
        mix(&entry.second.textureId, sizeof(entry.second.textureId));
    }
    return hash;
}

namespace {
GLProgramStateCache* s_stateCache = nullptr;
} // namespace

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_stateCache) {
        s_stateCache = new GLProgramStateCache();
    }
    return s_stateCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete s_stateCache;
    s_stateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    removeAllGLProgramState();
}

// The key is a bare pointer, but the state retains its program, so that address cannot be reused
// by another program while the state still holds it. A null program yields null and is not stored.
GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    auto it = _states.find(program);
    if (it != _states.end()) {
        return it->second;
    }
    GLProgramState* state = GLProgramState::create(program);
    if (state) {
        // create returns an autoreleased object, so the cache needs its own reference to keep it.
        state->retain();
        _states[program] = state;
    }
    return state;
}

void GLProgramStateCache::removeAllGLProgramState()
{
    for (auto& entry : _states) {
        entry.second->release();
    }
    // Clearing the map stops the released pointers from being found or released a second time.
    // States retained elsewhere live on outside the cache.
    _states.clear();
}

void GLProgramStateCache::removeUnusedGLProgramState()
{
    for (auto it = _states.begin(); it != _states.end();) {
        // A count of 1 means that only the cache's own reference is left. The loop then continues
        // from the iterator erase returns, as the old one is no longer valid.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _states.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cocos2d
