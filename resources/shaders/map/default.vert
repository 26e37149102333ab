// The map's shader, for the ground and street batches and for the sprites of the map's objects.
// NO_MODELVIEW: vertices already in world space (sprites); NO_COLOR_ATTRIBUTE: vertices without
// colour (the tile batches), drawn untinted; USE_MULTILAYER: a second texture-coordinate pair for
// frames on the second ground sheet (texture unit 1).
attribute vec4 a_position;
attribute vec2 a_texCoord;
#ifdef USE_MULTILAYER
attribute vec2 a_texCoord1;
varying vec2 v_texCoord1;
#endif
#ifndef NO_COLOR_ATTRIBUTE
attribute vec4 a_color;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
#ifdef NO_MODELVIEW
    gl_Position = CC_PMatrix * a_position;
#else
    gl_Position = CC_MVPMatrix * a_position;
#endif
#ifdef NO_COLOR_ATTRIBUTE
    v_fragmentColor = vec4(1.0);
#else
    v_fragmentColor = a_color;
#endif
    v_texCoord = a_texCoord;
#ifdef USE_MULTILAYER
    v_texCoord1 = a_texCoord1;
#endif
}
