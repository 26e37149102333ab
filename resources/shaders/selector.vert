// The selector frame's vertex stage: like the default one, and it hands the fragment stage the
// vertex position in world space so the highlight can follow u_bounds.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_worldPosition;

void main()
{
#ifdef NO_MODELVIEW
    gl_Position = CC_PMatrix * a_position;
    v_worldPosition = a_position.xy;
#else
    gl_Position = CC_MVPMatrix * a_position;
    v_worldPosition = (CC_MVMatrix * a_position).xy;
#endif
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
