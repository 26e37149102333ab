// The erase mode's overlay: diagonal stripes in the vertex colour, fixed to the map because the
// texture coordinates are the quad's corners in map space. The vertex alpha sets the strength.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    float band = mod(v_texCoord.x + v_texCoord.y, 16.0);
    float stripe = band < 8.0 ? 1.0 : 0.45;
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * stripe);
}
