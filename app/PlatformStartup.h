// The file layer's and device information's part of the platform start-up, in the order the
// process needs them: the roots first (nothing may open a file before), then the engine's file
// access, then device information with "framework.plist". The process start-up calls it once,
// before anything reads a file.
#pragma once

namespace qvutil {

// Sets the resource and save roots (creating the save root), routes the engine's file access
// through the file layer, and gathers device information from "framework.plist" (which the
// launch writes back once the window is open).
void initPlatformFilesAndDevice();

} // namespace qvutil
