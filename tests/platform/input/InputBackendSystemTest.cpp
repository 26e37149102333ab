#include "platform/input/InputBackendSystem.h"

#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/input/InputManager.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qvinternal::InputBackendSystem;

class InputBackendSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, m_resources.path());
        qvutil::initMainThreadQueue();
        m_backend = new InputBackendSystem("MyController", "system");
        m_backend->init();
    }
    void TearDown() override
    {
        delete m_backend;
        qvutil::releaseSingletons();
    }

    vhtest::TempSaveRoot m_root;
    vhtest::TempDir m_resources;
    vhtest::TempDir m_system;
    InputBackendSystem* m_backend = nullptr;
};

TEST_F(InputBackendSystemTest, ScanThreadRunsAndStopsPromptly)
{
    m_backend->setSystemPaths(m_system.path() + "/sys", m_system.path() + "/dev");
    m_backend->start();
    ASSERT_TRUE(m_backend->waitForScans(1, 30000));
    // Stopping cuts the 5000 ms pause short.
    m_backend->shutdown();
    EXPECT_TRUE(m_backend->getDeviceIds().empty());
}

TEST_F(InputBackendSystemTest, JoystickThatCannotBeOpenedIsSkippedUntilTheNextScan)
{
    namespace fs = std::filesystem;
    const fs::path device = fs::path(m_system.path()) / "sys" / "js0" / "device";
    fs::create_directories(device / "id");
    std::ofstream(device / "id" / "vendor") << "045e\n";
    std::ofstream(device / "id" / "product") << "028e\n";
    std::ofstream(device / "name") << "Test Pad\n";
    fs::create_directories(fs::path(m_system.path()) / "dev");
    m_backend->setSystemPaths(m_system.path() + "/sys", m_system.path() + "/dev");

    m_backend->scanOnce();
    EXPECT_TRUE(m_backend->getDeviceIds().empty());
}

TEST_F(InputBackendSystemTest, ScannedJoystickIsFiledAndReportedLostWhenItsDeviceGoesAway)
{
    namespace fs = std::filesystem;
    const fs::path device = fs::path(m_system.path()) / "sys" / "js3" / "device";
    fs::create_directories(device / "id");
    std::ofstream(device / "id" / "vendor") << "045e\n";
    std::ofstream(device / "id" / "product") << "028e\n";
    const fs::path dev = fs::path(m_system.path()) / "dev";
    fs::create_directories(dev);
    // A pipe stands in for the joystick device: it reads as "no event yet" while its writer is
    // open and as gone once the writer closes.
    ASSERT_EQ(::mkfifo((dev / "js3").c_str(), 0600), 0);
    m_backend->setSystemPaths(m_system.path() + "/sys", dev.string());

    m_backend->scanOnce();
    int writer = ::open((dev / "js3").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(m_backend->getDeviceIds(), std::vector<std::string>{"js3"});
    qvutil::InputDevice* found = m_backend->getDevice("js3");
    EXPECT_EQ(found->getVendorId(), "045e");
    EXPECT_EQ(found->getProductId(), "028e");
    EXPECT_EQ(found->getModuleName(), "");

    m_backend->scanOnce();
    m_backend->update();
    EXPECT_EQ(m_backend->getDeviceIds().size(), 1u) << "a known joystick is not added twice";

    ::close(writer);
    m_backend->update();
    // The loss is posted; the device leaves the table when the manager delivers it.
    EXPECT_EQ(m_backend->getDeviceIds().size(), 1u);
}

TEST_F(InputBackendSystemTest, JoystickFoundAgainBeforeItsLossIsDeliveredWaitsForTheNextScan)
{
    namespace fs = std::filesystem;
    const fs::path device = fs::path(m_system.path()) / "sys" / "js2" / "device";
    fs::create_directories(device / "id");
    std::ofstream(device / "id" / "vendor") << "045e\n";
    std::ofstream(device / "id" / "product") << "028e\n";
    const fs::path dev = fs::path(m_system.path()) / "dev";
    fs::create_directories(dev);
    ASSERT_EQ(::mkfifo((dev / "js2").c_str(), 0600), 0);
    m_backend->setSystemPaths(m_system.path() + "/sys", dev.string());

    m_backend->scanOnce();
    int writer = ::open((dev / "js2").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    qvutil::InputDevice* lost = m_backend->getDevice("js2");
    ASSERT_NE(lost, nullptr);
    ::close(writer);
    m_backend->update();

    // The scan thread finds the joystick again while the loss still waits for the next frame.
    // Replacing the table entry now would free the device the main thread may be using, and
    // the delivered loss would then remove the new device instead of the old one.
    m_backend->scanOnce();
    EXPECT_EQ(m_backend->getDevice("js2"), lost);
    EXPECT_EQ(m_backend->getDeviceIds().size(), 1u);
}

TEST_F(InputBackendSystemTest, ThisMachineHasNoJoystickOrFindsItsOwn)
{
    // Whatever the machine has, a real scan and a frame of polling run without failing, and every
    // device found carries a joystick id.
    m_backend->scanOnce();
    m_backend->update();
    for (const std::string& id : m_backend->getDeviceIds()) {
        EXPECT_EQ(id.rfind("js", 0), 0u) << id;
    }
}

} // namespace
