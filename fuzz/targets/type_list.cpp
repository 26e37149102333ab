// Type lists and the tables they name: the bytes, cut at their first two zero bytes, become the
// list "data/buildings/default.list", a table of classes ("classes.csv", beside a fixed template)
// and an ambient-object table ("objects.csv"); the list is loaded into a catalogue and both tables
// are imported on their own as well.
#include "content/buildings/StaticBuildings.h"
#include "framework/xml/XmlParserError.h"
#include "fuzz/support/FuzzScratch.h"
#include "game/world/Type.h"
#include "game/world/TypeImporters.h"
#include "game/world/TypesList.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char Template[] = "<abstract-building-class width='{size}' height='{size}'><name textId='T_{typeId}'/>"
                        "</abstract-building-class>";

bool writePart(const char* name, const std::uint8_t* begin, const std::uint8_t* end)
{
    return vhfuzz::writeScratchFile(name, begin, static_cast<std::size_t>(end - begin));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        varnholt::getStaticBuildings();
        return vhfuzz::writeScratchFile(
            "data/buildings/t.xml", reinterpret_cast<const std::uint8_t*>(Template), std::strlen(Template));
    }();
    const std::uint8_t* end = data + size;
    const std::uint8_t* first = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::uint8_t* listEnd = first ? first : end;
    const std::uint8_t* classes = first ? first + 1 : end;
    const std::uint8_t* second =
        static_cast<const std::uint8_t*>(std::memchr(classes, 0, static_cast<std::size_t>(end - classes)));
    const std::uint8_t* classesEnd = second ? second : end;
    const std::uint8_t* objects = second ? second + 1 : end;
    if (!ready || !writePart("data/buildings/default.list", data, listEnd) ||
        !writePart("data/buildings/classes.csv", classes, classesEnd) ||
        !writePart("data/buildings/objects.csv", objects, end)) {
        return 0;
    }
    {
        game::TypesList types;
        types.load("buildings/default.list");
        types.getBuildingClasses();
        types.getPlaceableCache();
    }
    std::vector<game::Type*> made;
    game::importBuildingClasses(qvutil::FilePath("data/buildings/classes.csv", qvutil::Resources), made);
    game::importAmbientObjects(qvutil::FilePath("data/buildings/objects.csv", qvutil::Resources), made);
    for (game::Type* type : made) {
        delete type;
    }
    return 0;
}
