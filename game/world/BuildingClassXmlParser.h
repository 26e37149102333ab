// Reads one building-class XML file into a new building class: a DynamicBuildingClass, or the
// class registered under the file's "class" name. A file may extend a template ("abstract")
// file, and attribute values may hold variables in curly braces, filled from the parser's
// variable set; the class importer makes many classes from one template that way.
//
// Every error is a glimmerix::XmlParserError; entries that are merely incomplete (an unknown
// resource, an amount of 0, a missing attribute) are skipped without one.
#pragma once

#include "framework/core/Properties.h"
#include "platform/files/FilePath.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace game::map {

class BuildingClass;
class DynamicBuildingClass;

class BuildingClassXmlParser {
public:
    // Option bit: the file is a template whose root is "abstract-building-class".
    static constexpr std::uint8_t Abstract = 0x1;
    // The longest chain of templates a class may extend (a template that extends itself would
    // never end).
    static constexpr int MaxNesting = 16;

    BuildingClassXmlParser(glimmerix::Properties variables, std::uint8_t options);
    ~BuildingClassXmlParser();
    BuildingClassXmlParser(const BuildingClassXmlParser&) = delete;
    BuildingClassXmlParser& operator=(const BuildingClassXmlParser&) = delete;

    // Reads the file into a new class; throws glimmerix::XmlParserError.
    void parse(const qvutil::FilePath& file);
    // The class made; the caller owns it and the parser holds none afterwards.
    DynamicBuildingClass* takeResult();

    // A plain DynamicBuildingClass for the empty name, else one made by the creator registered
    // under the name (which may make none); throws when no creator has the name.
    static DynamicBuildingClass* createClass(const std::string& className);

    // The conversions of attribute values: the leading decimal integer (saturated) or decimal
    // number of the text after white space, 0 when there is none.
    static std::int32_t toInt(const std::string& text);
    static float toFloat(const std::string& text);

private:
    std::string expand(const std::string& text) const;
    void readRoot(tinyxml2::XMLElement* root, const qvutil::FilePath& file, bool isAbstract);
    void readChildren(tinyxml2::XMLElement* root);
    void readEntries(tinyxml2::XMLElement* element);
    void readDecay(tinyxml2::XMLElement* element);
    void readResourceSlot(tinyxml2::XMLElement* element);
    void readVisitorSlots(tinyxml2::XMLElement* element);

    glimmerix::Properties m_variables;
    std::uint8_t m_options;
    // How many templates this file is nested in; a chain longer than MaxNesting is refused.
    int m_nesting = 0;
    qvutil::Directory m_directory;
    std::unique_ptr<DynamicBuildingClass> m_result;
};

} // namespace game::map
