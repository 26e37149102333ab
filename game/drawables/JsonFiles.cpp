/*
 * Turns data files into JsonCpp values and reports failure through plain return values: a file
 * that cannot be read comes back as empty text, which the parser rejects, so one check covers both
 * steps.
 */
#include "game/drawables/JsonFiles.h"

#include "framework/core/ReadFile.h"

#include <json/reader.h>

#include <memory>

namespace game::drawables {

bool parseJson(const std::string& text, Json::Value& root)
{
    if (text.empty()) {
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsing goes into a separate value, so a failure partway leaves the caller's root as it was.
    Json::Value parsed;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
        return false;
    }
    root = std::move(parsed);
    return true;
}

std::string readDataFile(const qvutil::FilePath& path)
{
    return glimmerix::readFile(path).toString();
}

bool isReal(const Json::Value& value)
{
    return value.type() == Json::realValue;
}

} // namespace game::drawables
