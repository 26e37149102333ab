// The product's research handler: research belongs to the player, not to one map. The researched
// items ("research." + id, a bool), the running research ("research.current") and its remaining
// seconds ("research.timeout") live in the user profile's property store, so a research saved
// while running continues in the next game the player starts. Save games carry nothing of it.
#pragma once

#include "game/instance/ResearchHandler.h"

#include <memory>
#include <string>

namespace varnholt {

class ResearchHandlerGlobal : public game::ResearchHandler {
public:
    // The remaining time of a running research stored without one.
    static constexpr float DefaultTimeout = 5.0f;

    ResearchHandlerGlobal(game::GameInstance* game, const game::ResearchCatalogue* catalogue);

    // Resumes the research the profile names when it could be started now; otherwise the two
    // keys are erased, so that a research that can never finish does not block later ones.
    void restore() override;
    void onProgress(game::Research* research) override {}
    void setResearched(game::Research* research) override;
    bool isResearched(const game::Research* research) const override;
    // Stores the running research in the profile (or erases the keys when none runs); null.
    std::shared_ptr<game::DataChunk> createChunk() override;
    bool loadChunk(game::DataChunk& chunk) override { return true; }

    // "research." followed by the id.
    static std::string getResearchKey(const game::Research* research);
};

} // namespace varnholt
