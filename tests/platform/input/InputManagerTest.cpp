/*
 * Exercises the path from a raw device reading to a delegate call. A device translates raw codes
 * through its key map and posts events, which wait in the main thread queue until a frame pumps
 * it; the recording delegate then turns each one into a line of text that the tests compare. Other
 * tests cover where key maps come from: the built-in generic one, keymap.xml in the resources, and
 * a remote copy kept in the save folder. The fixture's temporary folders and the singletons are
 * set up and released around each test, so key map files must be written before the manager
 * starts.
 */
#include "platform/input/InputManager.h"

#include "InputTestSupport.h"
#include "platform/enginefiles/CCData.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/http/WorkerThread.h"
#include "platform/input/KeyMap.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using qvinternal::InputConnector;
using qvinternal::InputDevicePlatform;
using qvutil::InputDevice;
using qvutil::InputManager;
using vhtest::RecordingInputDelegate;

using Events = std::vector<std::string>;

// An input manager over a temporary resource tree and save root. No back end is registered in
// this executable, so the configured module "MyController" is served by the dummy connector.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        // Set after the platform directories are initialised, so that keymap.xml is looked for in
        // the temporary folder.
        qvutil::setLocationRoot(qvutil::Resources, m_resources.path());
        qvutil::initMainThreadQueue();
    }
    void TearDown() override
    {
        // The singletons go before the fixture gives up its own reference, so the delegate is
        // still alive while the manager is torn down.
        qvutil::releaseSingletons();
        if (m_delegate) {
            m_delegate->release();
        }
    }

    void writeResource(const std::string& name, const std::string& text)
    {
        std::ofstream(m_resources.path() + "/" + name) << text;
    }
    void writeSaveFile(const std::string& name, const std::string& text)
    {
        std::ofstream(qvutil::getLocationRoot(qvutil::SaveData) + "/" + name) << text;
    }

    // Initialises the manager first and then registers the delegate under the empty module name.
    // Key map files have to be in place before this call, since init is what sets up the
    // connector's maps.
    InputManager* startManager()
    {
        InputManager* manager = InputManager::getInstance();
        manager->init();
        m_delegate = new RecordingInputDelegate();
        manager->addDelegate(m_delegate, "");
        return manager;
    }

    InputConnector* connector() { return InputManager::getInstance()->getConnector("MyController"); }

    // Returns a borrowed pointer. The creator's reference is released once the connector has the
    // device, so the pointer holds only while the connector keeps it; a test that uses the pad
    // after its loss must retain it first. The key map is looked up when the pad is made, under
    // the same vendor and product ids the pad carries.
    InputDevice* addPad(const std::string& id)
    {
        auto* device =
            new InputDevicePlatform(id, "Pad", "X000", "X000", connector()->findKeyMap("X000", "X000"));
        connector()->addDevice(device);
        device->release();
        return device;
    }

    // One frame of the platform pump.
    void frame() { qvutil::processMainThreadQueue(); }

    vhtest::TempSaveRoot m_root;
    vhtest::TempDir m_resources;
    RecordingInputDelegate* m_delegate = nullptr;
};

TEST_F(InputManagerTest, EventsAreDeliveredOncePerFrameInPostingOrder)
{
    startManager();
    ASSERT_NE(connector(), nullptr);
    EXPECT_EQ(connector()->getBackendName(), "dummy");
    InputDevice* pad = addPad("0");
    EXPECT_TRUE(m_delegate->events.empty()) << "nothing is delivered outside the frame";

    frame();
    EXPECT_EQ(m_delegate->events, Events{"connected MyController 0"});

    // The generic key map: raw 304 is logical button 6.
    pad->onRawButton(304, true);
    pad->onRawButton(304, false);
    pad->onRawButton(304, false); // no change, no event
    frame();
    EXPECT_EQ(m_delegate->events, (Events{"connected MyController 0", "pressed  0 6", "released  0 6"}));
}

TEST_F(InputManagerTest, EventPostedDuringDeliveryArrivesNextFrame)
{
    InputManager* manager = startManager();
    addPad("0");
    bool posted = false;
    m_delegate->afterEach = [&]() {
        // The flag limits this to one post. The callback runs again after the press is delivered
        // and would otherwise queue another.
        if (!posted) {
            posted = true;
            manager->postButtonEvent("", "0", 3, true);
        }
    };
    // The press is posted while this frame is delivering, so it must stay queued for the next one.
    // Delivering it at once would let a delegate that answers each event with another keep a frame
    // from ending.
    frame();
    EXPECT_EQ(m_delegate->events, Events{"connected MyController 0"});
    frame();
    EXPECT_EQ(m_delegate->events, (Events{"connected MyController 0", "pressed  0 3"}));
}

TEST_F(InputManagerTest, DisconnectionRemovesTheDeviceAndDropsItsLaterEvents)
{
    InputManager* manager = startManager();
    InputDevice* pad = addPad("0");
    // Delivering the loss makes the connector drop the device, and pad is still used afterwards.
    pad->retain();
    frame();
    connector()->postDeviceLost("0");
    // An id the connector does not know must produce no event.
    connector()->postDeviceLost("unknown");
    // Posted after the loss but before the frame, so the press is already queued when the device
    // is removed. It must be dropped at delivery, not reported for a device the delegate was told
    // is gone.
    pad->onRawButton(305, true);
    frame();
    EXPECT_EQ(m_delegate->events, (Events{"connected MyController 0", "disconnected MyController 0"}));
    EXPECT_EQ(connector()->getDevice("0"), nullptr);
    // Posting straight to the manager bypasses the device object, so this checks that the manager
    // itself ignores an id that has been removed.
    manager->postButtonEvent("", "0", 8, false);
    frame();
    EXPECT_EQ(m_delegate->events.size(), 2u);
    pad->release();
}

TEST_F(InputManagerTest, AddingTheSameDeviceTwiceConnectsOnce)
{
    startManager();
    InputDevice* pad = addPad("0");
    // The same object is already in the table, so the second call must neither add it again nor
    // post a second connection.
    connector()->addDevice(pad);
    frame();
    EXPECT_EQ(m_delegate->events, Events{"connected MyController 0"});
}

TEST_F(InputManagerTest, ModuleDelegatesHearTheirModuleOnly)
{
    InputManager* manager = startManager();
    auto* moduleDelegate = new RecordingInputDelegate();
    // With only the delegate under the empty name, the other tests see the connection arrive
    // there. Once MyController has a delegate of its own, the connection goes to that one instead.
    manager->addDelegate(moduleDelegate, "MyController");
    InputDevice* pad = addPad("0");
    frame();
    pad->onRawButton(304, true);
    // Reaches neither delegate: the one under the empty name does not pick up events of
    // OtherModule.
    manager->postButtonEvent("OtherModule", "0", 2, true);
    frame();
    // Arrival is posted under the connector's module; the device's own events under "".
    EXPECT_EQ(moduleDelegate->events, Events{"connected MyController 0"});
    EXPECT_EQ(m_delegate->events, Events{"pressed  0 6"});
    moduleDelegate->release();
}

TEST_F(InputManagerTest, NothingIsDeliveredAfterTheManagerIsGone)
{
    InputManager* manager = startManager();
    addPad("0");
    manager->postButtonEvent("", "0", 1, true);
    // This extra reference keeps the delegate readable after the manager is gone. It is paired
    // with the release at the end of the test; TearDown drops the fixture's own.
    m_delegate->retain();
    // No frame has run yet, so the connection and the press are still undelivered when the manager
    // goes.
    qvutil::releaseSingletons();
    frame();
    EXPECT_TRUE(m_delegate->events.empty());
    m_delegate->release();
}

TEST_F(InputManagerTest, KeyMapTranslationRules)
{
    writeResource("keymap.xml", R"(<keyMaps>
        <keyMap vendorId="X000" productId="X000" layout="xbox">
            <axis scanCode="1" axis="2"/>
            <axis scanCode="4" axis="5"/>
            <buttonToAxis scanCode="40" axis="6"/>
            <buttonToAxis scanCode="41" axis="3"/>
            <axisToButton scanCode="7" keyCodeNegative="3" keyCodePositive="4"/>
        </keyMap>
    </keyMaps>)");
    startManager();
    InputDevice* pad = addPad("0");
    frame();
    // Drops the connection line, so the list below holds translated input only.
    m_delegate->events.clear();

    pad->onRawAxis(0.5f, 1);    // axis 2 is inverted
    // (-0.5 + 1) / 2 gives the expected 0.250.
    pad->onRawAxis(-0.5f, 4);   // triggers run from -1..1 to 0..1 without the flag
    pad->onRawButton(40, true); // a button driving a trigger: 1 when pressed
    pad->onRawButton(40, false);
    pad->onRawButton(41, true); // a button driving another axis: +1 / -1
    pad->onRawAxis(0.75f, 7);   // exactly 0.75 presses the positive button
    // Jumping from one end to the other gives two events from one reading, in this order: button 3
    // pressed, then button 4 released.
    pad->onRawAxis(-0.75f, 7);  // exactly -0.75: negative pressed, then positive released
    pad->onRawAxis(0.2f, 7);    // inside: both released
    pad->onRawAxis(0.5f, 99);   // unmapped
    frame();
    // The two numbers ending an axis line are the new value and the previous one. Axis 6 is
    // pressed and let go, so it reads 1.000 0.000 and then 0.000 1.000. Scan code 99 leaves no
    // line.
    EXPECT_EQ(m_delegate->events, (Events{
                                      "axis  0 2 -0.500 0.000",
                                      "axis  0 5 0.250 0.000",
                                      "axis  0 6 1.000 0.000",
                                      "axis  0 6 0.000 1.000",
                                      "axis  0 3 1.000 0.000",
                                      "pressed  0 4",
                                      "pressed  0 3",
                                      "released  0 4",
                                      "released  0 3",
                                  }));
    EXPECT_TRUE(pad->isButtonPressed(0) == false);
    // The device keeps the translated value, not the raw 0.5 it was given.
    EXPECT_FLOAT_EQ(pad->getAxisValue(2), -0.5f);
}

TEST_F(InputManagerTest, GenericControllerKeepsTriggerValues)
{
    startManager();
    // No keymap.xml was written, so the one map is the built-in one, and it also serves the
    // unknown ids below.
    ASSERT_EQ(connector()->getKeyMapCount(), 1u);
    qvutil::KeyMap* generic = connector()->findKeyMap("dead", "beef");
    EXPECT_EQ(generic->name, "Generic Controller");
    InputDevice* pad = addPad("0");
    frame();
    m_delegate->events.clear();
    // Raw axis 17 becomes axis 5 and -1 passes through unchanged. The halving seen in
    // KeyMapTranslationRules would have made it 0.
    pad->onRawAxis(-1.0f, 17);
    frame();
    EXPECT_EQ(m_delegate->events, Events{"axis  0 5 -1.000 0.000"});
}

TEST_F(InputManagerTest, SavedRemoteKeyMapOverridesTheResourceEntry)
{
    writeResource("keymap.xml", R"(<r><keyMap vendorId="1" productId="1" name="shipped"/>
        <keyMap vendorId="2" productId="2" name="other"/></r>)");
    writeSaveFile("qvinternal_remote_keymap.xml",
                  R"(<r><keyMap vendorId="1" productId="1" name="remote"/></r>)");
    startManager();
    // Two maps, not three: the remote entry for 1/1 takes the place of the shipped one instead of
    // joining it. The fallback for 9/9 then finds "other" in first place.
    ASSERT_EQ(connector()->getKeyMapCount(), 2u);
    EXPECT_EQ(connector()->findKeyMap("1", "1")->name, "remote");
    EXPECT_EQ(connector()->findKeyMap("9", "9")->name, "other") << "unknown models get the first map";
    // The shipped configuration names no remote key map, so no download (and no worker) starts.
    EXPECT_EQ(qvutil::WorkerThread::peekInstance(), nullptr);
}

TEST_F(InputManagerTest, DownloadedKeyMapIsStoredAndAppliedToDevices)
{
    writeResource("keymap.xml", R"(<r><keyMap vendorId="X000" productId="X000" name="shipped"/></r>)");
    startManager();
    InputDevice* pad = addPad("0");
    EXPECT_EQ(pad->getKeyMap()->name, "shipped");

    auto body = [](const std::string& text) {
        auto* bytes = static_cast<unsigned char*>(std::malloc(text.size()));
        std::memcpy(bytes, text.data(), text.size());
        auto* data = new qvutil::CCData(static_cast<int>(text.size()), bytes);
        return data;
    };
    const std::string xml = R"(<r><keyMap vendorId="X000" productId="X000" name="remote"/></r>)";

    // A failed download changes nothing. Each completion releases the reference init took.
    connector()->retain();
    qvutil::CCData* failed = body(xml);
    // The body is a well-formed key map, so it is the status alone that must reject it.
    connector()->onRemoteKeyMapLoaded(404, failed);
    failed->release();
    EXPECT_EQ(pad->getKeyMap()->name, "shipped");
    EXPECT_FALSE(qvutil::FilePath("qvinternal_remote_keymap.xml", qvutil::SaveData).exists());

    connector()->retain();
    qvutil::CCData* ok = body(xml);
    connector()->onRemoteKeyMapLoaded(200, ok);
    ok->release();
    // The pad was connected before the download, so a new map has to reach existing devices and
    // not just later ones.
    EXPECT_EQ(pad->getKeyMap()->name, "remote");
    EXPECT_TRUE(qvutil::FilePath("qvinternal_remote_keymap.xml", qvutil::SaveData).exists());

    // A newer copy whose write fails, at a write or at the close that would lose the buffered
    // rest, leaves the stored copy whole.
    const std::string stored = qvutil::getLocationRoot(qvutil::SaveData) + "/qvinternal_remote_keymap.xml";
    const auto read = [&stored]() {
        std::ifstream in(stored, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const qvplatform::FileOperation failing :
         {qvplatform::FileOperation::Write, qvplatform::FileOperation::Close}) {
        qvplatform::setFileFaultHook([failing](qvplatform::FileOperation operation, const std::string& path) {
            // Matching on part of the name makes the fault hit the ".tmp" scratch file as well as
            // the final one.
            return operation == failing && path.find("qvinternal_remote_keymap") != std::string::npos;
        });
        connector()->retain();
        qvutil::CCData* newer = body(R"(<r><keyMap vendorId="X000" productId="X000" name="newer"/></r>)");
        connector()->onRemoteKeyMapLoaded(200, newer);
        newer->release();
        // Cleared before the checks, so that neither they nor the next pass run with the fault in
        // place.
        qvplatform::setFileFaultHook({});
        EXPECT_EQ(read(), xml);
        // A map that could not be stored is not applied either, so the devices and the saved file
        // stay in step.
        EXPECT_EQ(pad->getKeyMap()->name, "remote");
        EXPECT_FALSE(qvutil::FilePath("qvinternal_remote_keymap.xml.tmp", qvutil::SaveData).exists());
    }
}

} // namespace
