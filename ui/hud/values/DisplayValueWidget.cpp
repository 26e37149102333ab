/*
 * Keeps a shown and a target number per attribute and moves the first toward the second on a
 * timer. Setters only record values and mark them dirty; tick() does the counting, passes changed
 * numbers to the formatter and rewrites the label. Updates are scheduled while the widget is on
 * stage, so off stage the counting rests.
 */
#include "ui/hud/values/DisplayValueWidget.h"

#include "framework/format/NumberFormatter.h"

#include <cstdlib>

namespace game::widgets {

DisplayValueWidget::DisplayValueWidget() = default;
DisplayValueWidget::~DisplayValueWidget() = default;

std::int32_t DisplayValueWidget::countingStep(std::int64_t difference)
{
    std::int64_t rest = std::llabs(difference);
    int divisions = 0;
    // The step never exceeds the difference, so counting cannot overshoot. A difference of 250
    // goes 25, 2, 0, which is three divisions and a step of 100; then 150 gives steps of 10, and
    // below 20 the step is 1.
    while (rest > 1) {
        rest /= 10;
        ++divisions;
    }
    std::int32_t step = 1;
    for (int i = 1; i < divisions; ++i) {
        step *= 10;
    }
    return step;
}

void DisplayValueWidget::setFormat(std::string value)
{
    format = std::move(value);
    textDirty = true;
}

void DisplayValueWidget::setAttribute(const std::string& name, std::int32_t value, bool now)
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        attributes.emplace(name, Attribute{value, value, true});
        return;
    }
    Attribute& attribute = it->second;
    // Setting the same target again leaves a running count undisturbed.
    if (attribute.target == value) {
        return;
    }
    attribute.target = value;
    if (now) {
        attribute.shown = value;
    }
    attribute.dirty = true;
}

void DisplayValueWidget::removeAttribute(const std::string& name)
{
    if (attributes.erase(name) != 0) {
        // The formatter keeps the last value of a template's placeholder: it goes with the value.
        formatter.setVariable(name, std::string());
        textDirty = true;
    }
}

const DisplayValueWidget::Attribute* DisplayValueWidget::findAttribute(const std::string& name) const
{
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

std::string DisplayValueWidget::getShownText()
{
    glimmerix::ui::TextWidget* text = getTextWidget();
    return text ? text->getText() : std::string();
}

void DisplayValueWidget::onEnter()
{
    TextWithIconWidgetBase::onEnter();
    scheduleUpdate();
}

void DisplayValueWidget::onExit()
{
    unscheduleUpdate();
    TextWithIconWidgetBase::onExit();
}

void DisplayValueWidget::update(float delta)
{
    tickTimer -= delta;
    if (tickTimer <= 0.0f) {
        // One tick at most: a slow frame keeps the remainder instead of catching up.
        tickTimer += TickInterval;
        tick();
    }
    TextWithIconWidgetBase::update(delta);
}

void DisplayValueWidget::tick()
{
    for (auto& [name, attribute] : attributes) {
        // Widened first, because the distance between two 32-bit values can exceed 32 bits.
        const std::int64_t d = std::int64_t(attribute.target) - attribute.shown;
        const bool moved = d != 0;
        if (moved) {
            const std::int32_t step = countingStep(d);
            attribute.shown += d > 0 ? step : -step;
        }
        if (moved || attribute.dirty) {
            formatter.setVariable(name, formatValue(attribute.shown));
            attribute.dirty = false;
            textDirty = true;
        }
    }
    if (!textDirty) {
        return;
    }
    std::string text;
    if (!format.empty()) {
        text = formatter.format(format);
    } else if (!attributes.empty()) {
        // Without a format the first attribute in name order is shown alone.
        text = formatValue(attributes.begin()->second.shown);
    }
    if (glimmerix::ui::TextWidget* label = getTextWidget()) {
        label->setText(text);
    }
    textDirty = false;
}

std::string DisplayValueWidget::formatValue(std::int32_t value)
{
    return glimmerix::NumberFormatter::getInstance()->formatAbbreviated(value);
}

} // namespace game::widgets
