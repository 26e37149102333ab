/*
 * Keeps GL programs under string keys and builds the engine's built-in set from a fixed table of
 * shader pairs. The first getInstance call creates the cache, runs each table row through
 * buildProgram and stores the programs that succeed. The map owns one reference per entry, given
 * up on replacement or when the cache is destroyed. Reloading walks the same table but refills the
 * existing objects, so pointers held elsewhere stay valid.
 */
#include "engine/gl/GLProgramCache.h"

#include "engine/base/Macros.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ccShaders.h"

namespace cocos2d {

namespace {

GLProgramCache* s_programCache = nullptr;

// Each source is held as the address of its string pointer, so the text is looked up when a
// program is built, not when the table is set up.
struct BuiltInProgram {
    const char* name;
    const char** vertex;
    const char** fragment;
};

const BuiltInProgram kBuiltIns[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &ccPositionTextureColor_vert,
     &ccPositionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &ccPositionTextureColor_noMVP_vert,
     &ccPositionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &ccPositionTextureColor_noMVP_vert,
     &ccPositionTextureColorAlphaTest_frag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, &ccPositionColor_vert, &ccPositionColor_frag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &ccPositionColor_noMVP_vert, &ccPositionColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, &ccPositionTexture_vert, &ccPositionTexture_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &ccPositionTextureColor_vert,
     &ccPositionTextureA8Color_frag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, &ccPosition_uColor_vert, &ccPosition_uColor_frag},
};

bool buildProgram(GLProgram* program, const BuiltInProgram& builtIn)
{
    if (!program->initWithByteArrays(*builtIn.vertex, *builtIn.fragment)) {
        return false;
    }
    // Attribute bindings only take effect at the next link, so they come first; uniform locations
    // exist only after linking, so updateUniforms comes last.
    program->bindPredefinedVertexAttribs();
    if (!program->link()) {
        return false;
    }
    program->updateUniforms();
    return true;
}

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!s_programCache) {
        s_programCache = new GLProgramCache();
        s_programCache->loadDefaultGLPrograms();
    }
    return s_programCache;
}

void GLProgramCache::destroyInstance()
{
    delete s_programCache;
    s_programCache = nullptr;
}

GLProgramCache::~GLProgramCache()
{
    for (auto& entry : _programs) {
        entry.second->release();
    }
}

void GLProgramCache::loadDefaultGLPrograms()
{
    for (const auto& builtIn : kBuiltIns) {
        auto* program = new GLProgram();
        if (buildProgram(program, builtIn)) {
            addGLProgram(program, builtIn.name);
        } else {
            CCLOGERROR("GLProgramCache: built-in program \"%s\" failed", builtIn.name);
        }
        // Drops the reference from new. A stored program lives on through the retain in
        // addGLProgram, and one that failed to build is freed here.
        program->release();
    }
}

void GLProgramCache::reloadDefaultGLPrograms()
{
    for (const auto& builtIn : kBuiltIns) {
        GLProgram* program = getGLProgram(builtIn.name);
        if (program) {
            program->reset();
            buildProgram(program, builtIn);
        }
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program) {
        return;
    }
    // Retaining before the old entry is released keeps the object alive when the same program is
    // added again under its key: the count goes up by one, then down by one.
    program->retain();
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        _programs[key] = program;
    }
}

} // namespace cocos2d
