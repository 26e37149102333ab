#include "app/ProcessEntry.h"
#include "platform/files/FileRoots.h"
#include "platform/store/StoreClient.h"
#include "platform/view/WindowCloseRequest.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ProcessEntryTest, AnEscapingExceptionBecomesExitCodeMinusOne)
{
    EXPECT_EQ(varnholt::runGuarded([] { return 0; }), 0);
    EXPECT_EQ(varnholt::runGuarded([] { return 1; }), 1);
    EXPECT_EQ(varnholt::runGuarded([]() -> int { throw std::runtime_error("Failed to write file"); }), -1);
    EXPECT_EQ(varnholt::runGuarded([]() -> int { throw 42; }), -1);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void crashWith(int signalNumber)
{
    qvutil::initPlatformDirectories();
    SteamAPI_Init();
    varnholt::installFatalSignalHandler();
    std::raise(signalNumber);
}

TEST(ProcessEntryTest, AFatalSignalWritesADumpAndStillEndsTheProcess)
{
    // The child must see this test's save root, so it forks rather than re-running the test.
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    struct Case {
        int signalNumber;
        const char* code;
    };
    const Case cases[] = {{SIGSEGV, "code 11"}, {SIGABRT, "code 6"}, {SIGFPE, "code 8"}};
    for (const Case& c : cases) {
        vhtest::TempSaveRoot saveRoot;
        EXPECT_EXIT(crashWith(c.signalNumber), ::testing::KilledBySignal(c.signalNumber), "");

        qvutil::initPlatformDirectories();
        const std::string dump =
            readFile(qvutil::getLocationRoot(1) + "/" + storeapi::offline::kCrashFileName);
        EXPECT_EQ(dump.rfind(varnholt::CrashDumpComment, 0), 0u) << dump;
        EXPECT_NE(dump.find(c.code), std::string::npos) << dump;
    }
}

TEST(ProcessEntryTest, HelpAndVersionAnswerAndEverythingElseStartsTheGame)
{
    const std::string version = "Varnholt " + std::to_string(VH_VERSION_MAJOR) + "." +
                                std::to_string(VH_VERSION_MINOR) + "." + std::to_string(VH_VERSION_PATCH) +
                                "\n";
    struct Case {
        std::vector<const char*> argv;
        int result;
        const char* printed;
    };
    const Case cases[] = {
        {{"varnholt", "--version"}, 0, version.c_str()},
        {{"varnholt", "--other", "--help"}, 0, "Usage: varnholt"},
        {{"varnholt"}, -1, ""},
        {{"varnholt", "--fullscreen", ""}, -1, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(varnholt::answerCommandLine(int(c.argv.size()), c.argv.data(), out), c.result);
        EXPECT_EQ(out.str().rfind(c.printed, 0), 0u) << out.str();
    }
}

// Without a display the game says so in one line and ends before it writes anything.
TEST(ProcessEntryTest, WithoutADisplayTheGameSaysSoAndTouchesNothing)
{
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    vhtest::TempSaveRoot saveRoot;
    const char* display = std::getenv("DISPLAY");
    const std::string previous = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    std::ostringstream err;
    EXPECT_FALSE(varnholt::canOpenDisplay(err));
    const std::string message = err.str();
    EXPECT_NE(message.find("could not open a display"), std::string::npos) << message;
    EXPECT_NE(message.find("./run.sh"), std::string::npos);
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);

    const char* argv[] = {"varnholt"};
    EXPECT_EXIT(std::exit(varnholt::processMain(1, argv)), ::testing::ExitedWithCode(1),
                "^Varnholt could not open a display [^\n]*\n$");
    if (!previous.empty()) {
        setenv("DISPLAY", previous.c_str(), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(saveRoot.path()));
}

// Under nohup (or as a background job of a script) a hang-up or Ctrl-C is not the game's to answer.
void signalIgnoredAtStart(int signalNumber)
{
    std::signal(signalNumber, SIG_IGN);
    varnholt::startCloseSignalThread();
    std::raise(signalNumber);
    std::exit(cocos2d::takeWindowCloseRequest() ? 1 : 0);
}

TEST(ProcessEntryTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    for (int signalNumber : {SIGHUP, SIGINT}) {
        EXPECT_EXIT(signalIgnoredAtStart(signalNumber), ::testing::ExitedWithCode(0), "") << signalNumber;
    }
}

TEST(ProcessEntryTest, ABrokenPipeIsAnErrorNotTheEndOfTheProcess)
{
    std::signal(SIGPIPE, SIG_DFL);
    varnholt::ignoreBrokenPipes();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

#if defined(__GLIBC__)
// A large block gets a mapping of its own, also after one was freed (the allocator's sliding
// threshold would take the next one into the heap); a passing block below that size, freed at the
// heap's top, stays the heap's, so that the next frame's does not fault the same pages in again.
TEST(ProcessEntryTest, LargeBlocksAreMappedAndPassingOnesLeaveTheHeapTopInPlace)
{
    varnholt::configureAllocator();
    constexpr std::size_t Large = 4u << 20;
    for (int round = 0; round < 2; ++round) {
        const std::size_t mappedBefore = mallinfo2().hblkhd;
        // Volatile: the compiler may not leave out an allocation that nothing reads.
        void* volatile block = std::malloc(Large);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + Large) << "round " << round;
        std::free(block);
    }

    constexpr std::size_t Passing = std::size_t(varnholt::LargeBlockBytes) - 4096;
    for (int frame = 0; frame < 3; ++frame) {
        void* volatile block = std::malloc(Passing);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, Passing);
        std::free(block);
        EXPECT_GE(mallinfo2().keepcost, Passing) << "frame " << frame << ": the heap's top was given back";
    }
}
#endif

} // namespace
