/*
 * Decides whether a decoration fits at a map position and places it, alone or as a weighted random
 * pick from a group. An object's test goes from coarse to fine: map bounds, then tiles, then, if a
 * pattern is set, the vertices against the patterns and the level mask. A group relies on its
 * members' tests and repeats them when placing. The builder writes straight into the object that
 * its start creates, so start must come before the setters.
 */
#include "game/world/AmbientObject.h"

#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"

#include <vector>

namespace game::map {

AmbientObject::AmbientObject(const std::string& id, std::int32_t width, std::int32_t height)
    : RandomPlaceable(id), m_width(width), m_height(height)
{
}

bool AmbientObject::canPlaceAt(TileMap* map, int x, int y) const
{
    // Has to precede the tile lookups. The footprint may touch the far edge: with width 2 on a map
    // 10 wide, x = 8 passes and x = 9 fails.
    if (x < 0 || y < 0 || x + m_width > map->getWidth() || y + m_height > map->getHeight()) {
        return false;
    }
    for (int i = 0; i < m_width; ++i) {
        for (int j = 0; j < m_height; ++j) {
            if (!map->isInPlayArea(x + i, y + j)) {
                return false;
            }
            // Tiles must be flat only when there is no height pattern; otherwise the vertex
            // heights decide below.
            if (m_heightPattern.empty() && !map->getTile(x + i, y + j)->isFlat()) {
                return false;
            }
        }
    }
    if (m_groundPattern.empty() && m_heightPattern.empty()) {
        return true;
    }
    // Vertices outnumber tiles by one in each direction: a 2 x 1 footprint has 3 x 2 vertices, so
    // a full pattern for it has 6 characters.
    const int columns = m_width + 1;
    const int rows = m_height + 1;
    const size_t vertexCount = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // A pattern that has neither one character nor one per vertex matches nothing.
    for (const std::string* pattern : {&m_groundPattern, &m_heightPattern}) {
        if (!pattern->empty() && pattern->size() != 1 && pattern->size() != vertexCount) {
            return false;
        }
    }
    const float lowest = map->getMinHeight(x, y, m_width, m_height);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const TileVertex* vertex = map->getVertex(x + i, y + j);
            // With 3 columns, vertex (2, 1) reads character 1 * 3 + 2 = 5, while a one-character
            // pattern reads character 0 for every vertex.
            const size_t index = m_groundPattern.size() == 1 ? 0 : static_cast<size_t>(j) * columns + i;
            if (!m_groundPattern.empty() &&
                (!vertex->ground || vertex->ground->getKey() != m_groundPattern[index])) {
                return false;
            }
            if (!m_heightPattern.empty()) {
                const char c =
                    m_heightPattern[m_heightPattern.size() == 1 ? 0 : static_cast<size_t>(j) * columns + i];
                if (c < '0' || c > '9') {
                    return false;
                }
                const int n = c - '0';
                // Digit 0 asks for the lowest height itself and digit n for 1/n above it: 1 means
                // a full unit, 2 means 0.5 and 4 means 0.25. The vertex must equal this value
                // exactly.
                const float expected = n == 0 ? lowest : lowest + 1.0f / static_cast<float>(n);
                if (vertex->height != expected) {
                    return false;
                }
            }
            // The mask has 32 bits, so a level outside 0 to 31 is refused before the shift, which
            // would be undefined for it.
            if (vertex->level < 0 || vertex->level > 31 || (m_levelMask & (1u << vertex->level)) == 0) {
                return false;
            }
        }
    }
    return true;
}

bool AmbientObject::place(TileMap* map, int x, int y) const
{
    return map->placeAmbientObject(x, y, this);
}

bool AmbientObjectGroup::canPlaceAt(TileMap* map, int x, int y) const
{
    for (const AmbientObject* member : m_members) {
        if (member->canPlaceAt(map, x, y)) {
            return true;
        }
    }
    return false;
}

bool AmbientObjectGroup::place(TileMap* map, int x, int y) const
{
    std::vector<const AmbientObject*> candidates;
    float sum = 0.0f;
    for (const AmbientObject* member : m_members) {
        if (member->canPlaceAt(map, x, y)) {
            candidates.push_back(member);
            sum += member->getChance();
        }
    }
    if (candidates.empty()) {
        return false;
    }
    // Each candidate covers a stretch of 0 to sum as long as its chance. With chances 1 and 3 and
    // r = 2.5, the first is passed over, 1.5 remains and the second is placed. A draw near the top
    // can round up to sum itself, so the comparison has to be <= for the last candidate to match
    // then.
    float r = static_cast<float>(nextRandomUInt32()) / 4294967296.0f * sum;
    for (const AmbientObject* candidate : candidates) {
        if (r <= candidate->getChance()) {
            return candidate->place(map, x, y);
        }
        r -= candidate->getChance();
    }
    return false;
}

AmbientObjectBuilder& AmbientObjectBuilder::start(const std::string& id, std::int32_t width,
                                                  std::int32_t height)
{
    m_object = std::make_unique<AmbientObject>(id, width, height);
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setGround(const GroundType* ground)
{
    // A null ground leaves the ground pattern empty, so any ground passes, but the height pattern
    // set below still demands that all vertices lie at the lowest height.
    m_object->m_groundPattern = ground ? std::string(1, ground->getKey()) : std::string();
    m_object->m_heightPattern = "0";
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setPatterns(const std::string& groundPattern,
                                                        const std::string& heightPattern)
{
    // Lengths are not checked here; a pattern of the wrong length makes canPlaceAt refuse every
    // position.
    m_object->m_groundPattern = groundPattern;
    m_object->m_heightPattern = heightPattern;
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setChance(float chance)
{
    m_object->setChance(chance);
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setBuildingClass(BuildingClass* buildingClass)
{
    m_object->m_buildingClass = buildingClass;
    m_object->m_frame.clear();
    m_object->m_frames.clear();
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setFrame(const std::string& frame)
{
    m_object->m_buildingClass = nullptr;
    m_object->m_frame = frame;
    m_object->m_frames.clear();
    return *this;
}

AmbientObjectBuilder& AmbientObjectBuilder::setFrames(const std::map<const Theme*, std::string>& frames)
{
    m_object->m_buildingClass = nullptr;
    m_object->m_frame.clear();
    m_object->m_frames = frames;
    return *this;
}

} // namespace game::map
