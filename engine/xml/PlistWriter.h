// Writes a ValueMap as an XML property list with tinyxml2: strings as "string", ints as
// "integer", floats and doubles as "real", booleans as "true"/"false", vectors as "array" and
// maps as nested "dict". Keys are written in sorted order so the output is stable.
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace cocos2d {

class PlistWriter {
public:
    // A "dict" element for `dict`, created in `document` but not attached.
    static tinyxml2::XMLElement* createDictElement(const ValueMap& dict, tinyxml2::XMLDocument* document);
    static tinyxml2::XMLElement* createArrayElement(const ValueVector& array,
                                                    tinyxml2::XMLDocument* document);
    // Null for a Value with nothing to write (null values are skipped).
    static tinyxml2::XMLElement* createValueElement(const Value& value, tinyxml2::XMLDocument* document);

    // Fills an empty document with the declaration, the property-list document type and a
    // "plist" root (version 1.0) holding the dict.
    static void writeDocument(const ValueMap& dict, tinyxml2::XMLDocument* document);
    static std::string writeToString(const ValueMap& dict);
};

} // namespace cocos2d
