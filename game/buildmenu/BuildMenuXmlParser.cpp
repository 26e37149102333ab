/*
 * Turns a build-menu document into categories through tables that map element names to handlers.
 * load walks the root's children, onCategory fills the member category, and onEntry fills the
 * member entry and copies it into that category. Both members are scratch space reset at the start
 * of each element, so the nesting order of these calls matters.
 */
#include "game/buildmenu/BuildMenuXmlParser.h"

#include "framework/xml/XmlHelpers.h"

#include <cstdio>
#include <tinyxml2.h>

namespace game {

namespace {

// Calls set with the element's "name" attribute when it has one.
glimmerix::XmlElementHandler named(std::function<void(const char*)> set)
{
    // The handler holds its own copy of set, because named has returned by the time the handler
    // runs.
    return [set](tinyxml2::XMLElement* element) {
        if (const char* name = element->Attribute("name")) {
            set(name);
        }
    };
}

} // namespace

bool BuildMenuXmlParser::load(const qvutil::FilePath& file, std::vector<BuildMenuCategory>& categories)
{
    // Clears the reason left by an earlier load, so the same parser can be used again.
    error.clear();
    try {
        if (file.getExtension() != "xml") {
            throw glimmerix::XmlParserError("Unknown file format: '" + file.getPath() + "'");
        }
        // The document owns the elements and attribute texts, and it ends with this block; the
        // handlers therefore copy what they keep into strings.
        tinyxml2::XMLDocument document;
        glimmerix::loadXmlDocument(file, document);
        tinyxml2::XMLElement* root = document.FirstChildElement();
        if (!root) {
            throw glimmerix::XmlParserError("Missing root element");
        }
        glimmerix::forEachChildElement(root, {{"category", [this, &categories](tinyxml2::XMLElement* e) {
                                                   onCategory(e, categories);
                                               }}});
    } catch (const glimmerix::XmlParserError& e) {
        error = e.what();
        return false;
    }
    return true;
}

void BuildMenuXmlParser::onCategory(tinyxml2::XMLElement* element, std::vector<BuildMenuCategory>& categories)
{
    // Without this reset, a category lacking an attribute would inherit the previous one's value,
    // and the old entries would be carried over.
    category = BuildMenuCategory();
    if (const char* id = element->Attribute("id")) {
        category.id = id;
    }
    if (const char* icon = element->Attribute("icon")) {
        category.icon = icon;
    }
    if (const char* textId = element->Attribute("textId")) {
        category.textId = textId;
    }
    glimmerix::forEachChildElement(element,
                                   {
                                       {"building", [this](tinyxml2::XMLElement* e) { onEntry(e, false); }},
                                       {"group", [this](tinyxml2::XMLElement* e) { onEntry(e, true); }},
                                   });
    // Pushed after the children are read, since the list receives a copy and later changes to the
    // member would not reach it.
    categories.push_back(category);
}

void BuildMenuXmlParser::onEntry(tinyxml2::XMLElement* element, bool group)
{
    entry = BuildMenuEntry();
    // Without an id attribute the entry keeps the default building kind, even for a group element,
    // so findGroup does not match it.
    if (const char* id = element->Attribute("id")) {
        entry.id = id;
        entry.kind = group ? BuildMenuEntry::Group : BuildMenuEntry::Building;
    }
    glimmerix::XmlHandlerTable handlers{
        {"image_icon", named([this](const char* name) { entry.imageIcon = name; })},
        {"image_preview", named([this](const char* name) { entry.imagePreview = name; })},
    };
    // Title and members are read for groups alone; a building's handler table has no entry for
    // these two names.
    if (group) {
        handlers.emplace("textId", named([this](const char* name) { entry.textId = name; }));
        // Each item adds to the list, so repeated members stay and file order is kept, whereas a
        // repeated icon or title replaces the earlier one.
        handlers.emplace("item", named([this](const char* name) { entry.items.emplace_back(name); }));
    }
    glimmerix::forEachChildElement(element, std::move(handlers));
    if (group && entry.items.empty()) {
        // Its page shows the first member; a group without one has nothing to show.
        std::fprintf(
            stderr,
            "Build menu: the group \"%s\" of the category \"%s\" lists no buildings; it is left out.\n",
            entry.id.c_str(), category.id.c_str());
        return;
    }
    category.entries.push_back(entry);
}

} // namespace game
