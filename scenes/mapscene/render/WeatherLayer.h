// The weather over the map: drifting cloud shadows, rain, thunderstorm flashes and the theme's own
// particles (falling leaves, snow). Each effect comes from an AmbientParticleConfig; its intensity
// is the preset named by the game property "weather_<name>_intensity", and within it the effect's
// level wanders at random, so that the particle count, the wind and the shader uniforms (such as
// the map shaders' "u_cloudyness") change slowly by themselves. A child of the tile map layer,
// placed at the centre of the view; its particles live in a view-sized area around it. The audio
// reads the effects' presets to choose the looping weather sounds. Main thread only.
#pragma once

#include "audio/AudioWeatherView.h"
#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "game/instance/AmbientParticleConfig.h"
#include "game/instance/GameListeners.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class GLProgramState;
class LayerColor;
struct Uniform;
} // namespace cocos2d

namespace game {
class GameInstance;
}

namespace game::scenes::mapscene {

class TileMapLayer;
class WeatherParticle;

struct WeatherUniformState {
    const game::AmbientUniformDefinition* definition = nullptr;
    std::array<float, 4> start{};
    std::array<float, 4> target{};
    std::array<float, 4> current{};
    float progress = 0.0f;
    // The program's uniform of the definition's name, or null when it has none.
    std::map<cocos2d::GLProgramState*, const cocos2d::Uniform*> programCache;
};

struct WeatherEffect {
    explicit WeatherEffect(const game::AmbientParticleConfig& source);

    // Selects the preset of that name (the default one when there is none).
    void setIntensity(const std::string& name);
    // The particle count of a level under the current preset.
    std::uint32_t countOf(float level) const;

    std::shared_ptr<const game::AmbientParticleConfig> config;
    std::string intensity;
    const game::AmbientParticlePreset* preset = nullptr;
    std::vector<WeatherParticle*> particles;
    std::uint32_t countTarget = 0;
    float stepTimer = 0.0f;
    float level = 0.0f;
    float targetLevel = 0.0f;
    float driftTimer = 0.0f;
    float lightningTimer = 0.0f;
    std::vector<WeatherUniformState> uniformStates;
};

class WeatherLayer : public cocos2d::Node, public game::GameListener, public ::audio::AudioWeatherView {
public:
    static constexpr float MaxStep = 0.1f;
    static constexpr int FlashZ = 100;

    // Autoreleased; listens to the layer's game for weather properties.
    static WeatherLayer* create(TileMapLayer* tileMapLayer);
    // The same for a game and a view size without a tile map layer (tests, benchmarks).
    static WeatherLayer* create(game::GameInstance* game, const cocos2d::Size& viewSize);
    ~WeatherLayer() override;

    // (Re)builds the effects of the built-in configurations and the current theme.
    void setup();
    void updateArea();
    // The layer has been moved to the camera position p.
    void onCameraMoved(const cocos2d::Vec2& position);
    void removeAllParticles();
    // Drops the flash node (the next flash makes one).
    void removeFlash();
    void applyWeatherProperties();
    void applyUniforms();
    void flashLightning(const game::AmbientParticlePreset& preset);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onPropertyChanged(const std::string& key, const std::string& value) override;

    void setViewSize(const cocos2d::Size& size);
    const cocos2d::Rect& getArea() const { return area; }
    std::vector<WeatherEffect>& getEffects() { return effects; }
    const std::vector<WeatherEffect>& getEffects() const { return effects; }
    // audio::AudioWeatherView: the effects' presets.
    std::size_t getWeatherEffectCount() const override { return effects.size(); }
    const game::AmbientParticlePreset* getWeatherPreset(std::size_t index) const override
    {
        return effects[index].preset;
    }
    WeatherEffect* findEffect(const std::string& name);
    float getWind() const { return wind; }
    float getTargetWind() const { return targetWind; }
    void setWind(float value) { wind = targetWind = value; }
    cocos2d::Node* getContainer() const { return container; }
    cocos2d::LayerColor* getFlash() const { return flash; }
    bool areUniformsDirty() const { return uniformsDirty; }
    // How often uniforms were written to program states (tests).
    int getUniformWrites() const { return uniformWrites; }

private:
    WeatherLayer() = default;
    bool initLayer(TileMapLayer* owner, game::GameInstance* game, const cocos2d::Size& viewSize);
    void updateWind(float dt);
    void updateEffects(float dt);
    bool spawnParticle(WeatherEffect& effect);
    void resetParticle(WeatherParticle* particle, WeatherEffect& effect);
    // Brings a particle back into the area grown by half its radius; true when it moved.
    bool wrapParticle(WeatherParticle* particle) const;
    void recycleParticle(WeatherEffect& effect, size_t index);

    TileMapLayer* tileMapLayer = nullptr;
    game::GameInstance* gameInstance = nullptr;
    cocos2d::Node* container = nullptr;
    cocos2d::LayerColor* flash = nullptr;
    cocos2d::Size viewSize;
    cocos2d::Rect area;
    cocos2d::Vec2 lastCamera;
    float wind = 0.0f;
    float targetWind = 0.0f;
    float windMin = 0.0f;
    float windMax = 1.0f;
    float windTimer = 0.0f;
    std::vector<WeatherEffect> effects;
    bool uniformsDirty = true;
    bool listening = false;
    int uniformWrites = 0;
};

// A uniform draw in [0, 1) of the shared generator.
float weatherRandom();
// A standard normal draw of the shared generator, drawn again while it is above 1.
float weatherGaussian();

} // namespace game::scenes::mapscene
