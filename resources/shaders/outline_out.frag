// The selection outline: the texels just outside the texture's opaque area, found by looking
// u_texture_steps away in eight directions, drawn in the sprite's colour and opacity.
uniform vec2 u_texture_steps;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    float inside = texture2D(CC_Texture0, v_texCoord).a;
    vec2 s = u_texture_steps;
    float around = 0.0;
    around = max(around, texture2D(CC_Texture0, v_texCoord + vec2(s.x, 0.0)).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord - vec2(s.x, 0.0)).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord + vec2(0.0, s.y)).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord - vec2(0.0, s.y)).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord + s * 0.7071).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord - s * 0.7071).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord + vec2(s.x, -s.y) * 0.7071).a);
    around = max(around, texture2D(CC_Texture0, v_texCoord + vec2(-s.x, s.y) * 0.7071).a);
    float outline = smoothstep(0.1, 0.6, around) * (1.0 - inside);
    gl_FragColor = v_fragmentColor * outline;
}
