// The drawables of the headquarters, its place and the trade guild: the castle's overlays and its
// still preview, the flat place nobody can pick, the trade guild's stalls and its automatic-trade
// bubbles, one a second.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/HeadquartersDrawables.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/TradeGuildDrawable.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/sprites/BitmapFont.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <algorithm>

using game::drawables::HeadquartersDrawable;
using game::drawables::HeadquartersPlaceDrawable;
using game::drawables::TradeGuildDrawable;
using game::eco::Resources;
using game::map::Building;

namespace {

// Keeps the texts of the bubbles it shows: sign and digits (the resource icons are not loaded).
class RecordingTradeGuildDrawable : public TradeGuildDrawable {
public:
    using TradeGuildDrawable::TradeGuildDrawable;
    // Reads the text while the icon is still in the test's hands, then passes it to the base class
    // so that the bubble takes its normal way.
    void queueVolatileIcon(cocos2d::Node* icon) override
    {
        std::string text;
        // The labels are expected two levels down, under the icon's first child, so an icon
        // without children breaks this recorder. Nodes that are no labels are skipped, and the
        // strings are joined in child order: a "+" label followed by a "5" label gives the same
        // "+5" as one label.
        for (cocos2d::Node* glyph : icon->getChildren().at(0)->getChildren()) {
            if (auto* label = dynamic_cast<glimmerix::BitmapLabel*>(glyph)) {
                text += label->getString();
            }
        }
        bubbles.push_back(text);
        TradeGuildDrawable::queueVolatileIcon(icon);
    }
    // Holds one entry per queued bubble in order of arrival. The test clears it between its
    // phases, so later expectations count only the bubbles of their own phase.
    std::vector<std::string> bubbles;
};

// Swaps in the recording drawable through the building class, so the test can use addBuilding and
// drawableOf as for any other building and still read the bubbles.
class RecordingTradeGuild : public varnholt::TradeGuild {
public:
    RecordingTradeGuild() : TradeGuild(1) {}
    game::drawables::IDrawable* createDrawable(Building* building) override
    {
        return new RecordingTradeGuildDrawable(building);
    }
};

class HeadquartersDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_02"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            // The frame names looked up in these tests end in .png, so the sheets must be loaded
            // with the extension kept.
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        varnholt::installBuildingDrawables();
    }

    // A null sprite counts as not showing the frame, so a missing sprite fails the expectation
    // instead of crashing the test. The frame is looked up by name in the shared cache, which
    // SetUp has to fill first.
    static bool shows(cocos2d::Sprite* sprite, const std::string& frame)
    {
        return sprite && sprite->isFrameDisplayed(
                             cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The scheduler finds a callback by key and target together, so this answers for one drawable
    // only, even when another guild has a sequence running under the same key.
    static bool sequenceRunning(TradeGuildDrawable* drawable)
    {
        return cocos2d::Director::getInstance()->getScheduler()->isScheduled(TradeGuildDrawable::ShowNextKey,
                                                                             drawable);
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(HeadquartersDrawablesGlTest, TheCastleShowsItsFourOverlaysOnceAtEveryLevel)
{
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level + 1);
        // The castles stand six apart, at x 4, 10 and 16, because all three stay on the map until
        // the test ends.
        Building* hq = addBuilding(*statics.headquarters[level], 4.0f + level * 6.0f, 4.0f);
        auto* drawable = drawableOf<HeadquartersDrawable>(hq);
        ASSERT_NE(drawable, nullptr);
        cocos2d::Sprite* castle = drawable->getPicture();
        EXPECT_TRUE(shows(castle, "building_hq_00.0.png")) << "the base id's picture at every level";
        EXPECT_TRUE(shows(drawable->getFront(), "building_hq_02.0.png"));
        EXPECT_EQ(drawable->getFront()->getLocalZOrder(), 200);

        // An extra change notice before the overlays are counted: if the drawable added them again
        // on each change, the counts below would rise above one.
        drawable->onBuildingChanged();
        cocos2d::Node* main = drawable->getNode();
        ASSERT_NE(castle->getChildByTag(301), nullptr);
        EXPECT_EQ(castle->getChildByTag(301), drawable->getOverlay(301));
        EXPECT_EQ(main->getChildByTag(301), nullptr) << "the first overlay hangs on the castle";
        EXPECT_EQ(drawable->getOverlay(301)->getAnchorPoint(), cocos2d::Vec2(0.0f, 0.0f));
        for (int tag = 302; tag <= 304; ++tag) {
            ASSERT_NE(main->getChildByTag(tag), nullptr) << tag;
            EXPECT_EQ(main->getChildByTag(tag), drawable->getOverlay(tag));
            EXPECT_EQ(drawable->getOverlay(tag)->getLocalZOrder(), 200);
            // The picture number is the tag less 301, so tag 302 expects ani_hq_01 and tag 304
            // expects ani_hq_03.
            EXPECT_TRUE(shows(drawable->getOverlay(tag), "ani_hq_0" + std::to_string(tag - 301) + ".0.png"));
        }
        // getChildByTag stops at the first match and would hide a duplicate, so the children with
        // the tag are counted instead.
        const auto tagged = [](cocos2d::Node* parent, int tag) {
            const auto& children = parent->getChildren();
            return std::count_if(children.begin(), children.end(),
                                 [tag](cocos2d::Node* child) { return child->getTag() == tag; });
        };
        EXPECT_EQ(tagged(castle, 301), 1) << "no overlay made twice";
        EXPECT_EQ(tagged(main, 303), 1);
        advance(0.2f);
        EXPECT_GT(drawable->getOverlay(301)->getNumberOfRunningActions(), 0);
        EXPECT_GT(drawable->getOverlay(304)->getNumberOfRunningActions(), 0);

        // A lost overlay comes back at the next change.
        main->removeChildByTag(303);
        drawable->onBuildingChanged();
        EXPECT_EQ(tagged(main, 303), 1);
    }
}

TEST_F(HeadquartersDrawablesGlTest, ThePreviewShowsTheCastleAndItsFrontWithOnlyTheFirstOverlayFrozen)
{
    Building* hq = addBuilding(*statics.headquarters[1], 4.0f, 4.0f);
    // The state has to be set before drawableOf, so that the drawable is first seen on a building
    // that is already a preview.
    hq->setState(Building::StatePreview);
    auto* drawable = drawableOf<HeadquartersDrawable>(hq);
    ASSERT_NE(drawable, nullptr);
    // Time passes and a change is reported before the checks, so an animation or overlay that came
    // only later would be caught as well.
    advance(0.2f);
    drawable->onBuildingChanged();
    cocos2d::Node* main = drawable->getNode();
    ASSERT_NE(drawable->getOverlay(301), nullptr);
    EXPECT_EQ(drawable->getOverlay(301)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(drawable->getPicture()->getNumberOfRunningActions(), 0);
    EXPECT_NE(drawable->getFront(), nullptr);
    // Both ways to an overlay are checked: the node tree must not hold it, and the drawable must
    // not keep a pointer to it.
    for (int tag = 302; tag <= 304; ++tag) {
        EXPECT_EQ(main->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(drawable->getOverlay(tag), nullptr) << tag;
    }
}

TEST_F(HeadquartersDrawablesGlTest, TheCastleOutlineStaysInItsBoundsAndThePlaceLiesFlatAndCannotBePicked)
{
    Building* hq = addBuilding(*statics.headquarters[0], 4.0f, 4.0f);
    auto* castle = drawableOf<HeadquartersDrawable>(hq);
    ASSERT_NE(castle, nullptr);
    // The selection shape is handed out by its base type. The cast is needed to reach the points
    // and also checks that the outline is a polygon.
    auto* outline = dynamic_cast<game::drawables::PolygonShape*>(castle->getSelectionShape());
    ASSERT_NE(outline, nullptr);
    const auto& points = outline->getPoints();
    ASSERT_EQ(points.size(), 104u);
    // The iterators point into the outline's own points, which must stay unchanged while they are
    // in use. The expected extremes make the outline 155.3 wide (from -73.3 to 82) and 159.75 high
    // (from 27.5 to 187.25).
    const auto [left, right] =
        std::minmax_element(points.begin(), points.end(),
                            [](const cocos2d::Vec2& a, const cocos2d::Vec2& b) { return a.x < b.x; });
    const auto [bottom, top] =
        std::minmax_element(points.begin(), points.end(),
                            [](const cocos2d::Vec2& a, const cocos2d::Vec2& b) { return a.y < b.y; });
    EXPECT_FLOAT_EQ(left->x, -73.3f);
    EXPECT_FLOAT_EQ(right->x, 82.0f);
    EXPECT_FLOAT_EQ(bottom->y, 27.5f);
    EXPECT_FLOAT_EQ(top->y, 187.25f);
    EXPECT_TRUE(outline->contains(cocos2d::Vec2(0.0f, 100.0f)));
    // The point lies below the lowest corner at y 27.5, so it is outside whatever the rest of the
    // outline looks like.
    EXPECT_FALSE(outline->contains(cocos2d::Vec2(0.0f, 10.0f)));

    Building* placeBuilding = addBuilding(statics.headquartersPlace, 4.0f, 12.0f);
    auto* place = drawableOf<HeadquartersPlaceDrawable>(placeBuilding);
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isFlat());
    EXPECT_TRUE(shows(place->getGround(), "building_hq_01.0.png"));
    EXPECT_EQ(place->getGround()->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    // Compared by address: the place must use the one shared shape, not an equal one of its own.
    EXPECT_EQ(place->getSelectionShape(), game::drawables::NonSelectableShape::getShared());
}

TEST_F(HeadquartersDrawablesGlTest, TheStallsRunExactlyWhileAVisitorTradesThere)
{
    Building* guild = addBuilding(*statics.tradeGuilds[0], 4.0f, 4.0f);
    auto* drawable = drawableOf<TradeGuildDrawable>(guild);
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(shows(drawable->getPicture(), "building_tradeguild_00.0.png"));
    EXPECT_EQ(drawable->getPicture()->getLocalZOrder(), 1);

    // One row per stall: the visitor slot that drives it, its index in the drawable, the first
    // frame it must show and its z order.
    struct Case {
        const char* slot;
        int index;
        const char* frame;
        int zOrder;
    };
    for (const Case& row : {Case{"tradeguild1", 0, "ani_market_03.0.png", 197},
                            Case{"tradeguild2", 1, "ani_market_04.0.png", 201}}) {
        SCOPED_TRACE(row.slot);
        auto* visitor = slots.addVisitor(guild, row.slot, 9);
        drawable->onVisitorSlotChanged(slots.slot(visitor), 3, slots.unit(visitor));
        cocos2d::Sprite* stall = drawable->getStall(row.index);
        ASSERT_NE(stall, nullptr);
        EXPECT_TRUE(shows(stall, row.frame));
        EXPECT_EQ(stall->getParent(), drawable->getNode());
        EXPECT_EQ(stall->getLocalZOrder(), row.zOrder);
        // With two stalls, 1 - index names the other one. This also holds in the second round
        // because the first round ends with its own stall removed.
        EXPECT_EQ(drawable->getStall(1 - row.index), nullptr) << "the other stall stands still";
        // The same notice again must leave the same sprite in place. A new pointer would mean that
        // the stall was rebuilt and its animation started over.
        drawable->onVisitorSlotChanged(slots.slot(visitor), 3, slots.unit(visitor));
        EXPECT_EQ(drawable->getStall(row.index), stall) << "one stall sprite";
        advance(0.1f);
        EXPECT_GT(stall->getNumberOfRunningActions(), 0);

        // Only the number differs from the call before: 3 means trading, while 2 must take the
        // stall away although the visitor is still in the slot.
        drawable->onVisitorSlotChanged(slots.slot(visitor), 2, slots.unit(visitor));
        EXPECT_EQ(drawable->getStall(row.index), nullptr) << "walking up is no trading";
    }
    // A visitor in a slot that belongs to neither stall, reported with 3 like a real trader, must
    // start nothing.
    auto* carpenter = slots.addVisitor(guild, "carpenter", 9);
    drawable->onVisitorSlotChanged(slots.slot(carpenter), 3, slots.unit(carpenter));
    EXPECT_EQ(drawable->getStall(0), nullptr);
    EXPECT_EQ(drawable->getStall(1), nullptr);
}

TEST_F(HeadquartersDrawablesGlTest, AnAutomaticTradeShowsOneBubbleASecondAndANewOneRestartsTheSequence)
{
    // Outlives the test's map, whose buildings refer to their class to the end.
    static RecordingTradeGuild guildClass;
    Building* guild = addBuilding(guildClass, 4.0f, 4.0f);
    auto* drawable = drawableOf<RecordingTradeGuildDrawable>(guild);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getListenedGame(), &world->game);

    world->game.notifyAutoTradeExecuted({{&Resources::wood, 5.0f}, {&Resources::stone, -3.0f}});
    EXPECT_TRUE(sequenceRunning(drawable));
    // The checks fall at 0.9, 1.1, 2.1 and 3.1 seconds after the trade, a little beside each full
    // second, so small rounding in the clock cannot change which bubbles have been shown.
    advance(0.9f);
    EXPECT_TRUE(drawable->bubbles.empty()) << "the first bubble after a second";
    advance(0.2f);
    EXPECT_EQ(drawable->bubbles, std::vector<std::string>{"+5"});
    advance(1.0f);
    EXPECT_EQ(drawable->bubbles, (std::vector<std::string>{"+5", "-3"})) << "a loss shows as one";
    advance(1.0f);
    EXPECT_FALSE(sequenceRunning(drawable)) << "the used-up sequence stops";
    // Three more seconds would bring further bubbles if the sequence had only paused or had
    // wrapped round to its first entry.
    advance(3.0f);
    EXPECT_EQ(drawable->bubbles.size(), 2u);

    // A second trade during the sequence starts over from its own first entry.
    drawable->bubbles.clear();
    world->game.notifyAutoTradeExecuted({{&Resources::coal, 7.0f}, {&Resources::iron, 8.0f}});
    // Long enough for "+7" but not for "+8", so the first trade still has one entry waiting when
    // the second arrives.
    advance(1.1f);
    world->game.notifyAutoTradeExecuted({{&Resources::planks, -2.0f}, {&Resources::ore, 4.0f}});
    // The index goes back to zero at once, not at the next tick. The waiting "+8" is dropped, and
    // the 2.2 seconds that follow bring "-2" after one second and "+4" after two.
    EXPECT_EQ(drawable->getNextIndex(), 0u);
    advance(2.2f);
    EXPECT_EQ(drawable->bubbles, (std::vector<std::string>{"+7", "-2", "+4"}));

    // Detached, it hears no more trades and its sequence stops.
    world->game.notifyAutoTradeExecuted({{&Resources::wood, 1.0f}});
    // The trade just above is still waiting for its first bubble, so the detach meets a running
    // sequence and has something to stop.
    drawable->detach();
    EXPECT_EQ(drawable->getListenedGame(), nullptr);
    EXPECT_FALSE(sequenceRunning(drawable));
    drawable->bubbles.clear();
    world->game.notifyAutoTradeExecuted({{&Resources::wood, 1.0f}});
    // Twice the second a first bubble needs, so an empty list means that the trade was not heard
    // and not that it is merely late.
    advance(2.0f);
    EXPECT_TRUE(drawable->bubbles.empty());
}

} // namespace
