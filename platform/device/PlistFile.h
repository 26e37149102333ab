// Reading and writing the framework property file, an XML property list, with the engine's
// property-list reader and writer (tinyxml2 underneath).
#pragma once

#include "engine/base/Value.h"
#include "platform/files/FilePath.h"

#include <string>

namespace qvplatform {

// Reads the top-level dictionary of a property list. False (and an empty map) when the file is
// missing or empty; a file that does not parse gives the entries the engine's reader returns.
bool readPlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out);
// Writes the map as a property list to a native path; true when tinyxml2 reports success.
bool writePlistFile(const cocos2d::ValueMap& values, const std::string& nativePath);

} // namespace qvplatform
