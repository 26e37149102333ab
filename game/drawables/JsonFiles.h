// Reading the drawables' JSON data files (unit skins, dynamic building definitions).
#pragma once

#include <json/value.h>

#include <string>

namespace qvutil {
class FilePath;
}

namespace game::drawables {

// Parses text; false (root untouched) on a parse error or for empty text.
bool parseJson(const std::string& text, Json::Value& root);
// The whole file as text; empty when missing or unreadable.
std::string readDataFile(const qvutil::FilePath& path);
// A JSON real, not an integer written without a decimal point or exponent.
bool isReal(const Json::Value& value);

} // namespace game::drawables
