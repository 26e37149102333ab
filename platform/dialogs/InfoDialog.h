// The about page, dialog back end "info": a message box with a title, a text about the vendor, the
// game and its version, a privacy-policy button that opens the policy in the browser and a back
// button. Its texts come from the module's "info." options; the ones the configuration leaves out
// are filled with defaults from the text table when the connector initialises.
#pragma once

#include "platform/dialogs/DialogManager.h"

#include <functional>
#include <string>

namespace qvinternal {

// How the info dialog reads the text table, which lives in the framework above this layer. The
// process shell installs the real look-up at start-up; until then every key shows as itself, as
// with an empty table.
using InfoTextLookup = std::function<std::string(const std::string& key)>;
void setInfoTextLookup(InfoTextLookup lookup);
// The text of the key through the installed look-up, or the key itself.
std::string getInfoText(const std::string& key);

class InfoDialog : public DialogConnector {
public:
    InfoDialog(const std::string& moduleName, const std::string& backendName);

    // Reads the module's options into the texts.
    bool init() override;
    void start() override {}
    // Opens the message box: first button the policy, second button back.
    bool show(DialogRequest request) override;
    bool canShow(DialogRequest) override { return true; }
    // 0 runs the policy action, 1 the back action, any other index nothing.
    void answer(int buttonIndex) override;

    const std::string& getTitle() const { return title; }
    const std::string& getMessage() const { return message; }
    const std::string& getBackButtonText() const { return backButtonText; }
    const std::string& getPolicyButtonText() const { return policyButtonText; }
    const std::string& getPolicyUrl() const { return policyUrl; }

private:
    // Tells the dialog delegates of the module the answer 1.
    void backAction();
    // Tells them the answer 0, then opens the policy address.
    void policyAction();

    bool debugLogs = false;
    std::string title;
    std::string message;
    std::string backButtonText;
    std::string policyButtonText;
    std::string policyUrl;
};

// The connector the dialog manager files for an "info" module: fills the missing options with
// defaults, then forwards everything to the dialog it owns.
class InfoDialogConnector : public DialogConnector {
public:
    InfoDialogConnector(const std::string& moduleName, const std::string& backendName, InfoDialog* dialog);
    ~InfoDialogConnector() override;

    bool init() override;
    void start() override;
    bool show(DialogRequest request) override;
    bool canShow(DialogRequest request) override;
    void answer(int buttonIndex) override;

    InfoDialog* getDialog() const { return dialog; }

private:
    InfoDialog* dialog;
};

// The factory of the back end "info": a new InfoDialog wrapped in a new InfoDialogConnector.
DialogConnector* createInfoDialogConnector(const std::string& moduleName, const std::string& backendName);

// Sets each absent "info." option of the module to its default (an empty value counts as
// present). Must run while the dialog manager still accepts options, inside its init.
void fillInfoDefaults(const std::string& moduleName);

// The default texts are taken from the text table once, by the first fillInfoDefaults, and kept;
// this forgets them so that the next call takes them again (tests).
void resetInfoDefaultTexts();

// The address of the vendor's privacy-policy page.
extern const char* const PrivacyPolicyUrl;

} // namespace qvinternal

namespace qvutil {

// The about text: legal notice, vendor, game name, support address and "v." with the version,
// then the custom text and the descriptions of the plugins that have one. Lines end with "\n".
std::string composeInfoText(const std::string& customText);

} // namespace qvutil
