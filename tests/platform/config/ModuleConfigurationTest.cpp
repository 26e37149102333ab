/*
 * Checks which modules, back-ends and options the configuration hands to each manager, and how the
 * plug-in registry lists the program's components. configureModules runs against RecordingManager,
 * a plain recorder with the member functions the configuration calls, so no real manager is
 * needed. Each configuration test takes fresh recorders from configured() and compares what they
 * hold with literal values. The registry test works on shared state instead: it needs an empty
 * registry at its start and adds a fifth entry at its end.
 */
#include "platform/config/ModuleConfiguration.h"
#include "platform/config/PluginRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Collects what a manager's set-up would apply, as a manager does.
struct RecordingManager {
    explicit RecordingManager(std::string name) : name(std::move(name)) {}
    const std::string& getManagerName() const { return name; }
    // Makes empty entries in both maps, so that at() also finds a module without options, such as
    // RateMe. Adding a module a second time appends to modules but wipes the options recorded for
    // it so far.
    void addModule(const std::string& module, const std::string& backend)
    {
        modules.emplace_back(module, backend);
        options[module].clear();
        order[module].clear();
    }
    // A repeated key overwrites its value in options but is appended to order again, so equal
    // sizes of the two show that no key was set twice.
    void setOption(const std::string& module, const std::string& key, const std::string& value)
    {
        options[module][key] = value;
        order[module].push_back(key);
    }

    std::string name;
    // A vector keeps the order of the addModule calls and would show a module that was added
    // twice.
    std::vector<std::pair<std::string, std::string>> modules;
    std::map<std::string, std::map<std::string, std::string>> options;
    // Keys in the order of the calls, which the sorted map in options loses.
    std::map<std::string, std::vector<std::string>> order;
};

// Returns the recorder by value, so callers that keep references into it must first store it in a
// named object.
RecordingManager configured(const std::string& name)
{
    RecordingManager manager(name);
    qvinternal::configureModules(&manager);
    return manager;
}

TEST(ModuleConfigurationTest, ModulesAndBackEndsPerManager)
{
    using Modules = std::vector<std::pair<std::string, std::string>>;
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    EXPECT_EQ(configured("MoreGamesManager").modules, (Modules{{"MyMoreGames", "dummy"}}));
    EXPECT_EQ(configured("AnalyticsManager").modules, (Modules{{"Analytics", "dummy"}}));
    EXPECT_EQ(configured("DialogManager").modules, (Modules{{"MyInfo", "info"}, {"RateMe", "dummy"}}));
    EXPECT_EQ(configured("InputManager").modules, (Modules{{"MyController", "system"}}));
    EXPECT_EQ(configured("SocialGamingManager").modules, (Modules{{"SocialGamingPlugin", "steam"}}));
    EXPECT_TRUE(configured("NoSuchManager").modules.empty());

    const auto dialogs = configured("DialogManager");
    EXPECT_EQ(dialogs.options.at("MyInfo").at("info.debug.logs"), "true");
    EXPECT_TRUE(dialogs.options.at("RateMe").empty());
}

TEST(ModuleConfigurationTest, InputModuleHasItsEightOptionsInOrder)
{
    const auto input = configured("InputManager");
    // Compares the whole sequence, so an extra, missing or moved option fails.
    EXPECT_EQ(input.order.at("MyController"),
              (std::vector<std::string>{"inputmanager.debug.logs", "inputmanager.controller.maximum",
                                        "inputmanager.supports.handheld", "inputmanager.supports.fullkey",
                                        "inputmanager.supports.joydual", "inputmanager.supports.joyleft",
                                        "inputmanager.supports.joyright",
                                        "inputmanager.joycon.holdtype.vertical"}));
    const auto& options = input.options.at("MyController");
    // This option is set, but to an empty text; at() would throw if it had not been set.
    EXPECT_EQ(options.at("inputmanager.controller.maximum"), "");
    EXPECT_EQ(options.at("inputmanager.supports.joydual"), "none");
    EXPECT_EQ(options.count("inputmanager.remote.keymap.url"), 0u);
}

TEST(ModuleConfigurationTest, StorePlatformModuleHoldsTheAchievementTable)
{
    const auto social = configured("SocialGamingManager");
    const auto& options = social.options.at("SocialGamingPlugin");
    const auto& order = social.order.at("SocialGamingPlugin");
    // 290 is one debug option, 96 achievements with three keys each (288) and one leaderboard
    // option.
    ASSERT_EQ(options.size(), 290u);
    ASSERT_EQ(order.size(), 290u);
    EXPECT_EQ(order.front(), "steam.debug.logs");
    // Achievement 0 fills places 1 to 3, in the order gameId, type, steps.
    EXPECT_EQ(order[1], "steam.achievement.0.gameId");
    EXPECT_EQ(order[2], "steam.achievement.0.type");
    EXPECT_EQ(order[3], "steam.achievement.0.steps");
    EXPECT_EQ(order.back(), "steam.leaderboard.0.gameId");
    EXPECT_EQ(options.at("steam.leaderboard.0.gameId"), "com.qv.varnholt7.lb.townlevel");

    struct Expected {
        int index;
        const char* suffix;
        const char* type;
        const char* steps;
    };
    // Samples of both types from across the table, with step counts from 1 to 1000000.
    const Expected samples[] = {
        {0, "tutorial", "default", "1"},
        {17, "scenario_girlsdesires", "default", "1"},
        {18, "quests1", "incremental", "50"},
        {30, "taxes5", "incremental", "1000000"},
        {53, "lordofwar", "incremental", "500"},
        {63, "burnedDown1", "incremental", "100"},
        {64, "renewedIt", "default", "1"},
        {66, "plageAfflicted1", "incremental", "100"},
        {70, "researchCompleted3", "incremental", "40"},
        {75, "artofwar", "incremental", "100"},
        {83, "four_desasters", "default", "1"},
        {89, "deco_categories", "incremental", "8"},
        {95, "tutorial_campaign_mission06", "default", "1"},
    };
    for (const Expected& e : samples) {
        // Index 18 gives the key steam.achievement.18, whose gameId must be
        // com.qv.varnholt7.quests1.
        const std::string key = "steam.achievement." + std::to_string(e.index);
        EXPECT_EQ(options.at(key + ".gameId"), std::string("com.qv.varnholt7.") + e.suffix);
        EXPECT_EQ(options.at(key + ".type"), e.type) << e.index;
        EXPECT_EQ(options.at(key + ".steps"), e.steps) << e.index;
    }

    // A set drops duplicates, so a size of 96 after the loop proves that no two achievements share
    // an id.
    std::set<std::string> ids;
    int defaults = 0;
    for (int i = 0; i < 96; ++i) {
        const std::string key = "steam.achievement." + std::to_string(i);
        ids.insert(options.at(key + ".gameId"));
        if (options.at(key + ".type") == "default") {
            ++defaults;
            // An achievement of the default type is reached in a single step.
            EXPECT_EQ(options.at(key + ".steps"), "1") << i;
        }
    }
    EXPECT_EQ(ids.size(), 96u);
    EXPECT_EQ(defaults, 43);
    // The indices run from 0 to 95 without a gap, as at() in the loop would have thrown on one.
    EXPECT_EQ(options.count("steam.achievement.96.gameId"), 0u);
}

TEST(PluginRegistryTest, ProgramComponentsAndTheirListing)
{
    // Holds only if nothing in this process has registered a plug-in before.
    EXPECT_TRUE(qvutil::getPlugins().empty());
    EXPECT_EQ(qvutil::formatPluginRegistry(), "");

    qvinternal::registerPlugins();
    const auto plugins = qvutil::getPlugins();
    // Asserted, not just expected, because the lines below index up to plugins[3].
    ASSERT_EQ(plugins.size(), 4u);
    EXPECT_EQ(plugins[0]->getName(), "Steamworks");
    EXPECT_EQ(plugins[3]->getVersion(), "3.1.5");
    for (const auto* plugin : plugins) {
        EXPECT_EQ(plugin->getDescriptionKey(), "");
    }
    EXPECT_EQ(qvutil::formatPluginRegistry(), "Dump Plugin Registry: 4\n"
                                              "    Steamworks: Version 0.0.0\n"
                                              "    cocos2dx-3.x: Version 0.0.0\n"
                                              "    Spine-Cocos2dx-3.x: Version 0.0.0\n"
                                              "    " +
                                                  std::string(qvinternal::PlatformPluginName) +
                                                  ": Version 3.1.5\n");

    // The same name twice keeps both entries.
    qvutil::registerPlugin(new qvutil::PluginInfo("Steamworks", "1.0", "T_ABOUT_STEAM"));
    ASSERT_EQ(qvutil::getPlugins().size(), 5u);
    EXPECT_EQ(qvutil::getPlugins()[4]->getDescriptionKey(), "T_ABOUT_STEAM");
    // Only has to run through with five entries; its output is not compared.
    qvutil::dumpPluginRegistry();
}

} // namespace
