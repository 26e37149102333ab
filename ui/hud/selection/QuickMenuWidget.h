// The small radial menu shown around a point of the map: four slots (left, right, up, down) around a
// centre, each a background wedge with an icon. It draws the slots, tells which enabled slot lies in
// the ring under a point, and animates the highlighted slot; what the slots do is the quick-menu
// mode's business.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

#include <string>

namespace game::scenes::mapscene {

class QuickMenuWidget : public glimmerix::ui::Widget {
public:
    enum Slot : int { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

    static constexpr float InnerRadius = 30.0f;
    static constexpr float OuterRadius = 80.0f;
    static constexpr int RestOpacity = 175;

    // The slot of a direction in whole degrees counter-clockwise from the right (0..359); the four
    // diagonals belong to none.
    static int slotForAngle(int degrees);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // `position` and `point` are in the parent's space.
    void showAt(const cocos2d::Vec2& position);
    void setEntry(int slot, const std::string& icon, bool enabled);
    int slotAt(const cocos2d::Vec2& point) const;
    void highlight(int slot);
    void unhighlight(int slot);

    bool hitTest(const cocos2d::Vec2& worldPoint) override;
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerHover(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;

    int getHighlighted() const { return highlighted; }
    int getEnabledMask() const { return enabledMask; }
    const cocos2d::Vec2& getCentre() const { return centre; }
    glimmerix::ui::AnimatedFrameWidget* getSlot(int slot) const;
    glimmerix::ui::ImageWidget* getIcon(int slot) const;
    glimmerix::ui::AnimatedFrameWidget* getSlotPanel() const { return slotPanel.get(); }

protected:
    QuickMenuWidget() = default;
    ~QuickMenuWidget() override;

private:
    float parentScale() const;
    int slotUnder(const cocos2d::Vec2& worldPoint) const;

    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> root;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> slotPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> slots[5];
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> icons[5];
    int enabledMask = 0;
    cocos2d::Vec2 centre;
    int highlighted = None;
};

} // namespace game::scenes::mapscene
