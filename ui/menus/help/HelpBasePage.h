// The frame of the encyclopedia's topic pages: one vertically scrolling column of blocks (page
// title, section headers carrying an anchor id, paragraphs, pictures). A path handed to the page
// names a section by its anchor id; the next layout scrolls that section's header to the top of
// the view at once, and later layouts leave the offset alone.
#pragma once

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>

namespace vhui {

class HelpBasePage : public window::PageContentWidget {
public:
    static constexpr const char* RootId = "helppage_root";
    static constexpr const char* ScrollLayerId = "helppage_scrolllayer";
    static constexpr const char* ImagePrefix = "images/";
    static constexpr float ColumnGap = 2.0f;
    static constexpr int TitleStyle = 1;
    static constexpr int SectionStyle = 10;
    static constexpr int TextStyle = 9;

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;
    // Keeps the first id as the section to show at the next layout; the rest is ignored.
    void openPath(window::PageReference path) override;

    void addTitle(std::string text);
    void addSection(std::string anchor, std::string title);
    void addText(std::string text);
    // A name beginning with "images/" is a picture file of the resource tree; any other name is a
    // sprite frame of the loaded UI images.
    void addImage(std::string image);

    glimmerix::ui::LinearLayoutWidget* getRootLayout() const { return rootLayout.get(); }
    UiScrollLayerWidget* getScrollLayer() const { return scrollLayer.get(); }
    glimmerix::ui::Widget* getPendingAnchor() const { return pendingAnchor.get(); }

protected:
    friend class glimmerix::ui::Widget;
    HelpBasePage() = default;
    ~HelpBasePage() override;

    // Appends a block to the column.
    void appendBlock(glimmerix::ui::Widget* block);

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rootLayout;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> scrollLayer;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> pendingAnchor;
};

} // namespace vhui
