// The build menu's lists on the "starter" map, drawn with a GL context at two window sizes in every
// language: every building's and group's name shows whole on its button, on a second line where
// one is too short ("Maison de campagne" in French at 1280 x 720), never cut with an ellipsis.
// VH_GL_SHOTS names a folder for a picture of each language's first list.
#include "engine-ext/text/BitmapLabel.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/buildmenu/SizedStarterMapGlTest.h"
#include "ui/buildmenu/BuildmenuTabbedWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vhui::window::BuildmenuTab;
using vhui::window::PageContentTabbedWidget;
using vhui::window::WindowBaseWidget;

class BuildListTitlesGlTest : public vhtest::SizedStarterMapGlTest {
protected:
    // The frame drawn last, as a PNG in the folder VH_GL_SHOTS names (nothing without it).
    void keepShot(const std::string& name) const
    {
        const char* folder = std::getenv("VH_GL_SHOTS");
        if (!folder || !*folder) {
            return;
        }
        const std::vector<std::uint8_t> rows = context.readPixels();
        const int w = context.width();
        const int h = context.height();
        rendertest::Pixels pixels(w, h, cocos2d::Color4B(0, 0, 0, 255));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rows[(std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4];
                pixels.set(x, y, cocos2d::Color4B(p[0], p[1], p[2], 255));
            }
        }
        const std::vector<unsigned char> png = pixels.png();
        std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

TEST_P(BuildListTitlesGlTest, EveryEntryShowsItsWholeNameOnItsButton)
{
    qvutil::LanguageParserOSXStrings parser;
    int buttons = 0;
    int wrapped = 0;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        ui->toggleBuildMenu();
        auto* window = dynamic_cast<WindowBaseWidget*>(ui->getBuildMenu());
        ASSERT_NE(window, nullptr) << language;
        frame();
        bool first = true;
        for (const vhui::window::Tab& category : window->getTabBar()->getTabs()) {
            ASSERT_TRUE(window->openTabPath({category.getId()}));
            frame();
            if (first) {
                // The window's opening fade played to its end.
                advance(1.0f);
                frame();
                keepShot(std::string("build_list_") + language + "_" + std::to_string(int(GetParam().width)));
                first = false;
            }
            auto* list = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
            ASSERT_NE(list, nullptr) << category.getId();
            for (const auto& entry : list->getEntries()) {
                SCOPED_TRACE(std::string(language) + " " + category.getId() + "/" + entry.first.getId());
                auto* button = dynamic_cast<BuildmenuTab*>(entry.second.get());
                ASSERT_NE(button, nullptr);
                cocos2d::BitmapLabel* label = button->getTitle()->getLabel();
                ASSERT_NE(label, nullptr);
                const std::string name = label->getString();
                EXPECT_FALSE(label->getLayout().truncated) << name << " is cut";
                const cocos2d::Rect text = button->getTitle()->getWorldBounds();
                const cocos2d::Rect shown = button->getWorldBounds();
                EXPECT_GE(text.getMinX(), shown.getMinX() - 0.5f) << name;
                EXPECT_LE(text.getMaxX(), shown.getMaxX() + 0.5f) << name;
                EXPECT_GE(text.getMinY(), shown.getMinY() - 0.5f) << name;
                EXPECT_LE(text.getMaxY(), shown.getMaxY() + 0.5f) << name;
                wrapped += label->getLayout().lineStarts.empty() ? 0 : 1;
                ++buttons;
            }
        }
        ui->toggleBuildMenu();
        frame();
        qvutil::Localization::clear();
    }
    EXPECT_GE(buttons, 5 * 40);
    std::printf("%d of %d names on two lines\n", wrapped, buttons);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuildListTitlesGlTest, vhtest::windowSizes(), vhtest::windowSizeName);

} // namespace
