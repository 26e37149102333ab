// The travelling merchant: away for a few minutes, in town for a few minutes while a building
// that offers it exists, then away again. Listeners (the automatic trade, the merchant's figure,
// objectives) hear when it arrives, is about to leave and has left. While in town the player
// trades within per-visit volumes. The durations and volumes are the product's
// (VarnholtMerchant). Saved as chunk tag 13.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"

#include <memory>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::eco {

class MerchantListener {
public:
    virtual ~MerchantListener() = default;
    virtual void merchantArrived() {}
    virtual void merchantLeavingSoon() {}
    virtual void merchantLeft() {}
};

class Merchant : public UnlockListener,
                 public ITicketSender,
                 public glimmerix::ListenerSupport<MerchantListener> {
public:
    enum State {
        StateInitial = 0,
        StateUnavailable = 1, // away, travelling
        StateAvailable = 2,   // in town
        StateDisabled = 3,
    };
    static constexpr int ChunkTag = 13;
    static constexpr int ChunkVersion = 0;
    static constexpr std::size_t ChunkSize = 28;

    // Registers with the game's unlock listeners.
    explicit Merchant(GameInstance* instance);
    ~Merchant() override;
    Merchant(const Merchant&) = delete;
    Merchant& operator=(const Merchant&) = delete;

    // Unlocking "merchant-available" brings the merchant at once unless it is in town or
    // disabled.
    void onKeyUnlocked(const std::string& key) override;

    virtual float getStayDuration() = 0;
    virtual float getAwayDuration() = 0;
    virtual float getLeavingWarning() = 0;
    virtual void resetVolumes() = 0;

    // 0 and 3 stop time; 1 starts an absence, 2 a stay (both announced).
    void setState(int state);
    // Once per game second.
    void update(float dt);
    // A building offering the merchant went: the merchant leaves when it is in town and none
    // is left.
    void checkBuilding();
    bool hasMerchantBuilding() const;

    // The per-visit volumes with the game's volume modifiers.
    float getSellVolume() const;
    float getBuyVolume() const;

    std::shared_ptr<DataChunk> save() const;
    // Reads the seven values; a chunk shorter than 28 bytes is refused (false), nothing changed.
    bool load(DataChunk& chunk);

    int getState() const { return m_state; }
    float getDuration() const { return m_duration; }
    float getRemaining() const { return m_remaining; }
    void setDuration(float duration) { m_duration = duration; }
    void setRemaining(float remaining) { m_remaining = remaining; }
    float getSoldVolume() const { return m_soldVolume; }
    float getBoughtVolume() const { return m_boughtVolume; }
    // The trade page counts the player's purchases and sales against the volumes.
    void addSoldVolume(float amount) { m_soldVolume += amount; }
    void addBoughtVolume(float amount) { m_boughtVolume += amount; }
    GameInstance* getInstance() const { return m_instance; }

protected:
    void arrive();
    void leave();
    template <typename Call> void tellListeners(Call call);

    GameInstance* m_instance;
    int m_state = StateInitial;
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
    float m_sellVolume = 0.0f;
    float m_soldVolume = 0.0f;
    float m_buyVolume = 0.0f;
    float m_boughtVolume = 0.0f;
};

} // namespace game::eco

namespace varnholt {

class VarnholtMerchant : public game::eco::Merchant {
public:
    explicit VarnholtMerchant(game::GameInstance* instance) : Merchant(instance) {}

    // Uniform in [120, 180] seconds.
    float getStayDuration() override;
    // Uniform in [180, 300] seconds.
    float getAwayDuration() override;
    float getLeavingWarning() override { return 10.0f; }
    void resetVolumes() override;
};

} // namespace varnholt
