// The store platform's client library, as the game uses it: start-up and shut-down, callbacks
// delivered once per frame, crash dumps, and the user, friends, utilities and user-statistics
// interfaces. No store client exists on this machine, so the library is an offline stand-in:
// the signed-in user is the login user, statistics and achievements are kept in memory and
// written to a small file in the save root by StoreStats, and there is no overlay.
//
// Every call is made on the main thread, except SteamAPI_WriteMiniDump, which the fatal-signal
// handler may call and which only uses async-signal-safe system calls.
#pragma once

#include <cstdint>
#include <string>

namespace storeapi {

// Payloads of the callbacks the game registers for; each names its callback id.
struct UserStatsReceived {
    static constexpr int callbackId = 1101;
    uint64_t gameId = 0;
    int result = 1;
};
struct UserStatsStored {
    static constexpr int callbackId = 1102;
    uint64_t gameId = 0;
    int result = 1;
};
struct UserAchievementStored {
    static constexpr int callbackId = 1103;
    uint64_t gameId = 0;
    std::string achievementName;
    uint32_t currentProgress = 0;
    uint32_t maxProgress = 0;
};
struct GameOverlayActivated {
    static constexpr int callbackId = 331;
    uint8_t active = 0;
};
struct AvatarImageLoaded {
    static constexpr int callbackId = 334;
    uint64_t userId = 0;
    int image = 0;
    int width = 0;
    int height = 0;
};

// A registered callback object; its run gets the payload of the callback id it was registered
// with (one of the structs above).
class CallbackBase {
public:
    virtual ~CallbackBase() = default;
    virtual void run(const void* payload) = 0;
};

// Binds a member function of an object to one payload type.
template <class Owner, class Payload> class MemberCallback : public CallbackBase {
public:
    using Handler = void (Owner::*)(const Payload&);
    MemberCallback(Owner* owner, Handler handler) : m_owner(owner), m_handler(handler) {}
    void run(const void* payload) override
    {
        if (m_owner && m_handler) {
            (m_owner->*m_handler)(*static_cast<const Payload*>(payload));
        }
    }

private:
    Owner* m_owner;
    Handler m_handler;
};

class User {
public:
    bool BLoggedOn() const;
    uint64_t GetSteamID() const;
};

class Friends {
public:
    // The login user's name (from the account database, else $USER, else "Player").
    const char* GetPersonaName() const;
    // No nicknames are kept offline: always null.
    const char* GetPlayerNickname(uint64_t userId) const;
    // No avatars offline: the handle 0, whose image cannot be read.
    int GetMediumFriendAvatar(uint64_t userId) const;
    // There is no overlay: nothing opens and no overlay callback follows.
    void ActivateGameOverlay(const char* dialog);
    // Records the key and value; false for a null or empty key or a null value.
    bool SetRichPresence(const char* key, const char* value);
    void ClearRichPresence();
};

class Utils {
public:
    uint32_t GetAppID() const;
    bool GetImageSize(int image, uint32_t* width, uint32_t* height) const;
    bool GetImageRGBA(int image, uint8_t* buffer, int bufferSize) const;
};

class UserStats {
public:
    // Loads the statistics file when it was not loaded yet and queues callback 1101 for the
    // next SteamAPI_RunCallbacks. False while the user is not logged on.
    bool RequestCurrentStats();
    // True with the value once the statistics have been received; a statistic never set reads 0.
    bool GetStat(const char* name, int32_t* value) const;
    bool GetAchievement(const char* name, bool* achieved) const;
    // Changes the value in memory (refused before the statistics were received). A statistic
    // that drives an achievement unlocks it when it reaches its threshold.
    bool SetStat(const char* name, int32_t value);
    // Writes every statistic and achievement to the statistics file, then queues callback 1102.
    // The file is written at most once per offline::kMinWriteIntervalMs: a store asked for
    // sooner is accepted and written by the first callback dispatch after the interval, or at
    // shut-down. False when a write was made and failed.
    bool StoreStats();

    // The store's own configuration, which online lives with the store: the achievement "name"
    // is unlocked when the statistic "statName" reaches "threshold".
    void DefineProgressAchievement(const char* name, const char* statName, int32_t threshold);
};

// Controls of the offline stand-in that the store client would otherwise own (tests).
namespace offline {
// The file in the save root that keeps statistics and achievements.
constexpr const char* kStatsFileName = "offline_store_stats.txt";
// A line per statistic and achievement, a few kilobytes: a longer file is damaged, and its backup
// stands in.
constexpr int kMaxStatsFileBytes = 1 << 20;
// The file in the save root that a crash dump writes.
constexpr const char* kCrashFileName = "crash_dump.txt";
// The application id the library reports and puts into its statistics callbacks.
constexpr uint32_t kAppId = 480480;

void setLoggedOn(bool loggedOn);
// The shortest time between two writes of the statistics file.
constexpr uint64_t kMinWriteIntervalMs = 1000;
// The clock of the write interval in milliseconds; null goes back to the steady clock (tests).
using Clock = uint64_t (*)();
void setClock(Clock clock);
// A store was accepted and its write is still to come.
bool isWritePending();
// The value recorded for a rich-presence key, empty when none.
std::string getRichPresence(const std::string& key);
// Callbacks queued and not yet run.
int pendingCallbackCount();
} // namespace offline

} // namespace storeapi

// Starts the offline client: the user is logged on; nothing is loaded before the first
// statistics request. Returns true (also when already running).
bool SteamAPI_Init();
// Runs every queued callback on the callback objects registered for its id, in queue order.
// Callbacks queued meanwhile run at the next call.
void SteamAPI_RunCallbacks();
// Drops the in-memory state and the queued callbacks; the interfaces are null afterwards.
void SteamAPI_Shutdown();
void SteamAPI_SetMiniDumpComment(const char* comment);
// Writes a short text (the comment, the code and the build id) to the crash file in the save
// root known at SteamAPI_Init; safe inside a signal handler. Writes nothing before Init.
void SteamAPI_WriteMiniDump(uint32_t code, void* exceptionInfo, uint32_t buildId);
void SteamAPI_RegisterCallback(storeapi::CallbackBase* callback, int callbackId);
void SteamAPI_UnregisterCallback(storeapi::CallbackBase* callback);

// The interfaces; null while the library is not started.
storeapi::User* SteamUser();
storeapi::Friends* SteamFriends();
storeapi::Utils* SteamUtils();
storeapi::UserStats* SteamUserStats();
