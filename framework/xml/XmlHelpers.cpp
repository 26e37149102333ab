/*
 * Brings XML from the file layer into a tinyxml2 document and walks it. parseXmlFile reports
 * through error codes, which loadXmlDocument turns into exceptions. forEachChildElement runs on
 * forEachChildNode and adds the element filter and the lookup by name.
 */
#include "framework/xml/XmlHelpers.h"

#include <utility>

namespace glimmerix {

int parseXmlFile(const qvutil::FilePath& file, tinyxml2::XMLDocument& document)
{
    qvutil::InputStreamHandle stream = file.openInputStream();
    qvutil::DataBuffer data = stream.readAll();
    stream.reset();
    // An empty file gets the same code as a missing one, so loadXmlDocument reports both as not
    // found.
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    }
    const int result =
        document.Parse(reinterpret_cast<const char*>(data.data), static_cast<size_t>(data.size));
    // Parse works on its own copy of the text, so the document stays valid after this.
    qvutil::freeBuffer(data);
    return result;
}

void loadXmlDocument(const qvutil::FilePath& file, tinyxml2::XMLDocument& document)
{
    const int result = parseXmlFile(file, document);
    if (result == tinyxml2::XML_SUCCESS) {
        return;
    }
    if (result == tinyxml2::XML_ERROR_FILE_NOT_FOUND) {
        throw XmlParserError("File not found: '" + file.getPath() + "'");
    }
    std::string message = "Parser error: " + std::to_string(result);
    // tinyxml2 keeps a single detail text (older releases had two).
    const char* detail = document.ErrorStr();
    if (detail && *detail) {
        message += ": ";
        message += detail;
    }
    throw XmlParserError(message);
}

void forEachChildNode(tinyxml2::XMLNode* node, std::function<void(tinyxml2::XMLNode*)> function)
{
    if (!node) {
        return;
    }
    // The next sibling is read after the call, so the function must not delete the child it was
    // given.
    for (tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        function(child);
    }
}

void forEachChildElement(tinyxml2::XMLNode* node, XmlHandlerTable handlers, XmlElementHandler defaultHandler)
{
    forEachChildNode(node, [&](tinyxml2::XMLNode* child) {
        tinyxml2::XMLElement* element = child->ToElement();
        if (!element) {
            return;
        }
        const auto found = handlers.find(element->Name());
        // An entry holding an empty function counts as unregistered; calling it would throw.
        if (found != handlers.end() && found->second) {
            found->second(element);
        } else if (defaultHandler) {
            defaultHandler(element);
        }
    });
}

} // namespace glimmerix
