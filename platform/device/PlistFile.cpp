#include "platform/device/PlistFile.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/PlistWriter.h"

#include <tinyxml2.h>

namespace qvplatform {

bool readPlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out)
{
    out.clear();
    qvutil::InputStreamHandle stream = file.openInputStream();
    qvutil::DataBuffer data = stream.readAll();
    stream.reset();
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return false;
    }
    out = cocos2d::PlistReader::readValueMapFromData(reinterpret_cast<const char*>(data.data),
                                                     static_cast<size_t>(data.size));
    qvutil::freeBuffer(data);
    return true;
}

bool writePlistFile(const cocos2d::ValueMap& values, const std::string& nativePath)
{
    if (nativePath.empty()) {
        return false;
    }
    tinyxml2::XMLDocument document;
    cocos2d::PlistWriter::writeDocument(values, &document);
    return document.SaveFile(nativePath.c_str()) == tinyxml2::XML_SUCCESS;
}

}  // namespace qvplatform
