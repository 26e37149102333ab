// The game's side of the player's profile: the game model's Context over the user profile's keys
// (the experience factor, completion flags) and the resource stocks kept across games, each
// stored in the profile as "resource." + id and saved whenever it changes. One per user profile,
// kept with it and destroyed with it, so a profile loaded again starts from its stored amounts.
#pragma once

#include "game/eco/StockListener.h"
#include "game/instance/Context.h"
#include "platform/profile/UserProfile.h"

#include <map>
#include <memory>
#include <string>

namespace game {

class PlayerProfile : public Context, public eco::StockListener, public UserProfile::Extension {
public:
    // The profile's game side, made on first request.
    static PlayerProfile& of(UserProfile& profile);

    // Makes the user profile the game model's player profile: its property store, this context
    // and its saver, and its save-games folder as the root of the save groups, whose leftovers of
    // interrupted saves are cleaned up then. The game's start-up and the headless runner call it
    // once the save root is set; the removal restores the model's stand-ins.
    static void installAsPlayerProfile();
    static void removeAsPlayerProfile();

    explicit PlayerProfile(UserProfile& profile);
    ~PlayerProfile() override;

    // Context
    float getXpFactor() override;
    // The profile's stock of the resource: made on first request when the profile has an amount
    // of it stored ("resource." + id), else null.
    eco::Stock* getStock(const eco::Resource* resource) override;
    bool isCompleted(const std::string& id) override { return m_profile.isCompleted(id); }
    void setCompleted(const std::string& id) override { m_profile.setCompleted(id); }

    // Starts keeping a stock of the resource (unlimited room), with the stored amount when there
    // is one; returns the existing stock when it is kept already.
    eco::Stock* addStock(const eco::Resource* resource);

    // A kept stock changed: stores "resource." + id with the new amount and saves.
    void onStockChanged(const std::string& resourceId, float amount);
    // StockListener: the profile listens to its own stocks.
    void stockChanged(eco::Stock* stock, float oldAmount, float newAmount) override;

private:
    UserProfile& m_profile;
    std::map<int, std::unique_ptr<eco::Stock>> m_stocks;
};

} // namespace game
