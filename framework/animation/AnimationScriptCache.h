// The process-wide cache of frame-animation scripts by name, and the table of script commands
// (filled once during static initialisation, before the first script is read).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace util {

class AnimationScript;
class AnimationScriptItem;
class AnimationScriptSequence;

class AnimationScriptCache {
public:
    using ItemFactory = std::function<AnimationScriptItem*(AnimationScriptSequence*)>;

    static AnimationScriptCache& getInstance();

    // Fills the command table (idempotent).
    static void registerCommands();
    // Adds or replaces the command of a keyword; commands of other libraries register here at
    // start-up, before the scripts that use them are read.
    static void registerCommand(const std::string& keyword, ItemFactory factory);
    // Keyword -> factory, ordered by keyword.
    static const std::map<std::string, ItemFactory>& getCommands();

    // The script of "animations/<name>.animation", read on first request; null (remembered)
    // when the file is missing or empty.
    static AnimationScript* get(const std::string& name);
    // Forgets one script so the next get reads the file again.
    static void remove(const std::string& name);
    static void clear();

    ~AnimationScriptCache();

private:
    AnimationScriptCache() = default;
    std::map<std::string, AnimationScript*> scripts;
};

} // namespace util
