// The owner of the focus selectors' shader "selector": the program is asked of the resource
// manager once (with the define flag that takes vertices in world space) and kept; every caller
// gets a program state of its own, so that each selector and each button keeps its own uniform
// values ("u_fade_start", "u_power", "u_progress", "u_bounds"). Without a program (a missing or
// broken shader, or no GL context) the states are null and the selectors draw plain frames.
#pragma once

#include "engine/core/Node.h"

#include <memory>

namespace cocos2d {
class GLProgram;
class GLProgramState;
class Vec4;
} // namespace cocos2d

namespace vhui {

class SelectorShaderManager : public cocos2d::Node {
public:
    static constexpr const char* ShaderName = "selector";

    // Created on the first call.
    static SelectorShaderManager* getInstance();

    // The program, requested on the first call that finds a GL context and kept; null without one.
    cocos2d::GLProgram* getProgram();
    // A new autoreleased state of the program on every call; null without a program.
    cocos2d::GLProgramState* createProgramState();

    // Forgets the kept program (tests that swap the resource tree).
    void resetProgram();

    ~SelectorShaderManager() override;

private:
    SelectorShaderManager() = default;

    cocos2d::GLProgram* program = nullptr;
};

// Sets "u_bounds" of a state to a rectangle given in the space of `parent`, converted to world
// coordinates (x, y, width, height). Nothing without a state.
void setSelectorBounds(cocos2d::GLProgramState* state, cocos2d::Node* parent, const cocos2d::Rect& rect);

} // namespace vhui
