/*
 * Decodes numbered back-end messages, whose arguments are strings, into record changes and calls
 * on the sender's delegates. Players and requests are kept here by id with one reference each,
 * while quests are looked up and stored through the sender's connector. Messages refer to records
 * by id, so a player's or request's own message has to arrive before those that mention it;
 * otherwise the lookup gives null. State is changed before delegates are called, so a callback
 * that queries the manager sees the new state.
 */
#include "platform/social/SocialGamingManager.h"

#include "platform/config/ModuleConfiguration.h"
#include "platform/util/ParseInt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qvutil {

namespace {

// A missing argument reads as an empty string, so handlers need no length checks of their own. The
// result is a reference into the argument list or to the static string, and must not be used after
// the list is gone.
const std::string& arg(const std::vector<std::string>& arguments, size_t index)
{
    static const std::string empty;
    return index < arguments.size() ? arguments[index] : empty;
}

// A whole decimal number, else 0.
long long parseWhole(const std::string& text, bool isUnsigned)
{
    if (text.empty()) {
        return 0;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    // The conversion functions set errno on overflow but do not reset it on success, so an old
    // error would otherwise reject a good number.
    errno = 0;
    long long value = 0;
    if (isUnsigned) {
        // strtoull accepts a minus sign and wraps the value: "-1" would turn into
        // 18446744073709551615.
        if (text[0] == '-') {
            return 0;
        }
        // Values above the signed maximum pass through as negative numbers, and the cast back in
        // parseUnsigned64 restores them.
        value = static_cast<long long>(std::strtoull(begin, &end, 10));
    } else {
        value = std::strtoll(begin, &end, 10);
    }
    // Rejects text without digits, trailing characters such as in "12x", and values out of range.
    if (end == begin || *end != '\0' || errno != 0) {
        return 0;
    }
    return value;
}

// The qualified call picks the two-argument parser of the outer namespace; unqualified, the name
// would find only this function. The value starts at 0, so that is the result if the parser leaves
// it untouched.
int parseInt(const std::string& text)
{
    int value = 0;
    qvutil::parseInt(text, value);
    return value;
}

uint64_t parseUnsigned64(const std::string& text)
{
    return static_cast<uint64_t>(parseWhole(text, true));
}

int64_t parseSigned64(const std::string& text)
{
    return static_cast<int64_t>(parseWhole(text, false));
}

// Only the number 1 counts as true; "2" is false.
bool parseFlag(const std::string& text)
{
    return parseInt(text) == 1;
}

} // namespace

// The maps and the local player are already initialised when the modules are configured. A class
// derived from this one is not yet built, so virtual calls made on the manager at this point reach
// the versions of this class.
SocialGamingManager::SocialGamingManager() : AbstractManager("SocialGamingManager")
{
    qvinternal::configureModules(this);
}

// The local player, the two maps and the request list each hold references of their own, so a
// record found in two of them is released twice. Only the list can contain null entries, hence the
// check there.
SocialGamingManager::~SocialGamingManager()
{
    if (m_localPlayer) {
        m_localPlayer->release();
        m_localPlayer = nullptr;
    }
    for (auto& entry : m_players) {
        entry.second->release();
    }
    m_players.clear();
    for (auto& entry : m_requests) {
        entry.second->release();
    }
    m_requests.clear();
    for (SocialGamingRequest* request : m_requestList) {
        if (request) {
            request->release();
        }
    }
    m_requestList.clear();
}

qvinternal::SocialGamingConnector* SocialGamingManager::createDummyConnector(const std::string& moduleName)
{
    return new qvinternal::SocialGamingBackendDummy(moduleName);
}

std::string SocialGamingManager::getConnectorType(const std::string& moduleName) const
{
    qvinternal::SocialGamingConnector* connector = getConnector(moduleName);
    return connector ? connector->getBackendName() : std::string("null");
}

// The pointer is borrowed: no reference is added, and a caller that keeps the player must retain
// it. An unknown id gives null.
SocialGamingPlayer* SocialGamingManager::findPlayer(const std::string& id) const
{
    auto it = m_players.find(id);
    return it == m_players.end() ? nullptr : it->second;
}

SocialGamingRequest* SocialGamingManager::findRequest(const std::string& id) const
{
    auto it = m_requests.find(id);
    return it == m_requests.end() ? nullptr : it->second;
}

// The first request with an id wins; a later one is ignored and not retained. The caller's own
// reference is untouched in either case.
void SocialGamingManager::addRequest(SocialGamingRequest* request)
{
    if (!request || m_requests.count(request->id)) {
        return;
    }
    request->retain();
    m_requests.emplace(request->id, request);
}

// Null entries are accepted and keep their place in the list. The references taken here are
// separate from those of the id map, so replacing the list does not remove a request from
// findRequest.
void SocialGamingManager::setRequests(const std::vector<SocialGamingRequest*>& requests)
{
    // Retain the new list first: it may hold requests of the old one.
    for (SocialGamingRequest* request : requests) {
        if (request) {
            request->retain();
        }
    }
    for (SocialGamingRequest* request : m_requestList) {
        if (request) {
            request->release();
        }
    }
    m_requestList = requests;
}

// The template body is visible only in this source file, so calls from another one would need it
// moved to the header.
template <typename Call> void SocialGamingManager::tellDelegates(const std::string& sender, Call call)
{
    for (SocialGamingDelegate* delegate : getDelegates(sender)) {
        call(delegate);
    }
}

// Gives null until the manager is initialised, even for a module that has a connector. Handlers
// that depend on a connector use this and drop the message on null.
qvinternal::SocialGamingConnector* SocialGamingManager::connectorFor(const std::string& sender) const
{
    return isInitialized() ? getConnector(sender) : nullptr;
}

// Argument 0 is a flag, so the ids begin at index 1. Unknown ids become null entries rather than
// being skipped: {"1", "a", "b"} with only a known gives {a, null}, and receivers must check each
// entry.
std::vector<SocialGamingRequest*>
SocialGamingManager::requestsFrom(const std::vector<std::string>& arguments) const
{
    std::vector<SocialGamingRequest*> list;
    for (size_t i = 1; i < arguments.size(); ++i) {
        list.push_back(findRequest(arguments[i]));
    }
    return list;
}

// The result tells whether the data block was handed on. It is true only where a new request or
// the connector's quest store receives the block; on every other path the block is at most read
// and false is returned. A new case that keeps the pointer must return true as well.
bool SocialGamingManager::onNativeMessage(int messageId, const std::string& sender,
                                          const std::vector<std::string>& args, int dataSize, char* data)
{
    using D = SocialGamingDelegate;
    const std::string& s = sender;
    switch (messageId) {
    case MsgSignedIn: {
        SocialGamingPlayer* player = findPlayer(arg(args, 0));
        // The new player is retained before the old one is released, which also covers the same
        // player signing in again. An unknown id leaves no local player, and delegates then
        // receive null.
        if (player) {
            player->retain();
        }
        if (m_localPlayer) {
            m_localPlayer->release();
        }
        m_localPlayer = player;
        tellDelegates(s, [&](D* d) { d->onSignedIn(s, player); });
        return false;
    }
    // A failed sign-in clears the local player just as signing out does, so an earlier player does
    // not stay signed in.
    case MsgSignInFailed:
    case MsgSignedOut:
        if (m_localPlayer) {
            m_localPlayer->release();
            m_localPlayer = nullptr;
        }
        if (messageId == MsgSignInFailed) {
            tellDelegates(s, [&](D* d) { d->onSignInFailed(s); });
        } else {
            tellDelegates(s, [&](D* d) { d->onSignedOut(s); });
        }
        return false;
    case MsgPlayerInfo: {
        const std::string& id = arg(args, 0);
        // Only the first message for an id creates a player; later ones do not change the name or
        // avatar reference. Existing pointers to the player thus stay valid.
        if (!m_players.count(id)) {
            SocialGamingPlayer* player = SocialGamingPlayer::createPlayer(id, arg(args, 1), arg(args, 2));
            // createPlayer returns an autoreleased object, so the map needs a reference of its own
            // to keep it past the pool's next drain.
            player->retain();
            m_players.emplace(id, player);
        }
        return false;
    }
    case MsgImage: {
        qvinternal::SocialGamingConnector* connector = connectorFor(s);
        if (!connector) {
            return false;
        }
        int kind = parseInt(arg(args, 1));
        // The arguments are the record id, the image kind, the width and the height. A null
        // texture is still passed on, so undecodable bytes remove the shown image and, for a
        // quest, also empty the waiting list.
        cocos2d::Texture2D* texture =
            createTextureFromImageData(data, dataSize, parseInt(arg(args, 2)), parseInt(arg(args, 3)));
        if (kind == 0) {
            if (SocialGamingPlayer* player = findPlayer(arg(args, 0))) {
                player->setAvatar(texture);
            }
        } else if (kind == 1 || kind == 2) {
            if (SocialGamingQuest* quest = connector->findQuest(arg(args, 0))) {
                if (kind == 1) {
                    quest->setImage1(texture);
                } else {
                    quest->setImage2(texture);
                }
            }
        }
        return false;
    }
    case MsgPlatformViewClosed:
        tellDelegates(s, [&](D* d) { d->onPlatformViewClosed(s); });
        return false;
    case MsgScoreSubmitted:
    case MsgScoreSubmitFailed: {
        const std::string& board = arg(args, 0);
        uint64_t score = parseUnsigned64(arg(args, 1));
        if (messageId == MsgScoreSubmitted) {
            tellDelegates(s, [&](D* d) { d->onScoreSubmitted(s, board, score); });
        } else {
            tellDelegates(s, [&](D* d) { d->onScoreSubmitFailed(s, board, score); });
        }
        return false;
    }
    case MsgScoresLoaded: {
        std::vector<ScoreEntry> scores;
        // After the board come pairs of player id and score. The bound drops an unpaired last id:
        // {board, p1, 100, p2, 90, p3} gives two entries. The player of an entry is null when its
        // id is unknown.
        for (size_t i = 1; i + 1 < args.size(); i += 2) {
            scores.push_back({parseUnsigned64(args[i + 1]), findPlayer(args[i])});
        }
        const std::string& board = arg(args, 0);
        tellDelegates(s, [&](D* d) { d->onScoresLoaded(s, board, scores); });
        return false;
    }
    case MsgScoresLoadFailed: {
        const std::string& board = arg(args, 0);
        tellDelegates(s, [&](D* d) { d->onScoresLoadFailed(s, board); });
        return false;
    }
    case MsgAchievementsLoaded: {
        std::vector<AchievementEntry> entries;
        // Each achievement takes four arguments, and an incomplete last group is dropped: nine
        // arguments give two entries.
        for (size_t i = 0; i + 3 < args.size(); i += 4) {
            entries.push_back(
                {args[i], parseInt(args[i + 1]), parseInt(args[i + 2]), parseFlag(args[i + 3])});
        }
        tellDelegates(s, [&](D* d) { d->onAchievementsLoaded(s, entries); });
        return false;
    }
    case MsgAchievementsLoadFailed:
        tellDelegates(s, [&](D* d) { d->onAchievementsLoadFailed(s); });
        return false;
    case MsgAchievementUnlocked:
    case MsgAchievementProgressStored:
    case MsgAchievementUpdateFailed: {
        const std::string& id = arg(args, 0);
        tellDelegates(s, [&](D* d) {
            if (messageId == MsgAchievementUnlocked) {
                d->onAchievementUnlocked(s, id);
            } else if (messageId == MsgAchievementProgressStored) {
                d->onAchievementProgressStored(s, id);
            } else {
                d->onAchievementUpdateFailed(s, id);
            }
        });
        return false;
    }
    case MsgRequestReceived: {
        // The duplicate check has to come before the request is built, because the request frees
        // the data block when it dies. Leaving it to addRequest would destroy a block that a false
        // result leaves with the caller.
        if (!connectorFor(s) || m_requests.count(arg(args, 0))) {
            return false;
        }
        auto* request = new SocialGamingRequest(arg(args, 0), findPlayer(arg(args, 1)),
                                                parseInt(arg(args, 2)), data, dataSize);
        addRequest(request);
        // Drops the reference from new, so the map's reference is the one that keeps the request
        // alive.
        request->release();
        return true;
    }
    case MsgRequestPlayerState:
        if (connectorFor(s)) {
            // A state for an unknown request is ignored, so the request itself has to be received
            // first.
            if (SocialGamingRequest* request = findRequest(arg(args, 0))) {
                request->setPlayerState(arg(args, 1), parseInt(arg(args, 2)), parseFlag(arg(args, 3)));
            }
        }
        return false;
    case MsgRequestsNotice:
        tellDelegates(s, [&](D* d) { d->onRequestsNotice(s); });
        return false;
    case MsgRequestSent: {
        bool flag = parseFlag(arg(args, 0));
        tellDelegates(s, [&](D* d) { d->onRequestSent(s, flag); });
        return false;
    }
    case MsgRequestAction1Done:
    case MsgRequestAction1Failed:
    case MsgRequestAction2Done:
    case MsgRequestAction2Failed:
    case MsgRequestAction3Done:
    case MsgRequestAction3Failed: {
        // Delegates are called even when the id is unknown, and then get a null request.
        SocialGamingRequest* request = findRequest(arg(args, 0));
        tellDelegates(s, [&](D* d) {
            switch (messageId) {
            case MsgRequestAction1Done:
                d->onRequestAction1Done(s, request);
                break;
            case MsgRequestAction1Failed:
                d->onRequestAction1Failed(s, request);
                break;
            case MsgRequestAction2Done:
                d->onRequestAction2Done(s, request);
                break;
            case MsgRequestAction2Failed:
                d->onRequestAction2Failed(s, request);
                break;
            case MsgRequestAction3Done:
                d->onRequestAction3Done(s, request);
                break;
            // The outer case labels admit six ids, so only MsgRequestAction3Failed reaches this
            // branch.
            default:
                d->onRequestAction3Failed(s, request);
                break;
            }
        });
        return false;
    }
    case MsgRequestListLoaded: {
        bool flag = parseFlag(arg(args, 0));
        std::vector<SocialGamingRequest*> list = requestsFrom(args);
        tellDelegates(s, [&](D* d) { d->onRequestListLoaded(s, flag, list); });
        return false;
    }
    case MsgRequestListLoadFailed: {
        bool flag = parseFlag(arg(args, 0));
        tellDelegates(s, [&](D* d) { d->onRequestListLoadFailed(s, flag); });
        return false;
    }
    case MsgRequestList: {
        std::vector<SocialGamingRequest*> list = requestsFrom(args);
        // With the flag set, the list replaces the stored one and no delegate is called. Otherwise
        // the delegates get the list and the stored one stays as it was.
        if (parseFlag(arg(args, 0))) {
            setRequests(list);
        } else {
            tellDelegates(s, [&](D* d) { d->onRequestList(s, list); });
        }
        return false;
    }
    case MsgQuestAction1Done:
    case MsgQuestAction2Done:
    case MsgQuestNotice: {
        qvinternal::SocialGamingConnector* connector = connectorFor(s);
        SocialGamingQuest* quest = connector ? connector->findQuest(arg(args, 0)) : nullptr;
        // Unlike the request actions, a message about an unknown quest is dropped, so delegates
        // get a non-null quest here.
        if (!quest) {
            return false;
        }
        tellDelegates(s, [&](D* d) {
            if (messageId == MsgQuestAction1Done) {
                d->onQuestAction1Done(s, quest);
            } else if (messageId == MsgQuestAction2Done) {
                d->onQuestAction2Done(s, quest);
            } else {
                d->onQuestNotice(s, quest);
            }
        });
        return false;
    }
    // Failures pass the id instead of the record, so they reach delegates even when the quest or
    // the connector is not there.
    case MsgQuestAction1Failed:
    case MsgQuestAction2Failed: {
        const std::string& id = arg(args, 0);
        tellDelegates(s, [&](D* d) {
            if (messageId == MsgQuestAction1Failed) {
                d->onQuestAction1Failed(s, id);
            } else {
                d->onQuestAction2Failed(s, id);
            }
        });
        return false;
    }
    case MsgQuestData: {
        qvinternal::SocialGamingConnector* connector = connectorFor(s);
        if (!connector) {
            return false;
        }
        // The texts and numbers go by position, arguments 0 to 10, and missing ones read as empty
        // strings. The connector receives the data block, hence the true result.
        connector->storeQuest(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3),
                              parseSigned64(arg(args, 4)), parseSigned64(arg(args, 5)), arg(args, 6),
                              arg(args, 7), parseSigned64(arg(args, 8)), parseSigned64(arg(args, 9)),
                              parseInt(arg(args, 10)), dataSize, data);
        return true;
    }
    case MsgQuestsLoaded: {
        qvinternal::SocialGamingConnector* connector = connectorFor(s);
        if (!connector) {
            return false;
        }
        // The message itself carries no quest ids; the list is whatever the connector holds now,
        // so quest data has to arrive before this message.
        std::vector<SocialGamingQuest*> quests = connector->getQuests();
        tellDelegates(s, [&](D* d) { d->onQuestsLoaded(s, quests); });
        return false;
    }
    case MsgQuestsLoadFailed:
        tellDelegates(s, [&](D* d) { d->onQuestsLoadFailed(s); });
        return false;
    default:
        return false;
    }
}

} // namespace qvutil
