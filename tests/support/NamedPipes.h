// Named pipes planted where the game expects one of its files. A reader that opens one the plain
// way waits for a writer for ever; these helpers let a test that meets such a reader fail instead
// of hanging.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vhtest {

// Replaces whatever file is at the native `path` with a named pipe, making its folders; false
// when it could not be made.
bool plantNamedPipe(const std::string& path);

// Runs `read` on this thread while a watcher waits for it. Should it not return within a minute,
// it waits on one of the `pipes`: the watcher then keeps opening them for writing and closing them,
// which lets each waiting open return (and its reads meet the end of the file). True when `read`
// returned without that help.
bool finishesWithoutWaiting(const std::vector<std::string>& pipes, const std::function<void()>& read);

} // namespace vhtest
