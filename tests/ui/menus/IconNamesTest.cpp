// Every icon the interface names is a frame of the generated sheets, drawn for it: the frame names
// written out in the interface's code and the quests' code (string literals, not comments), every
// picture and icon the build menu and the in-game menu show on each of their pages over a game
// with the game's building classes, and the icon of every objective and fail condition of the
// shipped quest databases.
// Controller buttons are looked up under each device's folder, as the game shows them. No icon is
// a stand-in: one mark repeated under several names in different colours (see expectDrawn).
// The names are looked up in the sheet files; that the frame cache still gives them after the
// loading scenes' purges is checked in tests/scenes/mapscene/LoadingScenesGlTest.cpp.
#include "content/buildings/StaticBuildings.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/sprites/SpriteSheetParser.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/world/TypesList.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/Properties.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include "engine/2d/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using glimmerix::ui::Widget;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The contents of the string literals of a C++ source, one per line; comments and character
// literals are left out.
std::vector<std::string> stringLiterals(const std::string& source)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t close = source.find("*/", i + 2);
            i = close == std::string::npos ? close : close + 2;
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < source.size() && source[j] != c && source[j] != '\n') {
                j += source[j] == '\\' ? 2 : 1;
            }
            if (c == '"') {
                out.push_back(source.substr(i + 1, j - i - 1));
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// A whole frame name: lower-case letters, digits and "_", ending in ".png". Pieces that code
// joins to names ("_preview.png", "res_") are not.
bool isFrameName(const std::string& text)
{
    const std::string png = ".png";
    if (text.size() <= png.size() || text.compare(text.size() - png.size(), png.size(), png) != 0 ||
        !std::isalnum(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (std::size_t i = 0; i + png.size() < text.size(); ++i) {
        const char c = text[i];
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

struct Frame {
    std::string sheet; // the sheet's image, relative to the resources
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The frames of every simple XML sheet of the generated resource tree, read as the game reads them.
std::map<std::string, Frame> generatedFrames()
{
    std::map<std::string, Frame> frames;
    const fs::path root(VH_RESOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "images")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), root);
        std::string image;
        qvutil::SpriteSheetParser_SimpleXml parser(
            true,
            [&](const qvutil::SpriteSheetParser_SimpleXml::TextureData& texture) {
                image = (relative.parent_path() / texture.imagePath).string();
            },
            [&](const qvutil::SpriteSheetParser_SimpleXml::SpriteData& sprite) {
                frames.emplace(sprite.name,
                               Frame{image, int(sprite.x), int(sprite.y), int(sprite.w), int(sprite.h)});
            });
        parser.parse(relative.string(), qvutil::Resources);
    }
    return frames;
}

// RGBA rows, top first; empty when the file cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Picture readPng(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return picture;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        picture.rgba.clear();
        return picture;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

// A frame's pixels and its silhouette, which leaves its colours out: each pixel clear, or opaque
// and darker or lighter than the frame's mean. A mark in another colour keeps its silhouette.
struct Look {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> silhouette;
};

Look lookOf(const Picture& sheet, const Frame& frame)
{
    Look look;
    std::vector<int> light;
    long sum = 0;
    int opaque = 0;
    for (int y = frame.y; y < frame.y + frame.height; ++y) {
        for (int x = frame.x; x < frame.x + frame.width; ++x) {
            const uint8_t* p = &sheet.rgba[(std::size_t(y) * sheet.width + x) * 4];
            look.pixels.insert(look.pixels.end(), p, p + 4);
            const int value = p[3] >= 128 ? 299 * p[0] + 587 * p[1] + 114 * p[2] : -1;
            light.push_back(value);
            if (value >= 0) {
                sum += value;
                ++opaque;
            }
        }
    }
    const long mean = opaque ? sum / opaque : 0;
    for (int value : light) {
        look.silhouette.push_back(value < 0 ? 0 : value > mean ? 2 : 1);
    }
    return look;
}

class IconNamesTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        frames = generatedFrames();
    }
    void TearDown() override
    {
        stack->removeAll();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        game::BuildMenuConfig::getInstance().resetForTesting();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        WindowTest::TearDown();
    }

    // Fails for each name that no sheet holds, saying where the name comes from, and for each
    // stand-in among the icons (frames up to 64 x 64): a silhouette that three or more different
    // pictures share, within 2 % of their pixels. Names may share one picture (a road for two
    // objectives) and two names a shape in two colours (a green and a red arrow, a toggle's two
    // states); a mark in many colours is a placeholder, not a drawing. Pictures of buildings (the
    // building art's tests keep them apart) and the controller buttons, which every device draws
    // alike in its own colours, are only looked up.
    void expectDrawn(const std::map<std::string, std::string>& names,
                     const std::set<std::string>& pictures = {})
    {
        ASSERT_GT(frames.size(), 500u) << "the generated sheets were read";
        std::vector<std::pair<std::string, Look>> icons;
        for (const auto& [name, where] : names) {
            std::vector<std::string> shown = {name};
            if (name.rfind("controller_button_", 0) == 0) {
                shown.clear();
                for (int style :
                     {vhui::VHControllerManager::GlyphXbox, vhui::VHControllerManager::GlyphPlayStation,
                      vhui::VHControllerManager::GlyphSwitch}) {
                    shown.push_back(vhui::ControllerDependendImageWidget::folderForStyle(style) + name);
                }
            }
            for (const std::string& frameName : shown) {
                const auto found = frames.find(frameName);
                if (found == frames.end()) {
                    ADD_FAILURE() << "no frame " << frameName << " (" << where << ")";
                    continue;
                }
                const Frame& frame = found->second;
                if (frame.width <= 64 && frame.height <= 64 && frameName == name && !pictures.count(name)) {
                    icons.emplace_back(frameName, lookOf(sheet(frame.sheet), frame));
                }
            }
        }
        // Pictures that differ and whose silhouettes match join one group.
        std::vector<std::size_t> group(icons.size());
        for (std::size_t i = 0; i < icons.size(); ++i) {
            group[i] = i;
        }
        const auto root = [&group](std::size_t i) {
            while (group[i] != i) {
                i = group[i];
            }
            return i;
        };
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const Look& a = icons[i].second;
            for (std::size_t j = i + 1; j < icons.size(); ++j) {
                const Look& b = icons[j].second;
                if (a.silhouette.size() != b.silhouette.size() || a.pixels == b.pixels) {
                    continue;
                }
                std::size_t differ = 0;
                for (std::size_t k = 0; k < a.silhouette.size(); ++k) {
                    differ += a.silhouette[k] != b.silhouette[k];
                }
                if (differ * 50 <= a.silhouette.size()) {
                    group[root(i)] = root(j);
                }
            }
        }
        std::map<std::size_t, std::vector<std::string>> groups;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            groups[root(i)].push_back(icons[i].first);
        }
        for (const auto& [id, members] : groups) {
            std::set<std::vector<uint8_t>> drawings;
            for (std::size_t i = 0; i < icons.size(); ++i) {
                if (root(i) == id) {
                    drawings.insert(icons[i].second.pixels);
                }
            }
            if (drawings.size() >= 3) {
                std::string list;
                for (const std::string& member : members) {
                    list += " " + member;
                }
                ADD_FAILURE() << members.size() << " icons are one mark in different colours:" << list;
            }
        }
    }

    const Picture& sheet(const std::string& path)
    {
        auto found = sheets.find(path);
        if (found == sheets.end()) {
            found = sheets.emplace(path, readPng((fs::path(VH_RESOURCE_DIR) / path).string())).first;
        }
        return found->second;
    }

    void loadTypes()
    {
        game.getTypes()->load("buildings/default.list");
        game.getTypes()->addPackage("global/buildings",
                                    varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        game::setupEconomy(game);
    }

    // Every image frame below the widget.
    static void collectImages(Widget* widget, const std::string& where,
                              std::map<std::string, std::string>& out)
    {
        if (!widget) {
            return;
        }
        std::string image;
        if (auto* picture = dynamic_cast<glimmerix::ui::ImageWidget*>(widget)) {
            image = picture->getImage();
        } else if (auto* nineSlice = dynamic_cast<glimmerix::ui::ImageNinePatchWidget*>(widget)) {
            image = nineSlice->getImage();
        }
        if (!image.empty()) {
            out.emplace(image, where);
        }
        if (auto* icon = dynamic_cast<glimmerix::ui::IIconProperty*>(widget);
            icon && !icon->getIcon().empty()) {
            out.emplace(icon->getIcon(), where);
        }
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                collectImages(child.get(), where, out);
            }
        }
        for (const auto& child : widget->getChildWidgets()) {
            collectImages(child.get(), where, out);
        }
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousRoot;
    std::map<std::string, Frame> frames;
    std::map<std::string, Picture> sheets;
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    gametest::TestGameInstance game;
};

TEST_F(IconNamesTest, EveryFrameNameTheInterfaceAndTheQuestsWriteOutIsInASheet)
{
    std::map<std::string, std::string> names;
    const fs::path source(VH_SOURCE_DIR);
    for (const char* folder : {"ui", "game/quests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            for (const std::string& literal : stringLiterals(readFile(entry.path()))) {
                // The scenario page's default banner is a file name's end, not a frame.
                if (isFrameName(literal) && literal != vhui::ScenarioSelectionMenuTab::DefaultBanner) {
                    names.emplace(literal, fs::relative(entry.path(), source).string());
                }
            }
        }
    }
    EXPECT_GT(names.size(), 200u) << "the code was read";
    // That default banner is there as the file it names.
    EXPECT_TRUE(qvutil::FilePath(vhui::ScenarioSelectionMenuTab::bannerPath(""), qvutil::Resources).exists());
    expectDrawn(names);
}

TEST_F(IconNamesTest, EveryPictureOfEveryBuildMenuPageIsInASheet)
{
    loadTypes();
    std::map<std::string, std::string> names;
    std::set<std::string> buildingPictures;
    int pages = 0;
    for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
        names.emplace(category.icon, "build menu " + category.id);
        buildingPictures.insert(category.icon);
        for (const game::BuildMenuEntry& entry : category.entries) {
            const std::string where = "build menu " + category.id + "/" + entry.id;
            buildingPictures.insert(entry.imageIcon);
            buildingPictures.insert(entry.imagePreview);
            buildingPictures.insert(vhui::previewImageName(entry.imagePreview));
            vhui::window::WindowBaseWidget* window =
                vhui::window::createBuildMenu(nullptr, &game, {category.id, entry.id});
            if (!window || window->getPath() != vhui::window::PageReference{category.id, entry.id}) {
                // The invisible category's entries show alone, for their class.
                const std::string id =
                    entry.isGroup() && !entry.items.empty() ? entry.items.front() : entry.id;
                window = vhui::window::createBuildMenuForBuilding(
                    game.getTypes()->findBuildingClass(id), vhui::window::BuildRequest(), nullptr, &game);
            }
            if (!window) {
                continue;
            }
            stack->push(window);
            layoutStack();
            collectImages(window, where, names);
            stack->removeAll();
            ++pages;
        }
    }
    EXPECT_GT(pages, 40) << "the build menu's pages were opened";
    for (const char* shown : {"info_icon_street.png", "info_icon_street_stone.png", "res_townie.png",
                              "info_icon_workerslots.png", "subcat_icon_repair_s.png"}) {
        EXPECT_EQ(names.count(shown), 1u) << shown << " was not seen on the pages";
    }
    expectDrawn(names, buildingPictures);
}

TEST_F(IconNamesTest, EveryPictureOfEveryInGameMenuPageIsInASheet)
{
    loadTypes();
    vhui::window::PageContext context;
    context.gameInstance = &game;
    const auto show = [&](const vhui::window::PageReference& path,
                          std::map<std::string, std::string>& names) {
        vhui::window::WindowBaseWidget* window = vhui::window::createIngameMenuFor(context, path);
        if (!window) {
            return std::vector<std::string>();
        }
        stack->push(window);
        layoutStack();
        for (int i = 0; i < 6; ++i) {
            step(0.1f);
        }
        std::string where = "in-game menu";
        for (const std::string& id : path) {
            where += " " + id;
        }
        collectImages(window, where, names);
        std::vector<std::string> subTabs;
        if (auto* tabbed = dynamic_cast<vhui::window::PageContentTabbedWidget*>(window->getCurrentPage())) {
            for (const auto& entry : tabbed->getEntries()) {
                subTabs.push_back(entry.first.getId());
            }
        }
        std::vector<std::string> categories;
        for (const vhui::window::Tab& tab : window->getTabBar()->getTabs()) {
            categories.push_back(tab.getId());
        }
        stack->removeAll();
        return path.empty() ? categories : subTabs;
    };
    std::map<std::string, std::string> names;
    int pages = 0;
    for (const std::string& category : show({}, names)) {
        for (const std::string& subTab : show({category}, names)) {
            show({category, subTab}, names);
            ++pages;
        }
    }
    EXPECT_GT(pages, 15) << "the menu's pages were opened";
    EXPECT_EQ(names.count("satisfaction_icon_tavern_complete.png"), 1u)
        << "the desires page's rows were seen";
    expectDrawn(names);
}

TEST_F(IconNamesTest, EveryObjectiveOfTheShippedQuestDatabasesHasItsIconInASheet)
{
    loadTypes();
    std::map<std::string, std::string> names;
    const fs::path root(VH_RESOURCE_DIR);
    int objectives = 0;
    for (const auto& entry : fs::directory_iterator(root / "data" / "quests")) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        const std::string path = fs::relative(entry.path(), root).string();
        const auto database =
            game::loadQuestDatabase(qvutil::FilePath(path, qvutil::Resources), game.getTypes());
        ASSERT_TRUE(database) << path;
        for (const auto& quest : database->getQuests()) {
            for (const auto* list : {&quest->objectives, &quest->failConditions}) {
                for (const auto& objective : *list) {
                    std::string icon;
                    objective->getIcon(icon);
                    ++objectives;
                    if (!icon.empty()) {
                        names.emplace(icon, path + " " + quest->id);
                    }
                }
            }
        }
    }
    EXPECT_GT(objectives, 50) << "the quest databases were read";
    EXPECT_EQ(names.count("info_icon_fend_off.png"), 1u) << "the sandbox's raid objective";
    expectDrawn(names);
}

} // namespace
