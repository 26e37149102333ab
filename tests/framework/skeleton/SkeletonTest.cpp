/*
 * Loads a small two-bone skeleton from scratch files and checks what the Spine classes make of it:
 * atlas regions, refused input, timing, skins, hit tests and drawn pixels. The fixture writes one
 * texture page, one atlas and one skeleton; a test reads the atlas first, then the skeleton
 * against it, then makes a node and drives it with explicit update steps, so expected positions
 * are plain arithmetic on the constants below. One test loads the game's own skeletons instead.
 * The tests at the end need no fixture and feed the animation and atlas readers extreme numbers.
 */
#include "engine/2d/LayerColor.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "framework/skeleton/CCSpine.h"
#include "framework/skeleton/SpineHooks.h"
#include "framework/sprites/SpriteSheetParser.h"
#include "platform/files/FileRoots.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <cstdlib>
#include <memory>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

// Red and green tell the halves of a region apart, so a flipped or wrongly turned image fails a
// pixel check. Black is what a pixel reads when nothing was drawn on it.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// The page is 32 x 32, so "box" spans texture coordinates 0 to 0.5. "turned" gives its size as it
// is drawn, 16 x 8, although it takes up 8 x 16 texels on the page. Nearest filtering keeps the
// border between red and green sharp for the pixel checks.
const char* kAtlas = "\n"
                     "test.png\n"
                     "size: 32,32\n"
                     "format: RGBA8888\n"
                     "filter: Nearest,Nearest\n"
                     "repeat: none\n"
                     "box\n"
                     "  rotate: false\n"
                     "  xy: 0, 0\n"
                     "  size: 16, 16\n"
                     "  orig: 16, 16\n"
                     "  offset: 0, 0\n"
                     "  index: -1\n"
                     "turned\n"
                     "  rotate: true\n"
                     "  xy: 16, 0\n"
                     "  size: 16, 8\n";

// The numbers are chosen for easy sums. "move" shifts the mover bone 100 units in 1 s, so 0.25 s
// means x = 25, and its event carries 7 at 0.5 s. "fade" raises the body's alpha from 0 to 1 in 2
// s. The hit box reaches 10 units to each side of the root, which "move" leaves in place. Skin
// "small" replaces the body's 16 x 16 box by a 4 x 4 one. Changing a value here changes
// expectations in several tests.
const char* kSkeleton = R"({
  "skeleton": { "width": 40, "height": 30 },
  "bones": [ { "name": "root" }, { "name": "mover", "parent": "root" } ],
  "slots": [
    { "name": "body", "bone": "mover", "attachment": "box" },
    { "name": "hit", "bone": "root", "attachment": "hitbox" },
    { "name": "side", "bone": "root", "attachment": "turned" }
  ],
  "skins": {
    "default": {
      "body": { "box": { "type": "region", "width": 16, "height": 16 } },
      "hit": { "hitbox": { "type": "boundingbox", "vertices": [ -10, -10, 10, -10, 10, 10, -10, 10 ] } },
      "side": { "turned": { "type": "region", "y": 40, "width": 16, "height": 8 } }
    },
    "small": { "body": { "box": { "type": "region", "width": 4, "height": 4 } } }
  },
  "events": { "step": { "int": 7 } },
  "animations": {
    "move": {
      "bones": { "mover": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 100, "y": 0 } ] } },
      "events": [ { "time": 0.5, "name": "step" } ]
    },
    "fade": {
      "slots": { "body": { "color": [ { "time": 0, "color": "ff000000" }, { "time": 2, "color": "ff0000ff" } ] } }
    }
  }
})";

// Gives each test its own copy of the page, atlas and skeleton, written before the test body runs.
// Nothing is loaded here, so a test can check the loading itself or write further files beside
// these.
class SkeletonTest : public sheettest::EngineFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the switch to the scratch directory, and only then
        // the writes, because the tests read these files back through the Resources location.
        EngineFixture::SetUp();
        useScratchResources();
        // The "box" region (the top-left 16 x 16) is green in its upper half, red below.
        Pixels page(32, 32, kRed);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                page.set(x, y, kGreen);
            }
        }
        // "turned" is a 16 x 8 image, green on the left and red on the right, stored turned
        // clockwise at (16, 0): its left half became the top half of the stored 8 x 16 block.
        for (int y = 0; y < 8; ++y) {
            for (int x = 16; x < 24; ++x) {
                page.set(x, y, kGreen);
            }
        }
        writePng("images/skel/test.png", page);
        writeText("images/skel/test.atlas", kAtlas);
        writeText("images/skel/test.json", kSkeleton);
    }

    // Returns null when either step fails, and does not try the skeleton without an atlas, since
    // its region attachments are looked up there by name. Callers assert on the result before they
    // use it.
    spine::CCSpineSkeletonData* loadTest()
    {
        spine::CCSpineAtlas* atlas = spine::CCSpineAtlas::createFromFile(
            qvutil::FilePath("images/skel/test.atlas", qvutil::Resources));
        if (!atlas) {
            return nullptr;
        }
        return spine::CCSpineSkeletonData::readFromFile(
            qvutil::FilePath("images/skel/test.json", qvutil::Resources), atlas);
    }
};

} // namespace

// Reads the text format and checks that the page has its texture, size and filter, and that a file
// that does not exist gives null instead of an empty atlas.
TEST_F(SkeletonTest, TextAtlasPagesAndRegions)
{
    spine::CCSpineAtlas* atlas =
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath("images/skel/test.atlas", qvutil::Resources));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getAtlas()->getPages().size(), 1u);
    const spine::AtlasPage* page = atlas->getAtlas()->getPages()[0];
    ASSERT_NE(page->texture, nullptr);
    EXPECT_EQ(page->width, 32);
    EXPECT_EQ(page->minFilter, spine::ATLAS_NEAREST);
    const spine::AtlasRegion* box = atlas->getAtlas()->findRegion("box");
    ASSERT_NE(box, nullptr);
    // The box ends at texel 16 of 32, hence 0.5 on both axes.
    EXPECT_FLOAT_EQ(box->u2, 0.5f);
    EXPECT_FLOAT_EQ(box->v2, 0.5f);
    EXPECT_EQ(
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath("images/skel/none.atlas", qvutil::Resources)),
        nullptr);
}

// Reads the XML sheet format into the same region type. Of the four sprites two become regions:
// the one with polygon vertices and the one with an empty name are left out. "parts/arm.png" is
// found as "arm", without directory and extension.
TEST_F(SkeletonTest, XmlSheetAtlasRegions)
{
    writeText(
        "images/skel/sheet.xml",
        "<TextureAtlas imagePath=\"test.png\" width=\"32\" height=\"32\">"
        "<sprite n=\"parts/arm.png\" x=\"0\" y=\"0\" w=\"8\" h=\"8\" oX=\"1\" oY=\"2\" oW=\"12\" oH=\"12\"/>"
        "<sprite n=\"leg\" x=\"8\" y=\"0\" w=\"10\" h=\"20\" r=\"y\" oY=\"3\"/>"
        "<sprite n=\"poly\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"><vertices>0 0</vertices>"
        "<verticesUV>0 0</verticesUV><triangles>0</triangles></sprite>"
        "<sprite n=\"\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
        "</TextureAtlas>");
    spine::CCSpineAtlas* atlas =
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath("images/skel/sheet.xml", qvutil::Resources));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getAtlas()->getRegions().size(), 2u);
    const spine::AtlasRegion* arm = atlas->getAtlas()->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->originalWidth, 12);
    EXPECT_EQ(arm->offsetX, 1);
    // The sheet counts oY from the top, the region counts its offset from the bottom: 12 high,
    // less the 8 of the trimmed image, less 2 above it, leaves 2.
    EXPECT_EQ(arm->offsetY, 12 - 8 - 2);
    const spine::AtlasRegion* leg = atlas->getAtlas()->findRegion("leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_TRUE(leg->rotate);
    // The sheet gives the size as stored, 10 x 20. For a rotated sprite the region holds the size
    // as drawn, so the two are swapped.
    EXPECT_EQ(leg->width, 20);
    EXPECT_EQ(leg->height, 10);
    // The same sum as for the arm, with 10 as both the original and the trimmed height: 10 - 10 -
    // 3 = -3.
    EXPECT_EQ(leg->offsetY, -3); // no untrimmed size: the (swapped) size itself
    // Rotated: the corners are exchanged; the unswapped w and h span the texture rectangle.
    EXPECT_FLOAT_EQ(leg->u, 18.0f / 32.0f);
    // The stored block runs from (8, 0) to (8 + 10, 0 + 20). So u and v name its far corner (18,
    // 20), and u2 and v2 its near one.
    EXPECT_FLOAT_EQ(leg->v, 20.0f / 32.0f);
    EXPECT_FLOAT_EQ(leg->u2, 8.0f / 32.0f);
    EXPECT_FLOAT_EQ(leg->v2, 0.0f);
    // Formats are translated one by one. AI88 also carries alpha, but it must come out as unknown
    // and not as plain alpha.
    EXPECT_EQ(spine::toAtlasFormat(Texture2D::PixelFormat::AI88), spine::ATLAS_UNKNOWN_FORMAT);
    EXPECT_EQ(spine::toAtlasFormat(Texture2D::PixelFormat::A8), spine::ATLAS_ALPHA);
}

// Covers the file hook and the two ways a skeleton can fail to load: the file is absent, or its
// text is not complete JSON. Both give null.
TEST_F(SkeletonTest, ReadHookAndFailures)
{
    // Starts at a value no real file can have, so the check after the failed read shows that the
    // hook leaves the length alone when it returns null.
    int length = -1;
    EXPECT_EQ(spine::spineReadFile("images/skel/none.json", &length), nullptr);
    EXPECT_EQ(length, -1);
    char* bytes = spine::spineReadFile("images/skel/test.json", &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_GT(length, 100);
    // The caller owns the buffer and gives it back with free, not with delete.
    std::free(bytes);

    spine::CCSpineAtlas* atlas =
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath("images/skel/test.atlas", qvutil::Resources));
    EXPECT_EQ(spine::CCSpineSkeletonData::readFromFile(
                  qvutil::FilePath("images/skel/none.json", qvutil::Resources), atlas),
              nullptr);
    // The message quotes the path relative to the resource root, as the caller passed it.
    EXPECT_EQ(spine::CCSpineSkeletonData::getLastError(),
              "Unable to read skeleton file: images/skel/none.json");
    // The text stops inside the default skin, after a valid bone, so the reader has to give up
    // when part of the skeleton was already well formed.
    writeText("images/skel/broken.json",
              "{ \"bones\": [ { \"name\": \"root\" } ], \"skins\": { \"default\": { ");
    EXPECT_EQ(spine::CCSpineSkeletonData::readFromFile(
                  qvutil::FilePath("images/skel/broken.json", qvutil::Resources), atlas),
              nullptr);
}

// Each case puts a number, a string or an array where the reader expects another type, at a
// different level: bones, slots, skins, box vertices, events, key frames and the animation table.
TEST_F(SkeletonTest, WellFormedJsonOfTheWrongShapeIsRefused)
{
    // Valid JSON whose values have the wrong types must be refused with an error, not thrown.
    const char* cases[] = {
        R"({ "bones": [ 1 ] })",
        R"({ "bones": [ { "name": "root" } ], "slots": [ "body" ] })",
        R"({ "bones": [ { "name": "root" } ], "skins": [ 1 ] })",
        R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "hit", "bone": "root" } ],
             "skins": { "default": { "hit": { "b": { "type": "boundingbox", "vertices": [ "x" ] } } } } })",
        R"({ "bones": [ { "name": "root" } ], "events": { "step": 3 } })",
        R"({ "bones": [ { "name": "root" } ], "animations": { "a": { "bones": { "root": { "translate": [ 1 ] } } } } })",
        R"({ "bones": [ { "name": "root" } ], "animations": [ 1 ] })",
    };
    spine::CCSpineAtlas* atlas =
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath("images/skel/test.atlas", qvutil::Resources));
    ASSERT_NE(atlas, nullptr);
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        writeText("images/skel/shape.json", text);
        // Declared outside the macro, whose statement only assigns it, and set to null anew for
        // each case, so a result cannot carry over from the case before.
        spine::CCSpineSkeletonData* data = nullptr;
        EXPECT_NO_THROW(data = spine::CCSpineSkeletonData::readFromFile(
                            qvutil::FilePath("images/skel/shape.json", qvutil::Resources), atlas));
        EXPECT_EQ(data, nullptr);
        EXPECT_FALSE(spine::CCSpineSkeletonData::getLastError().empty());
    }
}

// Follows one node through a single play, a looped play and a queued follow-up. The steps add up:
// each update continues from the time the ones before it reached, so changing one step shifts the
// expectations after it.
TEST_F(SkeletonTest, AnimationsPlayWithTheirTiming)
{
    spine::CCSpineSkeletonData* data = loadTest();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->getWidth(), 40.0f);
    spine::CCSpineSkeletonNode* node = data->createNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(40, 30));

    // The listeners below hold references to these three locals, so the node must not call them
    // once the test body has returned.
    int completions = 0;
    std::vector<int> events;
    std::vector<std::string> ended;
    node->setCompleteListener([&](spine::TrackEntry* entry) {
        ++completions;
        EXPECT_EQ(entry->trackIndex, 0);
    });
    node->setEventListener(
        [&](spine::TrackEntry*, const spine::Event* event) { events.push_back(event->intValue); });
    node->setEndListener([&](spine::TrackEntry* entry) { ended.push_back(entry->animation->getName()); });

    node->playAnimation("move", false);
    node->playAnimation("no such animation", true); // ignored
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->animation->getName(), "move");

    node->update(0.25f);
    EXPECT_NEAR(node->findBone("mover")->worldX, 25.0f, 1e-3);
    EXPECT_TRUE(events.empty());
    // The time goes from 0.25 to 0.75, which crosses the event at 0.5 and gives x = 75, but does
    // not reach the end at 1.
    node->update(0.5f);
    EXPECT_NEAR(node->findBone("mover")->worldX, 75.0f, 1e-3);
    EXPECT_EQ(events, std::vector<int>{7});
    EXPECT_EQ(completions, 0);
    // The time reaches 1.25, past the end. That reports one completion, and the further update
    // below must not report another.
    node->update(0.5f);
    EXPECT_NEAR(node->findBone("mover")->worldX, 100.0f, 1e-3); // holds the last pose
    EXPECT_EQ(completions, 1);
    node->update(1.0f);
    EXPECT_EQ(completions, 1);

    // Looping completes every pass and fires its events every pass.
    node->setAnimation(0, "move", true);
    // The finished entry stayed current until now; it ends when another animation takes its track,
    // not when its time has run out.
    EXPECT_EQ(ended, std::vector<std::string>{"move"});
    events.clear();
    completions = 0;
    for (int i = 0; i < 10; ++i) {
        node->update(0.25f);
    }
    // Ten steps of 0.25 s make 2.5 s, so the passes ending at 1 and 2 are complete and the third
    // stands halfway, at x = 50.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(events.size(), 2u); // at 0.5 and 1.5; the one at 2.5 is still ahead
    EXPECT_NEAR(node->findBone("mover")->worldX, 50.0f, 1e-3);

    // A queued animation follows once the current one has run its length.
    node->playAnimation("move", false);
    // With a delay of 0 the fade waits for the end of "move", 1 s after its start. Queued
    // animations loop, as the check on the entry shows.
    node->queueAnimation("fade", 0.0f);
    node->update(0.9f);
    EXPECT_EQ(node->getCurrent(0)->animation->getName(), "move");
    // 0.9 + 0.2 passes the end by 0.1 s, and that remainder counts as time already played in the
    // fade.
    node->update(0.2f);
    EXPECT_EQ(node->getCurrent(0)->animation->getName(), "fade");
    EXPECT_TRUE(node->getCurrent(0)->loop);
    EXPECT_NEAR(node->findSlot("body")->color.a, 0.05f, 1e-3); // 0.1 s of 2 s
}

// The listener runs inside update, while the tracks are being advanced, and adds track 1 there.
// The update has to cope with its set of tracks growing under it.
TEST_F(SkeletonTest, CompletionListenerMayStartAnotherTrack)
{
    spine::CCSpineSkeletonData* data = loadTest();
    ASSERT_NE(data, nullptr);
    spine::CCSpineSkeletonNode* node = data->createNode();
    node->setCompleteListener([node](spine::TrackEntry* entry) {
        // The fade reports completions to this same listener. Without the check on the track each
        // of them would start the fade again.
        if (entry->trackIndex == 0) {
            node->setAnimation(1, "fade", true);
        }
    });
    node->playAnimation("move", false);
    node->update(1.5f);
    ASSERT_NE(node->getCurrent(1), nullptr);
    EXPECT_EQ(node->getCurrent(1)->animation->getName(), "fade");
    node->update(1.0f);
    // The fade has had 1.0 of its 2 s, so alpha is 0.5. Had the 0.5 s left over from the update
    // that started it counted as well, alpha would be 0.75.
    EXPECT_NEAR(node->findSlot("body")->color.a, 0.5f, 1e-3);
}

// A skin that is unknown or has an empty name is refused with false. A known one swaps the
// attachment already shown in the slot at once, without an update.
TEST_F(SkeletonTest, SkinsAndHitTest)
{
    spine::CCSpineSkeletonData* data = loadTest();
    ASSERT_NE(data, nullptr);
    spine::CCSpineSkeletonNode* node = data->createNode();
    EXPECT_FALSE(node->setSkin("missing"));
    EXPECT_FALSE(node->setSkin(""));
    EXPECT_TRUE(node->setSkin("small"));
    // The cast is unchecked. It holds because the body slot has a region as its attachment in both
    // skins.
    const auto* box = static_cast<const spine::RegionAttachment*>(node->findSlot("body")->attachment);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->width, 4.0f);

    node->setPosition(100, 100);
    node->setScale(2.0f);
    // Scaled by 2, the box of 10 units to each side reaches from 80 to 120 around the node's
    // position, so 121 and 78 lie outside. The small 4 x 4 image plays no part in the test.
    EXPECT_TRUE(node->hitTest(Vec2(100, 100)));
    EXPECT_TRUE(node->hitTest(Vec2(120, 80))); // the box's corner, edges included
    EXPECT_FALSE(node->hitTest(Vec2(121, 100)));
    EXPECT_FALSE(node->hitTest(Vec2(100, 78)));
}

// At (100, 100) the body covers 92 to 108 both ways, red below 100 and green above. The turned
// image covers x 92 to 108 and y 136 to 144, and must show green on the left again, as before it
// was stored turned.
TEST_F(SkeletonTest, DrawsRegionsAndAttachedNodesFollowBones)
{
    spine::CCSpineSkeletonData* data = loadTest();
    ASSERT_NE(data, nullptr);
    spine::CCSpineSkeletonNode* node = data->createNode();
    node->setPosition(100, 100);
    drawNode(node);
    EXPECT_TRUE(near(at(100, 94), kRed));
    EXPECT_TRUE(near(at(93, 93), kRed));
    EXPECT_TRUE(near(at(100, 105), kGreen));
    EXPECT_TRUE(near(at(107, 107), kGreen));
    EXPECT_TRUE(near(at(110, 100), kBlack));
    EXPECT_TRUE(near(at(94, 140), kGreen));
    EXPECT_TRUE(near(at(106, 140), kRed));
    EXPECT_TRUE(near(at(100, 146), kBlack));

    // A blue square on the moving bone, drawn over the skeleton.
    const Color4B kBlue(0, 0, 255, 255);
    LayerColor* marker = LayerColor::create(kBlue, 4, 4);
    spine::Bone* mover = node->findBone("mover");
    node->attachNodeToSlot("body", mover, node->findSlot("body"), marker, 1);
    node->playAnimation("move", false);
    // Half of the 1 s moves the bone to x = 50, so the body now covers 142 to 158 and the marker
    // 150 to 154 from the bone's origin.
    node->update(0.5f);
    drawNode(node);
    EXPECT_TRUE(near(at(151, 101), kBlue));
    EXPECT_TRUE(near(at(146, 96), kRed));
    // The body has left this spot, and the hit box that still surrounds it draws nothing.
    EXPECT_TRUE(near(at(100, 100), kBlack));
}

// Attached nodes are sorted by z, and equal ones stay in the order they were attached: a and c at
// -1, then b at 2. A null slot is accepted.
TEST_F(SkeletonTest, AttachedNodesKeepZOrderStably)
{
    spine::CCSpineSkeletonData* data = loadTest();
    ASSERT_NE(data, nullptr);
    spine::CCSpineSkeletonNode* node = data->createNode();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    node->attachNodeToSlot("body", node->findBone("mover"), nullptr, a, -1);
    node->attachNodeToSlot("body", node->findBone("mover"), nullptr, b, 2);
    node->attachNodeToSlot("body", node->findBone("mover"), nullptr, c, -1);
    const auto& attached = node->getAttachedNodes();
    ASSERT_EQ(attached.size(), 3u);
    EXPECT_EQ(attached[0].node, a);
    EXPECT_EQ(attached[1].node, c);
    EXPECT_EQ(attached[2].node, b);
    // The holder has the skeleton node as its parent and is running, though the node was put in no
    // scene here, yet it does not count among the ordinary children.
    EXPECT_EQ(attached[0].holder->getParent(), node);
    EXPECT_TRUE(attached[0].holder->isRunning());
    EXPECT_EQ(node->getChildrenCount(), 0);
}

// Runs the readers on real exported files, which use more of the format than the small skeleton
// above.
TEST_F(SkeletonTest, ShippedSkeletonsLoad)
{
    // Points Resources back at the real directory, since SetUp moved it to the scratch one.
    qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
    struct Case {
        const char* base;
        const char* animation;
        // The expected result of a hit test at (0, 40) after 0.3 s of the animation.
        bool hasBox;
    };
    for (const Case& c :
         {Case{"hud/levelup", "levelup_1", true}, Case{"menu/menu_logo", "start", true},
          Case{"fx/ko_fx", "idle", false}, Case{"hud/fighting_overlay", "soldier_prepare", false},
          Case{"hud/fighting_overlay", "bandit_block", false}}) {
        const std::string base = std::string("images/") + c.base;
        spine::CCSpineAtlas* atlas =
            spine::CCSpineAtlas::createFromFile(qvutil::FilePath(base + ".atlas", qvutil::Resources));
        ASSERT_NE(atlas, nullptr) << c.base;
        spine::CCSpineSkeletonData* data = spine::CCSpineSkeletonData::readFromFile(
            qvutil::FilePath(base + ".json", qvutil::Resources), atlas);
        ASSERT_NE(data, nullptr) << c.base << ": " << spine::CCSpineSkeletonData::getLastError();
        spine::CCSpineSkeletonNode* node = data->createNode();
        node->playAnimation(c.animation, true);
        // An unknown name is ignored by playAnimation, so a current entry proves that the skeleton
        // has this animation.
        EXPECT_NE(node->getCurrent(0), nullptr) << c.base;
        node->update(0.3f);
        EXPECT_EQ(node->hitTest(Vec2(0, 40)), c.hasBox) << c.base;
    }
}

// Keeps a long pause or a tiny duration from firing events without end. The single event at time 0
// fires once per pass, so the number of events equals the number of passes counted: from 0.5 to
// 3.5 the starts at 1, 2 and 3.
TEST(SkeletonEvents, LoopingPassesAndEventsPerUpdateAreBounded)
{
    spine::Animation animation("a");
    spine::Event event;
    event.time = 0.0f;
    animation.events.push_back(event);
    struct Case {
        float duration;
        float from;
        float to;
        size_t fewest;
        size_t most;
    };
    // Capped updates fire the capped passes and perhaps the start of the pass they end in.
    const Case cases[] = {
        {1.0f, 0.5f, 3.5f, 3, 3},     // whole passes each fire once, as before
        {1.0f, 0.0f, 100.0f, 16, 16}, // a long pause fires only the last passes
        {1e-30f, 0.0f, 1.0f / 30.0f, 16, 17},
        {1e-3f, 16777216.0f, 16777300.0f, 16, 17}, // far beyond where a float counter stops growing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        animation.duration = c.duration;
        std::vector<spine::Event> out;
        animation.collectEvents(c.from, c.to, true, out);
        EXPECT_GE(out.size(), c.fewest);
        EXPECT_LE(out.size(), c.most);
    }

    // Many events in one pass stop at the cap per update.
    animation.duration = 1.0f;
    animation.events.assign(1000, event);
    std::vector<spine::Event> out;
    // The span includes its start, so all 1000 events at time 0 are due and only the cap limits
    // them.
    animation.collectEvents(0.0f, 0.5f, false, out);
    EXPECT_EQ(out.size(), spine::Animation::kMaxEventsPerUpdate);
}

// Takes the same limit through the JSON reader and the animation state, where one frame of 1/30 s
// would hold about 3e28 passes.
TEST(SkeletonEvents, TinyDurationFromJsonPlaysWithBoundedEvents)
{
    const char* json = R"({"bones": [{"name": "root"}], "events": {"e": {}},
        "animations": {"a": {"events": [{"time": 0, "name": "e"}], "duration": 1e-30},
                       "b": {"events": [{"time": 0, "name": "e"}], "duration": 1e300}}})";
    // No atlas is needed, because this skeleton has no skins and so no region to look up.
    spine::SkeletonJson reader(nullptr);
    auto data = reader.readSkeletonData(json);
    ASSERT_NE(data, nullptr);
    // A duration beyond the float range reads as if it were missing.
    ASSERT_NE(data->findAnimation("b"), nullptr);
    EXPECT_EQ(data->findAnimation("b")->getDuration(), 0.0f);
    spine::AnimationState state;
    size_t events = 0;
    // Other notices, such as the end of a pass, reach this listener too. The comparison adds 1 for
    // events and 0 for the rest.
    state.listener = [&events](spine::AnimationState*, spine::EventType type, spine::TrackEntry*,
                               const spine::Event*) { events += type == spine::ANIMATION_EVENT; };
    state.setAnimation(0, data->findAnimation("a"), true);
    state.update(1.0f / 30.0f);
    EXPECT_GE(events, 1u);
    EXPECT_LE(events, spine::Animation::kMaxEventsPerUpdate);
}

TEST(SkeletonAtlasNumbers, ValuesBeyondTheBoundReadAsZero)
{
    // Neither 0 nor any value in the text, so a 0 read afterwards was really written by the call.
    float a = -1.0f;
    float b = -1.0f;
    // Each half is judged alone: the oversized first number becomes 0 and the 12 beside it is
    // kept.
    qvutil::readAtlasPair("5e30, 12", &a, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 12.0f);
    qvutil::readAtlasPair("7, nan", &a, &b);
    EXPECT_EQ(a, 7.0f);
    EXPECT_EQ(b, 0.0f);

    std::unique_ptr<spine::Atlas> atlas(spine::Atlas::createFromText(
        "none.png\nsize: 5e30,5e30\nbox\n  xy: 1e32, 2\n  size: 4, -1e31\n  index: 99999999999\n", ""));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    EXPECT_EQ(atlas->getPages()[0]->width, 0);
    ASSERT_EQ(atlas->getRegions().size(), 1u);
    const spine::AtlasRegion* region = atlas->getRegions()[0];
    EXPECT_EQ(region->x, 0);
    EXPECT_EQ(region->y, 2);
    EXPECT_EQ(region->width, 4);
    EXPECT_EQ(region->height, 0);
    // An index out of range becomes -1 and not 0, the value the atlas text at the top also gives
    // for its box.
    EXPECT_EQ(region->index, -1);
}
