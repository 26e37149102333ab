// Numbers read from text files (fonts, atlases, sprite sheets) are checked against a range before
// the loaders compute with them, so that a damaged or hostile file can neither overflow an int
// nor make a float-to-int conversion undefined. Every text loader reads its numbers through these.
#pragma once

namespace cocos2d {

// Reads a decimal integer at `text` (leading blanks and a sign allowed, as strtol). True when a
// number is there and lies within [min, max]; otherwise `value` is left untouched. `end`, when
// given, receives the first character after the number, or `text` when there is none.
bool parseBoundedInt(const char* text, int min, int max, int* value, const char** end = nullptr);

// The same for a floating-point number (as strtod): false also for infinities and NaN.
bool parseBoundedFloat(const char* text, float min, float max, float* value, const char** end = nullptr);

} // namespace cocos2d
