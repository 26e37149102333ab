/*
 * Looks scripts up by name in one process-wide map and reads a script from the resource tree when
 * its name has no entry yet. Beside that map stands the keyword table, filled by registerCommands
 * and extended by registerCommand, whose factories each make a new item for the sequence they are
 * given. remove, clear and the destructor pass the stored scripts to AnimationScript::dispose, so
 * a pointer obtained from get must not be used after them.
 */
#include "framework/animation/AnimationScriptCache.h"

#include "framework/animation/AnimationScript.h"
#include "framework/core/ReadFile.h"
#include "platform/files/FilePath.h"

namespace util {

namespace {

// A function-local static is built on the first call, so other source files may register commands
// during static initialisation, whatever order those files are initialised in.
std::map<std::string, AnimationScriptCache::ItemFactory>& commandTable()
{
    static std::map<std::string, AnimationScriptCache::ItemFactory> table;
    return table;
}

template <typename Item> AnimationScriptCache::ItemFactory factory()
{
    return [](AnimationScriptSequence* sequence) -> AnimationScriptItem* { return new Item(sequence); };
}

// The keywords are in place before main runs, so scripts read at any time find them.
const bool commandsRegistered = (AnimationScriptCache::registerCommands(), true);

} // namespace

AnimationScriptCache& AnimationScriptCache::getInstance()
{
    static AnimationScriptCache cache;
    return cache;
}

AnimationScriptCache::~AnimationScriptCache()
{
    for (auto& entry : scripts) {
        AnimationScript::dispose(entry.second);
    }
    scripts.clear();
}

void AnimationScriptCache::registerCommands()
{
    auto& table = commandTable();
    // A filled table is left alone, so a later call cannot undo a keyword replaced through
    // registerCommand.
    if (!table.empty()) {
        return;
    }
    table["delay:"] = factory<AnimationScript_Delay>();
    table["echo:"] = factory<AnimationScript_Echo>();
    table["end"] = factory<AnimationScript_End>();
    table["flip_x"] = factory<AnimationScript_FlipX>();
    table["flip_y"] = factory<AnimationScript_FlipY>();
    table["frame-delay:"] = factory<AnimationScript_Animation>();
    table["frame:"] = factory<AnimationScript_Animation>();
    table["next:"] = factory<AnimationScript_Next>();
}

void AnimationScriptCache::registerCommand(const std::string& keyword, ItemFactory factory)
{
    // The built-in commands go in first: if the new keyword were the first entry, registerCommands
    // would find the table filled and skip them.
    registerCommands();
    commandTable()[keyword] = std::move(factory);
}

const std::map<std::string, AnimationScriptCache::ItemFactory>& AnimationScriptCache::getCommands()
{
    (void)commandsRegistered;
    return commandTable();
}

AnimationScript* AnimationScriptCache::get(const std::string& name)
{
    auto& scripts = getInstance().scripts;
    const auto found = scripts.find(name);
    if (found != scripts.end()) {
        return found->second;
    }
    const glimmerix::ByteBuffer bytes =
        glimmerix::readFile(qvutil::FilePath("animations/" + name + ".animation", qvutil::Resources));
    if (bytes.empty()) {
        // The null entry makes later requests return at the lookup above, without touching the
        // file, until remove or clear drops it.
        scripts[name] = nullptr;
        return nullptr;
    }
    auto* script = new AnimationScript(name);
    script->cached = true;
    script->parse(bytes.toString());
    scripts[name] = script;
    return script;
}

void AnimationScriptCache::remove(const std::string& name)
{
    auto& scripts = getInstance().scripts;
    const auto found = scripts.find(name);
    if (found != scripts.end()) {
        AnimationScript::dispose(found->second);
        scripts.erase(found);
    }
}

void AnimationScriptCache::clear()
{
    auto& scripts = getInstance().scripts;
    for (auto& entry : scripts) {
        AnimationScript::dispose(entry.second);
    }
    scripts.clear();
}

} // namespace util
