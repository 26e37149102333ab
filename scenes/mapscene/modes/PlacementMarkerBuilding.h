// The marker of an ordinary building: a preview of the building (clear where it may stand, tinted
// red where it may not), coloured tiles under its footprint and the borders it needs (green
// where the class accepts the tile, red where not), white tiles over its influence range, and the
// icon of the first nearby building it needs but lacks. The class itself tests each tile and names
// the rules that refused the spot. A placeholder waiting for the class on the map is the only
// place the class may then go. Confirming places the construction site, or the building itself for
// a class without one.
#pragma once

#include "engine/renderer/BatchCommand.h"
#include "game/world/TileMapListener.h"
#include "scenes/mapscene/modes/PlacementMarker.h"

#include <map>
#include <string>
#include <utility>

namespace cocos2d {
class GLProgram;
class Sprite;
class SpriteFrame;
class TextureAtlas;
} // namespace cocos2d

namespace game {
class GameInstance;
}

namespace game::drawables {
class IDrawable;
}

namespace game::scenes::mapscene {

class PlacementMarkerBuilding : public PlacementMarker, public game::map::IPlacementFeedbackReceiver {
public:
    static constexpr const char* GreenFrame = "tile_overlay_green.png";
    static constexpr const char* RedFrame = "tile_overlay_red.png";
    static constexpr const char* WhiteFrame = "tile_overlay_white.png";
    static constexpr const char* PreviewShader = "colorized_building";
    static constexpr float TintDuration = 0.2f;

    // Overlay entry kinds: footprint or border tile, influence-range tile.
    static constexpr int KindFootprint = 0;
    static constexpr int KindRange = 1;
    enum class Look { None, Green, Red, White };
    struct OverlayEntry {
        Look look = Look::None;
        int kind = KindFootprint;
    };
    // Relative tiles ordered by y, then x.
    struct TileOrder {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        }
    };
    using OverlayMap = std::map<std::pair<int, int>, OverlayEntry, TileOrder>;

    static PlacementMarkerBuilding* create(TileMapLayer* layer, game::map::BuildingClass* buildingClass,
                                           const std::string& variant);
    ~PlacementMarkerBuilding() override;

    bool setup(game::map::BuildingClass* buildingClass, const std::string& variant) override;
    bool isPlaceable(const TileCoord& tile) override;
    bool refresh() override;
    bool isOnMarker(float dx, float dy) override;
    int getFootprintSize() override;
    void onTileChanged(const TileCoord& oldTile, const TileCoord& newTile) override;
    bool place() override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    // IPlacementFeedbackReceiver: one map tile's verdict, and a rule that refused the spot.
    void report(int x, int y, bool ok) override;
    void refuse(game::map::PlacementRule rule) override { refused.add(rule); }
    // The rule the class names first among those that refused the last tested spot; empty when
    // none did (the spot is free, or only a placeholder elsewhere or the class's availability
    // stands in the way).
    std::string getRefusalTextId() const override;

    // The local position of a relative tile.
    cocos2d::Vec2 tileToLocal(int x, int y) const;
    // Whether a building of a placeholder class waits on the map for this class.
    bool hasPlaceholderForClass() const;
    // True unless a requirement that must be met is not; shows the first unmet one's icon.
    bool checkRequirements(const TileCoord& origin);

    game::map::Building* getPreviewBuilding() const { return previewBuilding; }
    cocos2d::Node* getPreviewNode() const { return previewNode; }
    bool getLookValid() const { return lookValid; }
    bool isPlaceholderWaiting() const { return placeholderWaiting; }
    const OverlayMap& getOverlayTiles() const { return overlayTiles; }
    cocos2d::Sprite* getRequirementIcon() const { return requirementIcon; }
    cocos2d::TextureAtlas* getOverlayAtlas() const { return overlayAtlas; }
    // The atlas's quads, rebuilt now when dirty.
    void rebuildQuads();
    // The tints of the overlay frames: footprint and border tiles keep their frame's own green or
    // red (the text-style table's opaque white); range tiles take the coverage overlay's colour of
    // a highlighted building at half strength.
    static cocos2d::Color4B footprintTint();
    static cocos2d::Color4B rangeTint(const game::GameInstance* game);

private:
    explicit PlacementMarkerBuilding(TileMapLayer* layer);
    bool init() override;
    void buildOverlay();
    void setOverlayTile(int x, int y, bool ok);
    void dropPreview();
    void showRequirementIcon(const std::string& name);
    void removeRequirementIcon();

    game::map::Building* previewBuilding = nullptr;
    game::drawables::IDrawable* previewDrawable = nullptr;
    cocos2d::Node* previewNode = nullptr;
    bool lookValid = true;
    cocos2d::SpriteFrame* frames[3] = {nullptr, nullptr, nullptr};
    cocos2d::GLProgram* program = nullptr;
    cocos2d::TextureAtlas* overlayAtlas = nullptr;
    cocos2d::BatchCommand batchCommand;
    bool overlayDirty = false;
    cocos2d::Sprite* requirementIcon = nullptr;
    std::string requirementName;
    bool placeholderWaiting = false;
    TileCoord lastTile;
    OverlayMap overlayTiles;
    game::map::PlacementRules refused;
};

} // namespace game::scenes::mapscene
