#include "platform/util/ParseInt.h"

#include <sstream>

namespace qvutil {

bool parseInt(const std::string& text, int& out)
{
    std::istringstream stream(text);
    int value = 0;
    stream >> value;
    if (!stream.fail() && stream.eof()) {
        out = value;
        return true;
    }
    out = 0;
    return false;
}

} // namespace qvutil
