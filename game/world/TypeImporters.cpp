/*
 * Turns XML files and semicolon-separated tables into heap-allocated types that are appended to
 * the caller's vector. Both tables go through the same path: the text is cut into lines, the lines
 * into cells, and the cells are paired by index with those of the first line to fill a Properties
 * object. For building classes that object parameterises a template read by
 * BuildingClassXmlParser; for ambient objects it feeds a builder directly. The two tables differ
 * in strictness: a bad line ends a class table with an exception, while an ambient line without
 * usable values is skipped.
 */
#include "game/world/TypeImporters.h"

#include "framework/core/Properties.h"
#include "framework/core/ReadFile.h"
#include "framework/core/StringUtils.h"
#include "framework/xml/XmlParserError.h"
#include "game/world/AmbientObject.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingClassXmlParser.h"
#include "game/world/Type.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

namespace game {

namespace {

using map::BuildingClassXmlParser;

// Callers match cells to columns by index and test single cells for emptiness, so an empty cell
// between two semicolons has to keep its place in the result.
std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> result;
    qvutil::split(line, ";", result, true);
    return result;
}

// Whether the text begins (after white space and a sign) with a decimal number.
bool hasLeadingNumber(const std::string& text)
{
    // Tells a number from other text before a parsed value is used. "-.5" passes: the sign and the
    // dot are stepped over and '5' is a digit. "+x", a lone "." and blank text do not.
    std::size_t i = text.find_first_not_of(" \t\r\n\f\v");
    if (i == std::string::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

} // namespace

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Every pass moves start beyond at least one line-end character, so the loop terminates.
        // "a\r\n\nb" gives "a", "" and "b": CR and LF at 1 and 2 are taken together, and the LF at
        // 3 then ends an empty line.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // One CR and then one LF end a line.
        if (text[end] == '\r') {
            ++end;
        }
        if (end < text.size() && text[end] == '\n') {
            ++end;
        }
        start = end;
    }
    return lines;
}

int importBuildingClasses(const qvutil::FilePath& file, std::vector<Type*>& types)
{
    try {
        const std::string extension = file.getExtension();
        if (extension == "xml") {
            return importBuildingClassXml(file, types);
        }
        if (extension == "csv") {
            return importBuildingClassCsv(file, types);
        }
        // Lands in the catch below, so an extension other than the two above ends in 0 just like a
        // file that fails to parse.
        throw glimmerix::XmlParserError("Unknown file format: '" + file.getPath() + "'");
    } catch (const std::exception&) {
        // A broken file adds what it made before the error and nothing else.
        return 0;
    }
}

int importBuildingClassXml(const qvutil::FilePath& file, std::vector<Type*>& types)
{
    BuildingClassXmlParser parser(glimmerix::Properties(), 0);
    parser.parse(file);
    // Reached only when parse did not throw, so a failing file leaves the vector as it was.
    types.push_back(parser.takeResult());
    return 1;
}

int importBuildingClassCsv(const qvutil::FilePath& file, std::vector<Type*>& types)
{
    const glimmerix::ByteBuffer bytes = glimmerix::readFile(file);
    if (bytes.empty()) {
        throw glimmerix::XmlParserError("Cannot load file '" + file.getPath() + "'");
    }
    const std::vector<std::string> lines = splitLines(bytes.toString());
    if (lines.empty()) {
        return 0;
    }
    const std::vector<std::string> header = cells(lines[0]);
    const qvutil::Directory directory = file.getDirectory();
    int count = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> line = cells(lines[i]);
        // Lines may be shorter or longer than the header: surplus cells are ignored, and columns
        // the line does not reach stay unset. With the header ";typeId;color", the line "a.xml;x"
        // gives n = 2 and sets typeId alone.
        const std::size_t n = std::min(line.size(), header.size());
        if (n == 0) {
            throw glimmerix::XmlParserError("Expected at least one column");
        }
        // Reading header[0] is valid because n > 0 means the header has a cell. The test sits in
        // the loop, so a table that has a header and no further lines returns 0 without it.
        if (!header[0].empty()) {
            throw glimmerix::XmlParserError("First column expected to be the file name");
        }
        glimmerix::Properties variables;
        for (std::size_t j = 1; j < n; ++j) {
            variables.set<std::string>(header[j], line[j]);
        }
        const std::string typeId = variables.getString("typeId");
        if (typeId.empty()) {
            throw glimmerix::XmlParserError("Missing typeId");
        }
        BuildingClassXmlParser parser(variables, BuildingClassXmlParser::Abstract);
        // The template is looked up beside the table, not in a fixed folder. Any exception from it
        // leaves the loop, with the classes of earlier lines already in the vector.
        parser.parse(directory.getFile(line[0]));
        map::DynamicBuildingClass* made = parser.takeResult();
        // The id comes from the table line, so several lines can use one template and still make
        // classes with different ids.
        made->setId(typeId);
        types.push_back(made);
        ++count;
    }
    return count;
}

int importAmbientObjects(const qvutil::FilePath& file, std::vector<Type*>& types)
{
    const glimmerix::ByteBuffer bytes = glimmerix::readFile(file);
    if (bytes.empty()) {
        return 0;
    }
    const std::vector<std::string> lines = splitLines(bytes.toString());
    if (lines.empty()) {
        return 0;
    }
    const std::vector<std::string> header = cells(lines[0]);
    std::map<std::string, map::AmbientObjectGroup*> groups;
    int count = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> line = cells(lines[i]);
        const std::size_t n = std::min(line.size(), header.size());
        if (n == 0) {
            continue;
        }
        glimmerix::Properties variables;
        for (std::size_t j = 0; j < n; ++j) {
            // An empty cell leaves its variable unset, so the contains tests below mean "has a
            // value here" and the builder's own defaults stay in force for blank cells.
            if (!line[j].empty()) {
                variables.set<std::string>(header[j], line[j]);
            }
        }
        const std::string frame = variables.getString("frame");
        const std::int32_t width = BuildingClassXmlParser::toInt(variables.getString("width"));
        const std::int32_t height = BuildingClassXmlParser::toInt(variables.getString("height"));
        // Checked before the group is looked up, so a skipped line never creates a group without
        // members.
        if (frame.empty() || width <= 0 || height <= 0) {
            continue;
        }
        map::AmbientObjectBuilder builder;
        builder.start(frame, width, height);
        if (variables.contains("chance")) {
            const std::string chance = variables.getString("chance");
            const float value = BuildingClassXmlParser::toFloat(chance);
            // A filled cell that does not start with a number counts as 1: "often" gives 1.0,
            // while "0.25" gives its own value.
            builder.setChance(hasLeadingNumber(chance) ? value : 1.0f);
        }
        if (variables.contains("ground_pattern") || variables.contains("height_pattern")) {
            std::string heightPattern = variables.getString("height_pattern");
            // Cuts one leading '#' if something follows it: "#ab" becomes "ab", while a lone "#"
            // is passed on unchanged.
            if (heightPattern.size() > 1 && heightPattern[0] == '#') {
                heightPattern.erase(0, 1);
            }
            builder.setPatterns(variables.getString("ground_pattern"), heightPattern);
        }
        builder.setFrame(frame);
        map::AmbientObjectGroup* group = nullptr;
        if (variables.contains("group")) {
            const std::string name = variables.getString("group");
            auto found = groups.find(name);
            if (found == groups.end()) {
                // The group is made at its first member and found through the map afterwards. The
                // map lives for one call, so the same group name in two files makes two groups.
                group = new map::AmbientObjectGroup(name);
                types.push_back(group);
                groups.emplace(name, group);
            } else {
                group = found->second;
            }
        }
        map::AmbientObject* object = builder.finish().release();
        types.push_back(object);
        if (group) {
            group->add(object);
        }
        ++count;
    }
    return count;
}

} // namespace game
