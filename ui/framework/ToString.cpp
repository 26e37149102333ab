/*
 * Converts a value to text by writing it to a stream and reading one word back; the overloads
 * share one template.
 */
#include "ui/framework/ToString.h"

#include <sstream>

namespace glimmerix {

namespace {

template <typename T> std::string oneWord(const T& value)
{
    std::stringstream stream;
    stream << value;
    std::string word;
    stream >> word;
    // For "ab " the read stops at the space, before the end, so the result is empty.
    if (stream.fail() || !stream.eof()) {
        return std::string();
    }
    return word;
}

} // namespace

std::string toString(const std::string& value)
{
    return oneWord(value);
}

std::string toString(int value)
{
    return oneWord(value);
}

std::string toString(unsigned int value)
{
    return oneWord(value);
}

std::string toString(float value)
{
    return oneWord(value);
}

} // namespace glimmerix
