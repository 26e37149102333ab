// The common frame of the military statistics pages: a fixed list of progress rows above a
// scrolling list of tables, and the row builders the three pages share: a progress row (icon, a
// name over a bar coloured by its ratio, the percentage) and a two-column name/value table. Every
// row explains itself through a more-information tooltip.
#pragma once

#include "engine/base/Types.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>

namespace vhui {

class MilitaryBasePage : public window::PageContentWidget {
public:
    void build() override;

    // (value - minimum) / (maximum - minimum), not clamped.
    static float progressRatio(float value, float minimum, float maximum);
    // The bar's colour: the red-yellow-green ramp of the ratio clamped to [0, 1].
    static cocos2d::Color4B progressColour(float ratio);
    // The ratio x 100 truncated toward zero, with thousands separators, and "%".
    static std::string progressText(float ratio);

    static void addProgressRow(glimmerix::ui::LinearLayoutWidget* target, const std::string& icon,
                               const std::string& name, const std::string& explanation, float value,
                               float minimum, float maximum);
    static glimmerix::ui::TableLayoutWidget* createNameValueTable();
    static void addNameValueRow(glimmerix::ui::TableLayoutWidget* table, const std::string& label,
                                const std::string& explanation, const std::string& value);

    glimmerix::ui::LinearLayoutWidget* getTopList() const { return topList.get(); }
    glimmerix::ui::LinearLayoutWidget* getScrollList() const { return scrollList.get(); }

protected:
    friend class glimmerix::ui::Widget;
    MilitaryBasePage() = default;
    ~MilitaryBasePage() override;

    // Puts the table into the scroll list over an interleaved rows background.
    void addTableToScrollList(glimmerix::ui::TableLayoutWidget* table);

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> topList;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> scrollList;
};

} // namespace vhui
