/*
 * Fetches the two program states of a theme and holds a reference to each until the theme changes
 * or the object goes. setTheme() swaps both states and then calls bindAttributes(), which looks up
 * the second texture-coordinate attribute in the multilayer program. The attribute stays null
 * while that program is not there.
 */
#include "scenes/mapscene/render/TileMapShaders.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "game/instance/Theme.h"

namespace game::scenes::mapscene {

TileMapShaders::~TileMapShaders()
{
    if (singleLayerState) {
        singleLayerState->release();
    }
    if (multiLayerState) {
        multiLayerState->release();
    }
}

cocos2d::GLProgramState* TileMapShaders::getProgramState(const std::string& variant, const game::Theme* theme)
{
    // Setting a null theme therefore drops both states.
    if (!theme) {
        return nullptr;
    }
    return util::ResourceManager::getInstance()->getGLProgramState(theme->getMapTextureKey(variant),
                                                                   util::SHADER_NO_COLOR_ATTRIBUTE);
}

bool TileMapShaders::setTheme(const game::Theme* newTheme)
{
    if (newTheme == theme) {
        return false;
    }
    theme = newTheme;
    cocos2d::GLProgramState* single = getProgramState({}, theme);
    cocos2d::GLProgramState* multi = getProgramState("USE_MULTILAYER", theme);
    // The new states are retained before the old ones are released, because both themes may share
    // a state and releasing first could destroy it.
    if (single) {
        single->retain();
    }
    if (multi) {
        multi->retain();
    }
    if (singleLayerState) {
        singleLayerState->release();
    }
    if (multiLayerState) {
        multiLayerState->release();
    }
    singleLayerState = single;
    multiLayerState = multi;
    // The old record belongs to the previous program and must not outlive it.
    texCoord1Attribute = nullptr;
    bindAttributes();
    return true;
}

void TileMapShaders::bindAttributes()
{
    if (!multiLayerState || !multiLayerState->getGLProgram()) {
        return;
    }
    cocos2d::GLProgram* program = multiLayerState->getGLProgram();
    program->use();
    program->bindAttribLocation(cocos2d::GLProgram::ATTRIBUTE_NAME_TEX_COORD1,
                                cocos2d::GLProgram::VERTEX_ATTRIB_TEX_COORD1);
    texCoord1Attribute = program->getVertexAttrib(cocos2d::GLProgram::ATTRIBUTE_NAME_TEX_COORD1);
}

} // namespace game::scenes::mapscene
