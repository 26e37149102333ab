// An icon beside a text whose placeholders ("{value}", "{stock} / {capacity}") are filled from named
// integer attributes. A new value of a known attribute is not shown at once: the shown number counts
// toward it, twenty ticks a second, in steps that shrink with the remaining difference, so that the
// town's numbers stay readable while they change. A name set for the first time shows at once, and so
// does every value while the immediate flag is set. The text is composed again only on ticks that
// moved or newly set a value.
#pragma once

#include "framework/format/TextFormatter.h"
#include "ui/framework/IconWithTextWidget.h"

#include <cstdint>
#include <map>
#include <string>

namespace game::widgets {

class DisplayValueWidget : public glimmerix::ui::TextWithIconWidgetBase {
public:
    // Seconds between two counting ticks.
    static constexpr float TickInterval = 0.05f;

    struct Attribute {
        std::int32_t shown = 0;
        std::int32_t target = 0;
        bool dirty = true;
    };

    // One counting step toward the target: the step for the remaining difference d (1 below 20,
    // then 10^n for 2 x 10^n .. 2 x 10^(n+1) - 1).
    static std::int32_t countingStep(std::int64_t difference);

    void setFormat(std::string format);
    const std::string& getFormat() const { return format; }
    void setAttribute(const std::string& name, std::int32_t value, bool immediate);
    // Removes the attribute and flags the text, so that what it showed goes from the screen.
    void removeAttribute(const std::string& name);
    const Attribute* findAttribute(const std::string& name) const;
    const std::map<std::string, Attribute>& getAttributes() const { return attributes; }
    void setImmediate(bool value) { immediate = value; }
    bool isImmediate() const { return immediate; }
    bool isTextDirty() const { return textDirty; }

    // The text on screen (what the label was last given).
    std::string getShownText();
    // Minimum width of the text, in points.
    void setMinimumTextWidth(float width) { setTextWidth(width); }

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    virtual std::string formatValue(std::int32_t value);

protected:
    friend class glimmerix::ui::Widget;
    DisplayValueWidget();
    ~DisplayValueWidget() override;

private:
    void tick();

    bool immediate = false;
    std::string format;
    std::map<std::string, Attribute> attributes;
    glimmerix::TextFormatter formatter;
    bool textDirty = true;
    float tickTimer = 0.0f;
};

} // namespace game::widgets
