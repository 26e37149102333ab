// A value holder for display widgets that show one amount of a resource. Setting a new value
// calls onChanged only when something actually changed (a NaN amount always counts as changed).
#pragma once

#include "game/eco/ResourceList.h"

namespace game::widgets {

class IResourceAmountProperty {
public:
    virtual ~IResourceAmountProperty() = default;
    virtual void onChanged() {}

    void setResourceAmount(const eco::Resource* resource, float amount)
    {
        if (resource == m_value.resource && amount == m_value.amount) {
            return;
        }
        m_value = {resource, amount};
        onChanged();
    }
    const eco::ResourceAmount& getResourceAmount() const { return m_value; }

private:
    eco::ResourceAmount m_value;
};

} // namespace game::widgets
