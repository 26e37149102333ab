/*
 * Holds the GLSL text of small vertex and fragment shaders as string constants. A fragment shader
 * must be paired with a vertex shader that writes the varyings it reads, v_fragmentColor,
 * v_texCoord or both, or the program does not link. The vertex shaders that use CC_MVPMatrix take
 * model-space positions, while the noMVP ones apply only CC_PMatrix.
 */
#include "engine/gl/ccShaders.h"

namespace cocos2d {

// GL fills missing components of a_position with z = 0 and w = 1, so 2D positions work and still
// pick up the matrix's translation.
const char* ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Sprite vertices arrive already transformed to world space, so only the projection applies.
const char* ccPositionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplying tints the texel: white leaves it as it is, and a vertex alpha of 0.5 halves its
// alpha.
const char* ccPositionTextureColor_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Drops fragments whose texture alpha is not above CC_alpha_value; the clipping node draws its
// stencil with it so that transparent parts of an image do not clip.
const char* ccPositionTextureColorAlphaTest_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// gl_PointSize matters only when points are drawn.
const char* ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = 1.0;
    v_fragmentColor = a_color;
}
)";

// Unlike ccPositionColor_vert, this one sets no gl_PointSize.
const char* ccPositionColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* ccPositionColor_frag = R"(
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Passes no colour on, so it fits ccPositionTexture_frag but not shaders that read
// v_fragmentColor.
const char* ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* ccPositionTexture_frag = R"(
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Alpha-only textures (A8) carry their coverage in the alpha channel.
const char* ccPositionTextureA8Color_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// The colour is one uniform for the whole draw, so no a_color array is needed. Set u_color and
// u_pointSize after linking, because uniforms start at zero.
const char* ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Same text as ccPositionColor_frag, but a separate constant: an edit to one does not reach the
// other.
const char* ccPosition_uColor_frag = R"(
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

} // namespace cocos2d
