// The sound catalogue: every sound the game can play, read once from "data/sounds/soundlist.csv"
// (';'-separated: name; folder below "sounds"; channel name; preload; range in tiles; volume).
// Sounds are looked up by name; a file path below "sounds" finds the same entry. Channel indices
// follow the order in which the channel names first appear in the file. Main thread only; the
// entries never change after loading and callers may keep plain pointers to them.
#pragma once

#include "platform/files/FilePath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace audio {

struct SoundEntry {
    // The audio engine's sound id: the running number of the accepted row, from 1.
    std::int32_t id = 0;
    // "sounds/<folder>/<name>.ogg" in the resource tree.
    qvutil::FilePath path;
    // Channel index, also the audio engine's pool of the sound.
    std::int32_t channel = 0;
    bool preload = false;
    // Hearing range in tiles of a sound played at a place; 0 means no distance attenuation.
    float range = 0.0f;
    float volume = 0.0f;
};

class AudioList {
public:
    static constexpr const char* DefaultFile = "data/sounds/soundlist.csv";

    // The shared catalogue, read from the resource tree on the first call.
    static std::shared_ptr<AudioList> getInstance();
    // Replaces the shared catalogue (tools and tests); null makes the next getInstance read the
    // file again.
    static void setInstance(std::shared_ptr<AudioList> list);

    // Reads the resource tree's sound list; a missing or empty file gives an empty catalogue.
    AudioList();
    // Reads the given table text instead.
    explicit AudioList(const std::string& text);

    // The entry of a sound name or of a file path ("sounds/ui/x.ogg", "x.ogg" and "x" find the
    // same entry); null when there is none.
    const SoundEntry* findEntry(const std::string& nameOrPath) const;
    // The paths ("sounds/<folder>/<file>") of the entries whose path begins with the prefix, in
    // name order.
    std::vector<std::string> getNamesWithPrefix(const std::string& prefix) const;
    // The index of the channel name, which is added when it is new.
    int channelIndex(const std::string& channelName);

    const std::map<std::string, SoundEntry>& getEntries() const { return entries; }
    const std::vector<std::string>& getChannelNames() const { return channelNames; }

private:
    void parse(const std::string& text);

    std::int32_t idCounter = 0;
    std::vector<std::string> channelNames;
    std::map<std::string, SoundEntry> entries;
};

// One of the names, each equally likely (the shared random generator); the only name of a list
// of one; empty for an empty list.
std::string pickRandomSound(const std::vector<std::string>& names);

// The sound ids of the names that the shared catalogue knows, taken in name order; unknown names
// are left out.
std::set<int> musicIdsOf(const std::set<std::string>& names);

} // namespace audio
