// The weather layer without a window (its frames have no texture): the particle count that
// follows the level in steps, the removal of surplus drops as they leave, wrapping at the sides
// and recycling at the bottom, the camera's shift, the uniform transitions with the capped frame
// time, and the thunderstorm's flashes with their thunder.
#include "scenes/mapscene/render/WeatherLayer.h"

#include "audio/AudioController.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "platform/util/Random.h"
#include "scenes/mapscene/render/WeatherParticle.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

namespace {

using game::scenes::mapscene::WeatherEffect;
using game::scenes::mapscene::WeatherLayer;
using game::scenes::mapscene::WeatherParticle;

class WeatherLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::globalRandom.setSeed(11);
        addFrame("over_rain_00.png", 3, 40);
        for (const char* name : {"cloud_shadow_01.png", "cloud_shadow_02.png", "cloud_shadow_03.png"}) {
            addFrame(name, 256, 160);
        }
        layer = WeatherLayer::create(nullptr, cocos2d::Size(1280, 720));
        layer->retain();
    }
    void TearDown() override
    {
        layer->release();
        audio::AudioController::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static void addFrame(const std::string& name, float width, float height)
    {
        cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, width, height));
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
    void run(float seconds, float dt = 0.1f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            layer->update(dt);
        }
    }
    WeatherEffect& effect(const char* name) { return *layer->findEffect(name); }

    WeatherLayer* layer = nullptr;
};

TEST_F(WeatherLayerTest, TheEffectsAreTheBuiltInOnesAndUnknownIntensitiesUseTheDefault)
{
    ASSERT_EQ(layer->getEffects().size(), 3u);
    EXPECT_EQ(layer->getEffects()[0].config->name, "cloudyness");
    EXPECT_EQ(layer->getEffects()[1].config->name, "rain");
    EXPECT_EQ(layer->getEffects()[2].config->name, "thunderstorm");
    effect("rain").setIntensity("torrential");
    EXPECT_EQ(effect("rain").preset, &effect("rain").config->defaultPreset);
    EXPECT_TRUE(effect("rain").particles.empty()) << "the default rain has no drops";
}

TEST_F(WeatherLayerTest, HeavyRainKeepsFourToFiveHundredDropsAndTheCountStepsDownWhenItStops)
{
    effect("rain").setIntensity("heavy");
    // The count climbs one drop per 0.015 to 0.025 s.
    layer->update(0.1f);
    EXPECT_GE(effect("rain").countTarget, 4u);
    EXPECT_LE(effect("rain").countTarget, 7u);
    run(15.0f);
    for (int second = 0; second < 60; ++second) {
        run(1.0f);
        WeatherEffect& rain = effect("rain");
        ASSERT_GE(rain.countTarget, 400u);
        ASSERT_LE(rain.countTarget, 500u);
        ASSERT_EQ(rain.particles.size(), rain.countTarget);
    }
    // Without an intensity the target falls by one per 0.015 to 0.025 s.
    effect("rain").setIntensity("");
    const std::uint32_t before = effect("rain").countTarget;
    layer->update(0.1f);
    const std::uint32_t fallen = before - effect("rain").countTarget;
    EXPECT_GE(fallen, 4u);
    EXPECT_LE(fallen, 7u);
    // The drops go as they fall out of the area.
    run(15.0f);
    EXPECT_EQ(effect("rain").countTarget, 0u);
    EXPECT_TRUE(effect("rain").particles.empty());
}

TEST_F(WeatherLayerTest, DropsWrapAtTheSidesAreRecycledAtTheTopAndKeepTheirPlaceOnTheMap)
{
    effect("rain").setIntensity("heavy");
    run(0.5f);
    ASSERT_FALSE(effect("rain").particles.empty());
    const cocos2d::Rect& area = layer->getArea();
    WeatherParticle* left = effect("rain").particles[0];
    WeatherParticle* low = effect("rain").particles[1];
    left->setPosition(area.origin.x - 200.0f, 0.0f);
    low->setPosition(0.0f, area.origin.y - 200.0f);
    layer->update(0.0f);
    EXPECT_GT(left->getPositionX(), area.origin.x + area.size.width - 200.0f) << "reappears at the right";
    EXPECT_FLOAT_EQ(low->getPositionY(), area.origin.y + area.size.height) << "starts again at the top";
    EXPECT_EQ(effect("rain").particles.size(), effect("rain").countTarget);

    // A camera moved by (100, 0) shifts the drops by (-100, 0): they stay where they are on the map.
    layer->onCameraMoved(cocos2d::Vec2(0, 0));
    WeatherParticle* drop = nullptr;
    for (WeatherParticle* particle : effect("rain").particles) {
        if (particle->getPositionX() > area.origin.x + 300.0f) {
            drop = particle;
            break;
        }
    }
    ASSERT_NE(drop, nullptr);
    const cocos2d::Vec2 before = drop->getPosition();
    layer->onCameraMoved(cocos2d::Vec2(100, 0));
    EXPECT_FLOAT_EQ(drop->getPositionX(), before.x - 100.0f);
    EXPECT_FLOAT_EQ(drop->getPositionY(), before.y);
}

TEST_F(WeatherLayerTest, TheCloudinessMovesOverTenSecondsWithTheFrameTimeCapped)
{
    WeatherEffect& clouds = effect("cloudyness");
    clouds.setIntensity("light");
    run(10.5f);
    ASSERT_EQ(clouds.uniformStates.size(), 1u);
    EXPECT_NEAR(clouds.uniformStates[0].current[0], 0.33f, 1e-5f);
    clouds.setIntensity("heavy");
    // Fifty frames of half a second count as five seconds: half way.
    for (int i = 0; i < 50; ++i) {
        layer->update(0.5f);
    }
    EXPECT_NEAR(clouds.uniformStates[0].current[0], 0.33f + (1.0f - 0.33f) * 0.5f, 1e-4f);
    EXPECT_TRUE(layer->areUniformsDirty() == false) << "written in the frame that moved them";
    run(5.5f);
    EXPECT_FLOAT_EQ(clouds.uniformStates[0].current[0], 1.0f);
    EXPECT_FLOAT_EQ(clouds.uniformStates[0].progress, 1.0f);
}

TEST_F(WeatherLayerTest, AHeavyThunderstormFlashesWithThunderButHasNoParticles)
{
    testsupport::ScopedSoundRecorder sounds;
    effect("thunderstorm").setIntensity("heavy");
    run(120.0f);
    EXPECT_TRUE(effect("thunderstorm").particles.empty());
    ASSERT_NE(layer->getFlash(), nullptr);
    EXPECT_EQ(layer->getFlash()->getOpacity(), 128);
    // At most 30 s between flashes: at least four in two minutes, each with one of the thunders.
    ASSERT_GE(sounds.getRequests().size(), 4u);
    for (const auto& request : sounds.getRequests()) {
        EXPECT_EQ(request.soundId.compare(0, 22, "sfx_weather_lightning_"), 0) << request.soundId;
        EXPECT_EQ(request.channel, audio::AudioController::WeatherChannel);
    }
}

} // namespace
