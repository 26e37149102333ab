// The coverage overlay of the map: the tile shape in the quad's colour, breathing gently with
// u_time (seconds) so covered tiles stand out from the ground.
uniform float u_time;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    float shape = texture2D(CC_Texture0, v_texCoord).a;
    float pulse = 0.85 + 0.15 * sin(u_time * 3.0);
    gl_FragColor = v_fragmentColor * (shape * pulse);
}
