// The travelling merchant's figure beside the headquarters. The drawable listens to the game's
// merchant: the trader stands there while the merchant is in town, appears with a cloud and a
// sound when it arrives and fades away with a cloud and a sound when it leaves.
#pragma once

#include "game/drawables/UnitDrawable.h"
#include "game/eco/Merchant.h"

namespace cocos2d {
class Sprite;
}

class MerchantDrawable : public game::drawables::UnitDrawable, public game::eco::MerchantListener {
public:
    static constexpr const char* TraderAnimation = "trader_00";
    static constexpr const char* CloudAnimation = "trader_cloud_0";
    static constexpr const char* ArrivingSound = "sfx_ui_trader_arriving";
    static constexpr const char* DepartingSound = "sfx_ui_trader_departing";
    static constexpr float FadeSeconds = 0.5f;

    // Listens to the merchant of the unit's game, when there is one.
    explicit MerchantDrawable(game::map::Unit* unit);
    ~MerchantDrawable() override;

    // Stops listening to the merchant and to the unit, and stops every action of the node tree.
    void detach() override;
    cocos2d::Node* createNode() override;

    // The trader fades in where it was hidden; nothing while it is shown.
    void merchantArrived() override;
    // The trader fades out where it was shown; nothing while it is hidden.
    void merchantLeft() override;

    cocos2d::Sprite* getTraderSprite() const { return m_trader; }
    game::eco::Merchant* getMerchant() const { return m_merchant; }

private:
    void startTraderAnimation();
    void showCloud();
    void playInterfaceSound(const char* name);

    // Kept from the constructor: the unit may have left its map by the time the drawable detaches.
    game::eco::Merchant* m_merchant = nullptr;
    game::GameInstance* m_game = nullptr;
    cocos2d::Sprite* m_trader = nullptr;
};
