// Every key a ticket of the game can carry has its list icon in a generated sheet:
// the fixed keys of the shared tickets, the keys built at run time from the product game's needs
// and desires, from every resource and from the building classes' required influences, and the
// icons the shipped quest databases give their own tickets.
#include "content/buildings/BuildingBurntDownTicket.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/HunterTasks.h"
#include "content/townsfolk/IllnessTickets.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/MinerUnit.h"
#include "content/townsfolk/PlagueTickets.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/eco/Economy.h"
#include "game/eco/EconomyTickets.h"
#include "game/eco/Resource.h"
#include "game/instance/ResearchTickets.h"
#include "game/instance/TavernNoJuiceTicket.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestTickets.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "ui/hud/notifications/UiNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

// The list icons ("notification_ui_*.png") among the frames of every generated sheet.
std::set<std::string> sheetFrames()
{
    // A set, so a frame named in several sheets, or several times in one, is kept once.
    std::set<std::string> names;
    // The walk includes subfolders. A missing images folder throws here instead of giving an empty
    // set.
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(std::string(VH_RESOURCE_DIR) + "/images")) {
        if (file.path().extension() != ".xml") {
            continue;
        }
        std::ifstream in(file.path());
        // The sheet is searched as plain text, not parsed as XML, so a frame name is found
        // wherever it stands in the markup.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t at = text.find("notification_ui_"); at != std::string::npos;
             at = text.find("notification_ui_", at + 1)) {
            // The search for the extension starts at the match, and the 4 added below is the
            // length of ".png". For "notification_ui_burning.png" at position 0, end is 23 and the
            // substring takes 27 characters.
            const std::size_t end = text.find(".png", at);
            if (end != std::string::npos) {
                names.insert(text.substr(at, end + 4 - at));
            }
        }
    }
    return names;
}

// Works in two passes: first it gathers ticket objects from the fixed list, the economy, the
// resources, the building classes and the quest files, then it turns each ticket into an icon name
// and looks that up among the sheet frames. A new kind of ticket is covered only once it is added
// to the first pass.
TEST(TicketIcons, EveryKeyATicketCanCarryHasItsListIcon)
{
    // The resource root is shared state outside this test, so the old value is kept to be put back
    // at the end.
    const std::string previous = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // The result is dropped; the call is made for its effect, ahead of creating the game.
    varnholt::getStaticBuildings();
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(nullptr, nullptr);
    // These three are assertions, not expectations, because the loops below dereference the game,
    // its economy and its types.
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getEconomy(), nullptr);
    ASSERT_NE(game->getTypes(), nullptr);

    // The set compares pointers, not keys: a shared instance inserted twice counts once, while two
    // separate tickets with equal keys both stay. Several tickets are built from null arguments,
    // since only their key and icon name are read here.
    std::set<std::shared_ptr<game::TicketInfo>> tickets = {
        varnholt::BuildingBurntDownTicket::getInstance(),
        varnholt::BuildingSmoulderingTicket::getInstance(),
        varnholt::BuildingOnFireTicket::getInstance(),
        ::HunterNoPreyTicket::getInstance(),
        varnholt::TowniesInfectedTicket::getInstance(),
        varnholt::BuildingHasInfectedWorkerTicket::getInstance(),
        varnholt::UnitHomelessLeftTownTicket::getInstance(),
        varnholt::NeedMedicTicket::getInstance(),
        varnholt::UnitDiedTicket::getInstance(),
        varnholt::RaidBanditsInProgressTicket::getInstance(),
        varnholt::RaidBanditsNoWatchTowerTicket::getInstance(),
        varnholt::RaidBanditsWonTicket::getInstance(),
        varnholt::RaidBanditsDefeatedTicket::getInstance(),
        varnholt::RaidSoldiersInProgressTicket::getInstance(),
        varnholt::RaidSoldiersWonTicket::getInstance(),
        varnholt::RaidSoldiersLostTicket::getInstance(),
        varnholt::RaidBattleInProgressTicket::getInstance(),
        varnholt::BanditDiscoveredTicket::getInstance(),
        game::eco::HappynessDownTicket::getInstance(),
        game::ResearchFinishedTicket::get(nullptr),
        game::ResearchUnlockedTicket::getTicketInfo(),
        std::make_shared<game::ResearchTimerTicket>(nullptr, nullptr),
        game::QuestNewTicket::getTicketInfo(),
        game::QuestFinishedTicket::getTicketInfo(),
        game::QuestFailedTicket::getTicketInfo(),
        std::make_shared<game::QuestTicket>(nullptr, 0, game::TicketTypes::Default),
        std::make_shared<game::QuestPositiveTimerTicket>(nullptr),
        std::make_shared<game::QuestNegativeTimerTicket>(nullptr),
        game::map::GlobalStockFullTicket::getInstance(),
        game::map::BuildingStockFullTicket::getInstance(),
        game::map::BuildingHasNoWorkerTicket::getInstance(),
        game::map::BuildingDecayTicket::getInstance(),
        game::map::BuildingDecayDownTicket::getInstance(),
        game::map::UnitNoPathTicket::getInstance(),
        game::map::UnitHomelessTicket::getInstance(),
    };
    // Taking the addresses lets one loop run over both containers without copying them.
    for (const auto* satisfactions : {&game->getEconomy()->getNeeds(), &game->getEconomy()->getDesires()}) {
        for (const auto& [name, satisfaction] : *satisfactions) {
            tickets.insert(game::eco::NeedUnsatisfiedTicket::getInstance(satisfaction.get()));
            tickets.insert(std::make_shared<game::eco::BuildingFullTicket>(
                satisfaction.get(), std::vector<game::map::BuildingClass*>{}));
        }
    }
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int index = 0; index < 256; ++index) {
        const game::eco::Resource* resource = game::eco::Resource::findByIndex(std::uint8_t(index));
        // Index values without a resource come back null, so that check must stand first, before
        // the id is read.
        if (!resource || resource->getId().empty() || resource == &game::eco::Resources::none) {
            continue;
        }
        tickets.insert(game::map::BuildingRequiresResourceTicket::getInstance(resource));
        tickets.insert(game::map::BuildingRequiresResourceHarvestTicket::getInstance(resource));
        tickets.insert(varnholt::BuildingMineNoDepositTicket::getInstance(resource));
        tickets.insert(varnholt::BuildingMineRefilledTicket::getInstance(resource));
        tickets.insert(varnholt::TavernNoJuiceTicket::get(resource));
    }
    for (game::map::BuildingClass* buildingClass : game->getTypes()->getBuildingClasses()) {
        // Bound by reference because its address is passed on; a copy would give the ticket a
        // pointer to a loop variable that is gone after the step.
        for (const game::map::RequiredBuildingInfo& required : buildingClass->getRequiredInfluences()) {
            tickets.insert(game::map::BuildingMissingInfluenceTicket::getFor(&required));
        }
    }
    std::vector<std::unique_ptr<game::QuestDatabase>> databases;
    // Each entry directly in the folder is handed to the loader, whatever its extension.
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(VH_RESOURCE_DIR) + "/data/quests")) {
        // The loader gets a path relative to the resource root, so it finds the listed file only
        // because the root was set to the same directory above.
        const std::string path = "data/quests/" + file.path().filename().string();
        databases.push_back(
            game::loadQuestDatabase(qvutil::FilePath(path, qvutil::Resources), game->getTypes()));
        ASSERT_NE(databases.back(), nullptr) << path;
        for (const auto& quest : databases.back()->getQuests()) {
            // Quests without a ticket of their own add nothing; a null pointer in the set would be
            // dereferenced in the checking loop.
            if (quest->customTicket) {
                tickets.insert(quest->customTicket);
            }
        }
    }

    // Only the capacity hints of needs with a building of their own are ever posted; the rest of
    // those made above read as missing, which is expected.
    const std::set<std::string> capacities = {"market_capacity_full", "entertainment_capacity_full",
                                              "religion_capacity_full", "tavern_capacity_full"};
    const std::set<std::string> frames = sheetFrames();
    // Stops here when no sheet was found, instead of reporting each ticket as a missing icon.
    ASSERT_FALSE(frames.empty()) << "no generated notification sheet";
    int checked = 0;
    for (const auto& ticket : tickets) {
        const std::string key = ticket->getKey();
        if (key.empty()) {
            // The exclamation mark stands for tickets without a key.
            continue;
        }
        // The suffix is 14 characters long, and the size test keeps the subtraction from wrapping
        // below zero on shorter keys. "market_capacity_full" has 20 characters, matches from
        // position 6 and is listed, so it is checked; a key with this suffix that is not listed is
        // skipped.
        if (key.size() > 14 && key.compare(key.size() - 14, 14, "_capacity_full") == 0 &&
            !capacities.count(key)) {
            continue;
        }
        const std::string icon = vhui::getTicketInfoIconName(ticket.get());
        // An expectation, so one run names each missing icon together with its key.
        EXPECT_TRUE(frames.count(icon)) << "no " << icon << " for the key \"" << key << "\"";
        ++checked;
    }
    // Guards against passing on nothing: if the loops above found few resources, needs or classes,
    // the icon checks alone would still succeed. The count is of tickets, not of distinct keys.
    EXPECT_GT(checked, 100);

    // Taken down while the resource root still points at the test's directory; the root is put
    // back only afterwards.
    game->destroySubsystems();
    qvutil::setLocationRoot(qvutil::Resources, previous);
}

} // namespace
