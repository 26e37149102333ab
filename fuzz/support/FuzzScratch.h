// Scratch files for the fuzz targets whose loaders read only through the file layer. Each process
// gets one folder (in memory under /dev/shm when it exists) that serves as both the resource root
// and the save root; it is removed when the process exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vhfuzz {

// The native path of the scratch folder; the first call creates it and points the file layer's
// roots at it.
const std::string& scratchRoot();

// Writes the bytes to relPath below the scratch folder, creating folders on the way.
bool writeScratchFile(const std::string& relPath, const std::uint8_t* data, std::size_t size);

} // namespace vhfuzz
