// One pass of the separable background blur: nine taps along u_shift (one texel horizontally
// or vertically) with Gaussian weights. Two passes give the full blur.
uniform vec2 u_shift;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.2270270270;
    sum += texture2D(CC_Texture0, v_texCoord + u_shift * 1.0) * 0.1945945946;
    sum += texture2D(CC_Texture0, v_texCoord - u_shift * 1.0) * 0.1945945946;
    sum += texture2D(CC_Texture0, v_texCoord + u_shift * 2.0) * 0.1216216216;
    sum += texture2D(CC_Texture0, v_texCoord - u_shift * 2.0) * 0.1216216216;
    sum += texture2D(CC_Texture0, v_texCoord + u_shift * 3.0) * 0.0540540541;
    sum += texture2D(CC_Texture0, v_texCoord - u_shift * 3.0) * 0.0540540541;
    sum += texture2D(CC_Texture0, v_texCoord + u_shift * 4.0) * 0.0162162162;
    sum += texture2D(CC_Texture0, v_texCoord - u_shift * 4.0) * 0.0162162162;
    gl_FragColor = v_fragmentColor * sum;
}
