// The quest database XML: the entry that the quest tests run over hostile documents.
#include "tests/game/quests/QuestDbFuzzEntry.cpp"
