// Reading and writing the framework property file, an XML property list, with the engine's
// property-list reader and writer (tinyxml2 underneath).
#pragma once

#include "engine/base/Value.h"
#include "platform/files/FilePath.h"

#include <string>

namespace qvplatform {

// The framework's property list holds a few short keys (the install id): a file longer than this
// is damaged and is not read.
constexpr int MaxPlistFileBytes = 64 << 10;

// Reads the top-level dictionary of a property list. False (and an empty map) when the file is
// missing, empty or longer than MaxPlistFileBytes; a file that does not parse gives the entries
// the engine's reader returns.
bool readPlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out);
// Reads the top-level dictionary only when the whole file parses as XML whose root "plist"
// holds a "dict"; false (and an empty map) for a missing, empty, cut-off, foreign or too long
// file.
bool readWholePlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out);
// Writes the map as a property list to a new file in the place of whatever stood at the name
// and flushes it to the disk; true when every byte arrived.
bool writePlistFile(const cocos2d::ValueMap& values, const qvutil::FilePath& file);

} // namespace qvplatform
