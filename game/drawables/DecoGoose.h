// A small V-shaped flock of animated geese that flies across the map from its right corner to
// its left side, calling once while it is in view. Pure decoration: a layer above the map, never
// saved. No flock flies in winter.
#pragma once

#include "engine/core/Layer.h"
#include "engine/math/Geometry.h"

#include <string>

namespace game {

// What the flock reads of the map scene: the theme, the map size, the map layer's tile positions
// and visible rectangle, and the environment sound channel.
class GooseMapView {
public:
    virtual ~GooseMapView() = default;
    virtual std::string getThemeId() const = 0;
    virtual float getTileWidth() const = 0;
    virtual float getTileHeight() const = 0;
    virtual int getMapWidth() const = 0;
    virtual int getMapHeight() const = 0;
    // The layer position of a tile raised by its ground height.
    virtual cocos2d::Vec2 getTilePosition(int x, int y) const = 0;
    // In layer coordinates.
    virtual cocos2d::Rect getVisibleRect() const = 0;
    virtual void playEnvironmentSound(const std::string& soundId) = 0;
};

class DecoGoose : public cocos2d::Layer {
public:
    static constexpr float FrameDelay = 0.08f;
    static constexpr float SecondsPerTile = 0.5f;

    // An autoreleased flock on its way; null in winter.
    static DecoGoose* create(GooseMapView* view);

    // Builds the geese and starts the flight; false in winter.
    bool init() override;
    // The call: tried with a chance of 5 in 101 per frame, played once, only inside the view.
    void update(float dt) override;
    void onExit() override;

    bool hasCalledOut() const { return calledOut; }
    int getRowCount() const { return rowCount; }
    int getSpacing() const { return m_spacing; }

private:
    explicit DecoGoose(GooseMapView* view) : m_view(view) {}

    bool calledOut = false;
    int rowCount = 1;
    GooseMapView* m_view;
    int m_spacing = 0;
};

} // namespace game
