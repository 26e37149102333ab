// The focus selector: the frame image brightened towards the edges of u_bounds (world x, y,
// width, height) by u_power, with a light running around the frame as u_progress goes from 0 to
// 1, fading out above the height fraction u_fade_start.
uniform vec4 u_bounds;
uniform float u_power;
uniform float u_progress;
uniform float u_fade_start;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_worldPosition;

void main()
{
    vec4 color = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    vec2 size = max(u_bounds.zw, vec2(1.0));
    vec2 p = (v_worldPosition - u_bounds.xy) / size;
    float edge = min(min(p.x, 1.0 - p.x), min(p.y, 1.0 - p.y));
    float glow = clamp(u_power / max(edge, 0.01), 0.0, 1.0);
    vec2 fromCentre = p - vec2(0.5);
    float angle = atan(fromCentre.y, fromCentre.x);
    float light = pow(max(0.0, cos(angle - u_progress * 6.2831853)), 8.0);
    float fade = 1.0 - smoothstep(u_fade_start, u_fade_start + 0.25, p.y);
    vec3 highlight = color.rgb + vec3(glow * (0.5 + light)) * color.a;
    gl_FragColor = vec4(min(highlight, vec3(color.a)), color.a) * fade;
}
