// The desires page: the town's desires satisfaction in the header (shown at most full) and one row
// per desire of the townsfolk, read once, when the page is built.
#pragma once

#include "ui/pages/HappinessBasePage.h"

namespace vhui {

class HappinessDesiresPage : public HappinessBasePage {
public:
    // The desires in the order of their rows.
    static const std::vector<std::string>& getDesireNames();

    void build() override;

protected:
    friend class glimmerix::ui::Widget;
    HappinessDesiresPage() = default;
    ~HappinessDesiresPage() override = default;
};

} // namespace vhui
