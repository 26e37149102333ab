// The two host hooks of the skeletal-animation layer (reading a file, and creating an atlas
// page's texture) and the mapping of engine pixel formats to atlas formats.
#pragma once

#include "engine/textures/Texture2D.h"
#include "framework/skeleton/SkeletonAtlas.h"

namespace spine {

// Reads a resource file whole into a malloc'd block and sets `length`; null (length untouched)
// when nothing could be read. The caller frees the block.
char* spineReadFile(const char* path, int* length);

// Loads the page image through the engine's texture cache, retains it, applies the page's
// filters and wrap modes, and sets the page size to the texture's pixel size. A missing image
// leaves the page without texture.
void spineCreatePageTexture(AtlasPage* page, const char* path);

AtlasFormat toAtlasFormat(cocos2d::Texture2D::PixelFormat format);

} // namespace spine
