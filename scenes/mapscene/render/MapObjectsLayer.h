// The node inside the tile map layer that draws every map object (through its wrapper node) and
// the plain effect nodes added to it, in a stable depth order of its own: the draw list, re-sorted
// by local z-order only when something was added or reordered, with a sort that keeps equal
// orders in the order of arrival. It offers up to eight highlight groups at once: a named filter
// over the map objects and an overlay node drawn over their visible pixels only, clipped with the
// stencil buffer (each object writes the mask of the groups it belongs to). Icons come last.
// The engine's sprites draw wherever they are, so objects whose rectangle misses the tile map
// layer's visible rectangle in the current frame are left out of the draw pass.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/CustomCommand.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game::map {
class MapObject;
}

namespace game::scenes::mapscene {

class MapObjectWrapper;
class TileMapLayer;

class MapObjectsLayer : public cocos2d::Node {
public:
    using Filter = std::function<bool(game::map::MapObject*)>;
    static constexpr int MaxGroups = 8;

    struct Entry {
        game::map::MapObject* mapObject = nullptr;
        MapObjectWrapper* wrapper = nullptr;
        bool onScreen = false;
        std::uint8_t groupMask = 0;
    };

    struct HighlightGroup {
        std::string name;
        bool active = true;
        cocos2d::Rect bounds;
        float minX = 1e32f;
        float maxX = -1e32f;
        float minY = 1e32f;
        float maxY = -1e32f;
        Filter filter;
        cocos2d::Node* container = nullptr;
        cocos2d::Node* overlay = nullptr;
        cocos2d::CustomCommand stencilTest;
    };

    // `tileMapLayer` may be null (tests): every object then starts off screen.
    static MapObjectsLayer* create(TileMapLayer* tileMapLayer);
    ~MapObjectsLayer() override;
    bool init() override;

    void addMapObject(game::map::MapObject* object);
    void removeMapObject(game::map::MapObject* object);
    void updateOnScreen(const cocos2d::Rect& visible);

    void addHighlight(cocos2d::Node* overlay, const std::string& name, Filter filter);
    void fadeOutHighlight(const std::string& name, float seconds);
    void removeHighlight(cocos2d::Node* overlay);
    void removeFadingHighlights();
    static Filter makeObjectFilter(std::set<game::map::MapObject*> objects);

    void addChild(cocos2d::Node* child, int localZOrder) override;
    void addChild(cocos2d::Node* child, int localZOrder, int tag) override;
    void addChild(cocos2d::Node* child, int localZOrder, const std::string& name) override;
    using cocos2d::Node::addChild;
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void reorderChild(cocos2d::Node* child, int localZOrder) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;

    bool showIcons = true;

    // State, for the map's other parts and for tests.
    const std::vector<std::unique_ptr<Entry>>& getEntries() const { return entries; }
    const std::vector<std::pair<cocos2d::Node*, Entry*>>& getDrawList() const { return drawList; }
    const std::vector<std::unique_ptr<HighlightGroup>>& getGroups() const { return groups; }
    Entry* findEntry(const game::map::MapObject* object) const;
    bool isSortDirty() const { return sortDirty; }
    bool isBoundsDirty() const { return boundsDirty; }
    // Stencil commands queued by the last draw pass, as they were queued: 'B' begin, 'M' a mask
    // (with its value), 'W' writes off, 'T' a group's test, 'E' end.
    const std::vector<std::pair<char, int>>& getLastStencilLog() const { return stencilLog; }
    std::size_t getMaskCommandCount() const { return stencilCommands.size(); }

    // Sorts the draw list by local z-order now (the draw pass does it when needed).
    void sortChildren();
    void updateHighlightMasks();
    // The groups' filters are asked again on the next draw (a filter's answers changed).
    void invalidateMasks() { masksDirty = true; }

private:
    struct StencilPass {
        bool started = false;
        bool writesOff = false;
        std::uint8_t currentMask = 0;
    };

    MapObjectsLayer() = default;
    void registerChild(cocos2d::Node* node, Entry* entry);
    void unregisterChild(cocos2d::Node* node);
    void setMask(StencilPass& pass, cocos2d::Renderer* renderer, std::uint8_t mask);
    void writesOff(StencilPass& pass, cocos2d::Renderer* renderer);
    void dropFadingHighlights();
    void queue(cocos2d::Renderer* renderer, cocos2d::CustomCommand& command, char kind, int value, float z);

    TileMapLayer* tileMapLayer = nullptr;
    cocos2d::CustomCommand stencilBegin;
    cocos2d::CustomCommand stencilEnd;
    cocos2d::CustomCommand stencilWriteOff;
    std::map<std::uint8_t, std::unique_ptr<cocos2d::CustomCommand>> stencilCommands;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::pair<cocos2d::Node*, Entry*>> drawList;
    bool sortDirty = true;
    bool masksDirty = true;
    bool boundsDirty = false;
    std::vector<std::unique_ptr<HighlightGroup>> groups;
    std::vector<std::pair<char, int>> stencilLog;
};

} // namespace game::scenes::mapscene
