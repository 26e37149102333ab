/*
 * Keeps a local table of achievements in step with the Steam client and reports outcomes as native
 * messages to the social-gaming manager. init fills the table from numbered options. Updates and
 * list requests that arrive before the statistics wait in m_pendingUpdates and m_listRequested,
 * while requestStats asks the client for them. onUserStatsReceived then copies the store's values
 * into the table, replays the queue and answers the list. m_statsReceived and m_statsRequested
 * decide which path a call takes; signOut clears both, so the next call loads the statistics
 * again.
 */
#include "platform/social/SocialGamingBackendSteam.h"

#include "platform/mainthread/NativeMessagePost.h"
#include "platform/managers/ModuleOptions.h"
#include "platform/social/SocialGamingManager.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qvinternal {

using qvutil::SocialGamingManager;

namespace {

// Payload is deduced from the handler's parameter, so the handler's signature alone selects the
// callback id. The client library is handed a raw pointer, while the list owns the object and must
// keep it alive until it is unregistered.
template <class Payload>
void registerCallback(std::vector<std::unique_ptr<storeapi::CallbackBase>>& list,
                      SocialGamingBackendSteam* owner,
                      void (SocialGamingBackendSteam::*handler)(const Payload&))
{
    auto callback =
        std::make_unique<storeapi::MemberCallback<SocialGamingBackendSteam, Payload>>(owner, handler);
    SteamAPI_RegisterCallback(callback.get(), Payload::callbackId);
    list.push_back(std::move(callback));
}

} // namespace

SocialGamingBackendSteam::SocialGamingBackendSteam(const std::string& moduleName,
                                                   const std::string& backendName)
    : SocialGamingConnector(moduleName, backendName)
{
    // Each callback object carries this as its owner, so the connector has to stay at one address
    // until the destructor unregisters them. The handlers for stored statistics, stored
    // achievements and avatar images have empty bodies in the class.
    registerCallback(m_callbacks, this, &SocialGamingBackendSteam::onUserStatsReceived);
    registerCallback(m_callbacks, this, &SocialGamingBackendSteam::onUserStatsStored);
    registerCallback(m_callbacks, this, &SocialGamingBackendSteam::onUserAchievementStored);
    registerCallback(m_callbacks, this, &SocialGamingBackendSteam::onOverlayActivated);
    registerCallback(m_callbacks, this, &SocialGamingBackendSteam::onAvatarImageLoaded);
}

SocialGamingBackendSteam::~SocialGamingBackendSteam()
{
    m_achievementsById.clear();
    m_achievements.clear();
    m_pendingUpdates.clear();
    // Unregistering comes before m_callbacks.clear(), because the library was given raw pointers
    // to these objects and would otherwise be left with dangling ones.
    for (auto& callback : m_callbacks) {
        SteamAPI_UnregisterCallback(callback.get());
    }
    m_callbacks.clear();
}

// Parses by hand so that a missing number gives 1 and a huge one is clamped. " +12abc" gives 12,
// "-" gives 1 because no digit follows the sign, and "0" stays 0.
int SocialGamingBackendSteam::parseSteps(const std::string& text)
{
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return 1;
    }
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Digits stop being added once the value has passed INT_MAX, which keeps the long long
        // from overflowing however long the text is. "99999999999" stops growing at 9999999999 and
        // is then clamped to 2147483647; with a minus sign it becomes -2147483647.
        if (value <= INT_MAX) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// The table must be complete before signIn and before any update, since updateAchievement rejects
// ids it can't find here. Without a Steam client the table is still built, m_appId stays 0 and
// signIn reports failure, yet the result is true.
bool SocialGamingBackendSteam::init()
{
    ModuleOptions options = SocialGamingManager::getInstance()->getModuleOptions(getName());
    if (storeapi::Utils* utils = SteamUtils()) {
        m_appId = utils->GetAppID();
    }
    for (int n = 0;; ++n) {
        const std::string prefix = "steam.achievement." + std::to_string(n);
        std::string gameId = getOption(options, prefix + ".gameId", "");
        // The first number without a gameId ends the table, so the options must be numbered
        // without gaps: with entries 0, 1 and 3, entry 3 is not read.
        if (gameId.empty()) {
            break;
        }
        StoreAchievement record;
        record.gameId = gameId;
        record.storeId = getOption(options, prefix + ".storeId", gameId);
        record.steps = parseSteps(getOption(options, prefix + ".steps", ""));
        record.progressStat = record.storeId + ".progress";
        m_achievements.push_back(record);
        // The map holds an index and not a pointer, because a later push_back may move the
        // records. If a gameId occurs twice, the map leads to the later record while the vector
        // keeps both.
        m_achievementsById[gameId] = m_achievements.size() - 1;
    }
    // The store's own configuration ties each achievement to its progress statistic; offline
    // that configuration is ours to give.
    if (storeapi::UserStats* stats = SteamUserStats()) {
        for (const StoreAchievement& record : m_achievements) {
            stats->DefineProgressAchievement(record.storeId.c_str(), record.progressStat.c_str(),
                                             record.steps);
        }
    }
    signIn();
    return true;
}

// Returns null for an unknown id. The pointer goes into m_achievements, so it is valid only as
// long as that vector isn't changed.
const SocialGamingBackendSteam::StoreAchievement*
SocialGamingBackendSteam::findAchievement(const std::string& gameId) const
{
    auto it = m_achievementsById.find(gameId);
    return it == m_achievementsById.end() ? nullptr : &m_achievements[it->second];
}

// Sends a message that has text arguments but no data block, hence the size 0 and the null
// pointer; requestImage calls postNativeMessage itself when it has pixels to pass.
void SocialGamingBackendSteam::post(int messageId, std::vector<std::string> arguments)
{
    postNativeMessage(SocialGamingManager::getInstance()->getReceiverId(), messageId, getName(), arguments, 0,
                      nullptr);
}

void SocialGamingBackendSteam::signIn()
{
    storeapi::User* user = SteamUser();
    storeapi::Friends* friends = SteamFriends();
    // Without a running store client there is nobody to sign in.
    if (!user || !friends) {
        post(qvutil::MsgSignInFailed);
        return;
    }
    uint64_t id = user->GetSteamID();
    const char* nickname = friends->GetPlayerNickname(id);
    const char* persona = friends->GetPersonaName();
    // The nickname wins over the persona name, and with neither the name is empty; the checks are
    // needed because a std::string can't be built from a null pointer.
    std::string name = nickname ? nickname : (persona ? persona : "");
    int handle = friends->GetMediumFriendAvatar(id);
    // The player's details are posted ahead of the signed-in message. The avatar handle travels as
    // decimal text, the form that requestImage parses.
    post(qvutil::MsgPlayerInfo, {std::to_string(id), name, std::to_string(handle)});
    post(qvutil::MsgSignedIn, {std::to_string(id)});
}

// Forgets what was loaded but keeps the achievement table and the registered callbacks. Queued
// updates are dropped without a message, and no signed-out message is posted here.
void SocialGamingBackendSteam::signOut()
{
    m_statsReceived = false;
    m_statsRequested = false;
    for (StoreAchievement& record : m_achievements) {
        record.progress = 0;
        record.unlocked = false;
    }
    m_listRequested = false;
    m_pendingUpdates.clear();
}

void SocialGamingBackendSteam::requestImage(const std::string& ownerId, int imageKind,
                                            const std::string& imageRef)
{
    int handle = 0;
    {
        const char* text = imageRef.c_str();
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        // The whole text has to be a number that fits an int. "12x" leaves the handle at 0, and
        // the size query below then decides whether there is an image.
        if (!imageRef.empty() && *end == '\0' && value >= INT_MIN && value <= INT_MAX) {
            handle = static_cast<int>(value);
        }
    }
    storeapi::Utils* utils = SteamUtils();
    if (imageKind == 0 && handle >= 0 && utils) {
        uint32_t width = 0;
        uint32_t height = 0;
        // The size is computed in 64 bits at four bytes a pixel, so 65536 by 65536 counts as
        // 17179869184 and is refused, where 32-bit arithmetic would wrap to 0. Once this check has
        // passed, the plain multiplication below fits an int.
        if (utils->GetImageSize(handle, &width, &height) && width > 0 && height > 0 &&
            uint64_t(width) * height * 4 <= uint64_t(INT_MAX)) {
            int size = static_cast<int>(width * height * 4);
            char* pixels = new char[size];
            if (utils->GetImageRGBA(handle, reinterpret_cast<uint8_t*>(pixels), size)) {
                postNativeMessage(
                    SocialGamingManager::getInstance()->getReceiverId(), qvutil::MsgImage, getName(),
                    {ownerId, std::to_string(imageKind), std::to_string(width), std::to_string(height)}, size,
                    pixels);
                // On success the pixel block goes along with the message, so it isn't freed here;
                // only a failed read deletes it. Returning also skips the notice below, which
                // carries two arguments and no data and stands for "no image".
                return;
            }
            delete[] pixels;
        }
    }
    post(qvutil::MsgImage, {ownerId, std::to_string(imageKind)});
}

void SocialGamingBackendSteam::submitScore(const std::string& leaderboardId, uint64_t score)
{
    post(qvutil::MsgScoreSubmitFailed, {leaderboardId, std::to_string(score)});
}

void SocialGamingBackendSteam::requestScores(const std::string& leaderboardId, int32_t, int32_t, int32_t)
{
    post(qvutil::MsgScoresLoadFailed, {leaderboardId});
}

void SocialGamingBackendSteam::showLeaderboard(int32_t, int32_t, int32_t)
{
    post(qvutil::MsgPlatformViewClosed);
}

void SocialGamingBackendSteam::showLeaderboards()
{
    post(qvutil::MsgPlatformViewClosed);
}

void SocialGamingBackendSteam::showRequests(int32_t)
{
    post(qvutil::MsgPlatformViewClosed);
}

void SocialGamingBackendSteam::showQuests()
{
    post(qvutil::MsgPlatformViewClosed);
}

void SocialGamingBackendSteam::unlockAchievement(const std::string& achievementId, int32_t)
{
    updateAchievement(achievementId, 0, true);
}

void SocialGamingBackendSteam::setAchievementProgress(const std::string& achievementId, int progress, int32_t)
{
    updateAchievement(achievementId, progress, false);
}

void SocialGamingBackendSteam::showAchievements()
{
    // Marks the overlay as opened from here, so that onOverlayActivated reports its closing. It is
    // set before the call, so it is in place whenever the activation event arrives.
    m_overlayOpened = true;
    if (storeapi::Friends* friends = SteamFriends()) {
        friends->ActivateGameOverlay("Achievements");
    }
}

void SocialGamingBackendSteam::sendRequest(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    post(qvutil::MsgRequestSent, {"0"});
}

void SocialGamingBackendSteam::requestRequestList(bool flag)
{
    // The flag is sent inverted: true becomes "0" and false becomes "1".
    post(qvutil::MsgRequestListLoadFailed, {flag ? "0" : "1"});
}

void SocialGamingBackendSteam::requestAction1(const std::string& requestId)
{
    post(qvutil::MsgRequestAction1Failed, {requestId});
}

void SocialGamingBackendSteam::requestAction2(const std::string& requestId)
{
    post(qvutil::MsgRequestAction2Failed, {requestId});
}

void SocialGamingBackendSteam::requestQuests()
{
    post(qvutil::MsgQuestsLoadFailed);
}

void SocialGamingBackendSteam::questAction1(const std::string& questId)
{
    post(qvutil::MsgQuestAction1Failed, {questId});
}

void SocialGamingBackendSteam::questAction2(const std::string& questId, int32_t)
{
    post(qvutil::MsgQuestAction2Failed, {questId});
}

// Posts no message, unlike the neighbouring operations.
void SocialGamingBackendSteam::requestAction3(int32_t, int32_t) {}

bool SocialGamingBackendSteam::setRichPresence(const char* key, const char* value)
{
    storeapi::Friends* friends = SteamFriends();
    return friends ? friends->SetRichPresence(key, value) : false;
}

void SocialGamingBackendSteam::clearRichPresence()
{
    if (storeapi::Friends* friends = SteamFriends()) {
        friends->ClearRichPresence();
    }
}

// A request the client accepts is answered later through onUserStatsReceived. In the other cases
// the failure is posted and m_statsRequested is false, so the next update or list request tries
// again; whatever was queued stays queued.
void SocialGamingBackendSteam::requestStats()
{
    storeapi::UserStats* stats = SteamUserStats();
    storeapi::User* user = SteamUser();
    if (stats && user && user->BLoggedOn()) {
        m_statsRequested = stats->RequestCurrentStats();
        if (m_statsRequested) {
            return;
        }
    }
    post(qvutil::MsgAchievementsLoadFailed);
}

// Common path for unlocks and progress. An unknown id fails at once, and a known one is queued
// until the statistics have arrived. With 10 steps, a value of 4 is stored as progress 4; a value
// of 12 sends 12 to the statistic, but the record is capped at 10 and unlocked.
void SocialGamingBackendSteam::updateAchievement(const std::string& id, int value, bool unlock)
{
    auto it = m_achievementsById.find(id);
    if (it == m_achievementsById.end()) {
        post(qvutil::MsgAchievementUpdateFailed, {id});
        return;
    }
    if (!m_statsReceived) {
        m_pendingUpdates.push_back({id, value, unlock});
        if (!m_statsRequested) {
            requestStats();
        }
        return;
    }
    StoreAchievement& record = m_achievements[it->second];
    // An unlock is written as full progress: the statistic is set to the step count, and no
    // separate unlock call is made to the store.
    int v = unlock ? record.steps : value;
    storeapi::UserStats* stats = SteamUserStats();
    if (!stats) {
        post(qvutil::MsgAchievementUpdateFailed, {id});
        return;
    }
    stats->SetStat(record.progressStat.c_str(), v);
    // The record is changed only after the store has accepted the write, so a failure leaves the
    // local progress and unlocked state as they were.
    if (!stats->StoreStats()) {
        post(qvutil::MsgAchievementUpdateFailed, {id});
        return;
    }
    bool wasUnlocked = record.unlocked;
    // Progress short of the steps is stored as progress only; the achievement is unlocked when
    // the steps are reached (or an unlock is asked for).
    if (v >= record.steps) {
        record.unlocked = true;
        record.progress = record.steps;
    } else if (!record.unlocked) {
        record.progress = v;
    }
    post(qvutil::MsgAchievementProgressStored, {id});
    // Comparing with the earlier state makes the unlocked message go out once, on the change, and
    // not again for later updates of the same achievement.
    if (record.unlocked && !wasUnlocked) {
        post(qvutil::MsgAchievementUnlocked, {id});
    }
}

// Flattens each record into four strings: id, progress, steps and "1" or "0" for unlocked, such as
// "a", "4", "10", "0". Before the statistics arrive it just sets a flag, so several early calls
// share one answer.
void SocialGamingBackendSteam::requestAchievements()
{
    if (m_statsReceived) {
        std::vector<std::string> arguments;
        for (const StoreAchievement& record : m_achievements) {
            arguments.push_back(record.gameId);
            arguments.push_back(std::to_string(record.progress));
            arguments.push_back(std::to_string(record.steps));
            arguments.push_back(record.unlocked ? "1" : "0");
        }
        post(qvutil::MsgAchievementsLoaded, std::move(arguments));
        return;
    }
    m_listRequested = true;
    if (!m_statsRequested) {
        requestStats();
    }
}

void SocialGamingBackendSteam::onUserStatsReceived(const storeapi::UserStatsReceived& payload)
{
    // Statistics for another application id are ignored.
    if (payload.gameId != uint64_t(m_appId)) {
        return;
    }
    storeapi::UserStats* stats = SteamUserStats();
    for (StoreAchievement& record : m_achievements) {
        int32_t progress = 0;
        bool achieved = false;
        // Both reads must succeed before the record is touched; otherwise it keeps its earlier
        // values.
        if (stats && stats->GetStat(record.progressStat.c_str(), &progress) &&
            stats->GetAchievement(record.storeId.c_str(), &achieved)) {
            record.progress = progress;
            record.unlocked = achieved;
        }
    }
    // This has to be set before the replay, or updateAchievement would queue the updates again.
    // The swap empties the member first, so the loop runs over a list that nothing else changes.
    m_statsReceived = true;
    std::vector<PendingAchievementUpdate> pending;
    pending.swap(m_pendingUpdates);
    for (const PendingAchievementUpdate& update : pending) {
        updateAchievement(update.id, update.value, update.unlock);
    }
    // The list is answered after the replay, so it already includes the queued updates.
    if (m_listRequested) {
        requestAchievements();
    }
    m_listRequested = false;
}

void SocialGamingBackendSteam::onOverlayActivated(const storeapi::GameOverlayActivated& payload)
{
    // Only the closing that follows showAchievements is reported; an overlay the player opened in
    // some other way is ignored.
    if (m_overlayOpened && payload.active == 0) {
        m_overlayOpened = false;
        post(qvutil::MsgPlatformViewClosed);
    }
}

} // namespace qvinternal
