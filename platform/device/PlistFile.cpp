#include "platform/device/PlistFile.h"

#include "engine/xml/PlistReader.h"
#include "engine/xml/PlistWriter.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>

namespace qvplatform {

namespace {

// The file's bytes, at most MaxPlistFileBytes; an empty buffer for a file that is longer, which
// is damaged and is not read further.
qvutil::DataBuffer readBounded(const qvutil::FilePath& file)
{
    qvutil::InputStreamHandle stream = file.openInputStream();
    qvutil::DataBuffer data = stream.readAtMost(MaxPlistFileBytes + 1);
    if (data.size > MaxPlistFileBytes) {
        qvutil::freeBuffer(data);
    }
    return data;
}

} // namespace

bool readPlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out)
{
    out.clear();
    qvutil::DataBuffer data = readBounded(file);
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return false;
    }
    out = cocos2d::PlistReader::readValueMapFromData(reinterpret_cast<const char*>(data.data),
                                                     static_cast<size_t>(data.size));
    qvutil::freeBuffer(data);
    return true;
}

bool readWholePlistFile(const qvutil::FilePath& file, cocos2d::ValueMap& out)
{
    out.clear();
    qvutil::DataBuffer data = readBounded(file);
    bool whole = false;
    if (data.data && data.size > 0) {
        const char* text = reinterpret_cast<const char*>(data.data);
        const size_t size = static_cast<size_t>(data.size);
        tinyxml2::XMLDocument document;
        const tinyxml2::XMLElement* root = nullptr;
        if (document.Parse(text, size) == tinyxml2::XML_SUCCESS) {
            root = document.RootElement();
        }
        whole = root && std::string(root->Name()) == "plist" && root->FirstChildElement("dict");
        if (whole) {
            out = cocos2d::PlistReader::readValueMapFromData(text, size);
        }
    }
    qvutil::freeBuffer(data);
    return whole;
}

bool writePlistFile(const cocos2d::ValueMap& values, const qvutil::FilePath& file)
{
    tinyxml2::XMLDocument document;
    cocos2d::PlistWriter::writeDocument(values, &document);
    // Printed in memory and written here, because tinyxml2's own file writer does not look at
    // the results of its writes: a full disk would pass for a written file.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const size_t length = printer.CStrSize() > 0 ? size_t(printer.CStrSize() - 1) : 0;
    {
        qvutil::OutputStreamHandle out = file.openOutputStream();
        if (!out.isOpen() || (length > 0 && !out->write(printer.CStr(), static_cast<int>(length)))) {
            return false;
        }
        out->close();
        if (out.hasFailed()) {
            return false;
        }
    }
    // On the disk before the caller renames it over the previous version.
    return static_cast<std::size_t>(file.getSize()) == length && file.sync();
}

} // namespace qvplatform
