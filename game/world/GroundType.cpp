/*
 * Ground and street types enter themselves in their class's registry on construction and leave it
 * on destruction, so defining a static object is enough to make its key known. The built-in tables
 * below are such objects, constructed from top to bottom. The getBuiltIn functions search those
 * same objects directly instead of asking the registry.
 */
#include "game/world/GroundType.h"

#include <utility>

namespace game::map {

GroundType::GroundType(char key, std::string name, std::uint32_t flags, float speedFactor,
                       float stepCostFactor)
    : m_name(std::move(name)), m_key(key), m_flags(flags), m_speedFactor(speedFactor),
      m_stepCostFactor(stepCostFactor)
{
    if ((m_flags & Unregistered) == 0) {
        registerInstance(key, this);
    }
}

GroundType::~GroundType()
{
    if (m_key != 0 && (m_flags & Unregistered) == 0) {
        unregisterInstance(m_key, this);
    }
}

StreetType::StreetType(char key, std::string name, std::uint32_t flags, float speedFactor,
                       float stepCostFactor, float groundCost, float bridgeCost)
    : m_name(std::move(name)), m_key(key), m_flags(flags), m_speedFactor(speedFactor),
      m_stepCostFactor(stepCostFactor), m_groundCost(groundCost), m_bridgeCost(bridgeCost)
{
    if ((m_flags & Unregistered) == 0) {
        registerInstance(key, this);
    }
}

StreetType::~StreetType()
{
    // The same test as in the constructor: a type that was never entered is not taken out either.
    if ((m_flags & Unregistered) == 0) {
        unregisterInstance(m_key, this);
    }
}

namespace {

// The built-in ground types, in registration order. A version-0 ground chunk and the tile-map
// code rely on this order.
GroundType grass('g', "grass", 0xF, 1.2f, 2.0f);
GroundType earth('e', "earth", 0, 0.0f, 0.0f);
GroundType water('w', "water", 0x4, 0.0f, 0.0f);
GroundType canyon('c', "canyon", 0, 0.0f, 0.0f);
GroundType rock('r', "rock", 0, 0.0f, 0.0f);
GroundType placement('p', "placement", 0, 0.0f, 0.0f);
// Of the four named ground flags, 0x41 sets only Walkable; Buildable, for instance, gives 0x41 &
// 0x2 = 0.
GroundType ford('f', "ford", 0x41, 3.0f, 5.0f);

// Sets what the constructor has no parameters for. It must stay below ford and water: static
// objects of one source file are constructed in the order of their definition.
struct FordSetup {
    FordSetup()
    {
        ford.setHeightOffset(-0.8f);
        ford.setBaseGround(&water);
    }
} fordSetup;

// The built-in street types, in registration order: a version-0 ground chunk lays "the first
// registered street type".
StreetType dirt('g', "dirt", 0, 0.95f, 0.95f, 3.0f, 9.0f);
StreetType stone('s', "stone", 0, 0.85f, 0.85f, 12.0f, 36.0f);

} // namespace

const GroundType* GroundType::getBuiltIn(char key)
{
    for (const GroundType* type : {&grass, &earth, &water, &canyon, &rock, &placement, &ford}) {
        if (type->getKey() == key) {
            return type;
        }
    }
    return nullptr;
}

const StreetType* StreetType::getBuiltIn(char key)
{
    // Street keys are separate from ground keys: 'g' finds dirt here, but grass in
    // GroundType::getBuiltIn.
    for (const StreetType* type : {&dirt, &stone}) {
        if (type->getKey() == key) {
            return type;
        }
    }
    return nullptr;
}

} // namespace game::map
