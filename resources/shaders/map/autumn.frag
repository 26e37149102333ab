// The map's colours in autumn: as the default map shader (wholly transparent fragments dropped),
// warmed towards gold and rust.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#ifdef USE_MULTILAYER
varying vec2 v_texCoord1;
#endif
uniform float u_cloudyness;

void main()
{
#ifdef USE_MULTILAYER
    vec4 colour = dot(v_texCoord1, v_texCoord1) > dot(v_texCoord, v_texCoord) ? texture2D(CC_Texture1, v_texCoord1)
                                                                               : texture2D(CC_Texture0, v_texCoord);
#else
    vec4 colour = texture2D(CC_Texture0, v_texCoord);
#endif
    colour *= v_fragmentColor;
    // A wholly transparent fragment adds nothing under the premultiplied blending; dropped, it
    // also writes no stencil, so the objects layer's highlights cover only what an object shows.
    if (colour.a <= 0.0) {
        discard;
    }
    colour.rgb *= vec3(1.08, 0.96, 0.80);
    colour.rgb *= 1.0 - 0.35 * clamp(u_cloudyness, 0.0, 1.0);
    gl_FragColor = colour;
}
