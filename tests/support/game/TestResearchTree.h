// A small research catalogue for the tests: a four-level taxes chain for town levels 3 to 6 and a
// mine for level 7 that unlocks the key "mine".
#pragma once

#include "game/instance/ResearchHandler.h"

#include <string>

namespace gametest {

struct TestResearchTree {
    TestResearchTree()
    {
        const float factors[4] = {1.25f, 1.5f, 1.75f, 2.0f};
        for (int i = 0; i < 4; ++i) {
            game::Research& level = taxes[i];
            level.id = "fin.tax." + std::to_string(i + 1);
            level.name.setText("T_MOD_TAXES_TITLE");
            level.requiredTownLevel = static_cast<std::uint16_t>(3 + i);
            level.duration = 300.0f;
            level.addModifier("mod_taxes", factors[i]);
            if (i > 0) {
                level.requirements.push_back(&taxes[i - 1]);
                taxes[i - 1].nextLevel = &level;
            }
        }
        mine.requiredTownLevel = 7;
        mine.duration = 60.0f;
        mine.addUnlockKey("mine");
        catalogue = {{"buildings", {&mine}}, {"finances", {&taxes[0], &taxes[1], &taxes[2], &taxes[3]}}};
    }

    game::Research taxes[4] = {game::Research(""), game::Research(""), game::Research(""),
                               game::Research("")};
    game::Research mine{"build.mine"};
    game::ResearchCatalogue catalogue;
};

} // namespace gametest
