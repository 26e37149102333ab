/*
 * Turns sprite names from frame lists into groups of animation frames, then picks groups to cover
 * a map. Loading parses XML whose delegate calls addFrame for each sprite it can resolve; addFrame
 * joins the frame to the group of the same base name or builds a new one, and a closing pass drops
 * groups that lack variant 0. Layout and street choice read the resulting lists. The lists own
 * their groups through raw pointers, so layout entries and chosen street pieces must be discarded
 * before the table is cleared or refilled.
 */
#include "game/drawables/tiles/TileFrameList.h"

#include "engine/xml/SAXParser.h"
#include "framework/xml/XmlFiles.h"
#include "game/drawables/tiles/TileFrameListParser.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/util/Random.h"

#include <algorithm>
#include <ctime>

namespace game::scenes::mapscene {

namespace {

// Variants are animation frames; a larger number is not a frame list's.
constexpr long kMaxVariant = 63;

// Height characters are reciprocals: '1' gives 1.0, '2' gives 0.5, and ':' (the character after
// '9') gives 1/10. '0' stays outside the range, which avoids a division by zero, and yields 0 like
// any other character.
float heightOfChar(char c)
{
    if (c >= '1' && c <= ':') {
        return 1.0f / static_cast<float>(c - 48);
    }
    return 0.0f;
}

// Text of length 1 or `count`; the character for corner i.
char cornerChar(const std::string& text, std::size_t i)
{
    // The caller has to check the length first: addFrame admits only texts of length 1 or `count`,
    // so an empty text does not get here.
    return text.size() == 1 ? text[0] : text[i];
}

void deleteAll(std::vector<TileFrame*>& list)
{
    for (TileFrame* group : list) {
        delete group;
    }
    // Emptied at once, so no deleted pointer stays in the list.
    list.clear();
}

} // namespace

void installTileFrameListLoader()
{
    varnholt::setTileFrameListLoader([](const std::vector<std::string>& sheets) {
        TileFrameList& table = TileFrameList::getInstance();
        // Sheets add to one another, so the table is emptied once, before the loop. Each load ends
        // by dropping groups without variant 0, so a group whose variant 0 comes in a later sheet
        // loses the variants an earlier sheet gave it.
        table.clear();
        for (const std::string& sheet : sheets) {
            table.load(sheet);
        }
        TileFrameList& sites = TileFrameList::getSiteInstance();
        sites.clear();
        sites.load(TileFrameList::SiteSheet);
    });
}

void clearTileFrameLists()
{
    TileFrameList::getInstance().clear();
    TileFrameList::getSiteInstance().clear();
}

std::size_t pickIndex(std::uint32_t draw, std::size_t count)
{
    // Also covers a count of 0, where index 0 is no valid element; callers test for an empty list
    // themselves.
    if (count <= 1) {
        return 0;
    }
    const double scaled = static_cast<double>(draw) / 4294967295.0 * static_cast<double>(count);
    const auto index = static_cast<std::size_t>(scaled);
    // The largest draw scales to exactly `count`: with 3 candidates 4294967295 gives 3.0, which
    // the limit brings back to 2. A draw of 2147483648 gives about 1.5, so index 1.
    return std::min(index, count - 1);
}

TileFrameList::~TileFrameList()
{
    clear();
}

TileFrameList& TileFrameList::getInstance()
{
    static TileFrameList table;
    return table;
}

TileFrameList& TileFrameList::getSiteInstance()
{
    static TileFrameList table;
    return table;
}

void TileFrameList::clear()
{
    deleteAll(tiles);
    deleteAll(streets);
    maxTileSize = 0;
    maxStreetSize = 0;
    candidates.clear();
    streetIndex.clear();
    // The index held pointers to the groups just deleted; the flag makes the next street choice
    // build it from the new list.
    streetIndexDirty = true;
}

void TileFrameList::load(const std::string& sheetName)
{
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    TileFrameListParser delegate(this);
    parser.setDelegator(&delegate);
    glimmerix::parseXmlFile(qvutil::FilePath(sheetName + ".xml", qvutil::Resources), parser);
    // Runs after the whole list is read, because a list may name a later variant before variant 0.
    dropGroupsWithoutFirstVariant();
}

void TileFrameList::loadFromBytes(const char* data, std::size_t size,
                                  const std::function<cocos2d::SpriteFrame*(const std::string&)>& lookup)
{
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    TileFrameListParser delegate(this, lookup);
    parser.setDelegator(&delegate);
    parser.parse(data, size);
    dropGroupsWithoutFirstVariant();
}

TileFrame* TileFrameList::findGroup(const std::string& baseName) const
{
    for (const auto* list : {&tiles, &streets}) {
        for (TileFrame* group : *list) {
            if (group->name == baseName) {
                return group;
            }
        }
    }
    return nullptr;
}

// Example: "tile_1x1_g_0_0.2.png" splits into size "1x1", ground "g", levels "0" and heights "0",
// with variant 2 and base name "tile_1x1_g_0_0". A name is rejected before anything is stored, so
// a false result leaves the lists as they were.
bool TileFrameList::addFrame(const std::string& frameName, cocos2d::SpriteFrame* frame, float heightOffset)
{
    if (!frame) {
        return false;
    }
    const std::string& n = frameName;
    std::size_t u[4];
    std::size_t from = 0;
    for (std::size_t& pos : u) {
        pos = n.find('_', from);
        if (pos == std::string::npos) {
            return false;
        }
        from = pos + 1;
    }
    // The fifth field ends at an underscore when a street type follows, otherwise at the first dot
    // after it.
    std::size_t end5 = n.find('_', u[3] + 1);
    if (end5 == std::string::npos) {
        end5 = n.find('.', u[3] + 1);
    }
    if (end5 == std::string::npos) {
        return false;
    }
    const std::string kind = n.substr(0, u[0]);
    const bool tile = kind == "tile";
    if (!tile && kind != "street" && kind != "bridge") {
        return false;
    }
    std::size_t end6 = std::string::npos;
    if (!tile) {
        end6 = n.find('_', end5 + 1);
        if (end6 == std::string::npos) {
            end6 = n.find('.', end5 + 1);
        }
        // Streets and bridges need a non-empty sixth field, since its first character is read
        // below as the street type.
        if (end6 == std::string::npos || end6 <= end5 + 1) {
            return false;
        }
    }
    const std::string size = n.substr(u[0] + 1, u[1] - u[0] - 1);
    const std::string ground = n.substr(u[1] + 1, u[2] - u[1] - 1);
    const std::string levels = n.substr(u[2] + 1, u[3] - u[2] - 1);
    const std::string heights = n.substr(u[3] + 1, end5 - u[3] - 1);

    // Variant and base name.
    const std::size_t lastDot = n.rfind('.');
    if (lastDot == std::string::npos) {
        return false;
    }
    long variant = 0;
    std::string baseName;
    const std::size_t prevDot = lastDot == 0 ? std::string::npos : n.rfind('.', lastDot - 1);
    if (prevDot != std::string::npos) {
        // Reads digits up to the first other character, so a part without leading digits counts as
        // variant 0. Testing the limit inside the loop stops a long run of digits before it can
        // overflow: "64" fails at its second digit.
        for (std::size_t i = prevDot + 1; i < lastDot && n[i] >= '0' && n[i] <= '9'; ++i) {
            variant = variant * 10 + (n[i] - '0');
            if (variant > kMaxVariant) {
                return false;
            }
        }
        baseName = n.substr(0, prevDot);
    } else {
        baseName = n.substr(0, lastDot);
    }

    // A group with this base name has already passed the checks below, as size, ground, levels and
    // heights are part of that name. The group keeps the height offset of the frame that created
    // it.
    if (TileFrame* group = findGroup(baseName)) {
        group->setFrame(static_cast<int>(variant), frame);
        return true;
    }

    if (size.size() != 3 || size[1] != 'x' || size[0] < '0' || size[0] > '9' || size[2] < '0' ||
        size[2] > '9') {
        return false;
    }
    const int width = size[0] - '0';
    const int height = size[2] - '0';
    // Corners outnumber tiles by one in each direction: a 1x1 piece has 4, a 2x2 piece has 9.
    // Ground, heights and a tile's levels give one character for all corners or one for each.
    const std::size_t count = static_cast<std::size_t>((width + 1) * (height + 1));
    auto lengthOk = [count](const std::string& part) { return part.size() == 1 || part.size() == count; };
    if (!lengthOk(ground) || !lengthOk(heights) || (tile && !lengthOk(levels))) {
        return false;
    }

    // Held by a unique_ptr until it enters a list, so the early returns below free it.
    auto group = std::make_unique<TileFrame>();
    group->width = width;
    group->height = height;
    group->heightOffset = heightOffset;
    group->frameDelay = 0.1f;
    group->name = baseName;
    group->corners.resize(count);
    float lowest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        TileFrameCorner& corner = group->corners[i];
        // An unregistered ground character would leave a corner that matching cannot read.
        corner.ground = game::map::GroundType::find(cornerChar(ground, i));
        if (!corner.ground) {
            return false;
        }
        if (tile) {
            const char level = cornerChar(levels, i);
            if (level < '0' || level > '9') {
                return false;
            }
            corner.level = level - '0';
        }
        corner.height = heightOfChar(cornerChar(heights, i));
        lowest = i == 0 ? corner.height : std::min(lowest, corner.height);
    }
    // Heights become relative to the lowest corner: "1222" reads as 1, 0.5, 0.5, 0.5 and is stored
    // as 0.5, 0, 0, 0.
    for (TileFrameCorner& corner : group->corners) {
        corner.height -= lowest;
    }

    if (tile) {
        group->setFrame(static_cast<int>(variant), frame);
        maxTileSize = std::max({maxTileSize, width, height});
        tiles.push_back(group.release());
        return true;
    }
    const std::size_t bits = levels.size();
    // The rightmost character is bit 0, so "00000001" gives 1 and "00010001" gives 17. Characters
    // beyond the eighth from the right are ignored.
    for (std::size_t i = 0; i < bits && i < 8; ++i) {
        if (levels[bits - 1 - i] == '1') {
            group->connections = static_cast<std::uint8_t>(group->connections | (1u << i));
        }
    }
    group->streetType = game::map::StreetType::find(n[end5 + 1]);
    if (!group->streetType) {
        return false;
    }
    group->setFrame(static_cast<int>(variant), frame);
    maxStreetSize = std::max({maxStreetSize, width, height});
    streets.push_back(group.release());
    streetIndexDirty = true;
    return true;
}

void TileFrameList::dropGroupsWithoutFirstVariant()
{
    streetIndexDirty = true;
    maxTileSize = 0;
    maxStreetSize = 0;
    for (auto* list : {&tiles, &streets}) {
        // Compacts the list in place and keeps its order. `keep` cannot pass the element being
        // read, so a slot is overwritten only after its pointer was used.
        auto keep = list->begin();
        for (TileFrame* group : *list) {
            if (group->getFrame(0)) {
                *keep++ = group;
            } else {
                delete group;
            }
        }
        list->erase(keep, list->end());
    }
    // The sizes are counted anew because a dropped group may have been the largest, and they set
    // where the layout and street searches start.
    for (const TileFrame* group : tiles) {
        maxTileSize = std::max({maxTileSize, group->width, group->height});
    }
    for (const TileFrame* group : streets) {
        maxStreetSize = std::max({maxStreetSize, group->width, group->height});
    }
}

TileFrame* TileFrameList::findBaseFrame(const TileFrame& overlay) const
{
    std::vector<TileFrame*> bases;
    for (TileFrame* group : tiles) {
        if (!group->hasOverlayGround() && overlay.acceptsAsBase(*group)) {
            bases.push_back(group);
        }
    }
    if (bases.empty()) {
        return nullptr;
    }
    // A lone match is returned without a draw, leaving the shared generator's sequence untouched.
    if (bases.size() == 1) {
        return bases.front();
    }
    return bases[pickIndex(qvutil::globalRandom.nextUInt32(), bases.size())];
}

std::vector<TileLayoutEntry> TileFrameList::createTileLayout(const game::map::TileMap& map,
                                                             bool ignoreLevels) const
{
    // The clock counts whole seconds, so two layouts requested within the same second get the same
    // seed.
    return createTileLayout(map, ignoreLevels, static_cast<std::uint32_t>(std::time(nullptr)));
}

std::vector<TileLayoutEntry> TileFrameList::createTileLayout(const game::map::TileMap& map, bool ignoreLevels,
                                                             std::uint32_t seed) const
{
    // Decides between fitting groups; the base under an overlay is drawn from the shared generator
    // in findBaseFrame.
    qvutil::Random random(seed);
    const int width = map.getWidth();
    const int height = map.getHeight();
    std::vector<TileLayoutEntry> result;
    // Returns before the sizes below are computed, where a negative side would turn into a huge
    // unsigned number.
    if (width <= 0 || height <= 0) {
        return result;
    }
    std::vector<bool> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    result.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto index = [width](int x, int y) {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width;
    };
    std::vector<TileFrame*> found;
    // Larger squares go first and smaller ones fill what is left; in the reverse order 1x1 pieces
    // would take the room. Starting at width - h and height - h keeps each square inside the map,
    // and a map smaller than h skips that size.
    for (int h = maxTileSize; h >= 1; --h) {
        for (int x = width - h; x >= 0; --x) {
            for (int y = height - h; y >= 0; --y) {
                if (!map.isAreaNearPlayArea(x, y, h, h)) {
                    continue;
                }
                // Pieces of 2x2 sit on even coordinates, so they cannot partly overlap each other.
                if (h == 2 && ((x & 1) != 0 || (y & 1) != 0)) {
                    continue;
                }
                bool free = true;
                for (int dy = 0; dy < h && free; ++dy) {
                    for (int dx = 0; dx < h; ++dx) {
                        if (covered[index(x + dx, y + dy)]) {
                            free = false;
                            break;
                        }
                    }
                }
                if (!free) {
                    continue;
                }
                found.clear();
                // The list order decides which group a given draw selects, so changing this
                // direction changes the layout of a seed. Only square groups of size h qualify.
                for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
                    TileFrame* group = *it;
                    if (group->width == h && group->height == h && group->fits(x, y, map, !ignoreLevels)) {
                        found.push_back(group);
                    }
                }
                if (found.empty()) {
                    continue;
                }
                TileFrame* chosen =
                    found.size() == 1 ? found.front() : found[pickIndex(random.nextUInt32(), found.size())];
                // An overlay takes a base entry at the same place if one fits; without one it is
                // still placed by itself.
                if (chosen->hasOverlayGround()) {
                    if (TileFrame* base = findBaseFrame(*chosen)) {
                        result.push_back({x, y, false, base});
                    }
                    result.push_back({x, y, true, chosen});
                } else {
                    result.push_back({x, y, false, chosen});
                }
                for (int dy = 0; dy < chosen->height; ++dy) {
                    for (int dx = 0; dx < chosen->width; ++dx) {
                        if (x + dx < width && y + dy < height) {
                            covered[index(x + dx, y + dy)] = true;
                        }
                    }
                }
            }
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const TileLayoutEntry& a, const TileLayoutEntry& b) {
        if (a.overlay != b.overlay) {
            return !a.overlay;
        }
        if (a.y != b.y) {
            return a.y < b.y;
        }
        return a.x < b.x;
    });
    return result;
}

// Looks first for one piece with exactly these connection bits, then, if splitting is allowed,
// covers the bits one by one through calls to itself. Those calls forbid splitting, so the
// recursion is one level deep. The member `candidates` is reused by them, which works because the
// outer call has finished with it by then.
bool TileFrameList::chooseStreetFrames(int x, int y, const game::map::Tile* tile,
                                       const game::map::StreetType* streetType, std::uint8_t connections,
                                       const game::map::TileMap& map, std::vector<TileFrame*>& out,
                                       const std::uint8_t* occupied, bool allowSplitting)
{
    if (connections == 0) {
        return false;
    }
    candidates.clear();
    if (streetIndexDirty) {
        streetIndex.clear();
        for (TileFrame* group : streets) {
            streetIndex[{group->streetType, group->connections}].push_back(group);
        }
        streetIndexDirty = false;
    }
    const auto found = streetIndex.find({streetType, connections});
    // Gives the reference below something to refer to when the index has no entry, so it has to
    // live as long as that reference.
    const std::vector<TileFrame*> none;
    const std::vector<TileFrame*>& matching = found == streetIndex.end() ? none : found->second;
    const int width = map.getWidth();
    const int height = map.getHeight();
    // Takes the largest size that offers a match: once a 2x1 piece fits at n = 2, 1x1 pieces are
    // not considered. A group qualifies at n when either of its sides reaches n.
    for (int n = maxStreetSize; n >= 1 && candidates.empty(); --n) {
        for (TileFrame* group : matching) {
            if (group->width < n && group->height < n) {
                continue;
            }
            if (!group->fits(x, y, map, false)) {
                continue;
            }
            // Pieces spanning several tiles must lie inside the map and clear of occupied tiles; a
            // 1x1 piece skips this test.
            if (group->width > 1 || group->height > 1) {
                bool free = true;
                for (int dy = 0; dy < group->height && free; ++dy) {
                    for (int dx = 0; dx < group->width; ++dx) {
                        const int tx = x + dx;
                        const int ty = y + dy;
                        if (tx < 0 || ty < 0 || tx >= width || ty >= height ||
                            (occupied &&
                             occupied[static_cast<std::size_t>(tx) + static_cast<std::size_t>(ty) * width])) {
                            free = false;
                            break;
                        }
                    }
                }
                if (!free) {
                    continue;
                }
            }
            candidates.push_back(group);
        }
    }
    if (!candidates.empty()) {
        TileFrame* chosen = candidates.size() == 1
                                ? candidates.front()
                                : candidates[pickIndex(qvutil::globalRandom.nextUInt32(), candidates.size())];
        out.push_back(chosen);
        return true;
    }
    // Clearing the lowest set bit leaves 0 when there is a single connection (4 & 3 is 0), and
    // splitting that would repeat the search that just failed.
    if (!allowSplitting || (connections & (connections - 1)) == 0) {
        return false;
    }
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        if ((connections & (1u << i)) == 0) {
            continue;
        }
        const auto single = static_cast<std::uint8_t>(1u << i);
        if (chooseStreetFrames(x, y, tile, streetType, single, map, out, occupied, false)) {
            any = true;
            continue;
        }
        // Without a piece for the lone bit, tries one that also has the opposite bit, four places
        // on: i = 1 gives bits 1 and 5, a value of 34.
        const auto straight = static_cast<std::uint8_t>(single | (1u << ((i + 4) % 8)));
        if (chooseStreetFrames(x, y, tile, streetType, straight, map, out, occupied, false)) {
            any = true;
        }
    }
    // One bit with a piece is enough for true; bits that found none are left out of `out`.
    return any;
}

} // namespace game::scenes::mapscene
