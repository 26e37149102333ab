// The drawables of the church and the fairground. The church rings its bells by the real clock:
// the quarter chimes every quarter hour and the hour strikes at the full hour. The fairground
// shows the season's picture and, while the town's fair is on and nothing burns, its animated
// fair with music and a cheering crowd.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"
#include "game/instance/GameListeners.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace varnholt {

class ChurchDrawable : public ServiceBuildingDrawable {
public:
    static constexpr int BellTag = 301;
    static constexpr int RingingTag = 302;

    // Where the bells read the time: the seconds of the system clock, and the local hour (0 to
    // 23) of such a time. Tests set their own; empty functions restore the real clock.
    using Clock = std::function<std::int64_t()>;
    using LocalHour = std::function<int(std::int64_t)>;
    static void setTimeSource(Clock clock, LocalHour localHour);

    explicit ChurchDrawable(game::map::Building* building);

    void onBuildingChanged() override;
    // Replaces the framework's update (no repair sound): starts the ringing once per new quarter
    // hour, however many passed since the last frame.
    void update(float dt) override;

    void startBellAnimation();
    void stopBellAnimation();
    std::int64_t getLastQuarter() const { return m_lastQuarter; }

private:
    std::int64_t m_lastQuarter;
};

class FairgroundDrawable : public ServiceBuildingDrawable, public game::GameListener {
public:
    static constexpr int NoSeason = -1;

    explicit FairgroundDrawable(game::map::Building* building);
    ~FairgroundDrawable() override;

    void detach() override;
    void onNodeCreated(cocos2d::Node* created) override;
    void onThemeLoaded(const game::Theme* theme) override;
    void onPropertyChanged(const std::string& key, const std::string& value) override;
    void onBuildingChanged() override;
    // Replaces the framework's update: while the fair is on, the accordion pieces in turn and the
    // crowd's sounds at random.
    void update(float dt) override;

    // 301 spring, 302 summer, 303 autumn, 304 winter, else NoSeason.
    int getSeasonCode() const;
    // Shows the season's picture and turns the fair on or off; nothing for an unknown season.
    void setFairState(int code, bool on);

    bool isFairOn() const { return m_fairOn; }
    int getShownSeason() const { return m_season; }
    cocos2d::Sprite* getSeasonPicture() const { return m_picture; }
    // Back, season and front layer; null where none is shown.
    const std::array<cocos2d::Sprite*, 3>& getFairLayers() const { return m_layers; }

private:
    void addFairLayer(int index, const std::string& name, int zOrder);
    void removeFairLayers();
    void stopListening();

    game::GameInstance* m_game = nullptr;
    int m_season = NoSeason;
    bool m_fairOn = false;
    cocos2d::Sprite* m_picture = nullptr;
    std::array<cocos2d::Sprite*, 3> m_layers{};
    float m_accordionTimer = 8.0f;
    float m_crowdTimer = 10.0f;
    std::size_t m_accordionIndex = 0;
};

} // namespace varnholt
