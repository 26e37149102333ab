// Small figures: the townsfolk's body layers (clothing coloured by job, with the job's tool or
// garment so that the silhouette tells the job too), their hats, pets and wild animals, and the
// goods they carry. Directions are "n", "nw", "w", "sw" and "s"; the eastern ones are mirrors.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

// `job` is the layer value's last word ("farmer", "soldier", "male", "female", ...).
Raster paintTownieBody(const std::string& job, uint32_t clothing, const std::string& animation,
                       const std::string& direction, int frame, int w = 12, int h = 24);
Raster paintTownieHat(const std::string& hat, uint32_t colour, const std::string& animation,
                      const std::string& direction, int frame, int w = 12, int h = 24);
// "dog" or "cat"; the fur layer draws patches over the same body.
Raster paintPet(const std::string& kind, uint32_t colour, const std::string& animation, int frame,
                bool furOnly, int w = 12, int h = 10);
// "deer" or "bunny".
Raster paintAnimal(const std::string& kind, uint32_t colour, const std::string& animation, int frame,
                   bool furOnly, int w = 20, int h = 16);
// Goods carried in front of a unit: the goods' own shape and colour, or a sack.
Raster paintCarriedGoods(const std::string& resource, int frame, int w = 8, int h = 8);
// A worker at a building's task, his tool swinging with the frame; clothing in `colour`.
Raster paintWorker(int w, int h, int frame, uint32_t colour);
// The travelling merchant behind his counter of goods, in his broad hat, beckoning with the frame.
Raster paintMerchant(uint32_t colour, int frame, int w, int h);
// A deer or bunny falling over towards one of four directions (0, 1 to the left) by step 0 to 2;
// the last step is its corpse.
Raster paintAnimalFalling(const std::string& kind, uint32_t colour, int direction, int step, int w, int h);
// Head and shoulders of a townsman of the job on a round badge; `skin` pales for the ill.
Raster paintPortrait(const std::string& job, uint32_t clothing, uint32_t skin, int size);

} // namespace assetgen
