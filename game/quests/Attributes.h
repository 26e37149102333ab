// The attributes of one objective or reward element of the quest database, and the readers
// through which objectives and rewards take their settings from them. A reader never fails: an
// absent attribute gives the default, a present one is converted (numbers from the start of the
// text, 0 when it begins with none; a bool is true only for "true"). The required flag and the
// validator are kept for the callers' documentation and do not change the outcome.
//
// The map is passed writable: looking a name up with operator[] enters it with an empty value,
// so an absent attribute and an empty one read alike there, while the readers tell them apart.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>

namespace game {

class QuestDB_XmlParser;

namespace map {
class BuildingClass;
}

using AttributeMap = std::map<std::string, std::string>;
using AttributeValidator = std::function<bool(const std::string& value)>;

void readAttribute(AttributeMap& attributes, std::string& target, const std::string& name,
                   bool required = false, const std::string& defaultValue = {},
                   const AttributeValidator& validator = {});
void readAttribute(AttributeMap& attributes, int& target, const std::string& name, bool required = false,
                   int defaultValue = 0, const AttributeValidator& validator = {});
void readAttribute(AttributeMap& attributes, float& target, const std::string& name, bool required = false,
                   float defaultValue = 0.0f, const AttributeValidator& validator = {});
void readAttribute(AttributeMap& attributes, bool& target, const std::string& name, bool required = false,
                   bool defaultValue = false, const AttributeValidator& validator = {});
// The building class whose id equals the value exactly among the parser's types; null for an id
// no class has.
void readAttribute(QuestDB_XmlParser& parser, AttributeMap& attributes, map::BuildingClass*& target,
                   const std::string& name, bool required = false, map::BuildingClass* defaultValue = nullptr,
                   const AttributeValidator& validator = {});

// The value-returning forms: the value when the name is present (numbers converted as above),
// otherwise the default. They leave the map as it is.
// The bool form takes a bool default only, so that a text default never reads as a bool.
std::string readAttribute(const AttributeMap& attributes, const std::string& name,
                          const std::string& defaultValue);
int readAttribute(const AttributeMap& attributes, const std::string& name, int defaultValue);
bool readBoolAttribute(const AttributeMap& attributes, const std::string& name, bool defaultValue);
template <typename B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
bool readAttribute(const AttributeMap& attributes, const std::string& name, B defaultValue)
{
    return readBoolAttribute(attributes, name, defaultValue);
}

// The conversions the readers use.
int parseIntText(const std::string& text);
float parseFloatText(const std::string& text);

} // namespace game
