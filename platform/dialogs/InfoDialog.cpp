/*
 * Builds the about dialog from module options and reports the chosen button. fillInfoDefaults
 * supplies the options that are missing, InfoDialog::init copies them into the dialog, and show
 * hands them to the native message box with one callback per button. Those callbacks and
 * InfoDialog::answer end in the same two actions, which post a message to the DialogManager
 * instead of calling delegates directly. InfoDialogConnector owns the dialog and forwards calls to
 * it, while the text lookup and the default texts are shared by the whole process.
 */
#include "platform/dialogs/InfoDialog.h"

#include "platform/config/ModuleConfiguration.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dialogs/InfoTextSources.h"
#include "platform/dialogs/NativeMessageBox.h"
#include "platform/dialogs/UrlOpener.h"
#include "platform/mainthread/NativeMessagePost.h"
#include "platform/managers/ModuleOptions.h"

#include <utility>
#include <vector>

namespace qvinternal {

const char* const PrivacyPolicyUrl = "https://www.quellfield.com/privacy-policy";

namespace {

using options::InfoBackButton;
using options::InfoCustomText;
using options::InfoDebugLogs;
using options::InfoMessage;
using options::InfoPolicyButton;
using options::InfoPolicyUrl;
using options::InfoTitle;

// Answers the dialog delegates hear (the message box's own ids are 1 and 2).
const char* const PolicyAnswer = "0";
// Both values equal the button indexes that InfoDialog::answer accepts, so the two numberings have
// to change together.
const char* const BackAnswer = "1";

// A function-local static is constructed on first use, so the lookup can be set even during the
// static initialisation of another source file.
InfoTextLookup& textLookup()
{
    static InfoTextLookup lookup;
    return lookup;
}

// One set shared by all modules; an empty header marks it as not loaded.
struct InfoDefaultTexts {
    std::string header;
    std::string policyButton;
    std::string ok;
    std::string policyUrl;
};

InfoDefaultTexts& defaultTexts()
{
    static InfoDefaultTexts texts;
    return texts;
}

// Taken once: while the header is empty. They are not taken again after a language change.
void loadInfoDefaultTexts()
{
    InfoDefaultTexts& texts = defaultTexts();
    if (!texts.header.empty())
        return;
    // Without a lookup the keys themselves are stored here, and they stay after a lookup is set
    // until resetInfoDefaultTexts is called.
    texts.header = getInfoText("T_INFO_HEADER");
    texts.policyButton = getInfoText("T_INFO_PRIVACY_POLICY");
    texts.ok = getInfoText("T_INFO_OK");
    texts.policyUrl = PrivacyPolicyUrl;
}

// Tells the dialog delegates of the module the answer (through the manager's native messages).
void postAnswer(const std::string& moduleName, const char* answer)
{
    // A manager that is gone has no delegates left to tell; nothing creates one here.
    qvutil::DialogManager* manager = qvutil::DialogManager::peekInstance();
    if (!manager)
        return;
    // The module name travels as the sender, by which DialogManager::onNativeMessage finds the
    // delegates.
    postNativeMessage(manager->getReceiverId(), DialogAnswerMessage, moduleName, {answer}, 0, nullptr);
}

void runBackAction(const std::string& moduleName)
{
    postAnswer(moduleName, BackAnswer);
}

void runPolicyAction(const std::string& moduleName, const std::string& url)
{
    // The answer goes out first and does not depend on whether the URL can be opened.
    postAnswer(moduleName, PolicyAnswer);
    qvplatform::openUrl(url);
}

} // namespace

void setInfoTextLookup(InfoTextLookup lookup)
{
    textLookup() = std::move(lookup);
}

std::string getInfoText(const std::string& key)
{
    const InfoTextLookup& lookup = textLookup();
    // Calling an empty std::function would throw, so the key itself stands in as the text.
    return lookup ? lookup(key) : key;
}

void resetInfoDefaultTexts()
{
    // The emptied header makes the next loadInfoDefaultTexts fetch the texts again. Module options
    // already filled keep their old texts, because fillInfoDefaults does not overwrite an option
    // that exists.
    defaultTexts() = InfoDefaultTexts();
}

InfoDialog::InfoDialog(const std::string& moduleName, const std::string& backendName)
    : DialogConnector(moduleName, backendName)
{
}

bool InfoDialog::init()
{
    // The options are copied into the dialog here, so a later change to them does not show until
    // init runs again.
    const ModuleOptions options = qvutil::DialogManager::getInstance()->getModuleOptions(getName());
    debugLogs = getBoolOption(options, InfoDebugLogs);
    title = getOption(options, InfoTitle, "");
    message = getOption(options, InfoMessage, "");
    backButtonText = getOption(options, InfoBackButton, "");
    policyButtonText = getOption(options, InfoPolicyButton, "");
    policyUrl = getOption(options, InfoPolicyUrl, "");
    return true;
}

bool InfoDialog::show(DialogRequest request)
{
    if (!canShow(request))
        return false;
    // The callbacks hold copies, not the dialog: the answer may arrive after the manager went.
    const std::string moduleName = getName();
    const std::string url = policyUrl;
    // Button texts and callbacks are both passed in the order policy, back; swapping only one pair
    // would tie a button to the wrong action.
    qvutil::showNativeMessageBox(
        title, message, policyButtonText, backButtonText,
        [moduleName, url]() { runPolicyAction(moduleName, url); },
        [moduleName]() { runBackAction(moduleName); });
    return true;
}

// Index 0 is the policy button, which also opens the URL, and 1 the back button; other indexes do
// nothing. No message box has to be open.
void InfoDialog::answer(int buttonIndex)
{
    if (buttonIndex == 0)
        policyAction();
    else if (buttonIndex == 1)
        backAction();
}

void InfoDialog::backAction()
{
    runBackAction(getName());
}

void InfoDialog::policyAction()
{
    runPolicyAction(getName(), policyUrl);
}

// Takes ownership of the dialog. Null is allowed: init, show and canShow then return false, and
// start and answer do nothing.
InfoDialogConnector::InfoDialogConnector(const std::string& moduleName, const std::string& backendName,
                                         InfoDialog* dialog)
    : DialogConnector(moduleName, backendName), dialog(dialog)
{
}

InfoDialogConnector::~InfoDialogConnector()
{
    delete dialog;
}

bool InfoDialogConnector::init()
{
    // Has to come before the dialog's own init, which would otherwise read the missing options as
    // empty texts.
    fillInfoDefaults(getName());
    return dialog ? dialog->init() : false;
}

void InfoDialogConnector::start()
{
    if (dialog)
        dialog->start();
}

bool InfoDialogConnector::show(DialogRequest request)
{
    return dialog && dialog->show(request);
}

bool InfoDialogConnector::canShow(DialogRequest request)
{
    return dialog && dialog->canShow(request);
}

void InfoDialogConnector::answer(int buttonIndex)
{
    if (dialog)
        dialog->answer(buttonIndex);
}

DialogConnector* createInfoDialogConnector(const std::string& moduleName, const std::string& backendName)
{
    return new InfoDialogConnector(moduleName, backendName, new InfoDialog(moduleName, backendName));
}

void fillInfoDefaults(const std::string& moduleName)
{
    loadInfoDefaultTexts();
    const InfoDefaultTexts& texts = defaultTexts();
    qvutil::DialogManager* manager = qvutil::DialogManager::getInstance();
    const ModuleOptions options = manager->getModuleOptions(moduleName);
    auto fill = [&](const char* key, const std::string& value) {
        // Presence counts, not content: an option deliberately set to an empty text stays empty.
        if (options.find(key) == options.end())
            manager->setOption(moduleName, key, value);
    };
    fill(InfoTitle, texts.header);
    // The text is composed even when a message is already set, because the argument is evaluated
    // before fill looks at the option.
    fill(InfoMessage, qvutil::composeInfoText(getOption(options, InfoCustomText, "")));
    fill(InfoPolicyButton, texts.policyButton);
    fill(InfoPolicyUrl, texts.policyUrl);
    fill(InfoBackButton, texts.ok);
}

} // namespace qvinternal

namespace qvutil {

std::string composeInfoText(const std::string& customText)
{
    using qvinternal::getInfoText;
    std::string text;
    text += qvinternal::legalNoticeText() + "\n";
    text += getInfoText("T_INFO_VENDOR") + "\n";
    text += getInfoText("T_APPNAME") + "\n";
    text += getInfoText("T_INFO_SUPPORT_EMAIL") + "\n";
    // The version is empty until initDeviceInfo has run; the line would then read just "v.".
    text += "v." + getAppVersion() + "\n\n";
    if (!customText.empty())
        text += customText + "\n\n";
    bool first = true;
    for (const std::string& key : qvinternal::pluginDescriptionKeys()) {
        if (key.empty())
            continue;
        // The gap goes before each description except the first one added, so skipped keys leave
        // no extra blank lines: "", "A", "B" gives the text of A, one blank line and the text of
        // B.
        if (!first)
            text += "\n\n";
        text += getInfoText(key);
        first = false;
    }
    return text;
}

} // namespace qvutil
