/*
 * Keeps one shared, retained shader program behind a singleton built on demand and hands out
 * states made from it. A lookup that fails is repeated on the next request; one that succeeds is
 * kept until resetProgram. setSelectorBounds then gives such a state the world rectangle it draws
 * in.
 */
#include "ui/toolkit/SelectorShaderManager.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "framework/resources/ResourceManager.h"

#include <GL/glew.h>

namespace vhui {

namespace {

std::shared_ptr<SelectorShaderManager>& holder()
{
    static std::shared_ptr<SelectorShaderManager> instance;
    return instance;
}

} // namespace

SelectorShaderManager* SelectorShaderManager::getInstance()
{
    std::shared_ptr<SelectorShaderManager>& instance = holder();
    if (!instance) {
        auto* manager = new SelectorShaderManager();
        manager->init();
        // The new node's reference count starts at 1, and the deleter gives that reference back
        // with release() instead of delete.
        instance.reset(manager, [](SelectorShaderManager* m) { m->release(); });
    }
    return instance.get();
}

SelectorShaderManager::~SelectorShaderManager()
{
    resetProgram();
}

cocos2d::GLProgram* SelectorShaderManager::getProgram()
{
    if (program) {
        return program;
    }
    // GLEW's entry points are null until a context was made current and GLEW loaded.
    if (!glCreateProgram) {
        return nullptr;
    }
    program = util::ResourceManager::getInstance()->getShader(ShaderName, util::SHADER_NO_MODELVIEW);
    // A program with GL name 0 was never built, so it is dropped before the retain.
    if (program && program->getProgram() == 0) {
        program = nullptr;
    }
    if (program) {
        program->retain();
    }
    return program;
}

cocos2d::GLProgramState* SelectorShaderManager::createProgramState()
{
    cocos2d::GLProgram* p = getProgram();
    return p ? cocos2d::GLProgramState::create(p) : nullptr;
}

void SelectorShaderManager::resetProgram()
{
    if (program) {
        program->release();
        program = nullptr;
    }
}

void setSelectorBounds(cocos2d::GLProgramState* state, cocos2d::Node* parent, const cocos2d::Rect& rect)
{
    if (!state) {
        return;
    }
    cocos2d::Vec2 origin = rect.origin;
    // Converting both corners lets a parent's scale reach the size: with scale 2, a width of 100
    // becomes 200.
    cocos2d::Vec2 far(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height);
    if (parent) {
        origin = parent->convertToWorldSpace(origin);
        far = parent->convertToWorldSpace(far);
    }
    state->setUniformVec4("u_bounds", cocos2d::Vec4(origin.x, origin.y, far.x - origin.x, far.y - origin.y));
}

} // namespace vhui
