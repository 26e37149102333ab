// The map cursor of gamepad play: the gamepad handler moves it over the map; it outlines the
// selectable building under it, shows the action button's hint where that button would do
// something, carries the resource tooltip and, in the erase mode, becomes the erase brush. It
// shows only while the input mode is the gamepad and fades out with mouse or touch input. Its
// behaviour follows a mode number that the map widget takes from the topmost map mode:
//   0 start, 1 hidden (the outline dropped unless the camera follows an object), 2 hidden,
//   3 active with the resource tooltip, 4 over an outlined selectable building, 5 the action was
//   pressed on it, 6 cursor graphics hidden, 7 erase brush undecided, 8 selecting, 9 unselecting.
#pragma once

#include "engine/base/Types.h"
#include "engine/core/Node.h"

namespace cocos2d {
class Action;
class DrawNode;
class Sprite;
} // namespace cocos2d

namespace game::map {
class Building;
}

namespace game::scenes::mapscene {

class EraseMode;
class MapSelectorResourceTooltip;
class TileMapLayer;

class MapSelector : public cocos2d::Node {
public:
    static constexpr float IdleDelay = 3.0f;
    static constexpr float FadeDuration = 0.2f;
    static constexpr int SelectableClassFlag = 0x100;
    static constexpr int EraseSizeCount = 4;
    static const int EraseRadii[EraseSizeCount];

    static MapSelector* create(TileMapLayer* layer);
    ~MapSelector() override;

    void setMode(int mode);
    int getMode() const { return mode; }
    void refreshVisibility();
    void setPosition(float x, float y) override;
    using cocos2d::Node::setPosition;
    void updateScale();
    void changeEraseSize(int step);
    void setEraseSize(int index, const cocos2d::Color3B& colour);
    void update(float dt) override;
    void onEnter() override;
    void refreshTarget();
    void centreOnView();
    cocos2d::Color3B modeColour() const;

    // The active erase mode (null when none); the erase mode sets itself while it is shown.
    void setEraseMode(EraseMode* mode) { eraseMode = mode; }
    EraseMode* getEraseMode() const { return eraseMode; }

    bool isShown() const { return shown; }
    bool isGamepadActive() const { return gamepadActive; }
    bool isPulsing() const { return pulseAction != nullptr; }
    float getIdleTime() const { return idleTime; }
    int getEraseSizeIndex() const { return eraseSizeIndex; }
    int getEraseRadius() const { return eraseRadius; }
    cocos2d::Node* getSelectorRoot() const { return selectorRoot; }
    cocos2d::Node* getScaleNode() const { return scaleNode; }
    cocos2d::Node* getNormalContainer() const { return normalContainer; }
    cocos2d::Node* getNormalSprites() const { return normalSprites; }
    cocos2d::Node* getEraseSprites() const { return eraseSprites; }
    cocos2d::DrawNode* getEraseEllipse() const { return eraseEllipse; }
    cocos2d::Node* getActionHint() const { return actionHint; }
    cocos2d::Node* getTooltipHolder() const { return tooltipHolder; }
    MapSelectorResourceTooltip* getTooltip() const { return tooltip; }

private:
    MapSelector() = default;
    bool init(TileMapLayer* layer);
    void enterMode(int value);
    void leaveMode(int value);
    void selectEraseSize(int index);
    void sendEraseBrush(const cocos2d::Vec2& point);
    void dropOutline();
    void startPulse();
    void stopPulse();
    cocos2d::Vec2 worldPosition() const;

    TileMapLayer* tileMapLayer = nullptr;
    float baseScale = 1.0f;
    cocos2d::Node* selectorRoot = nullptr;
    cocos2d::Node* scaleNode = nullptr;
    cocos2d::Node* normalContainer = nullptr;
    cocos2d::Node* normalSprites = nullptr;
    cocos2d::Node* eraseSprites = nullptr;
    cocos2d::Sprite* eraseSprite = nullptr;
    cocos2d::DrawNode* eraseEllipse = nullptr;
    cocos2d::Node* actionHint = nullptr;
    cocos2d::Node* tooltipHolder = nullptr;
    MapSelectorResourceTooltip* tooltip = nullptr;
    EraseMode* eraseMode = nullptr;
    int mode = 0;
    int eraseSizeIndex = 0;
    int eraseRadius = 0;
    cocos2d::Action* pulseAction = nullptr;
    bool idleCounting = true;
    float idleTime = 0.0f;
    bool shown = true;
    bool gamepadActive = false;
    // The opacity the selector's last fade ran towards; -1 before the first.
    int fadeTarget = -1;
};

} // namespace game::scenes::mapscene
