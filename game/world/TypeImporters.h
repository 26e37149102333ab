// The importers that turn data files into types of the catalogue. Each takes a file and appends
// the types it makes (owned by the caller until they go into a package) and returns how many it
// made. The building-class importers report errors as glimmerix::XmlParserError;
// importBuildingClasses catches them, so one broken file adds nothing (a CSV keeps the classes
// of the lines before its error) and loading goes on.
#pragma once

#include "platform/files/FilePath.h"

#include <string>
#include <vector>

namespace game {

class Type;

// One XML class or a CSV of classes, by the file's extension; never throws.
int importBuildingClasses(const qvutil::FilePath& file, std::vector<Type*>& types);
// One building class read from an XML file without variables.
int importBuildingClassXml(const qvutil::FilePath& file, std::vector<Type*>& types);
// A table whose header has an empty first cell and the column "typeId": every line names an
// abstract XML template (first cell) and the variables it is read with.
int importBuildingClassCsv(const qvutil::FilePath& file, std::vector<Type*>& types);
// A table of ambient objects ("frame", "width", "height", "chance", "ground_pattern",
// "height_pattern", "group"); a group stands in the types before its first member. A missing
// file makes nothing.
int importAmbientObjects(const qvutil::FilePath& file, std::vector<Type*>& types);

// The lines of a text: LF, CR and CR LF each end a line; nothing after the last line end makes
// no line.
std::vector<std::string> splitLines(const std::string& text);

} // namespace game
