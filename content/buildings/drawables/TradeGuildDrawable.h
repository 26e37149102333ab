// The drawable of the trade guild: its picture, the two market stalls that animate while a visitor
// trades there, and every automatic trade of the town shown as a sequence of resource bubbles, one
// a second. A new automatic trade restarts the sequence with its own goods.
#pragma once

#include "content/buildings/drawables/ProductionBuildingDrawables.h"
#include "game/eco/ResourceList.h"
#include "game/instance/GameListeners.h"

#include <cstddef>
#include <vector>

namespace game::drawables {

class TradeGuildDrawable : public ProductionBuildingDrawable, public TradeListener {
public:
    static constexpr const char* ShowNextKey = "showNextResourceChange";
    static constexpr float ShowInterval = 1.0f;
    static constexpr int FirstStallZOrder = 197;
    static constexpr int SecondStallZOrder = 201;

    explicit TradeGuildDrawable(map::Building* building);
    ~TradeGuildDrawable() override;

    void onNodeCreated(cocos2d::Node* created) override;
    // "tradeguild1" and "tradeguild2" run their stalls while a visitor works there (status 3).
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onAutoTradeExecuted(const eco::ResourceList& goods) override;
    void detach() override;
    SelectionShape* getSelectionShape() override;

    // One step of the sequence: the next pending change as a gain or a loss bubble; stops the
    // sequence once all are shown.
    void showNextResourceChange();

    // Index 0 or 1; null while the stall stands still.
    cocos2d::Sprite* getStall(int index) const { return m_stalls[index]; }
    GameInstance* getListenedGame() const { return m_game; }
    std::size_t getNextIndex() const { return m_next; }

private:
    void stopListening();

    GameInstance* m_game = nullptr;
    cocos2d::Sprite* m_stalls[2] = {nullptr, nullptr};
    std::vector<eco::ResourceAmount> m_pending;
    std::size_t m_next = 0;
};

} // namespace game::drawables
