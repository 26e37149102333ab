/*
 * Turns the map list's text into scenario records and finds single ones by id. Each lookup goes
 * through loadAll and parseList again, so it reads the file anew and yields fresh objects: compare
 * scenarios by id, not by pointer.
 */
#include "game/instance/Scenario.h"

#include "framework/core/ReadFile.h"
#include "framework/core/StringUtils.h"
#include "game/instance/GameInstance.h"
#include "platform/files/FilePath.h"

namespace game {

Scenario::Scenario(const std::vector<std::string>& fields)
{
    // A row of nine fields fills columns 0 to 8; the military, quest database and difficulty
    // columns then stay empty, so isMilitary is false.
    for (std::size_t i = 0; i < FieldCount && i < fields.size(); ++i) {
        m_fields[i] = fields[i];
    }
}

const std::string& Scenario::getField(std::size_t column) const
{
    // The function returns a reference, so an out-of-range column needs an empty string that
    // outlives the call.
    static const std::string none;
    return column < FieldCount ? m_fields[column] : none;
}

std::vector<std::shared_ptr<Scenario>> Scenario::loadAll()
{
    const glimmerix::ByteBuffer file = glimmerix::readFile(qvutil::FilePath(ListPath, qvutil::Resources));
    return parseList(file.toString());
}

std::vector<std::shared_ptr<Scenario>> Scenario::parseList(const std::string& text)
{
    std::vector<std::shared_ptr<Scenario>> scenarios;
    std::string::size_type start = 0;
    while (start < text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which is skipped
        // below.
        std::string::size_type end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = qvutil::trim(text.substr(start, end - start));
        start = end + 1;
        // The tests see the trimmed line, so an indented "#" also starts a comment.
        if (line.empty() || line[0] == '#' || (line[0] == '/' && line.size() >= 3)) {
            continue;
        }
        std::vector<std::string> fields;
        // Empty fields must be kept because columns go by position: "a;;b" is three fields, with
        // "b" in column 2.
        qvutil::split(line, ";", fields, true);
        if (fields.size() < MinFieldCount) {
            continue;
        }
        scenarios.push_back(std::make_shared<Scenario>(fields));
    }
    return scenarios;
}

std::shared_ptr<Scenario> Scenario::find(const std::string& id)
{
    for (auto& scenario : loadAll()) {
        if (scenario->getId() == id) {
            return scenario;
        }
    }
    return nullptr;
}

std::shared_ptr<Scenario> Scenario::findForGame(const GameInstance& game)
{
    const glimmerix::Properties& properties = game.getProperties();
    if (!properties.contains("scenario_id")) {
        return nullptr;
    }
    return find(properties.getString("scenario_id"));
}

} // namespace game
