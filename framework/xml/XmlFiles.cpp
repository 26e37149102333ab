#include "framework/xml/XmlFiles.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/SAXParser.h"

namespace glimmerix {

bool parseXmlFile(const qvutil::FilePath& file, cocos2d::SAXParser& parser)
{
    qvutil::InputStreamHandle stream = file.openInputStream();
    if (!stream.isOpen()) {
        return false;
    }
    qvutil::DataBuffer data = stream.readAll();
    stream.reset();
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return false;
    }
    const bool result =
        parser.parse(reinterpret_cast<const char*>(data.data), static_cast<size_t>(data.size));
    qvutil::freeBuffer(data);
    return result;
}

cocos2d::ValueMap readValueMapFromFile(const qvutil::FilePath& file)
{
    cocos2d::PlistReader reader;
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    parseXmlFile(file, parser);
    return reader.takeValueMap();
}

} // namespace glimmerix
