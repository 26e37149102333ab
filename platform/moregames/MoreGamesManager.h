// The more-games service. No real back end exists here: the one module "MyMoreGames" gets the
// dummy connector, whose `showMoreGames` answers "closed" at the next frame. The launch waits
// for that answer before the first scene starts, so the intro runs one frame after the launch.
#pragma once

#include "platform/managers/AbstractBackendConnector.h"
#include "platform/managers/AbstractManager.h"

#include <string>
#include <vector>

namespace qvutil {

class MoreGamesManager;

class MoreGamesDelegate {
public:
    virtual ~MoreGamesDelegate() = default;
    // The more-games offer of `moduleName` was closed (or never shown).
    virtual void onMoreGamesClosed(const std::string& moduleName) = 0;
};

} // namespace qvutil

namespace qvinternal {

class MoreGamesConnector : public AbstractBackendConnector<qvutil::MoreGamesManager> {
public:
    using AbstractBackendConnector<qvutil::MoreGamesManager>::AbstractBackendConnector;

    virtual void showMoreGames() = 0;
};

// Message id of the "closed" answer: sender the module name, no arguments, no data.
constexpr int MoreGamesClosedMessage = 0;

// Shows nothing and answers "closed" through a native message, so the delegate hears it at the
// next pump, never inside the call.
class MoreGamesBackendDummy : public MoreGamesConnector {
public:
    explicit MoreGamesBackendDummy(const std::string& moduleName) : MoreGamesConnector(moduleName, "dummy") {}

    void showMoreGames() override;
};

} // namespace qvinternal

namespace qvutil {

class MoreGamesManager : public qvinternal::AbstractManager<MoreGamesManager, qvinternal::MoreGamesConnector,
                                                            MoreGamesDelegate> {
public:
    MoreGamesManager();

    qvinternal::MoreGamesConnector* createDummyBackend(const std::string& name) override;

    // "Closed" (message id 0) goes to the delegates of the sender module, in order; other ids
    // are ignored. A delegate may destroy the manager from its callback. Never keeps data.
    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;
};

} // namespace qvutil
