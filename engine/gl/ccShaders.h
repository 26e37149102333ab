// Sources of the built-in shader programs, in GLSL 1.10 so that they run on any OpenGL 2.0
// driver. GLProgram puts the built-in uniform declarations (CC_PMatrix, CC_MVPMatrix,
// CC_Texture0 ...) in front of every source, so these texts only use them.
#pragma once

namespace cocos2d {

extern const char* ccPositionTextureColor_vert;
extern const char* ccPositionTextureColor_noMVP_vert;
extern const char* ccPositionTextureColor_frag;
extern const char* ccPositionTextureColorAlphaTest_frag;
extern const char* ccPositionColor_vert;
extern const char* ccPositionColor_noMVP_vert;
extern const char* ccPositionColor_frag;
extern const char* ccPositionTexture_vert;
extern const char* ccPositionTexture_frag;
extern const char* ccPositionTextureA8Color_frag;
extern const char* ccPosition_uColor_vert;
extern const char* ccPosition_uColor_frag;

} // namespace cocos2d
