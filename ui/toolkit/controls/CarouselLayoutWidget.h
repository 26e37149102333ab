// One page at a time with a row underneath: a left arrow, one dot per page and a right arrow. The
// arrows, the dots and the left and right cursor commands switch pages, wrapping around at both
// ends by default. The owner adds the pages one by one after build (addPage).
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"

#include <functional>
#include <vector>

namespace vhui {

class CarouselLayoutWidget : public glimmerix::ui::ContentWidget {
public:
    // One dot of the indicator row.
    class IndicatorWidget : public glimmerix::ui::ContentWidget {
    public:
        static IndicatorWidget* create() { return Widget::create<IndicatorWidget>(); }

        void build() override;
        Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
        void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        void setSelected(bool value);
        void setHovered(bool value);
        bool isSelected() const { return selected; }
        bool isHovered() const { return hovered; }

        int pageIndex = 0;
        std::function<void(int)> clickCallback;

    protected:
        friend class glimmerix::ui::Widget;
        IndicatorWidget() = default;

    private:
        glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> normalImage;
        glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> glowImage;
        glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> selectedImage;
        bool hovered = false;
        bool selected = false;
    };

    // An image with a click callback (the arrows).
    class ClickableImageWidget : public glimmerix::ui::ImageWidget {
    public:
        static ClickableImageWidget* create() { return Widget::create<ClickableImageWidget>(); }
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        std::function<void()> clickCallback;

    protected:
        friend class glimmerix::ui::Widget;
        ClickableImageWidget() = default;
    };

    static constexpr const char* ArrowImage = "trade_arrow.png";

    static CarouselLayoutWidget* create() { return Widget::create<CarouselLayoutWidget>(); }

    void build() override;

    // Appends a page, adds it to the content stack and runs onPageAdded.
    void addPage(glimmerix::ui::Widget* page);
    void onPageAdded(glimmerix::ui::Widget* page);
    void updateNavigation();
    void showNext();
    void showPrevious();
    void showPage(int index);
    void showCurrent();

    void setWrapAround(bool value) { wrapAround = value; }
    int getCurrentIndex() const { return currentIndex; }
    glimmerix::ui::Widget* getCurrentPage() const { return currentPage.get(); }
    const std::vector<glimmerix::ui::RefPtr<glimmerix::ui::Widget>>& getPages() const { return pages; }
    const std::vector<glimmerix::ui::RefPtr<IndicatorWidget>>& getIndicators() const { return indicators; }
    glimmerix::ui::LinearLayoutWidget* getBottomRow() const { return bottomRow.get(); }
    ClickableImageWidget* getLeftArrow() const { return leftArrow.get(); }
    ClickableImageWidget* getRightArrow() const { return rightArrow.get(); }

protected:
    friend class glimmerix::ui::Widget;
    CarouselLayoutWidget() = default;

private:
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::Widget>> pages;
    int currentIndex = 0;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> contentStack;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> currentPage;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> bottomRow;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> indicatorsRow;
    std::vector<glimmerix::ui::RefPtr<IndicatorWidget>> indicators;
    glimmerix::ui::RefPtr<ClickableImageWidget> leftArrow;
    glimmerix::ui::RefPtr<ClickableImageWidget> rightArrow;
    bool wrapAround = false;
    glimmerix::ui::Action previousAction;
    glimmerix::ui::Action nextAction;
};

} // namespace vhui
