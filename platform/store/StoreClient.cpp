#include "platform/store/StoreClient.h"

#include "platform/files/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace storeapi {

namespace {

struct ProgressAchievement {
    std::string statName;
    int32_t threshold = 1;
};

struct QueuedCallback {
    int id = 0;
    std::shared_ptr<void> payload;
};

struct ClientState {
    bool running = false;
    bool loggedOn = true;
    bool statsLoaded = false;
    std::string personaName;
    std::map<std::string, int32_t> stats;
    std::map<std::string, bool> achievements;
    std::map<std::string, ProgressAchievement> progressAchievements;
    std::map<std::string, std::string> richPresence;
    std::vector<std::pair<CallbackBase*, int>> registered;
    std::vector<QueuedCallback> queue;
    // Writes of the statistics file: at most one per interval; a store asked for sooner is kept
    // pending and written once the interval has passed, or at shut-down.
    bool written = false;
    uint64_t lastWriteMs = 0;
    bool writePending = false;
    offline::Clock clock = nullptr;
};

ClientState& state()
{
    static ClientState s;
    return s;
}

User g_user;
Friends g_friends;
Utils g_utils;
UserStats g_userStats;

// Kept in fixed buffers so that a signal handler can write the crash file without allocating.
char g_crashPath[4096];
char g_crashComment[512];

template <class Payload> void queueCallback(const Payload& payload)
{
    state().queue.push_back({Payload::callbackId, std::make_shared<Payload>(payload)});
}

std::string loginName()
{
    if (struct passwd* entry = getpwuid(getuid())) {
        if (entry->pw_name && entry->pw_name[0]) {
            return entry->pw_name;
        }
    }
    for (const char* var : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(var);
        if (value && value[0]) {
            return value;
        }
    }
    return "Player";
}

qvutil::FilePath statsFile()
{
    return qvutil::FilePath(offline::kStatsFileName, qvutil::SaveData);
}

qvutil::FilePath backupFile()
{
    return qvutil::FilePath(std::string(offline::kStatsFileName) + ".bak", qvutil::SaveData);
}

// Longer than any statistics file the store writes.
bool isOverlong(const qvutil::FilePath& file)
{
    return file.getSize() > static_cast<unsigned int>(offline::kMaxStatsFileBytes);
}

// The file's text; false when it does not open or is longer than the store writes one.
bool readStatsText(const qvutil::FilePath& file, std::string& text)
{
    qvutil::InputStreamHandle in = file.openInputStream();
    if (!in.isOpen()) {
        return false;
    }
    qvutil::DataBuffer buffer = in.readAtMost(offline::kMaxStatsFileBytes + 1);
    const bool fits = buffer.size <= offline::kMaxStatsFileBytes;
    if (fits) {
        text.assign(reinterpret_cast<const char*>(buffer.data), buffer.data ? buffer.size : 0);
    }
    qvutil::freeBuffer(buffer);
    return fits;
}

// One entry per line: "stat", a tab, the name, a tab, the value; or "achievement" with 0 or 1.
// Lines that do not parse are skipped, so a damaged file loses only its damaged lines.
void loadStats(ClientState& s)
{
    s.stats.clear();
    s.achievements.clear();
    std::string text;
    // The backup stands in for a file that a save interrupted between moving the old file aside
    // and moving the new one in, and for one too long to be the store's.
    if (!readStatsText(statsFile(), text) && !readStatsText(backupFile(), text)) {
        return;
    }

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find('\t');
        size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || second == first + 1) {
            continue;
        }
        std::string kind = line.substr(0, first);
        std::string name = line.substr(first + 1, second - first - 1);
        std::string value = line.substr(second + 1);
        char* end = nullptr;
        errno = 0;
        long number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX) {
            continue;
        }
        if (kind == "stat") {
            s.stats[name] = static_cast<int32_t>(number);
        } else if (kind == "achievement") {
            s.achievements[name] = number != 0;
        }
    }
}

// Written beside the file first and moved into place, so a failed write keeps the old file.
bool saveStats(const ClientState& s)
{
    std::string text;
    for (const auto& [name, value] : s.stats) {
        text += "stat\t" + name + "\t" + std::to_string(value) + "\n";
    }
    for (const auto& [name, achieved] : s.achievements) {
        text += "achievement\t" + name + "\t" + (achieved ? "1" : "0") + "\n";
    }
    qvutil::FilePath scratch(std::string(offline::kStatsFileName) + ".tmp", qvutil::SaveData);
    {
        qvutil::OutputStreamHandle out = scratch.openOutputStream();
        if (!out.isOpen()) {
            return false;
        }
        if (!text.empty() && !out->write(text.data(), static_cast<int>(text.size()))) {
            out->close();
            scratch.remove();
            return false;
        }
        out->close();
        // A full disk refuses the last buffered bytes only when the stream closes, and a network
        // file system or a quota may report an error there with the whole text on the disk: the
        // close's result and the size tell whether the text arrived before the old file goes.
        if (out.hasFailed() || scratch.getSize() != static_cast<unsigned int>(text.size())) {
            out.reset();
            scratch.remove();
            return false;
        }
    }
    // The previous file stays as the backup until the next save, so a crash between the two
    // moves below still leaves one complete copy for the next start.
    qvutil::FilePath target = statsFile();
    if (target.exists() && isOverlong(target)) {
        // Damaged: it must not become the backup in place of the good copy that stood in for it.
        if (!target.remove()) {
            scratch.remove();
            return false;
        }
    }
    if (target.exists() && !target.replace(backupFile())) {
        scratch.remove();
        return false;
    }
    // A folder in the file's place goes aside as damaged (FilePath::makeWay).
    if (!scratch.replace(target)) {
        scratch.remove();
        return false;
    }
    return true;
}

uint64_t nowMs(const ClientState& s)
{
    if (s.clock) {
        return s.clock();
    }
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool writeDue(const ClientState& s)
{
    return !s.written || nowMs(s) - s.lastWriteMs >= offline::kMinWriteIntervalMs;
}

// Writes the file now. A failed write is reported to the caller and not retried: the values stay
// in memory only, as values never stored do.
bool writeStats(ClientState& s)
{
    s.writePending = false;
    if (!saveStats(s)) {
        return false;
    }
    s.written = true;
    s.lastWriteMs = nowMs(s);
    return true;
}

bool validName(const char* name)
{
    return name && name[0];
}

void unlockReached(ClientState& s, const std::string& statName, int32_t value)
{
    for (const auto& [achievement, rule] : s.progressAchievements) {
        if (rule.statName == statName && value >= rule.threshold) {
            s.achievements[achievement] = true;
        }
    }
}

} // namespace

bool User::BLoggedOn() const
{
    return state().running && state().loggedOn;
}

uint64_t User::GetSteamID() const
{
    // A stable offline id: the individual-account prefix followed by the login user's uid.
    return (uint64_t(0x01100001) << 32) | uint64_t(getuid());
}

const char* Friends::GetPersonaName() const
{
    return state().personaName.c_str();
}

const char* Friends::GetPlayerNickname(uint64_t) const
{
    return nullptr;
}

int Friends::GetMediumFriendAvatar(uint64_t) const
{
    return 0;
}

void Friends::ActivateGameOverlay(const char*) {}

bool Friends::SetRichPresence(const char* key, const char* value)
{
    if (!validName(key) || !value) {
        return false;
    }
    if (value[0] == '\0') {
        state().richPresence.erase(key);
    } else {
        state().richPresence[key] = value;
    }
    return true;
}

void Friends::ClearRichPresence()
{
    state().richPresence.clear();
}

uint32_t Utils::GetAppID() const
{
    return offline::kAppId;
}

bool Utils::GetImageSize(int, uint32_t* width, uint32_t* height) const
{
    if (width) {
        *width = 0;
    }
    if (height) {
        *height = 0;
    }
    return false;
}

bool Utils::GetImageRGBA(int, uint8_t*, int) const
{
    return false;
}

bool UserStats::RequestCurrentStats()
{
    ClientState& s = state();
    if (!s.running || !s.loggedOn) {
        return false;
    }
    if (!s.statsLoaded) {
        loadStats(s);
        s.statsLoaded = true;
    }
    UserStatsReceived payload;
    payload.gameId = offline::kAppId;
    queueCallback(payload);
    return true;
}

bool UserStats::GetStat(const char* name, int32_t* value) const
{
    const ClientState& s = state();
    if (!s.running || !s.statsLoaded || !validName(name) || !value) {
        return false;
    }
    auto it = s.stats.find(name);
    *value = it == s.stats.end() ? 0 : it->second;
    return true;
}

bool UserStats::GetAchievement(const char* name, bool* achieved) const
{
    const ClientState& s = state();
    if (!s.running || !s.statsLoaded || !validName(name) || !achieved) {
        return false;
    }
    auto it = s.achievements.find(name);
    *achieved = it != s.achievements.end() && it->second;
    return true;
}

bool UserStats::SetStat(const char* name, int32_t value)
{
    ClientState& s = state();
    if (!s.running || !s.statsLoaded || !validName(name)) {
        return false;
    }
    s.stats[name] = value;
    unlockReached(s, name, value);
    return true;
}

bool UserStats::StoreStats()
{
    ClientState& s = state();
    if (!s.running || !s.statsLoaded || !s.loggedOn) {
        return false;
    }
    // Progress arrives in bursts (one store per counted item); the file follows at most once per
    // interval. The values are accepted now either way.
    bool written = true;
    if (writeDue(s)) {
        written = writeStats(s);
    } else {
        s.writePending = true;
    }
    UserStatsStored payload;
    payload.gameId = offline::kAppId;
    payload.result = written ? 1 : 2;
    queueCallback(payload);
    return written;
}

void UserStats::DefineProgressAchievement(const char* name, const char* statName, int32_t threshold)
{
    if (!validName(name) || !validName(statName)) {
        return;
    }
    state().progressAchievements[name] = {statName, threshold};
}

namespace offline {

void setLoggedOn(bool loggedOn)
{
    state().loggedOn = loggedOn;
}

void setClock(Clock clock)
{
    state().clock = clock;
}

bool isWritePending()
{
    return state().writePending;
}

std::string getRichPresence(const std::string& key)
{
    auto it = state().richPresence.find(key);
    return it == state().richPresence.end() ? std::string() : it->second;
}

int pendingCallbackCount()
{
    return static_cast<int>(state().queue.size());
}

} // namespace offline

} // namespace storeapi

using storeapi::state;

bool SteamAPI_Init()
{
    auto& s = state();
    if (s.running) {
        return true;
    }
    s.running = true;
    s.loggedOn = true;
    s.statsLoaded = false;
    s.personaName = storeapi::loginName();
    std::string crashPath =
        qvutil::FilePath(storeapi::offline::kCrashFileName, qvutil::SaveData).getNativePath();
    if (crashPath.size() < sizeof(storeapi::g_crashPath)) {
        std::memcpy(storeapi::g_crashPath, crashPath.c_str(), crashPath.size() + 1);
    }
    return true;
}

void SteamAPI_RunCallbacks()
{
    auto& s = state();
    if (s.running && s.writePending && storeapi::writeDue(s)) {
        storeapi::writeStats(s);
    }
    if (!s.running || s.queue.empty()) {
        return;
    }
    std::vector<storeapi::QueuedCallback> batch;
    batch.swap(s.queue);
    for (const auto& queued : batch) {
        // A handler may register or unregister callbacks: look each one up again before calling.
        std::vector<storeapi::CallbackBase*> targets;
        for (const auto& [callback, id] : s.registered) {
            if (id == queued.id) {
                targets.push_back(callback);
            }
        }
        for (storeapi::CallbackBase* callback : targets) {
            bool stillRegistered =
                std::any_of(s.registered.begin(), s.registered.end(), [&](const auto& entry) {
                    return entry.first == callback && entry.second == queued.id;
                });
            if (stillRegistered) {
                callback->run(queued.payload.get());
            }
        }
    }
}

void SteamAPI_Shutdown()
{
    auto& s = state();
    if (s.running && s.statsLoaded && s.writePending) {
        storeapi::writeStats(s);
    }
    s.writePending = false;
    s.written = false;
    s.running = false;
    s.statsLoaded = false;
    s.stats.clear();
    s.achievements.clear();
    s.progressAchievements.clear();
    s.richPresence.clear();
    s.queue.clear();
}

void SteamAPI_SetMiniDumpComment(const char* comment)
{
    if (!comment) {
        storeapi::g_crashComment[0] = '\0';
        return;
    }
    size_t length = std::min(std::strlen(comment), sizeof(storeapi::g_crashComment) - 1);
    std::memcpy(storeapi::g_crashComment, comment, length);
    storeapi::g_crashComment[length] = '\0';
}

namespace {

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(fd, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Decimal text without the C library's formatting, which is not safe in a signal handler.
void writeNumber(int fd, uint32_t value)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[16];
    for (int i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    writeAll(fd, text, static_cast<size_t>(n));
}

} // namespace

void SteamAPI_WriteMiniDump(uint32_t code, void*, uint32_t buildId)
{
    if (storeapi::g_crashPath[0] == '\0') {
        return;
    }
    // Without waiting and without following a link: a named pipe or a link to a device at the
    // file's name gives way to a new file (every call here is safe in a signal handler).
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    int fd = ::open(storeapi::g_crashPath, flags | O_TRUNC, 0644);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        if (::unlink(storeapi::g_crashPath) != 0 && errno != ENOENT) {
            return;
        }
        fd = ::open(storeapi::g_crashPath, flags | O_EXCL, 0644);
        if (fd < 0) {
            return;
        }
    }
    writeAll(fd, storeapi::g_crashComment, std::strlen(storeapi::g_crashComment));
    const char codeLabel[] = "\ncode ";
    writeAll(fd, codeLabel, sizeof(codeLabel) - 1);
    writeNumber(fd, code);
    const char buildLabel[] = "\nbuild ";
    writeAll(fd, buildLabel, sizeof(buildLabel) - 1);
    writeNumber(fd, buildId);
    writeAll(fd, "\n", 1);
    ::close(fd);
}

void SteamAPI_RegisterCallback(storeapi::CallbackBase* callback, int callbackId)
{
    if (!callback) {
        return;
    }
    auto& registered = state().registered;
    for (const auto& entry : registered) {
        if (entry.first == callback && entry.second == callbackId) {
            return;
        }
    }
    registered.emplace_back(callback, callbackId);
}

void SteamAPI_UnregisterCallback(storeapi::CallbackBase* callback)
{
    auto& registered = state().registered;
    registered.erase(std::remove_if(registered.begin(), registered.end(),
                                    [&](const auto& entry) { return entry.first == callback; }),
                     registered.end());
}

storeapi::User* SteamUser()
{
    return state().running ? &storeapi::g_user : nullptr;
}

storeapi::Friends* SteamFriends()
{
    return state().running ? &storeapi::g_friends : nullptr;
}

storeapi::Utils* SteamUtils()
{
    return state().running ? &storeapi::g_utils : nullptr;
}

storeapi::UserStats* SteamUserStats()
{
    return state().running ? &storeapi::g_userStats : nullptr;
}
