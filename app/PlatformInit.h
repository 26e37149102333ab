// The one-time platform initialisation that runs before the first window exists: file roots,
// device information and "framework.plist", the main-thread callback queue, the compiled-in back
// ends, the lambda receiver and the store platform.
#pragma once

namespace qvutil {

// Runs once per process; later calls return at once.
void initPlatform();
bool isPlatformInitialised();

} // namespace qvutil
