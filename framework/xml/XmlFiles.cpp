/*
 * Feeds files to a SAX parser from memory; the value-map reader sends a property-list delegator
 * down the same path as other callers' parsers.
 */
#include "framework/xml/XmlFiles.h"

#include "framework/core/ReadFile.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/SAXParser.h"

namespace glimmerix {

bool parseXmlFile(const qvutil::FilePath& file, cocos2d::SAXParser& parser)
{
    const ByteBuffer data = readFile(file);
    return !data.empty() &&
           parser.parse(reinterpret_cast<const char*>(data.data), static_cast<size_t>(data.size));
}

cocos2d::ValueMap readValueMapFromFile(const qvutil::FilePath& file)
{
    cocos2d::PlistReader reader;
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    // Set before parsing, because results reach the reader only through delegator callbacks.
    parser.setDelegator(&reader);
    parseXmlFile(file, parser);
    return reader.takeValueMap();
}

} // namespace glimmerix
