// Saves the smoke tests prepare through the game model before they start the real executable:
// "starter" (or another shipped scenario) started afresh, changed by the test, and written as the autosave of
// the save folder, where the main menu's Continue finds it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace varnholt {
class VarnholtGameInstance;
}

namespace vhtest {

// Starts "starter" with `root` as the save root, lets `adjust` change the running game (it answers
// an empty text, or why it could not), and writes the game as an autosave. Empty on success, else
// why not.
std::string prepareStarterSave(const std::filesystem::path& root,
                               const std::function<std::string(varnholt::VarnholtGameInstance&)>& adjust);
// The same for the shipped scenario `scenario`.
std::string prepareScenarioSave(const std::filesystem::path& root, const std::string& scenario,
                                const std::function<std::string(varnholt::VarnholtGameInstance&)>& adjust);

} // namespace vhtest
