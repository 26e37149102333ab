// One total and the figures that make it up as a two-level tree: a root row (icon, name, value)
// on a faint bar, and one indented row per contributing attribute, joined by thin lines drawn
// from the root's icon to every child row. The host fills it once (root first) and rebuilds it to
// show new figures; it holds no model reference.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"

#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
class DrawNode;
}

namespace glimmerix::ui {
class TextWidget;
}

namespace vhui {

class AttributeTreeWidget : public glimmerix::ui::ContentWidget {
public:
    static constexpr const char* CircleImage = "production_property_circle_bg.png";
    static constexpr int TextStyle = 9;
    // Children whose value is exactly "0" or "+0".
    static constexpr int ZeroTextStyle = 13;

    static AttributeTreeWidget* create() { return Widget::create<AttributeTreeWidget>(); }

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;

    void addRootAttribute(const std::string& icon, const std::string& name, const std::string& value);
    void addAttribute(const std::string& icon, const std::string& name, const std::string& value);
    // The same rows explained: the row offers the name and the explanation as its more-information
    // tooltip. An empty explanation adds the plain row.
    void addRootAttribute(const std::string& icon, const std::string& name, const std::string& value,
                          const std::string& explanation);
    void addAttribute(const std::string& icon, const std::string& name, const std::string& value,
                      const std::string& explanation);

    // The lines of the last layout, in this widget's space: the vertical one first.
    const std::vector<std::pair<cocos2d::Vec2, cocos2d::Vec2>>& getLines() const { return lines; }
    glimmerix::ui::LinearLayoutWidget* getRowsList() const { return rowsList.get(); }

protected:
    friend class glimmerix::ui::Widget;
    AttributeTreeWidget() = default;
    ~AttributeTreeWidget() override;

private:
    glimmerix::ui::Widget* makeIconGroup(const std::string& icon, const std::string& name, int style,
                                         glimmerix::ui::ImageWidget** circle);
    glimmerix::ui::Widget* makeRow(glimmerix::ui::Widget* iconName, const std::string& value, int style);
    cocos2d::Rect rectInHere(glimmerix::ui::Widget* widget) const;
    // Wraps the last row in a more-information widget of the name and explanation.
    void explainLastRow(const std::string& name, const std::string& explanation);

    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> contentLayout;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rowsList;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> rootCircle;
    cocos2d::DrawNode* lineNode = nullptr;
    std::vector<std::pair<cocos2d::Vec2, cocos2d::Vec2>> lines;
};

} // namespace vhui
