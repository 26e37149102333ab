// Reading XML property lists named by a FilePath into the engine's value map, through the
// engine's SAX parser and property-list reader.
#pragma once

#include "engine/base/Value.h"
#include "platform/files/FilePath.h"

namespace qvutil {

// The top-level dictionary of the file; empty when the file is missing, is not well-formed XML
// or holds no property list.
cocos2d::ValueMap readValueMapFromFile(const FilePath& file);

} // namespace qvutil
