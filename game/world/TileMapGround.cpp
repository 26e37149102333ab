/*
 * Writes heights and ground into rectangles of map vertices and tests such rectangles against text
 * patterns. Every position is offset by the map's origin before its vertex is looked up. The two
 * setters skip positions that have no vertex and then invalidate the map's step costs once, while
 * the two tests first refuse a rectangle that leaves the grid and can then read its vertices
 * without a null check.
 */
#include "game/world/TileMapGround.h"

#include "game/world/GroundType.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace game::map {

void TileMapGround::setVertexHeights(int w, int h, float height)
{
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            if (TileVertex* vertex = m_map->getVertex(m_map->getOriginX() + i, m_map->getOriginY() + j)) {
                vertex->height = height;
            }
        }
    }
    m_map->invalidateStepCosts();
}

void TileMapGround::setVertexGround(int x, int y, int w, int h, const GroundType* ground, int level)
{
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            if (TileVertex* vertex =
                    m_map->getVertex(m_map->getOriginX() + x + i, m_map->getOriginY() + y + j)) {
                vertex->ground = ground;
                vertex->level = level;
            }
        }
    }
    m_map->invalidateStepCosts();
}

// A map has one more vertex than tiles in each direction. With a width of 10, a rectangle from 9
// with w = 2 covers vertices 9 and 10 and fits, as 9 + 2 <= 11. Empty rectangles are refused, so a
// caller may read the first vertex.
bool TileMapGround::rectangleOnGrid(int x, int y, int w, int h) const
{
    const int ox = m_map->getOriginX() + x;
    const int oy = m_map->getOriginY() + y;
    return w > 0 && h > 0 && ox >= 0 && oy >= 0 && ox + w <= m_map->getWidth() + 1 &&
           oy + h <= m_map->getHeight() + 1;
}

namespace {

// The pattern character of vertex (i, j); 0 when the pattern has neither one character nor one
// per vertex.
char patternAt(const std::string& pattern, int i, int j, int w, int h)
{
    if (pattern.size() == 1) {
        return pattern[0];
    }
    if (pattern.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        return 0;
    }
    // Characters run row by row: with w = 3, vertex (1, 2) takes character 2 * 3 + 1 = 7.
    return pattern[static_cast<size_t>(j) * w + i];
}

} // namespace

bool TileMapGround::matchesHeightPattern(int x, int y, int w, int h, const std::string& pattern) const
{
    if (!rectangleOnGrid(x, y, w, h)) {
        return false;
    }
    const int ox = m_map->getOriginX() + x;
    const int oy = m_map->getOriginY() + y;
    float lowest = m_map->getVertex(ox, oy)->height;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            lowest = std::min(lowest, m_map->getVertex(ox + i, oy + j)->height);
        }
    }
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const char c = patternAt(pattern, i, j, w, h);
            if (c < '0' || c > '9') {
                return false;
            }
            // With a lowest height of 2.0, '0' expects 2.0, '2' expects 2.5 and '4' expects 2.25.
            // The lowest vertex itself can match only '0', so a pattern without one fails.
            const float expected = c == '0' ? lowest : lowest + 1.0f / static_cast<float>(c - '0');
            if (std::fabs(m_map->getVertex(ox + i, oy + j)->height - expected) > 0.0001f) {
                return false;
            }
        }
    }
    return true;
}

bool TileMapGround::matchesGroundPattern(int x, int y, int w, int h, const std::string& groundPattern,
                                         const std::string& levelPattern) const
{
    if (!rectangleOnGrid(x, y, w, h)) {
        return false;
    }
    const int ox = m_map->getOriginX() + x;
    const int oy = m_map->getOriginY() + y;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const TileVertex* vertex = m_map->getVertex(ox + i, oy + j);
            const char key = patternAt(groundPattern, i, j, w, h);
            if (key == 0 || !vertex->ground || vertex->ground->getKey() != key) {
                return false;
            }
            // An empty level pattern leaves the levels unchecked, whereas an empty ground pattern
            // has already failed above.
            if (!levelPattern.empty() && patternAt(levelPattern, i, j, w, h) != '0' + vertex->level) {
                return false;
            }
        }
    }
    return true;
}

} // namespace game::map
