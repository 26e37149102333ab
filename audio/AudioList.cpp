/*
 * Turns the rows of the sound list into entries keyed by sound name and answers lookups from that
 * map. The constructors do the parsing, so a catalogue is filled before it can be searched. One
 * shared catalogue is made on demand, and musicIdsOf searches that one. An entry pointer lives
 * only as long as the catalogue that owns it, so setInstance can end the life of pointers taken
 * from the previous one.
 */
#include "audio/AudioList.h"

#include "audio/SoundListRows.h"
#include "framework/core/ReadFile.h"
#include "game/world/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace audio {

namespace {

constexpr std::size_t FieldCount = 6;

std::shared_ptr<AudioList>& sharedList()
{
    static std::shared_ptr<AudioList> list;
    return list;
}

// A decimal number read like a C literal; 0 when the text is no finite number.
float readNumber(const std::string& text)
{
    const float value = text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

std::shared_ptr<AudioList> AudioList::getInstance()
{
    std::shared_ptr<AudioList>& list = sharedList();
    if (!list) {
        list = std::make_shared<AudioList>();
    }
    return list;
}

void AudioList::setInstance(std::shared_ptr<AudioList> list)
{
    sharedList() = std::move(list);
}

AudioList::AudioList()
{
    const glimmerix::ByteBuffer data = glimmerix::readFile(qvutil::FilePath(DefaultFile, qvutil::Resources));
    if (!data.empty()) {
        parse(data.toString());
    }
}

AudioList::AudioList(const std::string& text)
{
    parse(text);
}

void AudioList::parse(const std::string& text)
{
    for (const std::vector<std::string>& fields : soundListRows(text, FieldCount)) {
        // The skip comes before an id is taken, so a row without a name or channel leaves no gap
        // in the ids.
        if (fields[0].empty() || fields[2].empty()) {
            continue;
        }
        // A later row of a name already present still takes an id and registers its channel.
        SoundEntry entry;
        entry.id = ++idCounter;
        std::string path = "sounds/";
        if (!fields[1].empty()) {
            path += fields[1] + "/";
        }
        entry.path = qvutil::FilePath(path + fields[0] + ".ogg", qvutil::Resources);
        entry.channel = channelIndex(fields[2]);
        entry.preload = !fields[3].empty() && fields[3] != "0";
        entry.range = readNumber(fields[4]);
        entry.volume = readNumber(fields[5]);
        // emplace keeps the first row of a name: rows a, b, a take the ids 1, 2 and 3, and the
        // entry of a stays the one with id 1.
        entries.emplace(fields[0], std::move(entry));
    }
}

int AudioList::channelIndex(const std::string& channelName)
{
    for (std::size_t i = 0; i < channelNames.size(); ++i) {
        if (channelNames[i] == channelName) {
            return int(i);
        }
    }
    // Names are only appended, so an index once given stays valid. AudioController::Channel has
    // fixed numbers, which match only if the list introduces its channels in that order.
    channelNames.push_back(channelName);
    return int(channelNames.size() - 1);
}

const SoundEntry* AudioList::findEntry(const std::string& nameOrPath) const
{
    std::string name = nameOrPath;
    // The folder goes before the dot search, so that a dot in a folder name cannot cut the text
    // short; it is not compared with the entry's folder.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name = name.substr(0, dot);
    }
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

std::vector<std::string> AudioList::getNamesWithPrefix(const std::string& prefix) const
{
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        const std::string path = entry.second.path.getPath();
        if (path.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(path);
        }
    }
    return names;
}

std::string pickRandomSound(const std::vector<std::string>& names)
{
    if (names.empty()) {
        return {};
    }
    if (names.size() == 1) {
        return names.front();
    }
    const std::uint64_t u = game::map::nextRandomUInt32();
    // Scales the 32-bit draw to the list size, which needs the 64-bit product: a draw of
    // 2147483648 with 3 names gives 6442450944, shifted down to index 1.
    const auto index = static_cast<std::size_t>((u * names.size()) >> 32);
    return names[std::min(index, names.size() - 1)];
}

} // namespace audio

namespace audio {

std::set<int> musicIdsOf(const std::set<std::string>& names)
{
    std::set<int> ids;
    const std::shared_ptr<AudioList> list = AudioList::getInstance();
    for (const std::string& name : names) {
        if (const SoundEntry* entry = list ? list->findEntry(name) : nullptr) {
            ids.insert(entry->id);
        }
    }
    return ids;
}

} // namespace audio
