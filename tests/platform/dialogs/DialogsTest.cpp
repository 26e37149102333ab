// The native message box stand-in, the dialog manager's answers, the info dialog and the URL
// opener. Answers travel through the main-thread queue, pumped by hand.
#include "framework/l10n/Localization.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dialogs/DialogManager.h"
#include "platform/dialogs/InfoDialog.h"
#include "platform/dialogs/InfoTextSources.h"
#include "platform/dialogs/NativeMessageBox.h"
#include "platform/dialogs/UrlOpener.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/mainthread/NativeMessagePost.h"

#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

using qvplatform::TaskDialogRecorder;
using qvutil::DialogManager;

namespace {

// Keeps each answer with its module name in the order received, so tests can check who was told
// what and how often.
struct RecordingDelegate : qvutil::DialogDelegate {
    std::vector<std::pair<std::string, int>> answers;
    void onDialogAnswer(std::string moduleName, int answer) override
    {
        answers.emplace_back(moduleName, answer);
    }
};

// The recorder, the launcher, the text sources and the manager are shared by the whole process.
// SetUp and TearDown therefore both reset them, so that a test does not depend on the one that ran
// before it.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initMainThreadQueue();
        recorder().clear();
        // With no back-end set, message boxes land in the recorder, where the tests press their
        // buttons.
        qvplatform::setTaskDialogBackend(nullptr);
        // Stands in for starting a program: it keeps the command line and reports success, so no
        // browser opens. It captures this fixture, so TearDown has to remove it before the fixture
        // goes.
        qvplatform::setProcessLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return true;
        });
        qvinternal::setInfoTextLookup(nullptr);
        qvinternal::resetInfoDefaultTexts();
        // Ties the back-end name info, which the configuration gives to MyInfo, to the function
        // that creates its connector. It has to be known before a test calls init on the manager.
        qvinternal::registerModuleDescriptor(
            std::make_shared<qvinternal::ModuleDescriptor<DialogManager, qvinternal::DialogConnector,
                                                          qvutil::DialogDelegate>>(
                "info", &qvinternal::createInfoDialogConnector));
    }

    // The manager goes first, while the delegates registered with it still exist. The queue is
    // pumped next, with the recording launcher still in place, so that left-over messages neither
    // reach a later test nor start a real program.
    void TearDown() override
    {
        DialogManager::destroyInstance();
        qvutil::processMainThreadQueue();
        recorder().clear();
        qvplatform::setProcessLauncher(nullptr);
        qvinternal::setInfoTextLookup(nullptr);
        qvinternal::resetInfoDefaultTexts();
        qvutil::Localization::clear();
    }

    static TaskDialogRecorder& recorder() { return qvplatform::getTaskDialogRecorder(); }

    // Returns null if MyInfo has no connector or one of another type, since dynamic_cast passes a
    // null pointer through. The tests call it after init and check the result before use.
    static qvinternal::InfoDialog* infoDialog()
    {
        auto* connector = dynamic_cast<qvinternal::InfoDialogConnector*>(
            DialogManager::getInstance()->getConnector("MyInfo"));
        return connector ? connector->getDialog() : nullptr;
    }

    // One entry for each launch, with the program name first and its arguments after it.
    std::vector<std::vector<std::string>> launches;
    // Members, so that they outlive the manager, which is destroyed in TearDown.
    RecordingDelegate delegate;
    // Registered without a module name; it receives the answers of modules that have no delegate
    // of their own.
    RecordingDelegate general;
};

} // namespace

TEST_F(DialogsTest, MessageBoxButtonsRunTheirCallbacksOnceInTheNextFrame)
{
    // pressed is the button id given to the recorder; the two counts say how often each callback
    // must have run in the end.
    struct Case {
        const char* first;
        const char* second;
        int pressed;
        int firstRuns;
        int secondRuns;
    };
    const Case cases[] = {
        {"Yes", "No", qvplatform::FirstButtonId, 1, 0},
        {"Yes", "No", qvplatform::SecondButtonId, 0, 1},
        {"", "Back", qvplatform::SecondButtonId, 0, 1},
        {"", "", qvplatform::FirstButtonId, 1, 0}, // the standard OK button
        {"Yes", "No", 0, 0, 0},                    // closed without a button
    };
    for (const Case& c : cases) {
        int firstRuns = 0;
        int secondRuns = 0;
        qvutil::showNativeMessageBox(
            "Title", "Message", c.first, c.second, [&] { ++firstRuns; }, [&] { ++secondRuns; });
        // A size of one also shows that the press in the previous round closed its box.
        ASSERT_EQ(recorder().getOpenDialogs().size(), 1u);
        ASSERT_TRUE(recorder().pressButton(c.pressed));
        EXPECT_EQ(firstRuns + secondRuns, 0) << "an answer never runs inside the call";
        // The second pass would run a callback again if it were still queued, and the exact counts
        // below would show it. Pressing the second of Yes and No gives 0 and 0 after the press,
        // then 0 and 1 after both passes.
        qvutil::processMainThreadQueue();
        qvutil::processMainThreadQueue();
        EXPECT_EQ(firstRuns, c.firstRuns) << c.first << "/" << c.second << " pressed " << c.pressed;
        EXPECT_EQ(secondRuns, c.secondRuns) << c.first << "/" << c.second << " pressed " << c.pressed;
    }
}

TEST_F(DialogsTest, MessageBoxShowsOnlyTheButtonsWithTexts)
{
    qvutil::showNativeMessageBox("T", "M", "", "Back", nullptr, nullptr);
    qvutil::showNativeMessageBox("T", "M", "", "", nullptr, nullptr);
    const auto& open = recorder().getOpenDialogs();
    ASSERT_EQ(open.size(), 2u);
    // The second button keeps its own id even when it is the only one shown, so a caller can still
    // tell which callback is meant.
    const auto onlySecond = open[0].getButtons();
    ASSERT_EQ(onlySecond.size(), 1u);
    EXPECT_EQ(onlySecond[0].id, qvplatform::SecondButtonId);
    EXPECT_EQ(onlySecond[0].text, "Back");
    const auto standard = open[1].getButtons();
    ASSERT_EQ(standard.size(), 1u);
    EXPECT_EQ(standard[0].id, qvplatform::FirstButtonId);
    // Without callbacks the answer goes to receiver 0 and is dropped.
    EXPECT_EQ(open[0].receiverId, 0);
    EXPECT_EQ(open[0].messageId, 0);
    // A button the dialog does not show closes it without an answer.
    EXPECT_TRUE(recorder().pressButton(qvplatform::FirstButtonId));
    EXPECT_TRUE(recorder().pressButton(qvplatform::FirstButtonId));
    // Two boxes were open and each press closed one, so the third finds none.
    EXPECT_FALSE(recorder().pressButton(qvplatform::FirstButtonId));
    qvutil::processMainThreadQueue();
}

TEST_F(DialogsTest, ManagerHasInfoAndDummyConnectorsAndForwardsAnswers)
{
    DialogManager* manager = DialogManager::getInstance();
    manager->init();
    // One connector for each module configured for this manager: MyInfo with info and RateMe with
    // dummy.
    ASSERT_EQ(manager->getConnectors().size(), 2u);
    ASSERT_NE(infoDialog(), nullptr);
    qvinternal::DialogConnector* rateMe = manager->getConnector("RateMe");
    ASSERT_NE(rateMe, nullptr);
    EXPECT_EQ(rateMe->getBackendName(), "dummy");
    EXPECT_FALSE(rateMe->show(0));
    EXPECT_FALSE(rateMe->canShow(0));

    RecordingDelegate& infoDelegate = delegate;
    manager->addDelegate(&infoDelegate, "MyInfo");
    manager->addDelegate(&general);
    // Messages are addressed by this number, not by a pointer to the manager.
    const int receiver = manager->getReceiverId();
    // Of these four messages two arrive. The text 1x is no whole number and is delivered as 0, and
    // 7 is passed on as it is. The message with number 5 and the one without an answer text are
    // dropped.
    qvinternal::postNativeMessage(receiver, qvinternal::DialogAnswerMessage, "MyInfo", {"1x"}, 0, nullptr);
    qvinternal::postNativeMessage(receiver, qvinternal::DialogAnswerMessage, "RateMe", {"7"}, 0, nullptr);
    qvinternal::postNativeMessage(receiver, 5, "RateMe", {"3"}, 0, nullptr);
    qvinternal::postNativeMessage(receiver, qvinternal::DialogAnswerMessage, "RateMe", {}, 0, nullptr);
    qvutil::processMainThreadQueue();
    ASSERT_EQ(infoDelegate.answers.size(), 1u);
    EXPECT_EQ(infoDelegate.answers[0], std::make_pair(std::string("MyInfo"), 0));
    // A size of one shows that the MyInfo answer went to its own delegate only and not to the
    // general one too.
    ASSERT_EQ(general.answers.size(), 1u);
    EXPECT_EQ(general.answers[0], std::make_pair(std::string("RateMe"), 7));
}

TEST_F(DialogsTest, InfoDialogTextsWithAnEmptyTextTableShowKeys)
{
    DialogManager::getInstance()->init();
    qvinternal::InfoDialog* dialog = infoDialog();
    ASSERT_NE(dialog, nullptr);
    // Without a text table each key stands for its own text, which makes visible which key is used
    // where.
    EXPECT_EQ(dialog->getTitle(), "T_INFO_HEADER");
    EXPECT_EQ(dialog->getBackButtonText(), "T_INFO_OK");
    EXPECT_EQ(dialog->getPolicyButtonText(), "T_INFO_PRIVACY_POLICY");
    EXPECT_EQ(dialog->getPolicyUrl(), qvinternal::PrivacyPolicyUrl);
    // The message is the legal notice, then vendor, name, support address and version on a line
    // each, closed by an empty line.
    const std::string expected = qvinternal::legalNoticeText() +
                                 "\nT_INFO_VENDOR\nT_APPNAME\nT_INFO_SUPPORT_EMAIL\nv." +
                                 qvutil::getAppVersion() + "\n\n";
    EXPECT_EQ(dialog->getMessage(), expected);
    EXPECT_NE(qvinternal::legalNoticeText().find("2019"), std::string::npos);
}

TEST_F(DialogsTest, InfoDialogTakesDefaultsFromTheTextTableButKeepsConfiguredOptions)
{
    qvutil::Localization::addText("T_INFO_HEADER", "About");
    qvutil::Localization::addText("T_APPNAME", "Varnholt");
    qvinternal::setInfoTextLookup(
        [](const std::string& key) { return qvutil::Localization::getTextRef(key); });
    DialogManager* manager = DialogManager::getInstance();
    // Both options are set before init, so the defaults taken from the text table must leave them
    // alone. The empty one shows that a set option is told apart from a missing one by more than
    // its text.
    manager->setOption("MyInfo", "info.back.button", "");
    manager->setOption("MyInfo", "info.custom.text", "Thanks for playing.");
    manager->init();
    qvinternal::InfoDialog* dialog = infoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTitle(), "About");
    EXPECT_EQ(dialog->getBackButtonText(), "") << "an empty option counts as set";
    const std::string& message = dialog->getMessage();
    // The line breaks on both sides make sure that the name stands on a line of its own and is not
    // just found inside the notice.
    EXPECT_NE(message.find("\nVarnholt\n"), std::string::npos);
    const std::string tail = "Thanks for playing.\n\n";
    // The sizes are unsigned, so the subtraction below would wrap around if the message were
    // shorter than the tail.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
}

TEST_F(DialogsTest, InfoButtonsAnswerTheDelegatesAndThePolicyOpensTheAddress)
{
    DialogManager* manager = DialogManager::getInstance();
    manager->init();
    manager->addDelegate(&delegate, "MyInfo");
    qvinternal::DialogConnector* info = manager->getConnector("MyInfo");
    ASSERT_NE(info, nullptr);

    ASSERT_TRUE(info->show(0));
    ASSERT_EQ(recorder().getOpenDialogs().size(), 1u);
    EXPECT_EQ(recorder().getOpenDialogs()[0].title, "T_INFO_HEADER");
    recorder().pressButton(qvplatform::SecondButtonId); // back
    // Two passes, because the button's callback itself runs from the queue and the answer it gives
    // may be queued in turn.
    qvutil::processMainThreadQueue();
    qvutil::processMainThreadQueue();
    ASSERT_EQ(delegate.answers.size(), 1u);
    // The back button answers 1 and opens nothing; the policy button below answers 0 and also
    // launches the browser.
    EXPECT_EQ(delegate.answers[0].second, 1);
    EXPECT_TRUE(launches.empty());

    ASSERT_TRUE(info->show(0));
    recorder().pressButton(qvplatform::FirstButtonId); // privacy policy
    qvutil::processMainThreadQueue();
    qvutil::processMainThreadQueue();
    ASSERT_EQ(delegate.answers.size(), 2u);
    EXPECT_EQ(delegate.answers[1].second, 0);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", qvinternal::PrivacyPolicyUrl}));

    // The info dialog knows the answers 0 and 1, so 1 arrives and 7 is dropped. Compare RateMe
    // above, for which the manager forwards a 7.
    info->answer(1);
    info->answer(7);
    qvutil::processMainThreadQueue();
    ASSERT_EQ(delegate.answers.size(), 3u);
    EXPECT_EQ(delegate.answers[2].second, 1);
}

TEST_F(DialogsTest, ComposeInfoTextEndsWithTheVersionOrTheCustomText)
{
    const std::string plain = qvutil::composeInfoText("");
    const std::string versionLine = "v." + qvutil::getAppVersion() + "\n\n";
    ASSERT_GE(plain.size(), versionLine.size());
    EXPECT_EQ(plain.substr(plain.size() - versionLine.size()), versionLine);
    // The custom text is added after the complete plain text, version line included, and is closed
    // by an empty line of its own.
    EXPECT_EQ(qvutil::composeInfoText("Extra"), plain + "Extra\n\n");
}

TEST_F(DialogsTest, UrlGoesToXdgOpenAsOneArgument)
{
    // Blanks, quotes, the semicolon and the dollar sign all mean something to a shell. The address
    // must arrive unchanged as one element of the command line.
    const std::string url = "https://example.org/a b;rm -rf ~ $(id) 'q' \"d\"&x=1";
    qvplatform::openUrl(url);
    // An empty address launches nothing, which is why just one launch is expected below.
    qvplatform::openUrl("");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST(LaunchDetachedTest, StartsAProgramWithoutAShell)
{
    // An empty command line and an empty program name are both refused.
    EXPECT_FALSE(qvplatform::launchDetached({}));
    EXPECT_FALSE(qvplatform::launchDetached({""}));
    EXPECT_TRUE(qvplatform::launchDetached({"true", "ignored argument"}));
}

// The lines of a /proc/PID/status text that begin with these names (the signal mask and the
// ignored signals unless told), in their order.
std::string signalLines(const std::string& status,
                        const std::vector<std::string>& names = {"SigBlk:", "SigIgn:"})
{
    // The argument is a path. If the file cannot be opened the result is empty, which the waiting
    // loop below takes as not written yet.
    std::ifstream in(status);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        for (const std::string& name : names) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (line.rfind(name, 0) == 0) {
                lines += line + "\n";
            }
        }
    }
    return lines;
}

// The game blocks its close signals on every thread and ignores broken pipes; the browser it
// starts gets neither, only what the game itself started with (a hang-up ignored under nohup).
TEST(LaunchDetachedTest, TheProgramStartsWithTheSignalsTheGameStartedWith)
{
    // Read before this test changes the mask and the handling of SIGPIPE, as the state to compare
    // with.
    const std::string started = signalLines("/proc/self/status");
    sigset_t closeSignals;
    sigemptyset(&closeSignals);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&closeSignals, signalNumber);
    }
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &closeSignals, &before);
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    vhtest::TempDir folder;
    const std::string report = folder.path() + "/signals";
    // The program copies its own status (a shell would clear its mask first).
    const bool launched = qvplatform::launchDetached({"cp", "/proc/self/status", report});
    // Both settings are put back before the first assertion, so a failed launch does not leave
    // them changed for later tests.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::signal(SIGPIPE, previousPipe);
    ASSERT_TRUE(launched);

    // The launched program runs on its own, so its report is polled for, at most for one minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Whole once the line after the two is there.
    while (signalLines(report, {"SigCgt:"}).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string program = signalLines(report);
    // The test program itself ignores broken pipes (TestMain); the browser must not.
    const std::size_t ignored = started.find("SigIgn:\t");
    ASSERT_NE(ignored, std::string::npos) << started;
    // The label and its tab take 8 characters; the 16 hexadecimal digits of the mask follow.
    const unsigned long long startedIgnored = std::stoull(started.substr(ignored + 8, 16), nullptr, 16);
    char expected[80];
    // Signal n has bit n - 1 in these masks. SIGPIPE is 13 on Linux, so bit 12 is cleared: a start
    // value of 0000000000001000 becomes all zeros. The blocked mask must be zero.
    std::snprintf(expected, sizeof(expected), "SigBlk:\t%016llx\nSigIgn:\t%016llx\n", 0ULL,
                  startedIgnored & ~(1ULL << (SIGPIPE - 1)));
    EXPECT_EQ(program, expected);
}

TEST_F(DialogsTest, AnswerAfterTheManagerWentIsHarmless)
{
    DialogManager::getInstance()->init();
    ASSERT_TRUE(DialogManager::getInstance()->getConnector("MyInfo")->show(0));
    // The box is still open when the manager goes. The press must still open the policy page,
    // while the answer no longer has a manager to receive it.
    DialogManager::destroyInstance();
    recorder().pressButton(qvplatform::FirstButtonId);
    qvutil::processMainThreadQueue();
    qvutil::processMainThreadQueue();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][1], qvinternal::PrivacyPolicyUrl);
}
