// One picture of the generated art for people to look at: every building class at every level,
// every unit skin, every ground type and transition, the forests and fields, and every icon of
// the icon table, each with its id beneath.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

Raster renderContactSheet();

} // namespace assetgen
