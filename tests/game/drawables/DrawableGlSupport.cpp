/*
 * Supplies the fixture, the fake slots and the pixel checks for tests that draw buildings. `SetUp`
 * loads the sprite sheet, installs the drawable hooks and the fake slots, and builds a small map
 * with a theme; `TearDown` undoes this with the map going first. The fakes hand out the addresses
 * of their own records as slot and unit pointers and cast them back in the getters. For pixel
 * checks the sheet is decoded a second time, apart from the engine, and `nearFrame` compares a
 * seen colour with it.
 */
#include "tests/game/drawables/DrawableGlSupport.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Node.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "platform/files/FileRoots.h"

#include <png.h>
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace drawabletest {

using namespace game::map;

FakeSlots::Resource* FakeSlots::addResource(Building* building, const std::string& name, float fill)
{
    // Each record has its own allocation, so the returned pointer and the handles made from it
    // stay valid when the vector grows. The stock amount follows from the fill, for example 0.5
    // gives 5.
    resources[building].push_back(std::make_unique<Resource>(Resource{name, fill, fill * 10.0f}));
    return resources[building].back().get();
}

FakeSlots::Visitor* FakeSlots::addVisitor(Building* building, const std::string& name, int unitState)
{
    visitors[building].push_back(std::make_unique<Visitor>(Visitor{name, unitState}));
    return visitors[building].back().get();
}

std::vector<ResourceSlot*> FakeSlots::getResourceSlots(Building* building)
{
    std::vector<ResourceSlot*> out;
    for (auto& r : resources[building]) {
        out.push_back(slot(r.get()));
    }
    return out;
}

std::string FakeSlots::getResourceSlotName(ResourceSlot* s)
{
    // The handle is really a `Resource` address, so only handles given out by this fake may be
    // passed here.
    return reinterpret_cast<Resource*>(s)->name;
}

float FakeSlots::getFillLevel(ResourceSlot* s)
{
    return reinterpret_cast<Resource*>(s)->fill;
}

float FakeSlots::getStockAmount(ResourceSlot* s)
{
    return reinterpret_cast<Resource*>(s)->amount;
}

float FakeSlots::getMeanFillLevel(Building* building)
{
    auto& list = resources[building];
    if (list.empty()) {
        // A building without slots uses the value a test has put into `meanFill`, or 0. This also
        // keeps the division below away from an empty list.
        return meanFill.count(building) ? meanFill[building] : 0.0f;
    }
    float sum = 0.0f;
    for (auto& r : list) {
        sum += r->fill;
    }
    // Fills of 0.2 and 0.6 give 0.4.
    return sum / list.size();
}

std::vector<VisitorSlot*> FakeSlots::getVisitorSlots(Building* building)
{
    std::vector<VisitorSlot*> out;
    for (auto& v : visitors[building]) {
        out.push_back(slot(v.get()));
    }
    return out;
}

std::string FakeSlots::getVisitorSlotName(VisitorSlot* s)
{
    return reinterpret_cast<Visitor*>(s)->name;
}

VisitorSlot* FakeSlots::findVisitorSlot(Building* building, const std::string& name)
{
    for (auto& v : visitors[building]) {
        // With duplicate names the first one added is found.
        if (v->name == name) {
            return slot(v.get());
        }
    }
    return nullptr;
}

Unit* FakeSlots::getVisitor(VisitorSlot* s)
{
    auto* v = reinterpret_cast<Visitor*>(s);
    // A negative state stands for an empty slot. Otherwise the unit is the same record as the slot
    // under another type, which is why the unit getters cast back to `Visitor`.
    return v->unitState < 0 ? nullptr : unit(v);
}

int FakeSlots::getUnitState(Unit* u)
{
    return reinterpret_cast<Visitor*>(u)->unitState;
}

std::string FakeSlots::getUnitAppearance(Unit* u)
{
    // A null unit is allowed here and gives an empty text.
    return u ? reinterpret_cast<Visitor*>(u)->appearance : std::string();
}

void DrawableGlTest::SetUp()
{
    EngineFixture::SetUp();
    // The root must be known before the sheet's path below can be resolved.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::SpriteSheetRequest request(
        qvutil::FilePath("images/buildings/building_drawables", qvutil::Resources), nullptr);
    // Registers the frames with their ".png" ending, the form in which the tests ask for them.
    request.keepPngExtension = 1;
    // A fatal failure here makes the test framework skip the test body, but `TearDown` still runs.
    ASSERT_TRUE(qvutil::loadSpriteSheet(request));
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->hasSpriteFrame("house_summer.png"));
    // Hooks and slots have to be in place before the first building asks for its drawable.
    game::drawables::installDrawableHooks();
    game::drawables::BuildingSlots::install(&slots);
    summer = std::make_unique<game::Theme>("summer");
    winter = std::make_unique<game::Theme>("winter");
    // Both themes share the same measures, so a change of theme alone does not shift positions.
    for (game::Theme* theme : {summer.get(), winter.get()}) {
        theme->tileWidth = 64;
        theme->tileHeight = 32;
        theme->heightStep = 32;
        theme->su = 16;
    }
    world = std::make_unique<worldtest::GameMap>(10, 10);
    world->game.setTheme(summer.get());
}

void DrawableGlTest::TearDown()
{
    // The drawables go with their objects, while the director still exists.
    world.reset();
    // The root is created on demand, so a test that has not used it has nothing to release.
    if (rootNode) {
        rootNode->onExit();
        rootNode->release();
        rootNode = nullptr;
    }
    // Takes the fake out of the global place before the fixture that holds it is destroyed.
    game::drawables::BuildingSlots::install(nullptr);
    // Also drops frames that a test has added under its own names, so the next test does not find
    // them.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    util::ResourceManager::destroyInstance();
    EngineFixture::TearDown();
}

void DrawableGlTest::advance(float dt)
{
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Repeated subtraction leaves a tiny rest, which must not cause one more update.
    while (dt > 1e-6f) {
        // Time passes in steps of at most 0.05 s, so 0.25 becomes about five updates and timed
        // actions run as they would over several frames.
        const float step = std::min(dt, 0.05f);
        scheduler->update(step);
        dt -= step;
    }
}

Building* DrawableGlTest::addBuilding(BuildingClass& type, float x, float y)
{
    Building* building = type.createBuilding(&world->game);
    // The building joins the map before it is moved, so map listeners hear about the order that
    // its position gives.
    world->map->addObject(building);
    building->setPosition(x, y);
    return building;
}

cocos2d::Node* DrawableGlTest::root()
{
    if (!rootNode) {
        rootNode = cocos2d::Node::create();
        // `create` returns an autoreleased node, so the fixture keeps its own reference and gives
        // it back in `TearDown`.
        rootNode->retain();
        // No scene enters this node, and actions on its children stay paused until it counts as
        // running.
        rootNode->onEnter();
    }
    return rootNode;
}

namespace {

struct GeneratedSheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::map<std::string, std::array<int, 4>> frames; // x, y, w, h
};

const GeneratedSheet& buildingDrawablesSheet()
{
    // Decoded on first use and then shared by all tests in the process, which works because it is
    // not changed afterwards.
    static const GeneratedSheet sheet = [] {
        GeneratedSheet out;
        const std::string base = std::string(VH_RESOURCE_DIR) + "/images/buildings/building_drawables";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, (base + ".png").c_str())) {
            // The format has to be chosen between the two read calls; it makes libpng deliver four
            // bytes per pixel whatever the file holds.
            image.format = PNG_FORMAT_RGBA;
            out.width = int(image.width);
            out.height = int(image.height);
            out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
            if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
                // An empty buffer marks the failed read, and `framePixel` checks for it.
                out.rgba.clear();
            }
        }
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile((base + ".xml").c_str()) == tinyxml2::XML_SUCCESS && doc.RootElement()) {
            for (auto* s = doc.RootElement()->FirstChildElement("sprite"); s;
                 s = s->NextSiblingElement("sprite")) {
                out.frames[s->Attribute("n") ? s->Attribute("n") : ""] = {
                    s->IntAttribute("x"), s->IntAttribute("y"), s->IntAttribute("w"), s->IntAttribute("h")};
            }
        }
        return out;
    }();
    return sheet;
}

} // namespace

cocos2d::Color4B framePixel(const std::string& frame, int x, int y, float tint)
{
    const GeneratedSheet& sheet = buildingDrawablesSheet();
    const auto found = sheet.frames.find(frame);
    if (found == sheet.frames.end() || sheet.rgba.empty()) {
        ADD_FAILURE() << "no generated frame " << frame;
        // The failure is already recorded; the loud magenta just gives the caller a value to go on
        // with.
        return cocos2d::Color4B(255, 0, 255, 255);
    }
    const auto [fx, fy, fw, fh] = found->second;
    if (x < 0 || y < 0 || x >= fw || y >= fh) {
        // Outside the frame the black background is expected, so points at a frame's edge can be
        // compared as well.
        return cocos2d::Color4B(0, 0, 0, 255);
    }
    // `y` counts up from the frame's bottom while the image rows run down. With fy 10 and fh 40, y
    // 0 reads row 49 and y 39 reads row 10.
    const uint8_t* p = &sheet.rgba[(size_t(fy + fh - 1 - y) * size_t(sheet.width) + size_t(fx + x)) * 4];
    // Blends over black: a value of 200 with alpha 128 gives 100, and a tint of 0.5 makes it 50.
    auto channel = [&](int i) { return static_cast<uint8_t>(std::lround(p[i] * p[3] / 255.0 * tint)); };
    return cocos2d::Color4B(channel(0), channel(1), channel(2), 255);
}

::testing::AssertionResult nearFrame(cocos2d::Color4B seen, const std::string& frame, int x, int y,
                                     float tint)
{
    std::string tried;
    // Tries the pixel and its eight neighbours, because a sprite at a fractional position may land
    // one pixel off.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const cocos2d::Color4B expected = framePixel(frame, x + dx, y + dy, tint);
            // Each colour channel may differ by 6 to allow for rounding and filtering. Alpha is
            // not compared.
            if (std::abs(seen.r - expected.r) <= 6 && std::abs(seen.g - expected.g) <= 6 &&
                std::abs(seen.b - expected.b) <= 6) {
                return ::testing::AssertionSuccess();
            }
            // Collects the rejected colours so that a failure shows what was expected around the
            // point.
            tried += " (" + std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                     std::to_string(expected.b) + ")";
        }
    }
    return ::testing::AssertionFailure()
           << "seen (" << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << "), the frame " << frame
           << " has around (" << x << ", " << y << "):" << tried;
}

} // namespace drawabletest
