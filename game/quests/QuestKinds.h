// Registers every objective and reward kind of the game under its XML name. The quest database
// parser calls it before it reads anything, so a program that loads quests has them all; calling
// it again does nothing.
#pragma once

namespace game {

void registerQuestKinds();

} // namespace game
