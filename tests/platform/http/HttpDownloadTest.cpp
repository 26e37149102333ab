#include "platform/http/HttpDownload.h"
#include "platform/http/WorkerThread.h"

#include "LocalHttpServer.h"
#include "platform/enginefiles/CCData.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Result {
    std::string tag;
    int status = -1;
    std::string body;
};

class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.ok());
        qvutil::initMainThreadQueue();
        qvinternal::LambdaReceiver::initReceiver();
    }
    void TearDown() override { qvutil::releaseSingletons(); }

    // Jobs run in order on the one worker, so once a job queued behind the downloads has run,
    // every download has posted its result; one pump then delivers them all.
    void finishDownloads()
    {
        std::promise<void> done;
        qvutil::WorkerThread::getInstance()->addJob([&done]() { done.set_value(); });
        ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        qvutil::processMainThreadQueue();
    }

    std::function<void(int, qvutil::CCData*)> recordAs(const std::string& tag)
    {
        return [this, tag](int status, qvutil::CCData* data) {
            Result result{tag, status, ""};
            if (data && data->getBytes()) {
                result.body.assign(reinterpret_cast<const char*>(data->getBytes()), data->getSize());
            }
            EXPECT_NE(data, nullptr);
            m_results.push_back(result);
        };
    }

    vhtest::LocalHttpServer m_server;
    std::vector<Result> m_results;
};

TEST_F(HttpDownloadTest, TwoDownloadsCompleteInRequestOrder)
{
    m_server.route("/first", {200, "first body", ""});
    m_server.route("/second", {200, std::string(100000, 'x'), ""});

    qvutil::downloadData(m_server.url("/first"), recordAs("first"));
    qvutil::downloadData(m_server.url("/second"), recordAs("second"));
    EXPECT_TRUE(m_results.empty()) << "results arrive at a later pump, never inside the call";
    finishDownloads();

    ASSERT_EQ(m_results.size(), 2u);
    EXPECT_EQ(m_results[0].tag, "first");
    EXPECT_EQ(m_results[0].status, 200);
    EXPECT_EQ(m_results[0].body, "first body");
    EXPECT_EQ(m_results[1].tag, "second");
    EXPECT_EQ(m_results[1].body.size(), 100000u);
    EXPECT_EQ(m_server.requests(), (std::vector<std::string>{"/first", "/second"}));
}

TEST_F(HttpDownloadTest, StatusBodyAndRedirectCases)
{
    m_server.route("/empty", {200, "", ""});
    m_server.route("/missing", {404, "no such page", ""});
    m_server.route("/moved", {302, "", "Location: /target\r\n"});
    m_server.route("/target", {200, "arrived", ""});

    qvutil::downloadData(m_server.url("/empty"), recordAs("empty"));
    qvutil::downloadData(m_server.url("/missing"), recordAs("missing"));
    qvutil::downloadData(m_server.url("/moved"), recordAs("moved"));
    finishDownloads();

    ASSERT_EQ(m_results.size(), 3u);
    EXPECT_EQ(m_results[0].status, 200);
    EXPECT_EQ(m_results[0].body, "");
    EXPECT_EQ(m_results[1].status, 404) << "an error status is not a transfer error";
    EXPECT_EQ(m_results[1].body, "no such page");
    EXPECT_EQ(m_results[2].status, 200) << "the final response's status";
    EXPECT_EQ(m_results[2].body, "arrived");
}

TEST_F(HttpDownloadTest, TransferErrorGivesStatusZeroAndAnEmptyBody)
{
    // Nothing listens on the server's port once it is gone; take a fresh one and close it.
    std::string deadUrl;
    {
        vhtest::LocalHttpServer gone;
        deadUrl = gone.url("/x");
    }
    qvutil::downloadData(deadUrl, recordAs("dead"));
    finishDownloads();
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(m_results[0].status, 0);
    EXPECT_EQ(m_results[0].body, "");
}

TEST_F(HttpDownloadTest, DownloadWithoutCallbackRunsToItsEndAndTellsNobody)
{
    m_server.route("/quiet", {200, "shh", ""});
    qvutil::downloadData(m_server.url("/quiet"), nullptr);
    finishDownloads();
    EXPECT_EQ(m_server.requests(), std::vector<std::string>{"/quiet"});
    EXPECT_TRUE(m_results.empty());
}

TEST_F(HttpDownloadTest, FileDownloadWritesTheBodyAndAnUnopenableTargetFailsCleanly)
{
    vhtest::TempDir dir;
    m_server.route("/file", {200, "file body", ""});
    std::string target = dir.path() + "/out.txt";
    qvutil::startHttpGet(0, 0, m_server.url("/file"), target);
    qvutil::startHttpGet(0, 0, m_server.url("/file"), dir.path() + "/no/such/folder/out.txt");
    finishDownloads();

    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "file body");
    EXPECT_EQ(m_server.requests().size(), 1u) << "no transfer without a file to write to";
}

// A file download replaces what stood at its target only with a whole body: one cut off midway,
// an error page or a server that is gone leaves the earlier file as it was, and no scratch file.
TEST_F(HttpDownloadTest, AFileDownloadThatFailsKeepsTheEarlierFile)
{
    vhtest::TempDir dir;
    m_server.route("/cut", {200, std::string(300, 'x'), "", 2000});
    m_server.route("/missing", {404, "no such page", ""});
    std::string deadUrl;
    {
        vhtest::LocalHttpServer gone;
        deadUrl = gone.url("/x");
    }
    const std::string target = dir.path() + "/keymap.xml";
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const std::string& url : {m_server.url("/cut"), m_server.url("/missing"), deadUrl}) {
        SCOPED_TRACE(url);
        std::ofstream(target, std::ios::binary) << "the earlier download";
        qvutil::startHttpGet(0, 0, url, target);
        finishDownloads();
        EXPECT_EQ(read(target), "the earlier download");
        EXPECT_FALSE(std::ifstream(target + ".tmp").good());
    }
}

TEST(WorkerThreadTest, JobsRunInOrderAndShutDownDrainsTheQueue)
{
    std::vector<int> order;
    std::mutex mutex;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    auto* worker = qvutil::WorkerThread::getInstance();
    worker->addJob(std::function<void()>());
    worker->addJob([open]() { open.wait(); });
    for (int i = 0; i < 5; ++i) {
        worker->addJob([&, i]() {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
        });
    }
    gate.set_value();
    // The join at exit runs what is still queued and returns.
    qvutil::releaseSingletons();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace

namespace {

// Releasing the platform singletons at exit and destroying the worker directly must both stop a
// transfer that never gets an answer. destroyInstance forgets the instance before deleting it;
// the stalled transfer must still learn that the worker stops. A watchdog frees the transfer if
// the join hangs, so a failure is reported instead of blocking the suite.
TEST(WorkerThreadShutdownTest, ShuttingDownDoesNotWaitForAStalledTransfer)
{
    const std::pair<const char*, void (*)()> shutDowns[] = {
        {"releaseSingletons", &qvutil::releaseSingletons},
        {"destroyInstance", &qvutil::WorkerThread::destroyInstance},
    };
    for (const auto& shutDown : shutDowns) {
        SCOPED_TRACE(shutDown.first);
        // A socket that listens but never answers: the connection is made and no response follows.
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

        qvutil::initMainThreadQueue();
        std::promise<void> started;
        qvutil::WorkerThread::getInstance()->addJob([&started]() { started.set_value(); });
        qvutil::downloadData("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/stall",
                             nullptr);
        started.get_future().wait();

        std::promise<void> joined;
        std::future<void> done = joined.get_future();
        std::thread stopper([&joined, &shutDown]() {
            shutDown.second();
            joined.set_value();
        });
        const bool finished = done.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
        EXPECT_TRUE(finished) << "the worker's join waited for a stalled transfer";
        ::close(listener);
        stopper.join();
    }
}

} // namespace
