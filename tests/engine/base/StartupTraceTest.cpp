/*
 * Drives the trace through a temporary file and reads the result back as rows of tab-separated
 * fields. A phase is written when it ends, so rows stand in order of ending, not of beginning,
 * while comment lines announce beginnings. The trace is shared by the whole process: the fixture
 * points it at a file before each test and switches it off afterwards.
 */
#include "engine/base/StartupTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using cocos2d::StartupTrace;

namespace {

// The phase lines of a trace (the comments left out), split at tabs.
std::vector<std::vector<std::string>> phases(const std::string& path,
                                             std::vector<std::string>* comments = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Comment lines are kept apart so that row numbers count finished phases only.
        if (line.rfind("#", 0) == 0) {
            if (comments) {
                comments->push_back(line);
            }
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // getline yields no empty field after a final tab, so the check for eight fields also
        // needs the last column to be filled.
        while (std::getline(split, field, '\t')) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

class StartupTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side from writing to the same file.
        path = ::testing::TempDir() + "startup-trace-" + std::to_string(getpid()) + ".tsv";
        StartupTrace::openForTest(path);
    }
    void TearDown() override
    {
        // An empty path switches the trace off, so that the file is no longer in use when it is
        // removed.
        StartupTrace::openForTest("");
        std::remove(path.c_str());
    }
    std::string path;
};

} // namespace

TEST_F(StartupTraceTest, WritesEachPhaseWithItsKindTimesAndBeginLine)
{
    ASSERT_TRUE(StartupTrace::active());
    StartupTrace::beginAtProcessStart("launch");
    StartupTrace::next("launch", "prompt", StartupTrace::Kind::Input);
    {
        const StartupTrace::Scope scope("work inside the prompt");
        // volatile keeps the compiler from removing the loop, so the scope has real work to time.
        volatile double sink = 0.0;
        for (int i = 0; i < 200000; ++i) {
            sink = sink + i;
        }
    }
    StartupTrace::nextFixed("prompt", "fade", 1.5);
    StartupTrace::end("fade");
    StartupTrace::mark("first frame");

    std::vector<std::string> comments;
    const auto rows = phases(path, &comments);
    ASSERT_EQ(rows.size(), 5u);
    // The scope closes while the prompt is still open, so its row comes before the prompt's.
    const std::vector<std::pair<std::string, std::string>> expected = {{"launch", "machine"},
                                                                       {"work inside the prompt", "machine"},
                                                                       {"prompt", "input"},
                                                                       {"fade", "fixed"},
                                                                       {"first frame", "machine"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 8u) << i;
        // The last column holds the length given to nextFixed, 1.5 for the fade, and 0 for the
        // other phases.
        EXPECT_EQ(std::stod(rows[i][7]), rows[i][0] == "fade" ? 1.5 : 0.0) << rows[i][0];
        EXPECT_EQ(rows[i][0], expected[i].first);
        EXPECT_EQ(rows[i][1], expected[i].second);
        const double start = std::stod(rows[i][2]);
        const double end = std::stod(rows[i][3]);
        EXPECT_LE(start, end) << rows[i][0];
        // The tolerance leaves room for the rounding of the written numbers.
        EXPECT_NEAR(std::stod(rows[i][4]), end - start, 0.002) << rows[i][0];
        EXPECT_GE(std::stod(rows[i][5]), 0.0) << rows[i][0];
    }
    // The launch runs from the process's start: its start is 0 and its end is the process's age.
    EXPECT_EQ(std::stod(rows[0][2]), 0.0);
    EXPECT_GT(std::stod(rows[0][3]), 0.0);
    EXPECT_LT(std::stod(rows[0][3]), 3600.0);
    // The phase that followed begins where the previous ended, however long writing its line took.
    EXPECT_EQ(rows[2][2], rows[0][3]);
    // A driving script finds the prompt when it begins.
    bool promptBegun = false;
    for (const std::string& comment : comments) {
        promptBegun = promptBegun || comment.rfind("# begin prompt ", 0) == 0;
    }
    EXPECT_TRUE(promptBegun);
}

TEST_F(StartupTraceTest, IgnoresUnmatchedEndsAndRepeatedBeginsAndEndsOnTheWorkerThatBegan)
{
    // Ending a phase that was not begun adds no row. Nor do the second begin and the second end of
    // "decode", which leaves two rows in all.
    StartupTrace::end("never begun");
    StartupTrace::begin("decode");
    StartupTrace::begin("decode");
    std::thread worker([]() {
        const StartupTrace::Scope scope("worker decode");
        volatile double sink = 0.0;
        for (int i = 0; i < 200000; ++i) {
            sink = sink + i;
        }
    });
    // Joining before the end of "decode" fixes the order: the worker's row is written first.
    worker.join();
    StartupTrace::end("decode");
    StartupTrace::end("decode");

    const auto rows = phases(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "worker decode");
    // The worker's own processor time is measured on the worker.
    EXPECT_GT(std::stod(rows[0][5]), 0.0);
    EXPECT_EQ(rows[1][0], "decode");
}

// With an empty path the calls do nothing, and beginning a phase does not switch the trace on.
TEST(StartupTraceOffTest, WritesNothingWithoutAFile)
{
    StartupTrace::openForTest("");
    EXPECT_FALSE(StartupTrace::active());
    StartupTrace::begin("a");
    StartupTrace::end("a");
    StartupTrace::mark("b");
    EXPECT_FALSE(StartupTrace::active());
}
