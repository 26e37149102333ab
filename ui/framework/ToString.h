// Text conversion beside the builders: the value is written to a text stream and one word is
// read back. The result is that word when the read reached the end of the stream, else empty:
// a number gives its digits, one word itself (leading white space dropped), and a text with white
// space inside or after it, or an empty text, gives "".
#pragma once

#include <string>

namespace glimmerix {

std::string toString(const std::string& value);
std::string toString(int value);
std::string toString(unsigned int value);
// The stream's default formatting: six significant digits, 1e+06 for one million.
std::string toString(float value);

} // namespace glimmerix
