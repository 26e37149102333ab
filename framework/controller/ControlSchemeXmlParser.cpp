/*
 * Turns the XML tree into bindings from the outside in: parse loads the document and passes
 * "mapping" elements to onMapping, which gathers the commands through onCommand and adds the
 * finished binding to the scheme. Mappings are added as they are met, so an error later in the
 * walk leaves the earlier ones in place.
 */
#include "framework/controller/ControlSchemeXmlParser.h"

#include "framework/xml/XmlHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace glimmerix::ui {

int ControlSchemeXmlParser::readKeyCode(const char* text)
{
    if (!text) {
        return 0;
    }
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, "3000000000" becomes 2147483647 here. Where both have the same
    // size, strtol itself stops at the limit and neither comparison is true.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}

bool ControlSchemeXmlParser::readFlag(const char* text)
{
    // A missing attribute counts as false, and so do "True" and "1"; the comparison is
    // case-sensitive and ignores what follows the fourth character, so "trueish" is true.
    return text && std::strncmp(text, "true", 4) == 0;
}

bool ControlSchemeXmlParser::parse(const qvutil::FilePath& file)
{
    // Stored before anything can fail, so the scheme knows its file even when parse returns false.
    scheme.getData().file = file;
    try {
        if (file.getExtension() != "xml") {
            throw XmlParserError("Unknown file format: '" + file.getPath() + "'");
        }
        tinyxml2::XMLDocument document;
        loadXmlDocument(file, document);
        tinyxml2::XMLElement* root = document.FirstChildElement();
        if (!root) {
            throw XmlParserError("Missing root element");
        }
        forEachChildElement(root, {{"mapping", [this](tinyxml2::XMLElement* e) { onMapping(e); }}});
    } catch (const XmlParserError&) {
        return false;
    }
    return true;
}

void ControlSchemeXmlParser::onMapping(tinyxml2::XMLElement* element)
{
    KeyBinding::Data data;
    if (const char* id = element->Attribute("id")) {
        data.id = id;
    }
    forEachChildElement(element,
                        {{"command", [this, &data](tinyxml2::XMLElement* e) { onCommand(e, data); }}});
    // The commands must be complete by now, because the binding takes the data over.
    const KeyBinding binding(std::move(data));
    const char* keyCode = element->Attribute("keycode");
    if (!keyCode) {
        return;
    }
    const int code = readKeyCode(keyCode);
    if (readFlag(element->Attribute("rebindable"))) {
        scheme.addRebindableBinding(code, binding);
    } else {
        scheme.addBinding(code, binding);
    }
}

void ControlSchemeXmlParser::onCommand(tinyxml2::XMLElement* element, KeyBinding::Data& binding)
{
    const char* id = element->Attribute("id");
    if (!id) {
        return;
    }
    binding.commands.push_back(KeyBinding::CommandEntry{id, readFlag(element->Attribute("repeatable"))});
}

} // namespace glimmerix::ui
