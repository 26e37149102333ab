// A normal sprite whose fully transparent fragments are dropped, so stencil writes made while it
// draws cover only the visible part of the image.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    if (texel.a <= 0.0) {
        discard;
    }
    gl_FragColor = v_fragmentColor * texel;
}
