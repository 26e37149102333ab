// The controller layout pages: a picture of the gamepad with callouts on both sides (button glyphs
// of the current glyph style and the names of their actions), each group joined to its place on
// the picture by a drawn line. Two pages with their own picture and anchors: the PlayStation pad
// and the Xbox pad; the tab shows the PlayStation page when the glyph style is 2 when the tab is
// made, else the Xbox page. In the main menu the pages show the "_big" picture. Informational.
#pragma once

#include "engine/math/Vec2.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/toolkit/controls/CarouselLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <array>
#include <string>
#include <vector>

namespace cocos2d {
class DrawNode;
class LayerGradient;
} // namespace cocos2d

namespace vhui {

class ControllerLayoutPage : public window::PageContentWidget {
public:
    static constexpr const char* PictureFolder = "images/switch_controller/";
    static constexpr float CalloutWidth = 150.0f;

    struct Anchor {
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
        bool highlight = true;
    };

    struct ControllerLayout {
        glimmerix::ui::RefPtr<glimmerix::ui::Widget> picture;
        float pictureWidth = 0.0f;
        float pictureHeight = 0.0f;
        bool pixelAnchors = false;
        std::array<Anchor, 10> anchors{};
    };

    struct Callout {
        const char* glyph;
        const char* textId;
    };
    struct GroupDefinition {
        std::vector<Callout> callouts;
        int anchor;
    };

    // One callout group and its line to the picture.
    class ControlGroupWidget : public glimmerix::ui::LinearLayoutWidget {
    public:
        // What the last layout drew, in the group's space.
        struct Drawing {
            cocos2d::Vec2 barFrom, barTo;
            bool hasVertical = false;
            cocos2d::Vec2 verticalFrom, verticalTo;
            cocos2d::Vec2 horizontalFrom, horizontalTo;
            bool hasDot = false;
            cocos2d::Vec2 dotCentre;
            float dotRadius = 0.0f;
            int layouts = 0;
        };

        void build() override;
        cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
        void onLayout(const cocos2d::Rect& rect) override;

        bool side = false;
        Anchor anchor;
        glimmerix::ui::RefPtr<glimmerix::ui::Widget> picture;
        float barWidth = 2.0f;
        float gap = 4.0f;
        float lineWidth = 2.0f;
        cocos2d::Color4F lineColor;
        cocos2d::Color4F outlineColor{0.0f, 0.0f, 0.0f, 0.6f};

        const Drawing& getDrawing() const { return drawing; }
        cocos2d::LayerGradient* getBackground() const { return background; }
        cocos2d::DrawNode* getBarNode() const { return barNode; }

    protected:
        friend class glimmerix::ui::Widget;
        ControlGroupWidget() = default;

    private:
        cocos2d::LayerGradient* background = nullptr;
        cocos2d::DrawNode* barNode = nullptr;
        cocos2d::DrawNode* outline1 = nullptr;
        cocos2d::DrawNode* line1 = nullptr;
        cocos2d::DrawNode* outline2 = nullptr;
        cocos2d::DrawNode* line2 = nullptr;
        cocos2d::DrawNode* dotNode = nullptr;
        Drawing drawing;
    };

    void build() override;

    // The file of a picture: the folder, the stem, "_big" unless small, ".png".
    static std::string pictureFile(const std::string& stem, bool small);
    static glimmerix::ui::ImageWidget* makeControllerPicture(const std::string& stem, bool small);
    glimmerix::ui::Widget* makeCallout(const std::string& glyph, const std::string& textId, bool side);
    ControlGroupWidget* makeControlGroup(const std::vector<glimmerix::ui::Widget*>& callouts, bool side,
                                         const ControllerLayout& layout, int anchorIndex);
    glimmerix::ui::Widget* buildColumn(const ControllerLayout& layout, bool side);
    glimmerix::ui::Widget* buildLayoutView(const ControllerLayout& layout);

    // The subclass's picture stem, anchors and the groups of each column.
    virtual const char* pictureStem() const = 0;
    virtual std::array<Anchor, 10> pixelAnchors() const = 0;
    virtual const std::vector<GroupDefinition>& leftGroups() const = 0;
    virtual const std::vector<GroupDefinition>& rightGroups() const = 0;
    void addControllerLayout(bool small);

    const std::vector<ControllerLayout>& getLayouts() const { return layouts; }
    CarouselLayoutWidget* getCarousel() const { return carousel.get(); }
    const std::vector<ControlGroupWidget*>& getGroups() const { return groups; }

protected:
    friend class glimmerix::ui::Widget;
    ControllerLayoutPage() = default;

    std::vector<ControllerLayout> layouts;

private:
    glimmerix::ui::RefPtr<CarouselLayoutWidget> carousel;
    std::vector<ControlGroupWidget*> groups;
};

class ControllerLayoutPagePlaystation : public ControllerLayoutPage {
public:
    const char* pictureStem() const override { return "controller_ps4_controller"; }
    std::array<Anchor, 10> pixelAnchors() const override;
    const std::vector<GroupDefinition>& leftGroups() const override;
    const std::vector<GroupDefinition>& rightGroups() const override;

protected:
    friend class glimmerix::ui::Widget;
    ControllerLayoutPagePlaystation() = default;
};

class ControllerLayoutPageXBox : public ControllerLayoutPage {
public:
    const char* pictureStem() const override { return "controller_xbox_controller"; }
    std::array<Anchor, 10> pixelAnchors() const override;
    const std::vector<GroupDefinition>& leftGroups() const override;
    const std::vector<GroupDefinition>& rightGroups() const override;

protected:
    friend class glimmerix::ui::Widget;
    ControllerLayoutPageXBox() = default;
};

} // namespace vhui
