// The legal information page: the game's name, version, copyright and vendor, the maker's contact
// block and the licence notices of the third-party code the game holds, one block each with soft
// dividers between them, in one scrolling column. The scroll layer takes the focus itself, so a
// gamepad can scroll the page although it has no controls.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/Tab.h"

namespace vhui {

class LegalInformationPage : public window::PageContentWidget {
public:
    static constexpr const char* Id = "legal_information_page";
    static constexpr const char* LibraryListId = "legal_library_list";
    // The maker's contact values, placeholders on a reserved example domain until the maker gives
    // real ones.
    static constexpr const char* ContactEmail = "support@quellfield.example";
    static constexpr const char* ContactWeb = "https://www.quellfield.example/contact";
    static constexpr const char* ContactCompany = "Quellfield Games";
    static constexpr const char* ContactStreet = "Example Street 1";
    static constexpr const char* ContactTown = "00000 Example Town, Example Country";

    void build() override;

    glimmerix::ui::FrameWidget* getFrame() const { return frame.get(); }
    UiScrollLayerWidget* getScrollLayer() const { return scrollLayer.get(); }
    // The header's version line: "v." and the version.
    static std::string versionLine();

protected:
    friend class glimmerix::ui::Widget;
    LegalInformationPage() = default;
    ~LegalInformationPage() override;

private:
    glimmerix::ui::Widget* buildHeaderSection();
    glimmerix::ui::Widget* buildContactSection();
    glimmerix::ui::Widget* buildLicensesSection();

    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> frame;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> scrollLayer;
};

namespace window {
constexpr const char* LegalInformationTabId = "options_legal_information";
constexpr const char* LegalInformationTabTitle = "T_MAIN_MENU_INFO";
constexpr const char* LegalInformationTabIcon = "subcat_icon_options_settings.png";
// The options tab of the legal information; its page gets the tab's id.
Tab createLegalInformationTab();
} // namespace window

} // namespace vhui
