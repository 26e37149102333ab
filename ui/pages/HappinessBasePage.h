// The common frame of the happiness and finance pages: a fixed header table above a scrolling body
// table and a free area below it (the needs and taxes pages put their tables there). A row shows an
// icon, a title over a bar or a slider coloured by its value, the value in percent and an
// explanation; its value, icon and colour come from functions, so a page refreshes a row by id
// without knowing what it shows. Nothing refreshes a row by itself.
#pragma once

#include "engine-ext/text/FontStyle.h"
#include "engine/base/Types.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace glimmerix::ui {
class ImageWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace vhui {

class ProgressBarWidget;
class SliderWidget;

// Red (0), yellow (0.5), green (1); x outside [0, 1] is clamped.
cocos2d::Color4B rampRedYellowGreen(float x);
// Red (0), yellow (0.25), green (0.5), cyan (0.75), blue (1); x outside [0, 1] is clamped.
cocos2d::Color4B rampRedYellowGreenCyanBlue(float x);
// The value times 100 with no decimals and "%": 1 gives "100%", -0.5 "-50%".
std::string percentText(float value);
// n = trunc(clamp(x, 0, 4.9)): the number 0 to 4 of a five-image scale.
int scaleImageNumber(float x);

class HappinessBasePage : public window::PageContentWidget {
public:
    enum RowKind : int { BodyBar = 0, HeaderBar = 1, HeaderSlider = 3 };

    using IconFunction = std::function<std::string(float value)>;
    using ValueFunction = std::function<float()>;
    using SliderHandler = std::function<void(SliderWidget*, float fraction, float value)>;
    using ColourFunction = std::function<cocos2d::Color4B(float ratio)>;

    static constexpr const char* RowPrefix = "row_entry_";
    static constexpr const char* HeaderTableId = "happiness_page_table_header";
    static constexpr const char* BodyTableId = "happiness_page_table_body";
    static constexpr const char* ValueTextId = "value_text";

    struct RowSpec {
        int kind = BodyBar;
        std::string id;
        IconFunction icon;
        std::string title;
        std::string tooltip;
        ValueFunction value;
        SliderHandler onSliderChanged;
        float min = 0.0f;
        float max = 1.0f;
        ColourFunction colour;
    };

    class RowEntryBaseWidget : public glimmerix::ui::Widget {
    public:
        const std::string& getRowId() const { return rowId; }
        void setRowId(const std::string& id)
        {
            rowId = id;
            setId(id);
        }

    protected:
        friend class glimmerix::ui::Widget;
        RowEntryBaseWidget() = default;
        ~RowEntryBaseWidget() override = default;

    private:
        std::string rowId;
    };

    class RowEntrySliderProgressWidget : public RowEntryBaseWidget {
    public:
        ProgressBarWidget* bar = nullptr;
        SliderWidget* slider = nullptr;
        glimmerix::ui::TextWidget* valueText = nullptr;
        ValueFunction value;
        glimmerix::ui::ImageWidget* icon = nullptr;
        IconFunction iconFunction;
        float min = 0.0f;
        float max = 1.0f;
        ColourFunction colour;

    protected:
        friend class glimmerix::ui::Widget;
        RowEntrySliderProgressWidget() = default;
        ~RowEntrySliderProgressWidget() override = default;
    };

    void build() override;

    // False (nothing added) when a row of that id exists.
    bool addRow(const RowSpec& spec);
    bool addBodyBarRow(RowSpec spec);
    bool addHeaderBarRow(RowSpec spec);
    bool addHeaderSliderRow(RowSpec spec);
    // Reads the row's value again; a slider the player is moving keeps its place. False without
    // such a row.
    bool updateRow(const std::string& id);
    // A body row of a need or desire of the economy. A name the economy lacks shows the name as
    // its title and 0.
    void addSatisfactionRow(const std::string& name);

    static IconFunction makeConstantIcon(const std::string& file);

    RowEntrySliderProgressWidget* findRow(const std::string& id) const;
    glimmerix::ui::TableLayoutWidget* getHeaderTable() const { return headerTable.get(); }
    glimmerix::ui::TableLayoutWidget* getBodyTable() const { return bodyTable.get(); }
    glimmerix::ui::LinearLayoutWidget* getExtraContent() const { return extraContent.get(); }
    const std::vector<glimmerix::ui::RefPtr<RowEntrySliderProgressWidget>>& getRows() const { return rows; }

protected:
    friend class glimmerix::ui::Widget;
    HappinessBasePage() = default;
    ~HappinessBasePage() override;

    // Adds a satisfaction row with the given icon (the needs page's water row differs).
    void addSatisfactionRowWithIcon(const std::string& name, const std::string& icon);
    // The font style of the page's copy of the text-style table.
    const cocos2d::FontStyle& style(int index) const;
    glimmerix::ui::TextWidget* makeText(const std::string& text, int styleIndex) const;
    // Adds the table (under an interleaved row background) to the extra content.
    void addExtraTable(glimmerix::ui::TableLayoutWidget* table, bool withMargins);

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> headerTable;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> bodyTable;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> extraContent;
    std::vector<glimmerix::ui::RefPtr<RowEntrySliderProgressWidget>> rows;
    std::vector<cocos2d::FontStyle> styles;
};

} // namespace vhui
