/*
 * Feeds small JSON texts to the definition parser and compares the objects that come out: whole
 * definitions through `read`, single layers through `createLayer` and rectangles through static
 * helpers. The cases pin down how tolerant the parser is, that is, which input rejects a whole
 * definition, which drops one layer and which falls back to a default. The cache test goes through
 * files instead, writing them to scratch resources before it asks `get` for their paths. The last
 * test checks the words that fill levels and occupancy numbers turn into.
 */
#include "game/drawables/BuildingDynamicDrawable.h"
#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/SpineLayer.h"
#include "game/drawables/SpriteLayer.h"
#include "tests/game/drawables/JsonSupport.h"
#include "tests/game/drawables/ScratchResources.h"

using namespace game::drawables;
using cocos2d::Rect;
using drawabletest::json;

namespace {

::testing::AssertionResult sameRect(const Rect& actual, const Rect& expected)
{
    // On a mismatch the message carries the actual rectangle, which a bare boolean check would not
    // print.
    if (actual.equals(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.origin.x << ", " << actual.origin.y << ", "
                                         << actual.size.width << ", " << actual.size.height << ")";
}

std::unique_ptr<BuildingDynamicDrawableData> readDefinition(const std::string& text)
{
    auto data = std::make_unique<BuildingDynamicDrawableData>();
    // A rejected definition becomes a null pointer, so the tests can tell "refused" from "accepted
    // but empty" by the pointer alone.
    if (!data->read(json(text))) {
        return nullptr;
    }
    return data;
}

} // namespace

TEST(DefinitionTest, ReadsKeysAndRejectsInvalidFiles)
{
    // A "comment" key is accepted and has no effect, and without any bounds or touch area the
    // bounds stay a zero rectangle.
    auto minimal = readDefinition(R"({"comment": "a house", "layers": []})");
    ASSERT_NE(minimal, nullptr);
    EXPECT_FALSE(minimal->hasLayers());
    EXPECT_TRUE(sameRect(minimal->getBounds(), Rect(0, 0, 0, 0)));
    // JSON null counts as an absent value, both for the whole document and for "layers", so
    // neither is an error.
    EXPECT_NE(readDefinition("null"), nullptr);
    EXPECT_NE(readDefinition(R"({"layers": null})"), nullptr);

    // Each text breaks one rule: an unknown key, layers that are not an array, an unknown shape
    // name, and two documents that are not objects. Any of them rejects the whole definition.
    for (const char* invalid : {R"({"foo": 1})", R"({"layers": {}})",
                                R"({"touch-area": {"shape": "circle"}})", R"([1])", R"("text")"}) {
        EXPECT_EQ(readDefinition(invalid), nullptr) << invalid;
    }

    // Bad layer elements drop only themselves.
    auto mixed = readDefinition(
        R"({"layers": [1, "x", null, {"sprite": "a.png"}, {"comment": "no image"}, {"sprite": null}]})");
    // Six elements go in and one layer comes out. An object without a usable image, including one
    // whose "sprite" is null, is dropped like the number and the string, while the definition
    // itself stays valid.
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->getLayers().size(), 1u);
}

TEST(DefinitionTest, BoundsRectanglesAndMerging)
{
    struct Case {
        const char* json;
        Rect expected;
    };
    // The "x" key is the middle of the rectangle and "y" its lower edge: x 10 with width 40 gives
    // a left edge of 10 - 40 / 2 = -10. If the width is missing, the size is zero in both
    // directions and the given height is lost. A true counts as 1, hence the left edge of -0.5.
    const Case cases[] = {
        {R"({"x": 10, "y": 5, "width": 40, "height": 20})", Rect(-10, 5, 40, 20)},
        {R"({"x": 10, "y": 5, "height": 20})", Rect(10, 5, 0, 0)},
        {R"({"width": true, "height": 2.5})", Rect(-0.5f, 0, 1, 2.5f)},
        {R"("not an object")", Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameRect(BuildingDynamicDrawableData::readBounds(json(c.json)), c.expected)) << c.json;
    }
    // The union spans x from 0 to 30 and y from -5 to 10, which gives the size 30 by 15.
    Rect merged(0, 0, 0, 0);
    BuildingDynamicDrawableData::mergeBounds(merged, Rect(0, 0, 10, 10));
    BuildingDynamicDrawableData::mergeBounds(merged, Rect(20, -5, 10, 10));
    EXPECT_TRUE(sameRect(merged, Rect(0, -5, 30, 15)));

    auto data = readDefinition(
        R"({"bounds": {"width": 20, "height": 10}, "touch-area": [{"width": 4, "height": 40}, {"shape": "diamond", "x": 30, "width": 2, "height": 2}]})");
    ASSERT_NE(data, nullptr);
    // The array of two shapes arrives as one member, yet both shapes widen the bounds below.
    EXPECT_EQ(data->getTouchShapes().getMembers().size(), 1u);
    // The bounds cover x from -10 to 10, the first shape is 40 high, and the diamond centred on 30
    // reaches x 31. Together that is -10 to 31, a width of 41, and a height of 40.
    EXPECT_TRUE(sameRect(data->getBounds(), Rect(-10, 0, 41, 40)));
}

TEST(DefinitionTest, SpriteLayerKeys)
{
    struct Case {
        const char* json;
        std::uint32_t flags;
        float delay;
        cocos2d::Vec2 anchor;
        int transition;
        float transitionTime;
    };
    // Bit 1 of the flags marks an animation and bit 2 a touchable layer. The "fps" value counts
    // only when written as a positive floating point number: 10.0 gives 1 / 10 = 0.1, while 10,
    // 0.0 and -4.0 leave the delay at 0.2. An anchor with an integer coordinate is dropped as a
    // whole, so its valid x is not used either. A missing transition gives 2, but an unknown or
    // wrongly typed one gives 0.
    const Case cases[] = {
        {R"({"sprite": "well.png"})", 0, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"animation": "mill", "fps": 10})", 1, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"animation": "mill", "fps": 10.0})", 1, 0.1f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"animation": "mill", "fps": 0.0})", 1, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"animation": "mill", "fps": -4.0})", 1, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"sprite": "a", "anchor": {"x": 0.5, "y": 1}})", 0, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"sprite": "a", "anchor": {"x": 0.25, "y": 1.0}})", 0, 0.2f, {0.25f, 1.0f}, 2, 0.2f},
        {R"({"sprite": "a", "anchor": "bottom"})", 0, 0.2f, {0.5f, 0.0f}, 2, 0.2f},
        {R"({"sprite": "a", "anchor": 3})", 0, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"sprite": "a", "transition": "fade", "transition-time": 0.5})", 0, 0.2f, {0.5f, 0.5f}, 1, 0.5f},
        {R"({"sprite": "a", "transition": "wipe"})", 0, 0.2f, {0.5f, 0.5f}, 0, 0.2f},
        {R"({"sprite": "a", "transition": 1})", 0, 0.2f, {0.5f, 0.5f}, 0, 0.2f},
        {R"({"sprite": "a", "touchable": true})", 2, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
        {R"({"sprite": "b", "animation": "a"})", 1, 0.2f, {0.5f, 0.5f}, 2, 0.2f},
    };
    for (const Case& c : cases) {
        // Adds the JSON text to any failure in this round, since the checks below do not name
        // their case.
        SCOPED_TRACE(c.json);
        std::unique_ptr<DynamicDrawableLayer> layer = createLayer(json(c.json));
        auto* sprite = dynamic_cast<SpriteLayerEntry*>(layer.get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->flags, c.flags);
        EXPECT_FLOAT_EQ(sprite->frameDelay, c.delay);
        EXPECT_EQ(sprite->anchor, c.anchor);
        EXPECT_EQ(sprite->transition, c.transition);
        EXPECT_FLOAT_EQ(sprite->transitionTime, c.transitionTime);
    }
    // With both keys the image comes from "sprite" (read last in sorted order).
    auto both = createLayer(json(R"({"sprite": "b", "animation": "a"})"));
    EXPECT_EQ(static_cast<SpriteLayerEntry*>(both.get())->image->evaluate({}), "b");

    // Unused keys with string values become attributes. The number under "weight" is left out, and
    // so is "sprite", which the layer has used itself.
    auto attributes = createLayer(json(R"({"sprite": "a", "resource-slot": "flour", "weight": 3})"));
    EXPECT_EQ(attributes->getAttributes(), (DynamicDrawableLayer::Attributes{{"resource-slot", "flour"}}));
}

TEST(DefinitionTest, SpineLayerKeys)
{
    auto layer = createLayer(json(R"({
        "skeleton": "fx/mill.json", "sprite": "ignored.png", "skin": ["a", "b"],
        "animations": [{"animation": "idle"}, {"loop": false}, {"animation": "smoke", "loop": false, "visitor-slot": "miller"}, 5],
        "attachments": [
            {"bone": "hub", "sprite": "sack.png", "resource-slot": "flour"},
            {"slot": "door", "bone": "ignored", "sprite": "x.png"},
            {"sprite": "no-target.png"},
            {"bone": "hub"}
        ]})"));
    auto* spine = dynamic_cast<SpineLayerEntry*>(layer.get());
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->skeleton, "fx/mill.json");
    // Without an "atlas" key the path comes from the skeleton's, with the extension exchanged.
    EXPECT_EQ(spine->atlas, "fx/mill.atlas");
    // The entry without a name and the bare 5 are dropped before tracks are numbered, so "smoke",
    // third in the list, plays on track 1. Looping is the default.
    ASSERT_EQ(spine->animations.size(), 2u);
    EXPECT_EQ(spine->animations[0].track, 0);
    EXPECT_TRUE(spine->animations[0].loop);
    EXPECT_EQ(spine->animations[0].name->evaluate({}), "idle");
    EXPECT_EQ(spine->animations[1].track, 1);
    EXPECT_FALSE(spine->animations[1].loop);
    // An attachment needs an image and a target. The last two entries lack one of these and are
    // dropped.
    ASSERT_EQ(spine->attachments.size(), 2u);
    EXPECT_EQ(spine->attachments[0].index, 0);
    EXPECT_EQ(spine->attachments[0].kind, SpineLayerEntry::Attachment::Bone);
    EXPECT_EQ(spine->attachments[0].target, "hub");
    EXPECT_EQ(spine->attachments[1].index, 1);
    // When an entry has both "slot" and "bone", the slot wins.
    EXPECT_EQ(spine->attachments[1].kind, SpineLayerEntry::Attachment::Slot);
    EXPECT_EQ(spine->attachments[1].target, "door");
    // Attributes are also gathered from the nested animation and attachment entries. The "sprite"
    // key means nothing to a spine layer, so it ends up here as a plain attribute.
    EXPECT_EQ(spine->getAttributes(),
              (DynamicDrawableLayer::Attributes{
                  {"resource-slot", "flour"}, {"sprite", "ignored.png"}, {"visitor-slot", "miller"}}));

    // This one has no skin and the next has no animations; either gap alone yields no layer.
    EXPECT_EQ(createLayer(json(R"({"skeleton": "fx/mill.json", "animations": [{"animation": "idle"}]})")),
              nullptr);
    EXPECT_EQ(createLayer(json(R"({"skeleton": "fx/mill.json", "skin": "a"})")), nullptr);
    EXPECT_EQ(createLayer(json(R"({"skeleton": "", "skin": "a", "animations": [{"animation": "idle"}]})")),
              nullptr);
    auto atlas = createLayer(
        json(R"({"skeleton": "mill", "atlas": "x.atlas", "skin": "a", "animations": [{"animation": "i"}]})"));
    // An "atlas" key overrides the derived path.
    EXPECT_EQ(static_cast<SpineLayerEntry*>(atlas.get())->atlas, "x.atlas");
}

TEST(DefinitionTest, CacheKeepsDefinitionsAndFailures)
{
    drawabletest::ScratchResources resources;
    resources.write("data/buildings/test_good.json", R"({"layers": [{"sprite": "a.png"}]})");
    resources.write("data/buildings/test_foo.json", R"({"foo": 1})");
    resources.write("data/buildings/test_broken.json", R"({"layers": [)");
    resources.write("data/buildings/test_empty.json", "");
    const qvutil::FilePath good("data/buildings/test_good.json", qvutil::Resources);
    BuildingDynamicDrawableData* data = BuildingDynamicDrawableData::get(good);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasLayers());
    // The second call returns the same object, so a pointer from `get` is shared between callers.
    EXPECT_EQ(BuildingDynamicDrawableData::get(good), data);

    for (const char* bad : {"data/buildings/test_foo.json", "data/buildings/test_broken.json",
                            "data/buildings/test_empty.json", "data/buildings/test_missing.json"}) {
        const qvutil::FilePath path(bad, qvutil::Resources);
        EXPECT_EQ(BuildingDynamicDrawableData::get(path), nullptr) << bad;
        resources.write(bad, R"({"layers": []})");
        // The file is valid by now, but the path still yields null: a failure is remembered just
        // like a success, even for a file that did not exist at first.
        EXPECT_EQ(BuildingDynamicDrawableData::get(path), nullptr) << bad;
    }
}

TEST(DefinitionTest, VariableWords)
{
    using D = BuildingDynamicDrawable;
    // The digit is the fill level times ten, cut off rather than rounded: 0.55 gives 5.5 and so
    // "5". The ends 0 and 1 have words of their own, and the second argument adds the "regrow-"
    // prefix.
    EXPECT_EQ(D::getFillWord(0.55f, false), "5");
    EXPECT_EQ(D::getFillWord(1.0f, false), "full");
    EXPECT_EQ(D::getFillWord(0.0f, false), "empty");
    EXPECT_EQ(D::getFillWord(0.3f, true), "regrow-3");
    EXPECT_EQ(D::getFillWord(0.0f, true), "regrow-empty");
    EXPECT_STREQ(D::getOccupancyName(0), "unavailable");
    EXPECT_STREQ(D::getOccupancyName(3), "working");
}
