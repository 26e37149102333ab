/*
 * Checks how a process ends when something goes wrong. An exception that escapes the guarded
 * function turns into exit code -1, while a fatal signal leaves a crash dump and still kills the
 * process. The signal cases crash a forked child, and the parent then reads the dump from the save
 * root both share.
 */
#include "platform/app/ProcessEntry.h"
#include "platform/files/FileRoots.h"
#include "platform/store/StoreClient.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

TEST(ProcessEntryTest, AnEscapingExceptionBecomesExitCodeMinusOne)
{
    EXPECT_EQ(varnholt::runGuarded([] { return 0; }), 0);
    EXPECT_EQ(varnholt::runGuarded([] { return 1; }), 1);
    EXPECT_EQ(varnholt::runGuarded([]() -> int { throw std::runtime_error("Failed to write file"); }), -1);
    // An int is no std::exception, so this case needs a handler that catches any type.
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

        // The child's directory setup stayed in the child's memory, so the parent does its own for
        // this round's save root.
        qvutil::initPlatformDirectories();
        const std::string dump =
            readFile(qvutil::getLocationRoot(1) + "/" + storeapi::offline::kCrashFileName);
        // With position 0, rfind can match only at index 0, which makes this a starts-with check.
        EXPECT_EQ(dump.rfind(varnholt::CrashDumpComment, 0), 0u) << dump;
        EXPECT_NE(dump.find(c.code), std::string::npos) << dump;
    }
}

} // namespace
