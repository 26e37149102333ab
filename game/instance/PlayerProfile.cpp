/*
 * Connects the user profile with the game model and keeps its persistent resource stocks.
 * Installing hands the model the property store, the context, the saver and the save folder. A
 * stock is created from its stored amount on demand, and from then on each change it reports comes
 * back through stockChanged and is written and saved.
 */
#include "game/instance/PlayerProfile.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/SaveGameGroup.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

glimmerix::Properties* profileProperties()
{
    return &UserProfile::getInstance()->getProperties();
}

} // namespace

PlayerProfile& PlayerProfile::of(UserProfile& profile)
{
    // The cast gives null when there is no extension or one of another type, and a new one is made
    // in both cases.
    if (auto* existing = dynamic_cast<PlayerProfile*>(profile.getExtension())) {
        return *existing;
    }
    auto created = std::make_unique<PlayerProfile>(profile);
    // The reference is taken before the move, which leaves created empty.
    PlayerProfile& result = *created;
    profile.setExtension(std::move(created));
    return result;
}

void PlayerProfile::installAsPlayerProfile()
{
    setProfilePropertiesSource(&profileProperties);
    UserProfile* profile = UserProfile::getInstance();
    // The saver looks the user profile up when it runs, whereas the context is bound to the
    // profile present now.
    varnholt::setPlayerProfile(&of(*profile), [] { return UserProfile::getInstance()->save(); });
    varnholt::setSaveGamesFolder(profile->getSaveGamesFolder());
    varnholt::SaveGameGroup::recoverAll();
}

void PlayerProfile::removeAsPlayerProfile()
{
    varnholt::setPlayerProfile(nullptr, nullptr);
    setProfilePropertiesSource(nullptr);
}

PlayerProfile::PlayerProfile(UserProfile& profile) : m_profile(profile) {}

PlayerProfile::~PlayerProfile() = default;

float PlayerProfile::getXpFactor()
{
    // The buff is a percentage: 150 gives a factor of 1.5.
    return static_cast<float>(m_profile.getXpBuff()) / 100.0f;
}

eco::Stock* PlayerProfile::getStock(const eco::Resource* resource)
{
    if (!resource) {
        return nullptr;
    }
    auto it = m_stocks.find(resource->getIndex());
    if (it != m_stocks.end()) {
        return it->second.get();
    }
    // Without a stored amount no stock is made, so merely asking does not start keeping one.
    // Stocks are keyed by resource index in memory but by id in the profile.
    if (!m_profile.getProperties().contains("resource." + resource->getId())) {
        return nullptr;
    }
    return addStock(resource);
}

eco::Stock* PlayerProfile::addStock(const eco::Resource* resource)
{
    if (!resource) {
        return nullptr;
    }
    std::unique_ptr<eco::Stock>& slot = m_stocks[resource->getIndex()];
    if (!slot) {
        slot = std::make_unique<eco::Stock>(resource, std::numeric_limits<float>::infinity());
        // Restored before listening, so that loading does not save the profile again. A damaged
        // value (not a number, negative, infinite) restores nothing.
        const float stored = m_profile.getProperties().get<float>("resource." + resource->getId(), 0.0f);
        if (std::isfinite(stored) && stored > 0.0f) {
            slot->add(stored);
        }
        slot->addListener(this);
    }
    return slot.get();
}

void PlayerProfile::onStockChanged(const std::string& resourceId, float amount)
{
    m_profile.getProperties().set("resource." + resourceId, amount);
    m_profile.save();
}

void PlayerProfile::stockChanged(eco::Stock* stock, float, float newAmount)
{
    if (stock && stock->getResource()) {
        onStockChanged(stock->getResource()->getId(), newAmount);
    }
}

} // namespace game
