// Building-class XML files: the bytes become a class file beside a fixed template and are read
// as a class and as a template.
#include "content/buildings/StaticBuildings.h"
#include "framework/xml/XmlParserError.h"
#include "fuzz/support/FuzzScratch.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingClassXmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Written once as templates/base.xml. Its {size} placeholder carries the name of the variable that
// parse() sets to "3".
const char Template[] = "<abstract-building-class class='DecoBuildingClass' width='{size}' height='2'>"
                        "<name textId='T_{typeId}'/><resource-slots><resource-slot resource='wood' stock='4' "
                        "type='in'/></resource-slots></abstract-building-class>";

// Each call builds its own variables and parser, so the two reads of one input share no parser
// state. A refused file ends quietly here; an exception of another type leaves the function and
// stops the run.
void parse(std::uint8_t options)
{
    glimmerix::Properties variables;
    variables.set<std::string>("size", "3");
    game::map::BuildingClassXmlParser parser(variables, options);
    try {
        parser.parse(qvutil::FilePath("data/buildings/fuzz.xml", qvutil::Resources));
        // Takes ownership of the class, so it is freed before the next read.
        std::unique_ptr<game::map::DynamicBuildingClass> made(parser.takeResult());
    } catch (const glimmerix::XmlParserError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs on the first input only; the result is kept, so a failed template write skips later
    // inputs too.
    static const bool ready = [] {
        varnholt::getStaticBuildings();
        return vhfuzz::writeScratchFile("data/buildings/templates/base.xml",
                                        reinterpret_cast<const std::uint8_t*>(Template),
                                        std::strlen(Template));
    }();
    if (!ready || !vhfuzz::writeScratchFile("data/buildings/fuzz.xml", data, size)) {
        return 0;
    }
    parse(0);
    parse(game::map::BuildingClassXmlParser::Abstract);
    return 0;
}
