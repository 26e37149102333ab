// The taxes page, the one place where the player sets the tax rate: the rate's slider in the
// header; total happiness, productivity and strike chance below; then the tax income per minute
// by residence type and level, and the town's treasuries and tax collectors. Moving the slider
// writes the rate into the economy, which recomputes at once, and every page listening to the
// slider (this one and the overview) refreshes. The estimate's base (what the residences would
// pay at tax factor 1) and the two counts are taken when the page is built; only the current tax
// factor is read again.
#pragma once

#include "ui/framework/TextWidget.h"
#include "ui/pages/HappinessBasePage.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"

#include <array>

namespace game {
class GameInstance;
}

namespace vhui {

class HappinessTaxesPage : public HappinessBasePage, public SliderChangeListener {
public:
    static constexpr int ResidenceTypes = 2;
    static constexpr int ResidenceLevels = 3;
    using EstimationBase = std::array<std::array<float, ResidenceLevels>, ResidenceTypes>;

    void build() override;
    void onSliderChanged(const std::string& id, SliderWidget* slider, float fraction, float value) override;
    void refreshTaxDependentRows();
    // The slider's change handler: the rate into the economy, recomputed at once.
    void setTaxRateFromSlider(SliderWidget* slider, float fraction, float value);

    void buildTaxEstimation();
    void buildTaxCollectorTable();
    void addTreasuriesRow(glimmerix::ui::TableLayoutWidget* table);
    void addTaxmenRow(glimmerix::ui::TableLayoutWidget* table);
    void refreshTaxEstimation();

    // Coins per minute at tax factor 1 by residence type (town house, country home) and level.
    static EstimationBase computeEstimationBase(game::GameInstance* game);
    // Buildings whose class has the tax collector's name text; units whose job belongs to it.
    static int countTreasuries(game::GameInstance* game);
    static int countTaxmen(game::GameInstance* game);

    // "icon_happiness_taxes_big_N.png", N from rate x 2.5.
    static std::string taxRateBigIcon(float rate);
    // "satisfaction_icon_happiness_overview_0N.png", N from (2 - happiness) x 2.5.
    static std::string happinessOverviewIcon(float happiness);
    // Yellow at 0, red at 1; a ratio outside [0, 1] is clamped.
    static cocos2d::Color4B strikeChanceColour(float ratio);

    const EstimationBase& getEstimationBase() const { return estimationBase; }
    glimmerix::ui::TextWidget* getCellText(int type, int level) const
    {
        return cellTexts[size_t(type)][size_t(level)].get();
    }
    glimmerix::ui::TextWidget* getRowSumText(int type) const { return rowSumTexts[size_t(type)].get(); }
    glimmerix::ui::TextWidget* getTotalText() const { return totalText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    HappinessTaxesPage() = default;
    ~HappinessTaxesPage() override = default;

private:
    glimmerix::ui::Widget* makeStarsCell(int level);
    glimmerix::ui::Widget* makeCountTableNameCell(const std::string& title, const std::string& tooltip);
    void addCountRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon,
                     const std::string& title, const std::string& tooltip, int count,
                     const std::string& rowId);

    EstimationBase estimationBase{};
    std::array<std::array<glimmerix::ui::RefPtr<glimmerix::ui::TextWidget>, ResidenceLevels>, ResidenceTypes>
        cellTexts;
    std::array<glimmerix::ui::RefPtr<glimmerix::ui::TextWidget>, ResidenceTypes> rowSumTexts;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> totalText;
};

} // namespace vhui
