#include "game/drawables/SelectionShape.h"

#include <gtest/gtest.h>
