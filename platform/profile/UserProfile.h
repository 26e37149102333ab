// The player's settings and progress that outlive a game: display and sound settings, tutorial
// and scenario completion, counters, daily-reward bookkeeping and the keys other parts keep here
// (achievements, town level, research, key bindings, language). One property store saved as the
// key=value text of one compressed chunk (tag 500) in "savegames/profile" below the save root,
// with the previous version kept as "profile.bak" (only a version that read back whole becomes
// the backup; a damaged file, or a folder in the profile's place, is moved to "profile.damaged").
// Created and loaded on first use; main thread only. No setter saves: callers call `save` when
// they are done. The game's side of the profile (the game model's Context, the resource stocks
// kept across games) is game::PlayerProfile in game/instance, kept with the profile as its
// extension.
#pragma once

#include "framework/core/Properties.h"
#include "platform/files/FilePath.h"

#include <memory>
#include <string>

namespace game {

class UserProfile {
public:
    // What a higher layer keeps with the profile; destroyed with it, before its properties.
    class Extension {
    public:
        virtual ~Extension() = default;
    };

    // The chunk tag and the format version the profile is written with.
    static constexpr int ChunkTag = 500;
    static constexpr int CurrentVersion = 5;

    // The profile, created, loaded and migrated on first use. An unreadable or missing profile
    // gives an empty one whose accessors answer their defaults.
    static UserProfile* getInstance();
    // The profile when it exists and has been loaded, without creating it (the background
    // handler saves only a profile that was used).
    static UserProfile* peekInstance();
    // Drops the profile; the next getInstance loads it again (tests, and a restart of the
    // platform layer).
    static void destroyInstance();

    UserProfile();
    ~UserProfile();

    // Names the signed-in player's own folder below the save root, "" for none. The shell
    // installs it for the store back end that keeps each player's profile and saves apart;
    // without one (tests, the headless runner) the profile lies at the top of the save root.
    using PlayerFolderLookup = std::string (*)();
    static void setPlayerFolderLookup(PlayerFolderLookup lookup);

    // Sets the folders and the file: "savegames/profile" at the top of the save root, or below
    // the player's own folder when the installed lookup names one.
    void init();
    // Reads the profile file, else its backup; see the source for the order. True when
    // something was loaded.
    bool load();
    // Writes the profile and keeps the previous version as the backup. False when it could not
    // be written; the files on disk are then left as they were, but for a folder in the place of
    // the profile or its backup, which goes aside as damaged (FilePath::makeWay).
    bool save();
    // Moves the current profile file to the backup name (replacing an older backup) when it reads
    // as a profile; a damaged file goes to the damaged name instead and the backup stays.
    bool backupFile();
    // Brings a loaded profile from older versions up to date. Does not save.
    void migrate();

    bool isLoaded() const { return m_loaded; }
    const qvutil::FilePath& getProfileFile() const { return m_profileFile; }
    // The folder of the profile's files and of every save group: "savegames".
    const qvutil::Directory& getSaveGamesFolder() const { return m_saveFolder; }
    qvutil::FilePath getBackupFile() const;
    // Where a damaged profile file is moved when a save replaces it: "profile.damaged".
    qvutil::FilePath getDamagedFile() const;

    // Every setting, for the keys other parts keep here.
    glimmerix::Properties& getProperties() { return m_properties; }
    const glimmerix::Properties& getProperties() const { return m_properties; }

    // The extension a higher layer keeps with the profile, or null; setting one replaces it.
    Extension* getExtension() const { return m_extension.get(); }
    void setExtension(std::unique_ptr<Extension> extension) { m_extension = std::move(extension); }

    // xpBuff / 100.
    float getXpFactor() const;
    bool isCompleted(const std::string& id) const;
    void setCompleted(const std::string& id);

    void incrementNumberOfStarts();
    int getXpBuff() const;
    void setFinishedTutorial(bool finished);
    void setFinishedMilitaryTutorial(bool finished);
    bool isActionBarEnabled() const;
    void setActionBarEnabled(bool enabled);
    bool isBorderScrollingEnabled() const;
    void setBorderScrollingEnabled(bool enabled);
    int getResolutionWidth() const;
    void setResolutionWidth(int width);
    int getResolutionHeight() const;
    void setResolutionHeight(int height);
    // 0 fixed window, 1 fullscreen, 2 borderless, 3 resizable window.
    int getWindowMode() const;
    void setWindowMode(int mode);
    bool isVSyncEnabled() const;
    void setVSyncEnabled(bool enabled);
    bool isAudioEnabled() const;
    void setAudioEnabled(bool enabled);
    float getVolumeMusic() const;
    void setVolumeMusic(float volume);
    float getVolumeUi() const;
    void setVolumeUi(float volume);
    float getVolumeVocals() const;
    void setVolumeVocals(float volume);
    float getVolumeEnvironment() const;
    void setVolumeEnvironment(float volume);
    float getVolumeWeather() const;
    void setVolumeWeather(float volume);
    float getVolumeObjects() const;
    void setVolumeObjects(float volume);
    void incrementQuestsSolved();
    bool isAnalyticsAccepted() const;
    bool isFixedCameraSpeedEnabled() const;
    float getFixedCameraSpeed() const;
    int getDailyRewardLastDay() const;
    void setDailyReward(int day, int level);

private:
    // The file's text when it holds an undamaged profile chunk.
    static bool readProfileChunk(const qvutil::FilePath& file, std::string* text);
    // Whether the file holds an undamaged profile chunk or a plain-text profile.
    static bool readsAsProfile(const qvutil::FilePath& file);

    qvutil::Directory m_rootFolder;
    qvutil::Directory m_saveFolder;
    qvutil::FilePath m_profileFile;
    glimmerix::Properties m_properties;
    bool m_loaded = false;
    // Last, so that the game's stocks go before the properties they report to.
    std::unique_ptr<Extension> m_extension;
};

} // namespace game
