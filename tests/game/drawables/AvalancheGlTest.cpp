/*
 * Runs avalanches and their particle systems in a GL scene, moving time on with advance() and
 * checking the state afterwards. The first half sets up single particle systems and checks births,
 * deaths, caps and positions. The second half puts whole avalanches on the map, where a node
 * slides in with its emitters, strikes the buildings of an area after 2.5 seconds and leaves the
 * map after 19. Expected times allow for actions running one step of 0.05 s late.
 */
#include "audio/AudioController.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/Avalanche.h"
#include "game/drawables/AvalancheParticleSystem.h"
#include "game/drawables/SpriteDrawable.h"
#include "game/quests/DurabilityRewards.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/util/Random.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using game::drawables::AvalancheDrawable;
using game::drawables::IDrawable;
using game::map::Avalanche;
using game::map::AvalancheConfig;
using game::map::AvalancheParticleSystem;
using game::map::Building;
using game::map::BuildingClass;

namespace {

// A building class with just enough to be placed and drawn, so that a strike has a durability to
// change.
class HouseClass : public BuildingClass {
public:
    HouseClass() : BuildingClass("house", 1, 1, 0) { setDecayRate(0.01f); }
    IDrawable* createDrawable(Building* building) override
    {
        return new game::drawables::SpriteDrawable(building, "house_summer.png");
    }
};

// The drawables' fixture with the generated effect sheet loaded.
class AvalancheGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(qvutil::FilePath("images/fx/fx", qvutil::Resources), nullptr);
        // Keeps the ".png" in the frame names, which the particle systems look up as
        // "avalanche_snow_00.png".
        request.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        // A fixed seed gives the same random spread of particles on each run.
        qvutil::globalRandom.setSeed(1234);
    }

    // A system of the snow frame under a running node, at rest.
    AvalancheParticleSystem* makeSystem(int maxParticles)
    {
        // The cap goes straight to create(); the tests pass -1 where they want none.
        AvalancheParticleSystem* system =
            AvalancheParticleSystem::create("avalanche_snow_00.png", maxParticles);
        EXPECT_NE(system, nullptr);
        root()->addChild(system);
        return system;
    }

    static std::size_t liveParticles(const AvalancheParticleSystem* system)
    {
        const auto& particles = system->getParticles();
        return std::count_if(particles.begin(), particles.end(), [](auto* p) { return p && !p->isDead(); });
    }

    // The avalanche's node shown under the running root.
    Avalanche* showAvalanche(const AvalancheConfig& config)
    {
        auto* avalanche = new Avalanche(config);
        // On the map, getMap() later tells whether the avalanche has left by itself.
        world->map->addObject(avalanche);
        root()->addChild(avalanche->getDrawable()->getNode());
        return avalanche;
    }

    // The cast is unchecked: it relies on an avalanche's drawable being an AvalancheDrawable.
    static AvalancheDrawable* drawableOf(Avalanche* avalanche)
    {
        return static_cast<AvalancheDrawable*>(avalanche->getDrawable());
    }
};

// create() returns null for an unknown frame, so callers have to check before adding the system to
// a node.
TEST_F(AvalancheGlTest, ASystemWithoutItsFrameIsNotMade)
{
    EXPECT_EQ(AvalancheParticleSystem::create("no_such_particle.png", 10), nullptr);
}

TEST_F(AvalancheGlTest, ABurstEmitsItsParticlesAtStartAndNoneLater)
{
    AvalancheParticleSystem* burst = makeSystem(-1);
    burst->mode = AvalancheParticleSystem::Burst;
    // In a burst the rate is a number of particles, not a number per second: 5 gives five at once,
    // inside start().
    burst->rate = 5.0f;
    burst->lifetime = 10.0f;
    burst->start();
    EXPECT_EQ(burst->getParticles().size(), 5u);
    EXPECT_EQ(burst->getLiveCount(), 5);
    EXPECT_FALSE(burst->isEmitting());
    // Well short of the 10 s lifetime, so a change in either count could come only from a late
    // birth.
    advance(2.0f);
    EXPECT_EQ(burst->getParticles().size(), 5u);
    EXPECT_EQ(burst->getLiveCount(), 5);
}

TEST_F(AvalancheGlTest, SnowIsBornEveryTenthOfASecondAndFadesInPlace)
{
    AvalancheParticleSystem* snow = makeSystem(40);
    snow->lifetime = 6.0f;
    snow->rate = 10.0f;
    snow->endColour.a = 0.0f;
    snow->startScale = snow->endScale = 1.4f;
    snow->start();
    // The first particle is born inside start(), before any time has passed.
    EXPECT_EQ(snow->getParticles().size(), 1u);
    advance(0.5f);
    // One at the start and one each tenth of a second make 6 after 0.5 s. The range allows the
    // last to be late, since the summed steps are not exact.
    EXPECT_GE(snow->getParticles().size(), 5u);
    EXPECT_LE(snow->getParticles().size(), 6u);
    advance(2.5f);
    snow->stopEmitting();
    const std::size_t born = snow->getParticles().size();
    // The same sum after 3 s: 1 + 30 = 31, give or take one.
    EXPECT_GE(born, 30u);
    EXPECT_LE(born, 32u);
    advance(1.0f);
    // Once stopped, no birth follows; the list also does not shrink.
    EXPECT_EQ(snow->getParticles().size(), born);

    // The first particle is 4 s into its 6 s life: a third of its opacity is left; it has not moved.
    AvalancheParticleSystem::ParticleData* first = snow->getParticles().front();
    // life is the share of the lifetime already spent, growing from 0 towards 1.
    EXPECT_NEAR(first->life, 4.0f / 6.0f, 0.02f);
    // The opacity runs from 255 down to 0 with life, so 255 * (1 - 4/6) = 85.
    EXPECT_NEAR(first->getOpacity(), 255.0f / 3.0f, 5.0f);
    EXPECT_FLOAT_EQ(first->getScale(), 1.4f);
    EXPECT_EQ(first->getPosition(), first->birthPosition);
    EXPECT_EQ(first->getParent(), snow);
}

TEST_F(AvalancheGlTest, ACappedSystemStopsWhenItsListIsFull)
{
    AvalancheParticleSystem* capped = makeSystem(3);
    capped->rate = 10.0f;
    capped->lifetime = 0.3f;
    capped->start();
    // The three are born by about 0.2 s and dead by about 0.5 s, so the rest of the second would
    // show a fourth birth.
    advance(1.0f);
    // The dead ones keep their entries, so the full list stops the emission for good.
    EXPECT_EQ(capped->getParticles().size(), 3u);
    EXPECT_EQ(capped->getLiveCount(), 0);
    for (auto* particle : capped->getParticles()) {
        EXPECT_TRUE(particle->isDead());
        // A dead particle is taken out of the scene although its entry stays in the list.
        EXPECT_EQ(particle->getParent(), nullptr);
    }
}

TEST_F(AvalancheGlTest, SmokeRisesGrowsAndStopsAfterItsDurationWithinItsCap)
{
    AvalancheParticleSystem* smoke = makeSystem(160);
    smoke->mode = AvalancheParticleSystem::Timed;
    smoke->duration = 3.0f;
    smoke->areaWidth = 165.0f;
    smoke->areaHeight = 20.0f;
    smoke->lifetime = 1.5f;
    smoke->lifetimeVar = 0.5f;
    smoke->rate = 80.0f;
    smoke->startScale = 3.0f;
    smoke->endScale = 5.0f;
    smoke->startSpeed = smoke->endSpeed = 20.0f;
    smoke->startSpeedVar = smoke->endSpeedVar = 10.0f;
    smoke->start();
    advance(1.0f);
    EXPECT_TRUE(smoke->isEmitting());
    // About 80 are born in the first second, and the shortest life is 1.5 - 0.5 = 1 s, so hardly
    // any has died yet.
    EXPECT_GT(smoke->getLiveCount(), 60);
    for (auto* particle : smoke->getParticles()) {
        if (particle->isDead()) {
            continue;
        }
        EXPECT_GE(particle->getScale(), 3.0f);
        EXPECT_LE(particle->getScale(), 5.0f);
        // Straight up at 10 to 30 units per second.
        EXPECT_GE(particle->getPositionY(), particle->birthPosition.y);
        EXPECT_FLOAT_EQ(particle->getPositionX(), particle->birthPosition.x);
        // Births spread evenly around the emitter: half of 165 to either side and half of 20 up or
        // down.
        EXPECT_LE(std::abs(particle->birthPosition.x), 82.5f);
        EXPECT_LE(std::abs(particle->birthPosition.y), 10.0f);
    }
    int most = 0;
    // 44 steps of 0.05 s add 2.2 s to the first second, which passes the 3 s duration. The highest
    // live count is sampled after each step.
    for (int i = 0; i < 44; ++i) {
        advance(0.05f);
        most = std::max(most, smoke->getLiveCount());
    }
    EXPECT_FALSE(smoke->isEmitting());
    EXPECT_LE(most, 160);
    // Every particle dies within 2 s and leaves its parent at the update after.
    advance(2.1f);
    EXPECT_EQ(smoke->getLiveCount(), 0);
    EXPECT_EQ(smoke->getChildrenCount(), 0u);
}

// Without a cap, a new particle takes over the entry of a dead one, so the list stays short
// however many are born. A capped system whose list is full does not do this.
TEST_F(AvalancheGlTest, DeadEntriesAreReusedAndAZeroLifetimeDiesAtOnce)
{
    AvalancheParticleSystem* system = makeSystem(-1);
    system->lifetime = 0.0f;
    system->rate = 10.0f;
    system->start();
    // A single update is enough to kill a particle whose lifetime is zero.
    advance(0.05f);
    EXPECT_TRUE(system->getParticles().front()->isDead());
    advance(2.0f);
    // About 20 particles were born, one entry after the other taken again.
    EXPECT_LE(system->getParticles().size(), 2u);
    EXPECT_LE(system->getChildrenCount(), 2u);
}

TEST_F(AvalancheGlTest, ANegativeRateEmitsOncePerUpdateInsteadOfLoopingForever)
{
    AvalancheParticleSystem* system = makeSystem(-1);
    system->mode = AvalancheParticleSystem::Timed;
    system->rate = -1.0f;
    // Long enough that none dies during the test, so no entry is reused and the list size equals
    // the number of births.
    system->lifetime = 100.0f;
    system->start();
    advance(0.2f); // four updates
    // One from start() and one for each of the four updates.
    EXPECT_EQ(system->getParticles().size(), 5u);
}

TEST_F(AvalancheGlTest, ParticlesAreBornWhereTheEmitterIsAndStayInTheirParent)
{
    cocos2d::Node* stage = cocos2d::Node::create();
    // Shifts the stage away from the origin. A birth position taken in world coordinates would be
    // off by (50, 20) and fail the checks below.
    stage->setPosition(50.0f, 20.0f);
    root()->addChild(stage);
    cocos2d::Node* carrier = cocos2d::Node::create();
    stage->addChild(carrier);
    AvalancheParticleSystem* system = AvalancheParticleSystem::create("avalanche_snow_00.png", -1);
    carrier->addChild(system);
    system->setPosition(10.0f, 5.0f);
    system->particleParent = stage;
    system->particleZOrder = 7;
    system->rate = 10.0f;
    system->lifetime = 10.0f;
    system->start();
    // Moves the emitter between the first birth and the second, which is due after 0.1 s.
    carrier->setPosition(100.0f, 0.0f);
    advance(0.12f);
    ASSERT_EQ(system->getParticles().size(), 2u);
    EXPECT_EQ(system->getParticles()[0]->getPosition(), cocos2d::Vec2(10.0f, 5.0f));
    // The carrier's 100 plus the system's own 10, expressed in the stage's coordinates.
    EXPECT_EQ(system->getParticles()[1]->getPosition(), cocos2d::Vec2(110.0f, 5.0f));
    carrier->setPosition(-300.0f, 0.0f);
    // Brings the time to 0.16 s, before the third birth at 0.2 s. The carrier's jump must not drag
    // along the particles already born.
    advance(0.04f);
    EXPECT_EQ(system->getParticles()[0]->getPosition(), cocos2d::Vec2(10.0f, 5.0f));
    EXPECT_EQ(system->getParticles()[0]->getParent(), stage);
    EXPECT_EQ(system->getParticles()[0]->getLocalZOrder(), 7);
}

TEST_F(AvalancheGlTest, TheColumnsSitAcrossTheMassWhichTiltsTowardItsDirectionAndSlidesHome)
{
    struct Case {
        float offsetX;
        float columnX[3];
        float rotation;
    };
    // The two cases mirror each other: columns stand 110 apart, beginning on the side away from
    // the start offset, and the tilt has the sign of the offset.
    const Case cases[] = {{-300.0f, {165.0f, 55.0f, -55.0f}, -22.0f},
                          {300.0f, {-165.0f, -55.0f, 55.0f}, 22.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetX);
        AvalancheConfig config;
        config.columns = 3;
        config.tileX = 3;
        config.tileY = 3;
        config.startOffset = cocos2d::Vec2(c.offsetX, 225.0f);
        Avalanche* avalanche = showAvalanche(config);
        AvalancheDrawable* drawable = drawableOf(avalanche);
        // Two emitters for each of the three columns.
        ASSERT_EQ(drawable->getEmitters().size(), 6u);
        // The emitters hang below a column's node, and the columns below the mass that slides.
        cocos2d::Node* mass = drawable->getEmitters().front()->getParent()->getParent();
        EXPECT_EQ(mass->getPosition(), config.startOffset);
        EXPECT_FLOAT_EQ(mass->getRotation(), c.rotation);
        for (int i = 0; i < 3; ++i) {
            // The emitters of one column are neighbours in the list, so every second entry leads
            // to the next column.
            EXPECT_FLOAT_EQ(drawable->getEmitters()[2 * i]->getParent()->getPositionX(), c.columnX[i]);
        }
        // An action's first step only starts its clock, so it runs one step (0.05 s) behind.
        advance(1.55f);
        // 1.55 s less the late step is 1.5 s, half of a steady 3 s slide: 300 has shrunk to 150.
        EXPECT_NEAR(mass->getPositionX(), c.offsetX * 0.5f, 0.5f);
        advance(1.5f);
        EXPECT_NEAR(mass->getPositionX(), 0.0f, 0.01f);
        EXPECT_NEAR(mass->getPositionY(), 0.0f, 0.01f);
        // 24 + 4 + 400 + 500 = 928; the 0.5 rounds to the nearest whole number before the cast.
        EXPECT_EQ(drawable->getDrawOrder(), static_cast<int>(6 * 4.0f + 0.5f) + 4 + 400 + 500);
        // Taken off the map before the next case adds its own avalanche.
        world->map->removeObject(avalanche);
        world->map->releaseLater(avalanche);
    }
}

TEST_F(AvalancheGlTest, StrikesTheBuildingsOfItsAreaAtTwoAndAHalfSecondsAndLeavesAtNineteen)
{
    HouseClass house;
    // Its y of 3.6 lies short of the area, which begins at 4. It is struck because the nearest
    // tile counts, not the exact position.
    Building* inside = addBuilding(house, 4.4f, 3.6f);  // nearest tile (4, 4)
    Building* outside = addBuilding(house, 6.6f, 4.0f); // nearest tile (7, 4)
    // Has to exist before the avalanche is shown, because the sound is requested at that moment.
    testsupport::ScopedSoundRecorder sounds;
    AvalancheConfig config;
    config.area = cocos2d::Rect(4.0f, 4.0f, 2.0f, 2.0f);
    config.tileX = 5;
    config.tileY = 5;
    config.startOffset = cocos2d::Vec2(-300.0f, 225.0f);
    // Equal limits leave nothing to chance: -40 takes 0.4 off a durability of 1.
    config.minChange = config.maxChange = -40.0f;
    Avalanche* avalanche = showAvalanche(config);
    cocos2d::Node* particleRoot = avalanche->getDrawable()->getNode();

    const auto requests = sounds.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].soundId, "sfx_avalanche_going_down");
    EXPECT_EQ(requests[0].channel, audio::AudioController::EventChannel);
    EXPECT_EQ(requests[0].object, avalanche);

    // Just before the strike at 2.5 s; the next step of 0.1 s crosses it.
    advance(2.45f);
    EXPECT_FLOAT_EQ(inside->getDurability(), 1.0f);
    advance(0.1f);
    EXPECT_FLOAT_EQ(inside->getDurability(), 0.6f);
    EXPECT_FLOAT_EQ(outside->getDurability(), 1.0f);
    ASSERT_EQ(avalanche->getChanges().size(), 1u);
    EXPECT_EQ(avalanche->getChanges()[0].building, inside);

    // The particles were born into the avalanche's root: about 30 snow flakes of the one column,
    // and the smoke.
    advance(1.0f);
    std::set<std::string> kinds;
    int snow = 0;
    for (cocos2d::Node* child : particleRoot->getChildren()) {
        // The root also holds the sliding mass, which the cast leaves out.
        if (auto* particle = dynamic_cast<AvalancheParticleSystem::ParticleData*>(child)) {
            kinds.insert(particle->system->getFrameName());
            snow += particle->system->getFrameName() == "avalanche_snow_00.png";
        }
    }
    // One frame name for the snow and one for the smoke.
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_GE(snow, 30);
    // The snow falls for about 3 s at ten a second, the same range as in the test of the snow
    // system.
    EXPECT_LE(snow, 32);

    advance(15.4f); // 18.95 s
    // Still on the map shortly before the 19 s are over.
    EXPECT_EQ(avalanche->getMap(), world->map);
    advance(0.15f); // 19.1 s: the actions run one step behind
    EXPECT_EQ(avalanche->getMap(), nullptr);
    // The plan is drawn once: another strike applies the same changes again.
    avalanche->strike();
    EXPECT_FLOAT_EQ(inside->getDurability(), 0.2f);
    EXPECT_EQ(avalanche->getChanges().size(), 1u);
}

// The game's reward in winter, with the hooks the game installs: the snow comes down over the area
// and strikes its building as it arrives, not when the reward is given.
TEST_F(AvalancheGlTest, TheRewardSendsItsAvalancheDownOverTheAreaAndStrikesAsTheSnowArrives)
{
    HouseClass house;
    Building* inside = addBuilding(house, 4.0f, 5.0f);
    varnholt::RewardAvalanche reward;
    reward.areaX = 3.0f;
    reward.areaY = 3.0f;
    reward.areaWidth = 4.0f;
    reward.areaHeight = 4.0f;
    reward.minChange = reward.maxChange = -40.0f;
    reward.avalancheSize = 2;
    // The theme is set before the reward is applied, since this test is about what the reward does
    // in winter.
    world->game.setTheme(winter.get());
    testsupport::ScopedSoundRecorder sounds;
    ASSERT_TRUE(reward.apply(&world->game));

    Avalanche* avalanche = nullptr;
    // Keeps the first avalanche it meets among the map's objects.
    for (game::map::MapObject* object : world->map->getObjects()) {
        avalanche = avalanche ? avalanche : dynamic_cast<Avalanche*>(object);
    }
    ASSERT_NE(avalanche, nullptr) << "no avalanche on the map";
    // Applying the reward has put the avalanche on the map but has not touched the building yet.
    EXPECT_FLOAT_EQ(inside->getDurability(), 1.0f);
    const AvalancheConfig& config = avalanche->getConfig();
    EXPECT_EQ(config.area, cocos2d::Rect(3.0f, 3.0f, 4.0f, 4.0f));
    EXPECT_EQ(config.columns, 2);
    EXPECT_EQ(config.startOffset, cocos2d::Vec2(300.0f, 225.0f));
    // For this area the tile is its middle in x, 3 + 4 / 2 = 5, and its far edge in y, 3 + 4 = 7.
    EXPECT_EQ(avalanche->getTileX(), 5);
    EXPECT_EQ(avalanche->getTileY(), 7);

    // The avalanche's clock and sound begin when its node enters the running scene, so the times
    // below count from here.
    root()->addChild(avalanche->getDrawable()->getNode());
    // A size of 2 gives two columns, again with two emitters each.
    EXPECT_EQ(drawableOf(avalanche)->getEmitters().size(), 4u);
    ASSERT_EQ(sounds.getRequests().size(), 1u);
    EXPECT_EQ(sounds.getRequests()[0].soundId, "sfx_avalanche_going_down");
    advance(2.45f);
    EXPECT_FLOAT_EQ(inside->getDurability(), 1.0f);
    advance(0.1f);
    EXPECT_FLOAT_EQ(inside->getDurability(), 0.6f);
    // Brings the time to 19.15 s, past the end and the late step.
    advance(16.6f);
    EXPECT_EQ(avalanche->getMap(), nullptr);
}

TEST_F(AvalancheGlTest, AZeroAreaStrikesNothingAndMissingFramesLeaveOnlyTheParticlesOut)
{
    HouseClass house;
    Building* building = addBuilding(house, 0.0f, 0.0f);
    // With both frames gone from the shared cache, no particle system can be made, and the
    // avalanche has to go on without emitters.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("avalanche_snow_00.png");
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("avalanche_smoke_00.png");
    // The area is left at its default. The building stands at the origin, where an empty area that
    // still counted its own corner would strike it.
    AvalancheConfig config;
    // A change of -100 would take the whole durability, so a wrong strike could not go unnoticed.
    config.minChange = config.maxChange = -100.0f;
    Avalanche* avalanche = showAvalanche(config);
    EXPECT_TRUE(drawableOf(avalanche)->getEmitters().empty());
    advance(3.0f);
    // The strike time has passed and the list of changes is empty.
    EXPECT_TRUE(avalanche->getChanges().empty());
    EXPECT_FLOAT_EQ(building->getDurability(), 1.0f);
    // 19.1 s in all: the avalanche leaves on time even with nothing to draw or strike.
    advance(16.1f);
    EXPECT_EQ(avalanche->getMap(), nullptr);
}

} // namespace
