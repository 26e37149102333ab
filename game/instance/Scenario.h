// One row of the map list "maps/maps.csv": a playable map with its texts, mode, difficulty and
// quest database. The scenario pages list and filter these rows, the save pages look one up by
// id, and a new game starts from one through ScenarioSaveGame.
//
// The file is ';'-separated text, one scenario per line; see parseList for the exact rules.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GameInstance;

class Scenario {
public:
    // Columns of a row, by position.
    enum Column : std::size_t {
        ColumnId = 0,
        ColumnMap = 1,
        ColumnTextId1 = 2,
        ColumnExtra3 = 3,
        ColumnTextId2 = 4,
        ColumnBanner = 5,
        ColumnMapSize = 6,
        ColumnExtra7 = 7,
        ColumnMode = 8,
        ColumnMilitary = 9,
        ColumnQuestDb = 10,
        ColumnExtra11 = 11,
        ColumnDifficulty = 12,
    };
    static constexpr std::size_t FieldCount = 13;
    // A row with fewer fields is not a scenario.
    static constexpr std::size_t MinFieldCount = 9;

    // The map list in the resource tree, and the folder the map files lie in.
    static constexpr const char* ListPath = "maps/maps.csv";
    static constexpr const char* MapFolder = "maps/";

    Scenario() = default;
    // The first thirteen fields; missing ones stay empty, further ones are ignored.
    explicit Scenario(const std::vector<std::string>& fields);

    // Reads the map list again on every call; the scenarios in file order, duplicates included.
    // A missing file gives an empty list.
    static std::vector<std::shared_ptr<Scenario>> loadAll();
    // The scenarios of a map list's text: carriage returns and line feeds each end a line;
    // lines are trimmed; empty lines, lines beginning with "#" and lines of three or more
    // characters beginning with "/" are skipped; a line is split at every ";" (empty fields
    // kept, no trimming, no quoting) and skipped when it has fewer than nine fields.
    static std::vector<std::shared_ptr<Scenario>> parseList(const std::string& text);
    // The first scenario of the list whose id equals `id` byte for byte; null when none does.
    static std::shared_ptr<Scenario> find(const std::string& id);
    // The scenario the game was started from: `find` with its property "scenario_id"; null when
    // the game has none (a map named by "map" alone is no scenario).
    static std::shared_ptr<Scenario> findForGame(const GameInstance& game);

    const std::string& getField(std::size_t column) const;

    const std::string& getId() const { return m_fields[ColumnId]; }
    // The map file's name below "maps/" (a chunk file, ".vhm").
    const std::string& getMap() const { return m_fields[ColumnMap]; }
    // Title text id.
    const std::string& getTextId1() const { return m_fields[ColumnTextId1]; }
    const std::string& getExtra3() const { return m_fields[ColumnExtra3]; }
    // Description text id.
    const std::string& getTextId2() const { return m_fields[ColumnTextId2]; }
    // Suffix of the banner picture "images/banner_console/menu_banner_".
    const std::string& getBanner() const { return m_fields[ColumnBanner]; }
    // Text id of the map size.
    const std::string& getMapSize() const { return m_fields[ColumnMapSize]; }
    const std::string& getExtra7() const { return m_fields[ColumnExtra7]; }
    // "tutorial", "scenario", "sandbox" or "test".
    const std::string& getMode() const { return m_fields[ColumnMode]; }
    const std::string& getMilitary() const { return m_fields[ColumnMilitary]; }
    // The map has soldiers and bandits: the military column is exactly "military".
    bool isMilitary() const { return getMilitary() == "military"; }
    // The quest database file; empty for a map without quests.
    const std::string& getQuestDb() const { return m_fields[ColumnQuestDb]; }
    const std::string& getExtra11() const { return m_fields[ColumnExtra11]; }
    // Text id of the difficulty, such as "T_GAME_MAP_DIFFICULTY_2".
    const std::string& getDifficulty() const { return m_fields[ColumnDifficulty]; }

private:
    std::array<std::string, FieldCount> m_fields;
};

} // namespace game
