/*
 * Builds four wedges around a centre, moves them to where the caller asks and turns pointer
 * positions into slots. A world point is converted to the parent's space, multiplied by the parent
 * scale, measured from the stored centre, then checked against the ring, the angle and the mask of
 * enabled slots. Hit testing, entering and hovering share that path, so they agree on what counts
 * as a slot. build() has to run before setEntry() or highlight() is given a real slot, because
 * both use the slot widgets without a null check.
 */
#include "ui/hud/selection/QuickMenuWidget.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ControlModeWidgets.h"

#include <cmath>

namespace game::scenes::mapscene {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

struct SlotLook {
    const char* icon;
    glimmerix::ui::Borders iconBorder;
    int horizontal;
    int vertical;
    int transform;
    cocos2d::Vec2 offset;
};

// Indexed by the Slot value, so entry 0 only keeps the numbering aligned and build() starts at
// Left. The slots share one background picture, unturned for Right and turned for the other three.
// The offset is how far a highlighted slot slides outwards, such as 5 units to the left for Left.
const SlotLook Looks[5] = {
    {"", {}, 0, 0, 0, {}},
    {"quickmenu_icon_workerslots_deassign.png",
     {0, 5, 0, 0},
     glimmerix::ui::AlignLeft,
     glimmerix::ui::AlignCentre,
     glimmerix::ui::ImageWidget::Turned180,
     {-5.0f, 0.0f}},
    {"quickmenu_icon_workerslots_assign.png",
     {5, 0, 0, 0},
     glimmerix::ui::AlignRight,
     glimmerix::ui::AlignCentre,
     glimmerix::ui::ImageWidget::TransformNone,
     {5.0f, 0.0f}},
    {"quickmenu_icon_follow.png",
     {0, 0, 0, 5},
     glimmerix::ui::AlignCentre,
     glimmerix::ui::AlignTop,
     glimmerix::ui::ImageWidget::Turned270,
     {0.0f, 5.0f}},
    {"quickmenu_icon_repair.png",
     {0, 0, 5, 0},
     glimmerix::ui::AlignCentre,
     glimmerix::ui::AlignBottom,
     glimmerix::ui::ImageWidget::Turned90,
     {0.0f, -5.0f}},
};

} // namespace

QuickMenuWidget::~QuickMenuWidget() = default;

// Each slot covers 89 whole degrees: 44 gives Right, 45 gives None and 46 gives Up. Right is
// tested in two pieces because its range wraps from 359 to 0. A value outside 0 to 359 also ends
// as None, so callers have to normalise first.
int QuickMenuWidget::slotForAngle(int a)
{
    if ((a >= 0 && a <= 44) || (a >= 316 && a <= 359)) {
        return Right;
    }
    if (a >= 46 && a <= 134) {
        return Up;
    }
    if (a >= 136 && a <= 224) {
        return Left;
    }
    if (a >= 226 && a <= 314) {
        return Down;
    }
    return None;
}

void QuickMenuWidget::build()
{
    RefPtr<glimmerix::ui::StackLayoutWidget> slotStack =
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
    for (int n = Left; n <= Down; ++n) {
        const SlotLook& look = Looks[n];
        icons[n] = dk::WidgetBuilder<glimmerix::ui::ImageWidget>().get();
        icons[n]->setImage(look.icon);
        icons[n]->setHorizontalAlignment(glimmerix::ui::AlignCentre);
        icons[n]->setVerticalAlignment(glimmerix::ui::AlignCentre);
        RefPtr<glimmerix::ui::FrameWidget> iconFrame = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
        iconFrame->setInnerBorder(look.iconBorder.left, look.iconBorder.right, look.iconBorder.top,
                                  look.iconBorder.bottom);
        iconFrame->setContent(icons[n].get());

        RefPtr<glimmerix::ui::ImageWidget> background = dk::WidgetBuilder<glimmerix::ui::ImageWidget>().get();
        background->setImage("quickmenu_bg.png");
        background->setHorizontalAlignment(look.horizontal);
        background->setVerticalAlignment(look.vertical);
        background->setImageTransform(look.transform);

        RefPtr<glimmerix::ui::StackLayoutWidget> stack =
            dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
        stack->setHorizontalAlignment(look.horizontal);
        stack->setVerticalAlignment(look.vertical);
        stack->addChild(background.get());
        stack->addChild(iconFrame.get());

        slots[n] = dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget>().get();
        slots[n]->setHorizontalAlignment(look.horizontal);
        slots[n]->setVerticalAlignment(look.vertical);
        slots[n]->setContent(stack.get());
        // The slot stays this faint until setEntry() lifts it to RestOpacity.
        slots[n]->getInnerNode()->setOpacity(50);
        slotStack->addChild(slots[n].get());
    }
    slotPanel = dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget>().get();
    slotPanel->setContent(slotStack.get());

    RefPtr<vhui::ControllerDependendImageWidget> glyph =
        dk::WidgetBuilder<vhui::ControllerDependendImageWidget>().get();
    glyph->setImage("controller_button_cursor_l.png");
    glyph->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    glyph->setVerticalAlignment(glimmerix::ui::AlignCentre);
    RefPtr<vhui::ControlModeDependendWidget> centreGlyph =
        dk::WidgetBuilder<vhui::ControlModeDependendWidget>().get();
    centreGlyph->setControllerWidget(glyph.get());
    centreGlyph->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    centreGlyph->setVerticalAlignment(glimmerix::ui::AlignCentre);

    RefPtr<glimmerix::ui::StackLayoutWidget> stack =
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
    stack->addChild(slotPanel.get());
    stack->addChild(centreGlyph.get());
    root = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    root->setMinSize(190.0f, 190.0f);
    root->setContent(stack.get());
    attachChild(root.get(), this);

    // The menu is built out of sight; showAt() reveals it.
    setVisibility(glimmerix::ui::Hidden);
}

// Null for None and for numbers outside the four slots, and also before build() has filled the
// array.
glimmerix::ui::AnimatedFrameWidget* QuickMenuWidget::getSlot(int slot) const
{
    return slot >= Left && slot <= Down ? slots[slot].get() : nullptr;
}

glimmerix::ui::ImageWidget* QuickMenuWidget::getIcon(int slot) const
{
    return slot >= Left && slot <= Down ? icons[slot].get() : nullptr;
}

cocos2d::Size QuickMenuWidget::computeSize(float maxWidth, float maxHeight)
{
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void QuickMenuWidget::onLayout(const cocos2d::Rect&)
{
    if (!root) {
        return;
    }
    // Centred on the stored centre whatever rectangle the parent offers.
    const cocos2d::Size size = root->getMeasuredSize();
    // A centre of 100.4 with a width of 190 puts the left edge at 100 - 95 = 5. slotAt() works
    // with the unrounded centre, so drawing and hit testing differ by at most half a unit per
    // axis.
    const float cx = std::round(centre.x);
    const float cy = std::round(centre.y);
    root->layout(cocos2d::Rect(cx - size.width / 2.0f, cy - size.height / 2.0f, size.width, size.height));
}

// Reads the horizontal scale out of the matrix: a node scaled to 0.5 gives 2, so 100 units of the
// parent are 200 here. The result is used for both axes, which assumes an unrotated widget with
// equal scales; the matrix's translation is left out.
float QuickMenuWidget::parentScale() const
{
    return getParentToNodeTransform().m[0];
}

void QuickMenuWidget::showAt(const cocos2d::Vec2& position)
{
    // The centre is stored already scaled. slotAt() scales its point in the same way, so the two
    // can be subtracted directly.
    centre = position * parentScale();
    if (slotPanel) {
        cocos2d::Node* inner = slotPanel->getInnerNode();
        inner->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Starting from 0 makes the fade-in replay on every call, also when the menu is already
        // visible and only moves.
        inner->setOpacity(0);
        slotPanel->setAnimation(cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(0.2f, 255)));
    }
    // onLayout() is what applies the new centre, so a layout pass is needed even if the visibility
    // does not change.
    invalidateLayout();
    if (getVisibility() != glimmerix::ui::Visible) {
        setVisibility(glimmerix::ui::Visible);
    }
}

void QuickMenuWidget::setEntry(int slot, const std::string& icon, bool enabled)
{
    if (slot >= Left && slot <= Down) {
        icons[slot]->setImage(icon);
        slots[slot]->getInnerNode()->setOpacity(RestOpacity);
    }
    // The limit of 31 keeps the shift out of the sign bit of the int. Each slot owns the bit of
    // its own number, so Left and Down enabled together give 2 + 16 = 18.
    if (slot >= 0 && slot < 31) {
        if (enabled) {
            enabledMask |= 1 << slot;
        } else {
            enabledMask &= ~(1 << slot);
        }
    }
}

int QuickMenuWidget::slotAt(const cocos2d::Vec2& point) const
{
    const cocos2d::Vec2 v = point * parentScale() - centre;
    const float d2 = v.x * v.x + v.y * v.y;
    // Both bounds are exclusive: the squared distance has to lie between 900 and 6400, which
    // spares a square root. The negated form also refuses a NaN distance.
    if (!(d2 > InnerRadius * InnerRadius && d2 < OuterRadius * OuterRadius)) {
        return None;
    }
    // The factor converts radians to degrees and flips the sign, which the next step undoes while
    // bringing the angle into 0 to 359. Straight down gives t = 90 and angle 270, hence Down;
    // straight up gives t = -90 and 450 % 360 = 90, hence Up. The cast cuts towards zero, so 45.9
    // degrees still counts as the diagonal 45 and belongs to no slot.
    const int t = int(std::atan2(v.y, v.x) * -57.29578f);
    const int angle = (360 - t) % 360;
    const int slot = slotForAngle(angle);
    return slot != None && (enabledMask & (1 << slot)) ? slot : None;
}

// Keeps at most one slot raised by lowering the previous one before raising the next. Repeating
// the current slot returns early, so hovering does not restart its animation.
void QuickMenuWidget::highlight(int slot)
{
    if (slot == highlighted) {
        return;
    }
    if (slot == None) {
        unhighlight(highlighted);
        highlighted = None;
        return;
    }
    if (slot >= Left && slot <= Down) {
        unhighlight(highlighted);
        // Makes the fade start from the resting opacity, whatever an earlier animation left
        // behind.
        slots[slot]->getInnerNode()->setOpacity(RestOpacity);
        slots[slot]->setAnimation(cocos2d::Spawn::create(
            cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(0.1f, 255)),
            cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.05f, Looks[slot].offset)), nullptr));
    }
    highlighted = slot;
}

// Only plays the way back to rest; `highlighted` is left as it is, so the caller has to update it.
// None is ignored, which lets highlight() call this without checking for a previous slot.
void QuickMenuWidget::unhighlight(int slot)
{
    if (slot < Left || slot > Down) {
        return;
    }
    slots[slot]->getInnerNode()->setOpacity(255);
    slots[slot]->setAnimation(cocos2d::Spawn::create(
        cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(0.1f, RestOpacity)),
        cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.1f, cocos2d::Vec2::ZERO)), nullptr));
}

int QuickMenuWidget::slotUnder(const cocos2d::Vec2& worldPoint) const
{
    const cocos2d::Node* parent = getParent();
    return slotAt(parent ? parent->convertToNodeSpace(worldPoint) : worldPoint);
}

// The middle, the diagonals and disabled slots do not count as hits, although they lie inside the
// widget's rectangle.
bool QuickMenuWidget::hitTest(const cocos2d::Vec2& worldPoint)
{
    return slotUnder(worldPoint) != None;
}

glimmerix::ui::PointerEventHandler::Result QuickMenuWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    const int slot = slotUnder(event.location);
    if (slot == None) {
        return NotTaken;
    }
    highlight(slot);
    return Taken;
}

void QuickMenuWidget::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    const int slot = slotUnder(event.location);
    if (slot != highlighted) {
        // Moving onto a gap or a disabled slot passes None here, which clears the highlight.
        highlight(slot);
    }
}

void QuickMenuWidget::onPointerLeave(glimmerix::ui::PointerEvent&)
{
    if (highlighted != None) {
        unhighlight(highlighted);
        highlighted = None;
    }
}

} // namespace game::scenes::mapscene
