// A building preview: the texel with its colour pulled towards the vertex colour by the vertex
// alpha (0 shows the building as it is, 1 shows it wholly in the colour), its own alpha kept.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    vec3 tinted = mix(texel.rgb, v_fragmentColor.rgb * texel.a, v_fragmentColor.a);
    gl_FragColor = vec4(tinted, texel.a);
}
