// Shared vertex stage: position through the model-view-projection (or the projection alone for
// vertices already in world space, NO_MODELVIEW), colour from the vertex or from u_color
// (NO_COLOR_ATTRIBUTE), texture coordinates passed on.
attribute vec4 a_position;
attribute vec2 a_texCoord;
#ifdef NO_COLOR_ATTRIBUTE
uniform vec4 u_color;
#else
attribute vec4 a_color;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
#ifdef NO_MODELVIEW
    gl_Position = CC_PMatrix * a_position;
#else
    gl_Position = CC_MVPMatrix * a_position;
#endif
#ifdef NO_COLOR_ATTRIBUTE
    v_fragmentColor = u_color;
#else
    v_fragmentColor = a_color;
#endif
    v_texCoord = a_texCoord;
}
