// The happiness overview: the town's total happiness in the header; needs, desires, tax rate and
// productivity below. Happiness, tax rate and productivity follow the taxes page's slider at once
// (through the slider-change registry); the other rows keep the values of their build.
#pragma once

#include "ui/pages/HappinessBasePage.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"

namespace vhui {

// The id of the taxes page's slider, which the overview and the taxes page listen to.
constexpr const char* TaxRateSliderId = "tax_rate_slider";

class HappinessOverviewPage : public HappinessBasePage, public SliderChangeListener {
public:
    void build() override;
    void onSliderChanged(const std::string& id, SliderWidget* slider, float fraction, float value) override;
    void refreshTaxDependentRows();

    // "progress_bar_happiness_overview_l_0N.png", N from (2 - happiness) x 2.5.
    static std::string overviewHappinessBarImage(float happiness);
    // "icon_happiness_taxes_N.png", N from rate x 2.5.
    static std::string taxRateIcon(float rate);

protected:
    friend class glimmerix::ui::Widget;
    HappinessOverviewPage() = default;
    ~HappinessOverviewPage() override = default;
};

} // namespace vhui
