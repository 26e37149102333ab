// The fixed ground and street types of the map, registered under one key character so that map
// files, ground patterns and code name them by it. Vertices name a ground type, tiles with a
// street a street type. The built-in types are static objects defined in GroundType.cpp in the
// order of their table, which is the order getAll() lists them in.
#pragma once

#include "game/world/TypeRegistry.h"

#include <cstdint>
#include <string>

namespace game::map {

class GroundType : public TypeRegistry<char, const GroundType> {
public:
    static constexpr std::uint32_t Walkable = 0x1;
    static constexpr std::uint32_t Buildable = 0x2;
    static constexpr std::uint32_t StreetGround = 0x4;
    static constexpr std::uint32_t StreetGround2 = 0x8;
    // Temporary types made by drawables: never registered.
    static constexpr std::uint32_t Unregistered = 0x80;

    GroundType(char key, std::string name, std::uint32_t flags, float speedFactor, float stepCostFactor);
    ~GroundType() override;
    GroundType(const GroundType&) = delete;
    GroundType& operator=(const GroundType&) = delete;

    const std::string& getName() const { return m_name; }
    char getKey() const { return m_key; }
    std::uint32_t getFlags() const { return m_flags; }
    bool hasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    float getSpeedFactor() const { return m_speedFactor; }
    float getStepCostFactor() const { return m_stepCostFactor; }
    float getHeightOffset() const { return m_heightOffset; }
    void setHeightOffset(float offset) { m_heightOffset = offset; }
    const GroundType* getBaseGround() const { return m_baseGround; }
    void setBaseGround(const GroundType* ground) { m_baseGround = ground; }

    // The built-in type of the key, or null. Unlike find(), it also links the built-in table
    // into every program that asks for it.
    static const GroundType* getBuiltIn(char key);

private:
    std::string m_name;
    char m_key;
    std::uint32_t m_flags;
    float m_speedFactor;
    float m_stepCostFactor;
    float m_heightOffset = 0.0f;
    const GroundType* m_baseGround = nullptr;
};

class StreetType : public TypeRegistry<char, const StreetType> {
public:
    static constexpr std::uint32_t Unregistered = 0x1;

    StreetType(char key, std::string name, std::uint32_t flags, float speedFactor, float stepCostFactor,
               float groundCost, float bridgeCost);
    ~StreetType() override;
    StreetType(const StreetType&) = delete;
    StreetType& operator=(const StreetType&) = delete;

    const std::string& getName() const { return m_name; }
    char getKey() const { return m_key; }
    std::uint32_t getFlags() const { return m_flags; }
    float getSpeedFactor() const { return m_speedFactor; }
    float getStepCostFactor() const { return m_stepCostFactor; }
    // The cost of one tile of street on walkable ground, and where it has to bridge other ground.
    float getGroundCost() const { return m_groundCost; }
    float getBridgeCost() const { return m_bridgeCost; }

    static const StreetType* getBuiltIn(char key);

private:
    std::string m_name;
    char m_key;
    std::uint32_t m_flags;
    float m_speedFactor;
    float m_stepCostFactor;
    float m_groundCost;
    float m_bridgeCost;
};

} // namespace game::map
