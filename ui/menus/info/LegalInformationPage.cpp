/*
 * Composes one scrolling column out of three framed sections (header, contact, licences) and sets
 * it as the content of the page body. The helpers in the unnamed namespace each make one widget
 * with its usual settings, and the section methods combine them. Ownership runs down the widget
 * tree; the page itself keeps references only to the scroll layer and the outer frame. The licence
 * files are read while the page is built, so their text is fixed from then on.
 */
#include "ui/menus/info/LegalInformationPage.h"

#include "framework/l10n/Localization.h"
#include "platform/device/DeviceInfo.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/info/LegalNotices.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MenuWindowPattern.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int HeadingStyle = 10;
constexpr int NameStyle = 8;
constexpr int BodyStyle = 6;

// T is TextWidget for single lines and TextAreaWidget for text that runs over several. Callers
// pass either a bare text id or finished text, so both kinds go through the same setText call.
template <typename T> T* legalText(const std::string& text, int style)
{
    auto* widget = makeWidget<T>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(text);
    return widget;
}

// The gap goes between children only through this argument: the sections keep 0 and set their
// distances by margins, while the page column uses 10 and the licence list 15.
LinearLayoutWidget* legalColumn(float gap = 0.0f)
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setHorizontalAlignment(AlignFill);
    column->setGap(gap);
    return column;
}

Widget* inFrame(Widget* content)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setContent(content);
    return frame;
}

DividerHorizontalSoftWidget* softDivider()
{
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    return divider;
}

} // namespace

LegalInformationPage::~LegalInformationPage() = default;

std::string LegalInformationPage::versionLine()
{
    // With an application version of "1.2" the line reads "v.1.2".
    return "v." + qvutil::getAppVersion();
}

Widget* LegalInformationPage::buildHeaderSection()
{
    LinearLayoutWidget* column = legalColumn();
    column->addChild(legalText<TextWidget>(qvutil::Localization::getTextRef("T_APPNAME"), HeadingStyle));
    column->addChild(legalText<TextWidget>(versionLine(), BodyStyle));
    // Both texts are looked up before they are joined, because two ids with a line break between
    // them would no longer be an id.
    column->addChild(legalText<TextAreaWidget>(qvutil::Localization::getTextRef("T_INFO_COPYRIGHT") + "\n" +
                                                   qvutil::Localization::getTextRef("T_INFO_VENDOR"),
                                               BodyStyle));
    return inFrame(column);
}

Widget* LegalInformationPage::buildContactSection()
{
    LinearLayoutWidget* column = legalColumn();
    column->addChild(legalText<TextWidget>("T_OPTIONS_LEGALINFO_CONTACT", HeadingStyle));
    column->addChild(softDivider());
    auto* thanks = legalText<TextAreaWidget>("T_OPTIONS_LEGALINFO_THANKS_SUPPORT", BodyStyle);
    thanks->setMargins(0.0f, 0.0f, 15.0f, 0.0f);
    column->addChild(thanks);
    // The contact values are literal text, not ids; the four line breaks make five lines in one
    // text area.
    column->addChild(legalText<TextAreaWidget>(std::string(ContactEmail) + "\n" + ContactWeb + "\n" +
                                                   ContactCompany + "\n" + ContactStreet + "\n" + ContactTown,
                                               BodyStyle));
    return inFrame(column);
}

Widget* LegalInformationPage::buildLicensesSection()
{
    LinearLayoutWidget* column = legalColumn();
    column->addChild(legalText<TextWidget>("T_OPTIONS_LEGALINFO_HEADER_LEGAL", HeadingStyle));
    column->addChild(softDivider());
    LinearLayoutWidget* list = legalColumn(15.0f);
    // The id marks the inner list, which holds the notices and their dividers but not the section
    // heading.
    list->setId(LibraryListId);
    list->setMargins(0.0f, 0.0f, 15.0f, 0.0f);
    // The flag puts a divider before each block but the first, so 15 notices get 14 dividers and
    // none stands at either end.
    bool first = true;
    for (const LegalNotice& notice : getLegalNotices()) {
        if (!first) {
            list->addChild(softDivider());
        }
        first = false;
        LinearLayoutWidget* block = legalColumn();
        block->addChild(legalText<TextWidget>(notice.name, NameStyle));
        // The file is read here, during the build, and once per notice.
        std::string text = readLegalNotice(notice);
        // A missing notice shows its file name, so the gap is visible.
        block->addChild(legalText<TextAreaWidget>(text.empty() ? notice.file : text, BodyStyle));
        list->addChild(block);
    }
    column->addChild(list);
    return inFrame(column);
}

void LegalInformationPage::build()
{
    // The base class builds first; the content body asked for at the end of this method belongs to
    // it.
    PageContentWidget::build();
    setId(Id);
    LinearLayoutWidget* column = legalColumn(10.0f);
    column->setVerticalAlignment(AlignFill);
    column->addChild(buildHeaderSection());
    column->addChild(buildContactSection());
    column->addChild(buildLicensesSection());
    scrollLayer = makeWidget<UiScrollLayerWidget>();
    scrollLayer->setContent(column);
    scrollLayer->setFocusable(true);
    scrollLayer->setFocusContainer(true);
    frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setVerticalAlignment(AlignFill);
    frame->setContent(scrollLayer.get());
    // The nesting is body, frame, scroll layer, column. Only the column grows with the notices;
    // the frame fills the body.
    getContentBody()->setContent(frame.get());
}

namespace window {

Tab createLegalInformationTab()
{
    // The title is kept as its text id; the tab bar shows its text.
    return Tab(LegalInformationTabId, LegalInformationTabIcon, LegalInformationTabTitle,
               makePageFactory<LegalInformationPage>());
}

} // namespace window

} // namespace vhui
