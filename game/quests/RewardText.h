// Small helpers of the reward and objective parsers: whether an attribute is written at all, and
// whether it is written with a value (a required attribute must be both).
#pragma once

#include "game/quests/Attributes.h"

namespace game {

inline bool hasAttribute(const AttributeMap& attributes, const std::string& name)
{
    return attributes.find(name) != attributes.end();
}

inline bool hasValue(const AttributeMap& attributes, const std::string& name)
{
    const auto it = attributes.find(name);
    return it != attributes.end() && !it->second.empty();
}

} // namespace game
