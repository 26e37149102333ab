// The unit-class XML reader under arbitrary input. LLVMFuzzerTestOneInput is a libFuzzer entry
// point (build this file with -fsanitize=fuzzer and the model libraries to fuzz for real); the
// test below feeds it mutated job elements, so every build checks that no input crashes the
// reader, hangs it or makes it allocate without bound: a bad document ends in XmlParserError.
#include "framework/xml/XmlParserError.h"
#include "game/eco/Resource.h"
#include "game/world/BasicJobs.h"
#include "game/world/BuildingClass.h"
#include "game/world/VisitorSlot.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace game::map;

class FuzzHarvester : public BasicHarvesterUnit {
public:
    bool accepts(Unit* unit) override { return true; }
};

class FuzzProducer : public BasicProductionUnit {
public:
    bool accepts(Unit* unit) override { return true; }
    UnitTask* makeFetchTask(Unit* unit, ResourceSlot* slot) override { return nullptr; }
};

// A class with one resource slot "out" and one visitor slot "bench" for the jobs to name.
BuildingClass& fuzzClass()
{
    static BuildingClass* type = [] {
        auto* made = new BuildingClass("fuzz_workshop", 2, 2, 0);
        ResourceSlotInfo out(10.0f, &game::eco::Resources::wood, ResourceSlotInfo::Output);
        out.name = "out";
        made->addResourceSlot(out);
        made->addVisitorSlot(new VisitorSlotInfo("bench"));
        game::TypeFactory<std::string, UnitClass>::registerType<FuzzHarvester>("harvester");
        game::TypeFactory<std::string, UnitClass>::registerType<FuzzProducer>("production");
        return made;
    }();
    return *type;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BuildingClass& owner = fuzzClass();
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        return 0;
    }
    for (tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        try {
            std::unique_ptr<UnitClass> job(createUnitClass(element, &owner));
        } catch (const glimmerix::XmlParserError&) {
        }
        // The jobs a "using-visitor-slot" listed die with this round.
        owner.getVisitorSlots().front()->unitClasses.clear();
    }
    return 0;
}

TEST(UnitClassXmlFuzz, MutatedJobElementsEndInAJobOrAnError)
{
    const std::vector<std::string> seeds = {
        "<harvester-unit id='w' name='T'><produces-resource type='wood' amount='2'/>"
        "<worktime seconds='3' minutes='1'/><deliver-to-resource-slot name='out'/>"
        "<unit-skin><attribute key='body' value='x'/></unit-skin></harvester-unit>",
        "<unit-class class='production'><consumes-resources><resource type='wood' amount='2'/>"
        "</consumes-resources><produces-resource type='planks' amount='1'/>"
        "<using-visitor-slot name='bench'/><worktime hours='1e30'/></unit-class>",
        "<production-unit><produces-resources><resource type='bread' amount='-1'/></produces-resources>"
        "</production-unit><x-unit/><unit-class/>",
    };
    std::mt19937 random(5);
    const std::string alphabet = "<>/='\" -abcdefghijklmnopqrstuvwxyz0123456789";
    int inputs = 0;
    for (const std::string& seed : seeds) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        for (int round = 0; round < 1500; ++round) {
            std::string input = seed;
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const size_t at = random() % input.size();
                switch (random() % 3) {
                case 0:
                    input[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    input.erase(at, 1 + random() % 8);
                    break;
                default:
                    input.insert(at, input.substr(random() % input.size(), random() % 24));
                    break;
                }
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            ++inputs;
        }
    }
    EXPECT_EQ(inputs, 4500);
}
