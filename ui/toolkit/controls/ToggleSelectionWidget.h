// A row of options between a left and a right arrow; the selected one is framed by a highlight
// that slides to it. The cursor commands, the arrows and a click on an option change the
// selection, and each option's own callback runs when it becomes selected. A selection made
// before the first layout is stored without its callback and placed at once by that layout.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {
class Scale9Sprite;
}

namespace vhui {

// A small framed box around the caller's content.
class ToggleSelectionItemWidget : public glimmerix::ui::Widget, public glimmerix::ui::IContentProperty {
public:
    static constexpr const char* FrameImage = "context_menu_workerslot.png";

    static ToggleSelectionItemWidget* create() { return Widget::create<ToggleSelectionItemWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::ImageNinePatchWidget* getFrameImage() const { return frameImage.get(); }

protected:
    friend class glimmerix::ui::Widget;
    ToggleSelectionItemWidget() = default;
    void onPropertyChanged(glimmerix::ui::IContentProperty*, glimmerix::ui::Widget* oldContent,
                           glimmerix::ui::Widget* newContent) override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> frame;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> innerHolder;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageNinePatchWidget> frameImage;
};

class ToggleSelectionWidget : public glimmerix::ui::Widget {
public:
    static constexpr const char* HighlightImage = "context_menu_workerslot_selector.png";
    static constexpr const char* ArrowImage = "trade_arrow.png";
    static constexpr float SlideSeconds = 0.2f;

    struct Entry {
        std::string id;
        glimmerix::ui::RefPtr<glimmerix::ui::ClickableWidget> option;
        std::function<void()> callback;
        glimmerix::ui::RefPtr<ToggleSelectionItemWidget> item;
    };

    static ToggleSelectionWidget* create() { return Widget::create<ToggleSelectionWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

    void addEntry(const std::string& id, glimmerix::ui::Widget* content, std::function<void()> callback);
    void setSelectedIndex(int index);
    // Searched from the last entry to the first; an unknown id changes nothing.
    void selectById(const std::string& id);
    void setActive(bool active);

    int getSelectedIndex() const { return selectedIndex; }
    const std::vector<Entry>& getEntries() const { return entries; }
    cocos2d::Scale9Sprite* getHighlight() const { return highlight; }
    const cocos2d::Rect& getHighlightRect() const { return highlightRect; }
    glimmerix::ui::ClickableWidget* getLeftArrow() const { return leftArrow.get(); }
    glimmerix::ui::ClickableWidget* getRightArrow() const { return rightArrow.get(); }
    uint8_t leftArrowOpacity() const;
    uint8_t rightArrowOpacity() const;

protected:
    friend class glimmerix::ui::Widget;
    ToggleSelectionWidget() = default;
    ~ToggleSelectionWidget() override;

private:
    void select(int index);
    void updateHighlight();
    void updateArrows();

    cocos2d::Scale9Sprite* highlight = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> row;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> optionsRow;
    glimmerix::ui::RefPtr<glimmerix::ui::ClickableWidget> leftArrow;
    glimmerix::ui::RefPtr<glimmerix::ui::ClickableWidget> rightArrow;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> leftImage;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> rightImage;
    std::vector<Entry> entries;
    cocos2d::Rect highlightRect;
    int selectedIndex = -1;
};

} // namespace vhui
