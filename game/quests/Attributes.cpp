/*
 * Reads typed settings from a map of attribute names and texts. Each reader looks the name up
 * without entering it, then copies or converts the text, or takes the default when the name is
 * absent. An attribute that is present but empty counts as present, so it gives an empty text, 0,
 * false or a failed class lookup instead of the default. The forms that fill a target and those
 * that return a value follow the same rules.
 */
#include "game/quests/Attributes.h"

#include "game/quests/BuildingSelector.h"
#include "game/quests/QuestDB_XmlParser.h"

#include <sstream>

namespace game {

namespace {

const std::string* findAttribute(const AttributeMap& attributes, const std::string& name)
{
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

} // namespace

// Extraction skips leading white space and stops where the number ends: "12 days" gives 12, "3.7"
// gives 3 and "abc" gives 0. A number outside the range of int gives the nearest limit.
int parseIntText(const std::string& text)
{
    std::istringstream stream(text);
    int value = 0;
    stream >> value;
    return value;
}

// The stream takes its decimal sign from the global C++ locale; with the classic one "2.5 m" gives
// 2.5.
float parseFloatText(const std::string& text)
{
    std::istringstream stream(text);
    float value = 0.0f;
    stream >> value;
    return value;
}

void readAttribute(AttributeMap& attributes, std::string& target, const std::string& name, bool,
                   const std::string& defaultValue, const AttributeValidator&)
{
    const std::string* value = findAttribute(attributes, name);
    target = value ? *value : defaultValue;
}

void readAttribute(AttributeMap& attributes, int& target, const std::string& name, bool, int defaultValue,
                   const AttributeValidator&)
{
    const std::string* value = findAttribute(attributes, name);
    target = value ? parseIntText(*value) : defaultValue;
}

void readAttribute(AttributeMap& attributes, float& target, const std::string& name, bool, float defaultValue,
                   const AttributeValidator&)
{
    const std::string* value = findAttribute(attributes, name);
    target = value ? parseFloatText(*value) : defaultValue;
}

void readAttribute(AttributeMap& attributes, bool& target, const std::string& name, bool, bool defaultValue,
                   const AttributeValidator&)
{
    const std::string* value = findAttribute(attributes, name);
    // The comparison is exact, so "True" and "1" read as false, even when the default is true.
    target = value ? *value == "true" : defaultValue;
}

void readAttribute(QuestDB_XmlParser& parser, AttributeMap& attributes, map::BuildingClass*& target,
                   const std::string& name, bool, map::BuildingClass* defaultValue, const AttributeValidator&)
{
    const std::string* value = findAttribute(attributes, name);
    // An id that is present but unknown gives null; the default covers only an absent attribute.
    target = value ? findBuildingClass(parser.getTypes(), *value) : defaultValue;
}

std::string readAttribute(const AttributeMap& attributes, const std::string& name,
                          const std::string& defaultValue)
{
    const auto found = attributes.find(name);
    return found != attributes.end() ? found->second : defaultValue;
}

int readAttribute(const AttributeMap& attributes, const std::string& name, int defaultValue)
{
    const auto found = attributes.find(name);
    return found != attributes.end() ? parseIntText(found->second) : defaultValue;
}

bool readBoolAttribute(const AttributeMap& attributes, const std::string& name, bool defaultValue)
{
    const auto found = attributes.find(name);
    return found != attributes.end() ? found->second == "true" : defaultValue;
}

} // namespace game
