// Where a tooltip's content goes: the controller finds the anchor, chooses a side of it on which
// the content fits (below, left, right, above, in that order of preference), places the content
// there and lets it glide when the side changes. The UI controller anchors to a widget, the fixed
// controller to a rectangle in world coordinates. Rectangles to keep clear (an open window's page
// and the other entries of a list, for a tip at an entry of the list beside the page) narrow each
// side to the part beside them that still reaches the anchor while the content fits there; where it
// fits nowhere so, to the part past them on that side (below the list's last entry); and where it
// fits nowhere clear of them, they are given up. Content takes three quarters of a side's room at
// most, or all of it where the rectangles kept clear leave no more. An owner may also make the
// tooltip give way, hidden in place, while something stands where it shows.
#pragma once

#include "ui/framework/UiManager.h"
#include "ui/framework/Widget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace cocos2d {
class LayerColor;
}

namespace glimmerix::ui {

class TooltipWidget;

class TooltipControllerWidget : public Widget {
public:
    enum Side : int {
        NoSide = -1,
        Centred = 0,
        LeftSide = 1,
        RightSide = 2,
        Above = 3,
        Below = 4,
    };
    enum AnchorState : int {
        AnchorVisible = 0,
        AnchorHidden = 1,
        AnchorGone = 2,
    };

    struct GlideState {
        bool fast = false;
        float direction = 0.0f;
    };

    virtual int getAnchorState() { return AnchorVisible; }
    // The anchor in world coordinates.
    virtual cocos2d::Rect getAnchorRect() = 0;

    cocos2d::Size measureTooltip(Widget* content, float maxWidth, float maxHeight);
    void layoutTooltip(Widget* content, const cocos2d::Rect& rect);
    // Makes the next placement glide from the old place.
    void reset();
    void refreshAnchorRect();
    void relayoutIfNeeded(Widget* content);
    void glide(float dt, Widget* content);

    cocos2d::Rect getSideRegion(int side, const cocos2d::Rect& area) const;
    bool isAnchorCentred(int side, const cocos2d::Rect& region) const;
    void chooseSide(Widget* content, const cocos2d::Rect& area);
    void placeOnSide(Widget* content, int side, const cocos2d::Rect& region);
    void applyRect(Widget* content);

    void setHost(TooltipWidget* value) { host = value; }
    TooltipWidget* getHost() const { return host; }
    void setAllowedSides(uint32_t mask) { allowedSides = mask; }
    // Where the content should not go, in world coordinates: the source fills the emptied list
    // (none for nowhere); asked every frame.
    void setKeepClear(std::function<void(std::vector<cocos2d::Rect>&)> source);
    // While the source answers true for the content's place (in world coordinates), the tooltip
    // hides as while its anchor cannot be seen, and stays where it was: what the player moves
    // there goes first. Asked every frame; none: never.
    void setGiveWay(std::function<bool(const cocos2d::Rect&)> source) { giveWaySource = std::move(source); }
    bool givesWay(Widget* content) const;
    int getSide() const { return side; }
    int getArrowMode() const { return arrowMode; }
    const cocos2d::Vec2& getArrowPoint() const { return arrowPoint; }
    const cocos2d::Rect& getCurrentRect() const { return currentRect; }
    const cocos2d::Rect& getTargetRect() const { return targetRect; }
    bool isSideChanged() const { return sideChanged; }

protected:
    TooltipControllerWidget() = default;
    ~TooltipControllerWidget() override;

    void invalidateHost();

private:
    // The anchor in the controller's node space.
    cocos2d::Rect localAnchor() const;
    cocos2d::Rect wholeSideRegion(int side, const cocos2d::Rect& area) const;
    // The part of a side's region clear of the rectangles to keep clear, facing the anchor: one
    // that reaches the anchor, or past them when clearing is Apart.
    cocos2d::Rect besideKeptClear(int side, const cocos2d::Rect& region) const;
    // One rectangle's part of that (in the controller's node space).
    cocos2d::Rect besideRect(int side, const cocos2d::Rect& region, const cocos2d::Rect& kept) const;
    int bestSide(Widget* content, const cocos2d::Rect& area);
    // Measures the content for a side's region: within three quarters of it, or all of it.
    static cocos2d::Size measureFor(Widget* content, const cocos2d::Rect& region, bool whole);
    bool fits(Widget* content, const cocos2d::Rect& region) const;
    bool allowed(int value) const { return value >= 0 && value < 32 && (allowedSides & (1u << value)) != 0; }
    void updateDebugRect(int id, const cocos2d::Rect& rect);

    TooltipWidget* host = nullptr;
    cocos2d::Rect area;
    cocos2d::Rect anchorRect;
    // How the side regions give way to the rectangles kept clear.
    enum Clearing { NotClearing, Beside, Apart };

    std::function<void(std::vector<cocos2d::Rect>&)> keepClearSource;
    std::function<bool(const cocos2d::Rect&)> giveWaySource;
    std::vector<cocos2d::Rect> keepClear;
    // The source's latest list, kept so that asking it allocates nothing once it has room.
    std::vector<cocos2d::Rect> keptNow;
    Clearing clearing = NotClearing;
    // The chosen side's content takes its whole region (only between rectangles kept clear).
    bool tight = false;
    bool dirty = true;
    bool holdGlide = true;
    uint32_t allowedSides = 31;
    int side = NoSide;
    int arrowMode = 0;
    cocos2d::Vec2 arrowPoint;
    cocos2d::Rect currentRect;
    cocos2d::Rect targetRect;
    std::array<GlideState, 4> glideStates{};
    bool sideChanged = false;
    std::map<int, cocos2d::LayerColor*> debugRects;
};

class TooltipControllerFixedWidget : public TooltipControllerWidget {
public:
    cocos2d::Rect getAnchorRect() override { return fixedRect; }
    // A new rectangle; the next placement glides.
    void setAnchorRect(float x, float y, float width, float height);
    // A new rectangle; the content jumps unless its side changes.
    void moveAnchorRect(float x, float y, float width, float height);

protected:
    TooltipControllerFixedWidget() = default;

private:
    cocos2d::Rect fixedRect;
};

class TooltipControllerUiWidget : public TooltipControllerWidget, public UiListener {
public:
    static constexpr int WorldBounds = 0;
    static constexpr int FocusBounds = 1;

    int getAnchorState() override;
    cocos2d::Rect getAnchorRect() override;
    void onViewOpened(const std::string& id, UiView* view) override;
    void onViewClosed(const std::string& id, UiView* view) override;

    // The anchor widget (not retained: its view closing clears it).
    void setTarget(Widget* widget);
    Widget* getTarget() const { return target; }
    void useWorldBounds();
    bool isActive() const { return active; }
    // With it set, the anchor counts as hidden while a modal state (a window, a popup) stands on a
    // UI stack above the state that holds the anchor (above every stacked state for an anchor in
    // the stack's base or overlay): the tooltip goes behind what opens over its anchor's place and
    // comes back when that closes.
    void setHiddenUnderModalStates(bool value) { hiddenUnderModalStates = value; }
    // Whether a modal state stands over the anchor's place, as above.
    bool isAnchorUnderModalState() const;

protected:
    TooltipControllerUiWidget() = default;
    ~TooltipControllerUiWidget() override;

private:
    bool concerns(UiView* view) const;

    int boundsMode = FocusBounds;
    Widget* target = nullptr;
    bool active = false;
    bool hiddenUnderModalStates = false;
};

} // namespace glimmerix::ui
