#include "platform/profile/UserProfile.h"

#include "framework/core/StringUtils.h"
#include "platform/chunks/DataChunk.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace game {

namespace {

std::unique_ptr<UserProfile>& instanceSlot()
{
    static std::unique_ptr<UserProfile> instance;
    return instance;
}

UserProfile::PlayerFolderLookup s_playerFolderLookup = nullptr;

const char* const kProfileFileName = "profile";
const char* const kBackupSuffix = ".bak";
// The new version is written here first and moved into place only once it reads back whole.
const char* const kScratchSuffix = ".tmp";
// A profile file that does not read is kept here for inspection when a save replaces it.
const char* const kDamagedSuffix = ".damaged";

// Maps of profiles from versions that kept no "v": these were playable then and count as played.
const char* const kEarlyMaps[] = {
    "Tutorial.vhm",      "scenario_tournament.vhm", "scenario_latefall.vhm", "scenario_economycrisis.vhm",
    "sandbox_coast.vhm", "sandbox_riverbank.vhm",   "sandbox_lakeview.vhm",  "sandbox_valley.vhm",
    "sandbox_delta.vhm", "sandbox_cliff.vhm",
};

// A profile is a few kilobytes of settings: a file far larger than this is no plain-text
// profile and is not read whole.
constexpr int kPlainTextLimit = 4 << 20;

// The file's bytes; empty for a missing file and for one longer than a plain-text profile can be.
std::string readRawBytes(const qvutil::FilePath& file)
{
    if (!file.exists()) {
        return {};
    }
    qvutil::InputStreamHandle in = file.openInputStream();
    qvutil::DataBuffer buffer = in.readAtMost(kPlainTextLimit + 1);
    std::string bytes;
    if (buffer.data && buffer.size > 0 && buffer.size <= kPlainTextLimit) {
        bytes.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.size));
    }
    qvutil::freeBuffer(buffer);
    return bytes;
}

// Whether the bytes are a profile kept as plain text by an old version: valid UTF-8 without
// control characters other than tab, CR and LF, every line that is neither blank nor a comment
// holds "=", and there is at least one such line. Anything else (random bytes, a chunk file cut
// short, a zero-filled file) is a damaged profile, which must never be taken over and saved as
// the profile.
bool isPlainTextProfile(const std::string& bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c = 0;
        if (!qvutil::decodeUtf8Char(bytes, pos, c)) {
            return false;
        }
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            return false;
        }
    }
    bool anySetting = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = qvutil::trim(bytes.substr(start, end - start));
        start = end + 1;
        const bool comment = !line.empty() && (line[0] == '#' || line.compare(0, 2, "//") == 0);
        if (!line.empty() && !comment) {
            if (line.find('=') == std::string::npos) {
                return false;
            }
            anySetting = true;
        }
    }
    return anySetting;
}

} // namespace

UserProfile* UserProfile::getInstance()
{
    auto& slot = instanceSlot();
    if (slot && slot->m_loaded) {
        return slot.get();
    }
    slot = std::make_unique<UserProfile>();
    slot->init();
    if (slot->load()) {
        slot->migrate();
    }
    slot->m_loaded = true;
    return slot.get();
}

UserProfile* UserProfile::peekInstance()
{
    auto& slot = instanceSlot();
    return slot && slot->m_loaded ? slot.get() : nullptr;
}

void UserProfile::destroyInstance()
{
    instanceSlot().reset();
}

void UserProfile::setPlayerFolderLookup(PlayerFolderLookup lookup)
{
    s_playerFolderLookup = lookup;
}

UserProfile::UserProfile() = default;
UserProfile::~UserProfile() = default;

void UserProfile::init()
{
    m_rootFolder = qvutil::Directory("", qvutil::SaveData);
    const std::string playerFolder = s_playerFolderLookup ? s_playerFolderLookup() : std::string();
    if (!playerFolder.empty()) {
        m_rootFolder = m_rootFolder.getSubDirectory(playerFolder);
    }

    m_saveFolder = m_rootFolder.getSubDirectory("savegames");
    m_profileFile = m_saveFolder.getFile(kProfileFileName);
}

qvutil::FilePath UserProfile::getBackupFile() const
{
    return m_saveFolder.getFile(m_profileFile.getFileName() + kBackupSuffix);
}

bool UserProfile::readProfileChunk(const qvutil::FilePath& file, std::string* text)
{
    // The strict read: a payload that does not inflate or does not match its check value is
    // damage, and loading it would save defaults over the good backup.
    std::shared_ptr<DataChunk> chunk = readChunkFileStrict(file);
    if (!chunk || chunk->getTag() != ChunkTag || chunk->getKind() != DataChunk::KindData) {
        return false;
    }
    *text = chunk->getPayloadText();
    return true;
}

bool UserProfile::readsAsProfile(const qvutil::FilePath& file)
{
    std::string unused;
    if (readProfileChunk(file, &unused)) {
        return true;
    }
    const std::string raw = readRawBytes(file);
    return !raw.empty() && isPlainTextProfile(raw);
}

bool UserProfile::load()
{
    std::string text;
    if (readProfileChunk(m_profileFile, &text)) {
        m_properties.parse(text);
        return true;
    }

    // A profile kept as plain text by an old version is taken over and rewritten as a chunk
    // file at once; the plain file becomes the backup. Only real text counts: a damaged file
    // falls through to the backup.
    const std::string raw = readRawBytes(m_profileFile);
    if (!raw.empty() && isPlainTextProfile(raw)) {
        m_properties.parse(raw);
        save();
        return true;
    }

    if (readProfileChunk(getBackupFile(), &text)) {
        m_properties.parse(text);
        return true;
    }
    return false;
}

qvutil::FilePath UserProfile::getDamagedFile() const
{
    return m_saveFolder.getFile(m_profileFile.getFileName() + kDamagedSuffix);
}

bool UserProfile::backupFile()
{
    if (!m_profileFile.exists()) {
        return true;
    }
    // Only a file that reads as a profile may become the backup. A damaged one is moved aside
    // instead, so the backup it would replace (the one the settings came from) stays.
    const qvutil::FilePath target = readsAsProfile(m_profileFile) ? getBackupFile() : getDamagedFile();
    return m_profileFile.replace(target);
}

bool UserProfile::save()
{
    m_properties.set("v", CurrentVersion);

    DataChunk chunk(DataChunk::KindData, DataChunk::FlagCompressed, ChunkTag, 0);
    m_properties.write(chunk.getPayload());
    const std::string expected = chunk.getData();

    // Write the new version beside the old one first: a failed write (a full disk, a read-only
    // save root) must leave the profile and its backup as they were.
    qvutil::FilePath scratch = m_saveFolder.getFile(m_profileFile.getFileName() + kScratchSuffix);
    try {
        writeChunkFile(chunk, scratch);
    } catch (const std::exception&) {
        scratch.remove();
        return false;
    }
    std::string written;
    if (!readProfileChunk(scratch, &written) || written != expected) {
        scratch.remove();
        return false;
    }

    if (!backupFile()) {
        scratch.remove();
        return false;
    }
    // A folder at the profile's name goes aside as damaged (see FilePath::makeWay).
    if (!scratch.replace(m_profileFile)) {
        // The previous version sits in the backup, which the next load falls back to.
        scratch.remove();
        return false;
    }
    return true;
}

void UserProfile::migrate()
{
    const int version = m_properties.get<int>("v", 0);
    if (version < 1) {
        for (const char* map : kEarlyMaps) {
            m_properties.set(std::string("played_") + map, true);
        }
    }
    if (!m_properties.contains("changelog_vh_v")) {
        m_properties.set("changelog_vh_v", version);
    }
}

float UserProfile::getXpFactor() const
{
    return static_cast<float>(getXpBuff()) / 100.0f;
}

bool UserProfile::isCompleted(const std::string& id) const
{
    return m_properties.get<bool>("completed_" + id, false);
}

void UserProfile::setCompleted(const std::string& id)
{
    m_properties.set("completed_" + id, true);
}

void UserProfile::incrementNumberOfStarts()
{
    m_properties.set("number_of_starts", m_properties.get<int>("number_of_starts", -1) + 1);
}

int UserProfile::getXpBuff() const
{
    return m_properties.get<int>("xpBuff", 100);
}

void UserProfile::setFinishedTutorial(bool)
{
    m_properties.set("finishedTutorial", true);
}

void UserProfile::setFinishedMilitaryTutorial(bool)
{
    m_properties.set("finishedMilitaryTutorial", true);
}

bool UserProfile::isActionBarEnabled() const
{
    return m_properties.get<bool>("enableActionBar", true);
}

void UserProfile::setActionBarEnabled(bool enabled)
{
    m_properties.set("enableActionBar", enabled);
}

bool UserProfile::isBorderScrollingEnabled() const
{
    return m_properties.get<bool>("enableBorderScrolling", true);
}

void UserProfile::setBorderScrollingEnabled(bool enabled)
{
    m_properties.set("enableBorderScrolling", enabled);
}

int UserProfile::getResolutionWidth() const
{
    return m_properties.get<int>("resolutionWidth", -1);
}

void UserProfile::setResolutionWidth(int width)
{
    m_properties.set("resolutionWidth", width);
}

int UserProfile::getResolutionHeight() const
{
    return m_properties.get<int>("resolutionHeight", -1);
}

void UserProfile::setResolutionHeight(int height)
{
    m_properties.set("resolutionHeight", height);
}

int UserProfile::getWindowMode() const
{
    return m_properties.get<int>("windowMode", 1);
}

void UserProfile::setWindowMode(int mode)
{
    m_properties.set("windowMode", mode);
}

bool UserProfile::isVSyncEnabled() const
{
    return m_properties.get<bool>("enableVSync", false);
}

void UserProfile::setVSyncEnabled(bool enabled)
{
    m_properties.set("enableVSync", enabled);
}

bool UserProfile::isAudioEnabled() const
{
    return m_properties.get<bool>("enableAudio", true);
}

void UserProfile::setAudioEnabled(bool enabled)
{
    m_properties.set("enableAudio", enabled);
}

float UserProfile::getVolumeMusic() const
{
    return m_properties.get<float>("volumeMusic", 1.0f);
}

void UserProfile::setVolumeMusic(float volume)
{
    m_properties.set("volumeMusic", volume);
}

float UserProfile::getVolumeUi() const
{
    return m_properties.get<float>("volumeUi", 1.0f);
}

void UserProfile::setVolumeUi(float volume)
{
    m_properties.set("volumeUi", volume);
}

float UserProfile::getVolumeVocals() const
{
    return m_properties.get<float>("volumeVocals", 1.0f);
}

void UserProfile::setVolumeVocals(float volume)
{
    m_properties.set("volumeVocals", volume);
}

float UserProfile::getVolumeEnvironment() const
{
    return m_properties.get<float>("volumeEnvironment", 1.0f);
}

void UserProfile::setVolumeEnvironment(float volume)
{
    m_properties.set("volumeEnvironment", volume);
}

float UserProfile::getVolumeWeather() const
{
    return m_properties.get<float>("volumeWeather", 1.0f);
}

void UserProfile::setVolumeWeather(float volume)
{
    m_properties.set("volumeWeather", volume);
}

float UserProfile::getVolumeObjects() const
{
    return m_properties.get<float>("volumeObjects", 1.0f);
}

void UserProfile::setVolumeObjects(float volume)
{
    m_properties.set("volumeObjects", volume);
}

void UserProfile::incrementQuestsSolved()
{
    m_properties.set("quests.solved", m_properties.get<int>("quests.solved", 0) + 1);
}

bool UserProfile::isAnalyticsAccepted() const
{
    return m_properties.get<bool>("analytics.accepted", false);
}

bool UserProfile::isFixedCameraSpeedEnabled() const
{
    return m_properties.get<bool>("fixed_camera_speed.enabled", false);
}

float UserProfile::getFixedCameraSpeed() const
{
    return m_properties.get<float>("fixed_camera_speed.value", 0.5f);
}

int UserProfile::getDailyRewardLastDay() const
{
    return m_properties.get<int>("dailyreward.lastDay", -1);
}

void UserProfile::setDailyReward(int day, int level)
{
    m_properties.set("dailyreward.lastDay", day);
    m_properties.set("dailyreward.lastLevel", level);
}

} // namespace game
