#include "content/buildings/StaticBuildings.h"

#include <algorithm>
#include <initializer_list>

namespace varnholt {

namespace {

// Makes each level the upgrade target of the one before, unless it is listed already.
void linkLevels(std::initializer_list<game::map::BuildingClass*> levels)
{
    game::map::BuildingClass* previous = nullptr;
    for (game::map::BuildingClass* level : levels) {
        if (previous) {
            std::vector<game::map::BuildingClass*>& targets = previous->getMemberClasses();
            if (std::find(targets.begin(), targets.end(), level) == targets.end()) {
                targets.push_back(level);
            }
        }
        previous = level;
    }
}

} // namespace

StaticBuildings::StaticBuildings()
    : burnedGrounds{BurnedGround(1), BurnedGround(2), BurnedGround(3), BurnedGround(4), BurnedGround(5)}
{
    decoForests.push_back(std::make_unique<DecoForestSmall>());
    decoForests.push_back(std::make_unique<DecoForestBig>());

    // ---- Storage and trade ----
    for (int level = 1; level <= 3; ++level) {
        tradeGuilds.push_back(std::make_unique<TradeGuild>(level));
    }
    linkLevels({tradeGuilds[0].get(), tradeGuilds[1].get(), tradeGuilds[2].get()});
    for (int level = 1; level <= 3; ++level) {
        headquarters.push_back(std::make_unique<Headquarters>(level));
    }
    linkLevels({headquarters[0].get(), headquarters[1].get(), headquarters[2].get()});
    // ---- end of storage and trade ----
}

std::vector<game::map::BuildingClass*> StaticBuildings::all() const
{
    auto* self = const_cast<StaticBuildings*>(this);
    std::vector<game::map::BuildingClass*> classes{&self->ruin};
    for (BurnedGround& ground : self->burnedGrounds) {
        classes.push_back(&ground);
    }
    classes.push_back(&self->constructionSite);
    classes.push_back(&self->constructionPlaceholder);
    classes.push_back(&self->dixi);
    for (const auto& forest : decoForests) {
        classes.push_back(forest.get());
    }
    // ---- Storage and trade ----
    for (const auto& guild : tradeGuilds) {
        classes.push_back(guild.get());
    }
    for (const auto& castle : headquarters) {
        classes.push_back(castle.get());
    }
    classes.push_back(&self->headquartersPlace);
    // ---- end of storage and trade ----
    return classes;
}

StaticBuildings& getStaticBuildings()
{
    static StaticBuildings* instance = [] {
        registerDecoBuildingClass();
        registerDecoFameBuildingClass();
        return new StaticBuildings();
    }();
    return *instance;
}

} // namespace varnholt
