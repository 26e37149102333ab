/*
 * Builds a building class object from an XML file that may extend an abstract template. parse
 * checks the root element; readRoot obtains the object, from a nested parser run on the template
 * or from createClass; readChildren then applies the file's own elements through a table of
 * handlers. The order matters: the template comes first so that later values can override it, and
 * the size precedes the children because readEntries measures against it. The object stays in
 * m_result until takeResult hands it over. A wrong root, missing id or bad size throws, while many
 * incomplete child elements are skipped.
 */
#include "game/world/BuildingClassXmlParser.h"

#include "framework/core/StringUtils.h"
#include "framework/xml/XmlHelpers.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/world/BuildingClass.h"
#include "game/world/DrawableHooks.h"
#include "game/world/ResourceSlot.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace game::map {

namespace {

using tinyxml2::XMLElement;

// The attribute's text, or null when it is missing.
const char* attribute(XMLElement* element, const char* name)
{
    return element->Attribute(name);
}

// A missing attribute and an empty one look the same in the result. Callers that must tell them
// apart use attribute and test for null.
std::string attributeText(XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// The second field is a bit position, not a mask; the flags handler shifts 1 by it.
struct FlagName {
    const char* name;
    std::uint32_t bit;
};

// Bit 16 has no element.
constexpr FlagName FlagNames[] = {
    {"volatile", 0},
    {"walkable", 1},
    {"connectsToStreets", 2},
    {"isResourceObject", 3},
    {"isDecorationObject", 4},
    {"canInstantBuild", 5},
    {"alwaysInstantBuild", 6},
    {"noProductivityInfluence", 7},
    {"UserContextMenu", 8},
    {"UserDestructible", 9},
    {"UserErasable", 10},
    {"useMultiPlacement", 11},
    {"ignoreMinPrestigeCosts", 12},
    {"destructByDecay", 13},
    {"noRandomEvents", 14},
    {"walkableWithPenalty", 15},
    {"useFieldPlacement", 17},
};

// Returns the index of the first character that is not white space, or the text's length if there
// is none. The cast is needed because std::isspace is undefined for negative char values.
std::size_t skipSpace(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    return i;
}

// A position outside 0 to 15 leaves the mask unchanged, and readEntries passes -1 on purpose to
// say that no bit applies.
void setBit(std::uint16_t& mask, int bit)
{
    if (bit >= 0 && bit <= 15) {
        mask = static_cast<std::uint16_t>(mask | (1u << bit));
    }
}

} // namespace

BuildingClassXmlParser::BuildingClassXmlParser(glimmerix::Properties variables, std::uint8_t options)
    : m_variables(std::move(variables)), m_options(options)
{
}

BuildingClassXmlParser::~BuildingClassXmlParser() = default;

// Ownership passes to the caller, who must delete the object or store it in an owning pointer. A
// second call returns null, since the parser no longer holds anything.
DynamicBuildingClass* BuildingClassXmlParser::takeResult()
{
    return m_result.release();
}

// Without a name the general class is created; a name must have a registered creator, or the parse
// ends with an error. The raw pointer belongs to the caller, and readRoot puts it straight into
// m_result.
DynamicBuildingClass* BuildingClassXmlParser::createClass(const std::string& className)
{
    if (className.empty()) {
        return new DynamicBuildingClass();
    }
    const auto creator = DynamicBuildingClass::findCreator(className);
    if (!creator) {
        throw glimmerix::XmlParserError("Cannot create class '" + className + "'");
    }
    return creator();
}

// Reads leading digits after optional space and a sign, and ignores whatever follows: "12px" gives
// 12, and text without digits gives 0. Values beyond the range are clamped, so "99999999999" gives
// 2147483647.
std::int32_t BuildingClassXmlParser::toInt(const std::string& text)
{
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // The cap is one above INT_MAX, so that the magnitude of INT_MIN, 2147483648, survives
        // until the sign is applied. Capping at each digit also keeps the product far inside long
        // long, however long the text is.
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// Scans the number by hand to find where it ends, then converts just that part with
// std::from_chars, which does not depend on the locale. Trailing text is ignored, and unusable
// text gives 0.
float BuildingClassXmlParser::toFloat(const std::string& text)
{
    std::size_t i = skipSpace(text);
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            ++digits;
        }
    }
    // Without a digit before or after the point there is no number. This also turns "inf", "nan"
    // and a lone sign into 0.
    if (digits == 0) {
        return 0.0f;
    }
    // An exponent counts only with digits behind it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The end of the number moves past the exponent only once a digit is found, so "1.5e" is
        // read as 1.5 and "1.5e2" as 150.
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
                ++e;
            }
            i = e;
        }
    }
    std::string number = text.substr(start, i - start);
    // std::from_chars accepts a leading minus but not a plus, so without this step "+2.5" would
    // fail and come out as 0.
    if (!number.empty() && number[0] == '+') {
        number.erase(0, 1);
    }
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number beyond the float range has no value a class could use.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return 0.0f;
    }
    return value;
}

std::string BuildingClassXmlParser::expand(const std::string& text) const
{
    return m_variables.expandVariables(text);
}

void BuildingClassXmlParser::parse(const qvutil::FilePath& file)
{
    // Must be set before the root is read, because the paths of templates and drawables are
    // resolved against it. A nested parser sets its own, so paths inside a template are relative
    // to the template's file.
    m_directory = file.getDirectory();
    tinyxml2::XMLDocument document;
    glimmerix::loadXmlDocument(file, document);
    XMLElement* root = document.FirstChildElement();
    if (!root) {
        throw glimmerix::XmlParserError("Missing root element 'building-class'");
    }
    const std::string rootName = root->Name() ? root->Name() : "";
    const bool isAbstract = (m_options & Abstract) != 0;
    // The Abstract option decides which root is accepted, so a template cannot be loaded as a
    // finished class, nor a finished class be used as a template.
    const char* expected = isAbstract ? "abstract-building-class" : "building-class";
    if (rootName != expected) {
        throw glimmerix::XmlParserError("Invalid root element in '" + file.getPath() + "'; expected " +
                                        expected + ", found '" + rootName + "'");
    }
    readRoot(root, file, isAbstract);
}

// Creates the object, then applies id, size and children in that order. The class attribute counts
// only in a file without a template; with one, the type of the object is settled further down the
// chain.
void BuildingClassXmlParser::readRoot(XMLElement* root, const qvutil::FilePath& file, bool isAbstract)
{
    const std::string className = attributeText(root, "class");
    std::string id;
    if (!isAbstract) {
        const char* idText = attribute(root, "id");
        if (!idText) {
            throw glimmerix::XmlParserError("Missing required field 'id'");
        }
        id = idText;
        // Set before the nested parser copies the variables, so that text expanded in a template
        // can refer to the id of the class that extends it.
        m_variables.set<std::string>("typeId", id);
    }
    if (const char* extends = attribute(root, "extends")) {
        // The limit also ends a chain in which a template extends itself, directly or through
        // others; each level adds one until this throws.
        if (m_nesting >= MaxNesting) {
            throw glimmerix::XmlParserError("Too many nested templates in '" + file.getPath() + "'");
        }
        // The nested parser works on a copy of the variables and keeps the other options, with
        // Abstract added, so each further level must be a template too.
        BuildingClassXmlParser nested(m_variables, static_cast<std::uint8_t>(m_options | Abstract));
        nested.m_nesting = m_nesting + 1;
        nested.parse(m_directory.getFile(extends));
        m_result.reset(nested.takeResult());
    } else {
        m_result.reset(createClass(className));
    }
    if (!m_result) {
        throw glimmerix::XmlParserError("Failed to create BuildingClass object");
    }
    // Skipped for a template, which reads no id, and for an id attribute that is present but
    // empty.
    if (!id.empty()) {
        m_result->setId(id);
    }
    // Each attribute replaces one dimension and passes the other back unchanged. If the template
    // is 3 by 2 and the file gives just a width of 4, the result is 4 by 2.
    if (const char* width = attribute(root, "width")) {
        m_result->setSize(toInt(expand(width)), m_result->getHeight());
    }
    if (const char* height = attribute(root, "height")) {
        m_result->setSize(m_result->getWidth(), toInt(expand(height)));
    }
    // A footprint of no tiles, or of a negative count, has no building that could stand.
    if (!isAbstract && (m_result->getWidth() <= 0 || m_result->getHeight() <= 0)) {
        // Templates are exempt from this test, because the size can still come from the file that
        // extends them.
        throw glimmerix::XmlParserError("Invalid building size");
    }
    readChildren(root);
}

// Most handlers overwrite a value or add to a collection on an object that may already carry a
// template's values, so an element that is absent usually leaves the inherited value in place. The
// decoration below is an exception.
void BuildingClassXmlParser::readChildren(XMLElement* root)
{
    DynamicBuildingClass& result = *m_result;
    // Runs at each level of the chain, so decoration is not inherited: a template's value of 5
    // becomes 0 unless the extending file states its own.
    result.setDecoration(0);
    auto expanded = [this](XMLElement* element, const char* name) {
        return expand(attributeText(element, name));
    };
    // The valid "resource" children: both attributes, a registered resource, an amount above 0.
    auto readResources = [this](XMLElement* element) {
        std::vector<std::pair<const eco::Resource*, float>> entries;
        glimmerix::forEachChildElement(element, {{"resource", [&](XMLElement* resource) {
                                                      const char* type = attribute(resource, "type");
                                                      const char* amountText = attribute(resource, "amount");
                                                      if (!type || !amountText) {
                                                          return;
                                                      }
                                                      const eco::Resource* found =
                                                          eco::Resource::findByName(expand(type));
                                                      const float amount = toFloat(expand(amountText));
                                                      // toFloat returns 0 for malformed or out-of-range
                                                      // text, so this one comparison drops bad amounts
                                                      // along with zero and negative ones.
                                                      if (found && amount > 0.0f) {
                                                          entries.emplace_back(found, amount);
                                                      }
                                                  }}});
        return entries;
    };

    // The handlers hold references to the locals of this method, so the table must be used up
    // before the method returns.
    glimmerix::XmlHandlerTable handlers;
    handlers["name"] = [&](XMLElement* e) { result.setNameTextId(expanded(e, "textId")); };
    handlers["info"] = [&](XMLElement* e) { result.setInfoTextId(expanded(e, "textId")); };
    handlers["analytics"] = [&](XMLElement* e) { result.setAnalyticsKey(expanded(e, "key")); };
    handlers["output-icon"] = [&](XMLElement* e) { result.setOutputIcon(expanded(e, "sprite")); };
    handlers["accommodation"] = [&](XMLElement* e) { result.setAccommodation(toInt(expanded(e, "value"))); };
    handlers["decoration"] = [&](XMLElement* e) { result.setDecoration(toInt(expanded(e, "value"))); };
    handlers["drawable"] = [&](XMLElement* e) {
        const std::string file = expanded(e, "file");
        DrawableHooks* hooks = getDrawableHooks();
        // Without registered hooks the drawable data is set to null, which also replaces what a
        // template supplied.
        result.setDrawableData(hooks ? hooks->getDynamicDrawableData(m_directory.getFile(file)) : nullptr);
    };
    handlers["flags"] = [&](XMLElement* e) {
        for (XMLElement* flag = e->FirstChildElement(); flag; flag = flag->NextSiblingElement()) {
            const std::string name = flag->Name() ? flag->Name() : "";
            for (const FlagName& known : FlagNames) {
                if (name == known.name) {
                    const std::uint32_t bit = 1u << known.bit;
                    const char* enabled = attribute(flag, "enabled");
                    // Just the exact text "false" switches a flag off; a missing attribute or
                    // other text, even "False", switches it on. Disabling walkable, bit 1, clears
                    // the mask value 2 and leaves the other bits alone, so a file can withdraw a
                    // single flag of its template.
                    const bool on = !(enabled && std::string(enabled) == "false");
                    result.setFlags(on ? result.getFlags() | bit : result.getFlags() & ~bit);
                }
            }
        }
    };
    handlers["tags"] = [&](XMLElement* e) {
        glimmerix::forEachChildElement(e, {{"tag", [&](XMLElement* tag) {
                                                if (!attribute(tag, "value")) {
                                                    return;
                                                }
                                                const std::string value = expanded(tag, "value");
                                                if (!value.empty()) {
                                                    // Tags are stored in lower case, so code that
                                                    // compares them must do the same. They add to the
                                                    // template's tags, and no element here takes one
                                                    // away.
                                                    result.getTags().insert(qvutil::toLower(value));
                                                }
                                            }}});
    };
    handlers["properties"] = [&](XMLElement* e) {
        glimmerix::forEachChildElement(e, {{"property", [&](XMLElement* property) {
                                                const char* name = attribute(property, "name");
                                                if (!name) {
                                                    return;
                                                }
                                                const std::string value = expanded(property, "value");
                                                if (value.empty()) {
                                                    // An empty or missing value removes the property,
                                                    // which is how a file drops one that its template
                                                    // defined. The name is used as written, while the
                                                    // value is expanded.
                                                    result.getProperties().remove(name);
                                                } else {
                                                    result.getProperties().set<std::string>(name, value);
                                                }
                                            }}});
    };
    handlers["entries"] = [&](XMLElement* e) { readEntries(e); };
    handlers["placement"] = [&](XMLElement* e) {
        // The text is set even when the attribute is missing, so a placement element without
        // textId also replaces the inherited text.
        result.setPlacementTextId(expanded(e, "textId"));
        glimmerix::forEachChildElement(
            e, {{"require-borders", [&](XMLElement* borders) {
                     static const std::pair<const char*, int> sides[] = {
                         {"north-east", 7}, {"north-west", 1}, {"south-east", 5}, {"south-west", 3}};
                     for (const auto& [name, direction] : sides) {
                         const char* value = attribute(borders, name);
                         if (!value) {
                             continue;
                         }
                         const std::string text = value;
                         // Besides "true" and "false" a number is accepted, of which the low byte
                         // is kept: "3" gives 3, but "256" gives 0. Sides that are not named keep
                         // the flag they had.
                         const int flag = text == "true" ? 1 : text == "false" ? 0 : toInt(text);
                         result.setSideFlag(direction, static_cast<std::uint8_t>(flag & 0xFF));
                     }
                 }}});
    };
    handlers["unlocks"] = [&](XMLElement* e) {
        const std::string key = expanded(e, "key");
        if (!key.empty()) {
            result.getUnlockKeys().insert(key);
        }
    };
    handlers["requirements"] = [&](XMLElement* e) {
        glimmerix::forEachChildElement(e,
                                       {{"require-building-constructed",
                                         [&](XMLElement* r) {
                                             const std::string building = expanded(r, "building");
                                             if (!building.empty()) {
                                                 // A required building is stored as an ordinary key
                                                 // with a suffix: "mill" becomes "mill_constructed",
                                                 // in the same set as the keys of require-key.
                                                 result.getRequiredKeys().insert(building + "_constructed");
                                             }
                                         }},
                                        {"require-key", [&](XMLElement* r) {
                                             const std::string key = expanded(r, "key");
                                             if (!key.empty()) {
                                                 result.getRequiredKeys().insert(key);
                                             }
                                         }}});
    };
    handlers["construction-costs"] = [&](XMLElement* e) {
        for (const auto& [resource, amount] : readResources(e)) {
            // Construction costs are passed on one at a time, whereas the repair costs below are
            // gathered first and set as one list.
            result.addConstructionCost(resource, amount);
        }
    };
    handlers["decay"] = [&](XMLElement* e) {
        glimmerix::forEachChildElement(
            e, {{"repair-costs",
                 [&](XMLElement* costs) {
                     eco::ResourceList list;
                     for (const auto& [resource, amount] : readResources(costs)) {
                         list.add(resource, amount);
                     }
                     result.setRepairCosts(std::move(list));
                 }},
                {"durability-levels",
                 [&](XMLElement* levels) {
                     std::vector<float> thresholds;
                     glimmerix::forEachChildElement(
                         levels, {{"durability-level", [&](XMLElement* level) {
                                       if (const char* percent = attribute(level, "percent")) {
                                           // Percentages become fractions, so "75" is stored as
                                           // 0.75. The levels keep the order in which they are
                                           // visited and are not sorted here, and an entry without
                                           // the attribute adds nothing.
                                           thresholds.push_back(toFloat(percent) / 100.0f);
                                       }
                                   }}});
                     result.setDurabilityLevels(std::move(thresholds));
                 }},
                {"lifetime", [&](XMLElement* lifetime) {
                     // The three parts are added up, a missing one counting as 0. Two minutes and
                     // 30 seconds make 150 seconds, hence a decay rate of 1 / 150, about 0.0067
                     // per second. Converting to float before multiplying avoids integer overflow
                     // for large hour counts.
                     const float seconds =
                         static_cast<float>(toInt(attributeText(lifetime, "seconds"))) +
                         60.0f * static_cast<float>(toInt(attributeText(lifetime, "minutes"))) +
                         3600.0f * static_cast<float>(toInt(attributeText(lifetime, "hours")));
                     // A lifetime of no time at all gives no decay, not 1 / 0.
                     result.setDecayRate(seconds == 0.0f ? 0.0f : 1.0f / seconds);
                 }}});
    };
    handlers["shared-stockyard"] = [&](XMLElement* e) {
        const std::string capacity = expanded(e, "capacity");
        if (!capacity.empty()) {
            // The capacity is read as a whole number, so "12.5" gives 12. An empty one leaves the
            // present capacity as it is.
            result.setStockyardCapacity(static_cast<float>(toInt(capacity)));
        }
    };
    handlers["resource-slots"] = [&](XMLElement* e) {
        glimmerix::forEachChildElement(
            e, {{"resource-slot", [&](XMLElement* slot) { readResourceSlot(slot); }}});
    };
    handlers["visitor-slots"] = [&](XMLElement* e) { readVisitorSlots(e); };
    handlers["units-assignable"] = [&](XMLElement* e) {
        const std::string max = expanded(e, "max");
        if (!max.empty()) {
            result.setMaxWorkers(toInt(max));
        }
    };
    handlers["unit-classes"] = [&](XMLElement* e) {
        // Every child element is handed to createUnitClass whatever its name, so that method has
        // to deal with the different kinds.
        for (XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
            result.addJob(createUnitClass(child, &result));
        }
    };
    glimmerix::forEachChildElement(root, std::move(handlers));
}

// Collects one 16-bit mask for each side and writes all four at the end. An entries element
// therefore replaces the inherited masks entirely, and one without usable children sets them to 0.
void BuildingClassXmlParser::readEntries(XMLElement* element)
{
    DynamicBuildingClass& result = *m_result;
    std::uint16_t northEast = 0;
    std::uint16_t northWest = 0;
    std::uint16_t southEast = 0;
    std::uint16_t southWest = 0;
    // The size is the one known at this level. If a template lists coordinates and the extending
    // file changes the width or height, the masks are not worked out again.
    const int w = result.getWidth();
    const int h = result.getHeight();
    // A side given by name gets all 16 bits, whatever the footprint's size, so it needs no
    // coordinates.
    glimmerix::forEachChildElement(
        element, {{"north-east", [&](XMLElement*) { northEast = 0xFFFF; }},
                  {"north-west", [&](XMLElement*) { northWest = 0xFFFF; }},
                  {"south-east", [&](XMLElement*) { southEast = 0xFFFF; }},
                  {"south-west", [&](XMLElement*) { southWest = 0xFFFF; }},
                  {"all", [&](XMLElement*) { northEast = northWest = southEast = southWest = 0xFFFF; }},
                  // Coordinates count from the footprint's far corner.
                  {"coordinate", [&](XMLElement* coordinate) {
                       const char* xText = attribute(coordinate, "x");
                       const char* yText = attribute(coordinate, "y");
                       if (!xText || !yText) {
                           return;
                       }
                       const long long x = toInt(xText);
                       const long long y = toInt(yText);
                       // With width 3 and height 2, the tile x = 2, y = 0 has column 2 - 1 - 0 = 1
                       // and row 3 - 1 - 2 = 0. It lies on two edges and so sets bit 1 of
                       // north-west and bit 0 of south-west. A tile inside the footprint sets
                       // nothing. The sums use long long because x and y can be as extreme as an
                       // int allows.
                       const long long column = static_cast<long long>(h) - 1 - y;
                       const long long row = static_cast<long long>(w) - 1 - x;
                       if (x == w - 1) {
                           // The range is tested before narrowing to int, so a huge value cannot
                           // wrap round into a valid bit.
                           setBit(northWest, column >= 0 && column <= 15 ? static_cast<int>(column) : -1);
                       }
                       if (x == 0) {
                           setBit(southEast, column >= 0 && column <= 15 ? static_cast<int>(column) : -1);
                       }
                       if (y == h - 1) {
                           setBit(northEast, row >= 0 && row <= 15 ? static_cast<int>(row) : -1);
                       }
                       if (y == 0) {
                           setBit(southWest, row >= 0 && row <= 15 ? static_cast<int>(row) : -1);
                       }
                   }}});
    result.setEntryMask(BuildingClass::EntryNorthEast, northEast);
    result.setEntryMask(BuildingClass::EntryNorthWest, northWest);
    result.setEntryMask(BuildingClass::EntrySouthEast, southEast);
    result.setEntryMask(BuildingClass::EntrySouthWest, southWest);
}

// Drops the slot without an error if a required attribute is missing, the resource is unknown, the
// stock is not above 0 or the type is not one of the four names. The stock text is expanded first;
// the other attributes are used as written.
void BuildingClassXmlParser::readResourceSlot(XMLElement* element)
{
    const char* resourceId = attribute(element, "resource");
    const char* stockText = attribute(element, "stock");
    const char* typeText = attribute(element, "type");
    if (!resourceId || !stockText || !typeText) {
        return;
    }
    const eco::Resource* resource = eco::Resource::findByName(resourceId);
    const std::int32_t stock = toInt(expand(stockText));
    if (!resource || stock <= 0) {
        return;
    }
    const std::string type = typeText;
    std::uint32_t flags = 0;
    if (type == "in") {
        flags = ResourceSlotInfo::Input;
    } else if (type == "out") {
        flags = ResourceSlotInfo::Output;
    } else if (type == "inout") {
        // A slot of this type carries both bits, so code that tests for input or output must test
        // the bit and not compare the whole value.
        flags = ResourceSlotInfo::Input | ResourceSlotInfo::Output;
    } else if (type == "harvest") {
        flags = ResourceSlotInfo::Harvest;
    }
    if (flags == 0) {
        return;
    }
    ResourceSlotInfo definition(static_cast<float>(stock), resource, flags);
    // The optional attributes are written only when present, so what the constructor set stays in
    // force otherwise.
    if (const char* initialMin = attribute(element, "initial-min")) {
        definition.initialMin = static_cast<float>(toInt(initialMin));
    }
    if (const char* initialMax = attribute(element, "initial-max")) {
        definition.initialMax = static_cast<float>(toInt(initialMax));
    }
    if (const char* regrow = attribute(element, "regrow")) {
        definition.regrow = toFloat(regrow);
    }
    if (const char* name = attribute(element, "name")) {
        definition.name = name;
    }
    static const std::pair<const char*, std::uint32_t> booleans[] = {
        {"consumable", ResourceSlotInfo::Consumable},
        {"auto-respawn", ResourceSlotInfo::AutoRespawn},
        {"respawn-as-group", ResourceSlotInfo::RespawnAsGroup},
        {"destruct-when-empty", ResourceSlotInfo::DestructWhenEmpty},
        {"use-global-stock", ResourceSlotInfo::UseGlobalStock},
        {"use-shared-stockyard", ResourceSlotInfo::UseSharedStockyard},
        {"has-transport-priority", ResourceSlotInfo::HasTransportPriority}};
    for (const auto& [name, flag] : booleans) {
        // Unlike the class flags, these need the exact text "true"; a missing attribute or other
        // text leaves the flag as it was.
        if (attributeText(element, name) == "true") {
            definition.flags |= flag;
        }
    }
    m_result->addResourceSlot(definition);
}

void BuildingClassXmlParser::readVisitorSlots(XMLElement* element)
{
    DynamicBuildingClass& result = *m_result;
    // Text other than the two known words leaves the assignment mode as it was, including one
    // taken from a template.
    const std::string assignment = expand(attributeText(element, "assignment"));
    if (assignment == "sequential") {
        result.setVisitorAssignment(0);
    } else if (assignment == "random") {
        result.setVisitorAssignment(1);
    }
    glimmerix::forEachChildElement(
        element, {{"visitor-slot", [&](XMLElement* slot) {
                       const char* name = attribute(slot, "name");
                       if (!name) {
                           return;
                       }
                       // The slot is held by a unique pointer while it is filled in, so it is
                       // freed if reading its children throws.
                       auto definition = std::make_unique<VisitorSlotInfo>(name);
                       const std::string maxQueued = expand(attributeText(slot, "max-queued"));
                       // An empty limit or work time keeps the value the slot was constructed
                       // with, instead of becoming 0 through toInt or toFloat.
                       if (!maxQueued.empty()) {
                           definition->maxQueued = toInt(maxQueued);
                       }
                       const std::string workTime = expand(attributeText(slot, "work-time"));
                       if (!workTime.empty()) {
                           definition->workTime = toFloat(workTime);
                       }
                       glimmerix::forEachChildElement(slot, {{"coordinate", [&](XMLElement* c) {
                                                                  const char* x = attribute(c, "x");
                                                                  const char* y = attribute(c, "y");
                                                                  // An anchor needs both coordinates; one with a
                                                                  // missing half is left out, while unreadable text
                                                                  // counts as 0.
                                                                  if (x && y) {
                                                                      definition->anchors.emplace_back(
                                                                          toInt(x), toInt(y));
                                                                  }
                                                              }}});
                       // From here on the slot is no longer owned by this method, so nothing may
                       // be added to it through definition afterwards.
                       result.addVisitorSlot(definition.release());
                   }}});
}

} // namespace game::map
