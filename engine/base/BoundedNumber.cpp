/*
 * Parses a number with the C library, reports where it stopped, and stores it only after the range
 * check, so a caller can step past a number that was refused.
 */
#include "engine/base/BoundedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace cocos2d {

bool parseBoundedInt(const char* text, int min, int max, int* value, const char** end)
{
    if (end) {
        *end = text;
    }
    if (!text) {
        return false;
    }
    char* stop = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &stop, 10);
    if (stop == text) {
        return false;
    }
    if (end) {
        *end = stop;
    }
    // strtoll clamps an overflowing number and sets ERANGE. Comparing as long long, before the
    // cast, keeps 4294967297 from passing as 1.
    if (errno == ERANGE || v < min || v > max) {
        return false;
    }
    *value = int(v);
    return true;
}

bool parseBoundedFloat(const char* text, float min, float max, float* value, const char** end)
{
    if (end) {
        *end = text;
    }
    if (!text) {
        return false;
    }
    char* stop = nullptr;
    const double v = std::strtod(text, &stop);
    if (stop == text) {
        return false;
    }
    if (end) {
        *end = stop;
    }
    if (!std::isfinite(v) || v < double(min) || v > double(max)) {
        return false;
    }
    *value = float(v);
    return true;
}

} // namespace cocos2d
