// Brightens what lies below by the vertex colour: drawn with the blend (DST_COLOR, ONE), each
// channel of the frame gains itself times the vertex colour's channel times half the vertex alpha.
// Opaque white thus makes the frame half as bright again, keeping its hues and its shapes, and an
// alpha of 0 leaves the frame as it was.
varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb * (0.5 * v_fragmentColor.a), v_fragmentColor.a);
}
