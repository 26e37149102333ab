#include "platform/dialogs/UrlOpener.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace qvplatform {

namespace {

ProcessLauncher& currentLauncher()
{
    static ProcessLauncher launcher;
    return launcher;
}

} // namespace

bool launchDetached(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv.front().empty())
        return false;
    // Built before forking: the child of a threaded process should not allocate.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // The game's own descriptors (window, sound, save files) stay with the game, and so
            // do its signal settings: the program starts with no signal blocked and a broken pipe
            // ending it, as from a shell.
            closefrom(3);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            execvp(args[0], args.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void setProcessLauncher(ProcessLauncher launcher)
{
    currentLauncher() = std::move(launcher);
}

void openUrl(const std::string& url)
{
    if (url.empty())
        return;
    const std::vector<std::string> argv = {"xdg-open", url};
    const ProcessLauncher& launcher = currentLauncher();
    if (launcher)
        launcher(argv);
    else
        launchDetached(argv);
}

} // namespace qvplatform
