// The line rules shared by the economy's ";"-separated data tables (the price list and the price
// change table): lines end at a line feed or a carriage return (CR LF counts once), empty lines
// and lines beginning with "#" are skipped, fields are split at every ";" (empty ones kept) and
// trimmed, and a line whose first field is empty is skipped.
#pragma once

#include <string>
#include <vector>

namespace game::eco {

// The fields of every line the rules keep, in file order.
std::vector<std::vector<std::string>> splitEconomyTable(const std::string& text);

// A field read as a decimal number; text that is no finite number reads as 0.
float readEconomyNumber(const std::string& field);

} // namespace game::eco
