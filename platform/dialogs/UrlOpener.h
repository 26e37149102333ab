// Opening a web address in the user's browser. On Linux the desktop's "xdg-open" does it; the
// address is handed over as one program argument, never through a shell, so no character of it
// can change the command.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvplatform {

// Starts a program with these arguments (argv[0] is looked up in PATH) and does not wait for it.
using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// fork and exec, with the program in a grandchild so that no zombie stays behind and the game
// never waits for the browser. True when the program could be started from a fork.
bool launchDetached(const std::vector<std::string>& argv);

// Replaces the launcher (tests start no browser); an empty function restores launchDetached.
void setProcessLauncher(ProcessLauncher launcher);

// Runs "xdg-open" with the URL. Nothing is reported when it cannot be opened; an empty URL
// does nothing.
void openUrl(const std::string& url);

} // namespace qvplatform
