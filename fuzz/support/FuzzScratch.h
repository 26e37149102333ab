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

// A save group's folder below the scratch folder, for the targets that read or write one.
inline constexpr const char* SaveGroupFolder = "savegames/6f1c3e2a-9b4d-4c8e-a1f0-2d3b4c5e6f70";
// The bytes of the regular file (or link to one) at the native path; empty for anything else,
// without waiting on a named pipe.
std::string readRegularFile(const std::string& nativePath);
// Ends the run as a crash, which the fuzzer keeps as an artefact, when a rule the target checks
// does not hold.
void require(bool holds);

} // namespace vhfuzz
