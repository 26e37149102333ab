// XML files read into the engine's event-style parser: a file's bytes fed to the parser's
// delegator, and a property list read into the engine's value map.
#pragma once

#include "engine/base/Value.h"
#include "platform/files/FilePath.h"

namespace cocos2d {
class SAXParser;
}

namespace glimmerix {

// Reads the file and feeds it to the parser; false when the file is missing, empty or not
// well-formed XML.
bool parseXmlFile(const qvutil::FilePath& file, cocos2d::SAXParser& parser);

// The top-level dictionary of the file; empty when the file is missing, is not well-formed XML
// or holds no property list.
cocos2d::ValueMap readValueMapFromFile(const qvutil::FilePath& file);

} // namespace glimmerix
