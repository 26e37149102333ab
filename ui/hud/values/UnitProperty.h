// The unit a widget shows. Setting another unit calls onUnitChanged with the previous one, so that
// the widget moves its listener registrations.
#pragma once

namespace game::map {
class Unit;
}

namespace game::widgets {

class IUnitProperty {
public:
    virtual ~IUnitProperty() = default;

    void setUnit(game::map::Unit* value)
    {
        if (value == unit) {
            return;
        }
        game::map::Unit* previous = unit;
        unit = value;
        onUnitChanged(previous);
    }
    game::map::Unit* getUnit() const { return unit; }

protected:
    virtual void onUnitChanged(game::map::Unit* previous) {}

private:
    game::map::Unit* unit = nullptr;
};

} // namespace game::widgets
