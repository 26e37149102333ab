// A construction site's save data: the entry that the construction site tests run over random
// inputs.
#include "tests/content/buildings/SiteDataFuzz.cpp"
