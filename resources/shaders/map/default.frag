// The map's colours: the texture (of the layer whose coordinates the vertex carries), tinted by
// the vertex colour, darkened as the sky clouds over (u_cloudyness 0 clear, 1 overcast); wholly
// transparent fragments are dropped.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#ifdef USE_MULTILAYER
varying vec2 v_texCoord1;
#endif
uniform float u_cloudyness;

void main()
{
#ifdef USE_MULTILAYER
    // A frame lies in one texture; the other pair is zero over the whole quad.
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
    colour.rgb *= 1.0 - 0.35 * clamp(u_cloudyness, 0.0, 1.0);
    gl_FragColor = colour;
}
