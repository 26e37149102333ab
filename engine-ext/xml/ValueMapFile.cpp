/*
 * Runs a SAXParser over the file with a PlistReader as delegator, then takes the map the reader
 * collected.
 */
#include "engine-ext/xml/ValueMapFile.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/SAXParser.h"

namespace qvutil {

cocos2d::ValueMap readValueMapFromFile(const FilePath& file)
{
    cocos2d::PlistReader reader;
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    parser.parse(file);
    return reader.takeValueMap();
}

} // namespace qvutil
