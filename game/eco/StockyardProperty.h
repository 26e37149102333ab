// Follows one stockyard: how much it stores (every good in it, those reserved for a carrier
// included, never more than its capacity) and its capacity. It listens to the stockyard and to
// each of its stocks and calls report whenever either value differs from what it reported last
// (0 and 0 at first; the stored amount compared is the clamped one it reported). The HUD's
// fill-level display and the quest system's stockyard objective derive from it.
#pragma once

#include "game/eco/StockListener.h"

#include <memory>
#include <vector>

namespace game::widgets {

class StockyardProperty : public eco::StockyardListener, public eco::StockListener {
public:
    StockyardProperty() = default;
    ~StockyardProperty() override;
    StockyardProperty(const StockyardProperty&) = delete;
    StockyardProperty& operator=(const StockyardProperty&) = delete;

    // Leaves the previous stockyard, joins this one and its stocks and reports when the values
    // differ; nothing when it is the stockyard already followed. Null leaves everything and reports (0, 0)
    // when the last report differed.
    void setStockyard(std::shared_ptr<eco::Stockyard> stockyard);
    const std::shared_ptr<eco::Stockyard>& getStockyard() const { return m_stockyard; }
    float getReportedStored() const { return m_stored; }
    float getReportedCapacity() const { return m_capacity; }

    void capacityChanged(eco::Stockyard* stockyard, float oldCapacity, float newCapacity) override;
    void stockChanged(eco::Stock* stock, float oldAmount, float newAmount) override;

protected:
    virtual void onFillChanged(float stored, float capacity) {}

private:
    void detach();
    void update();
    void reportIfChanged(float stored, float capacity);

    std::shared_ptr<eco::Stockyard> m_stockyard;
    std::vector<eco::Stock*> m_stocks;
    float m_stored = 0.0f;
    float m_capacity = 0.0f;
};

} // namespace game::widgets
