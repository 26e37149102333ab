// The town behind the conversations and windows in the real executable on an X server of its own,
// driven with XTest from the main menu into "starter": beside the welcome conversation and beside
// the in-game window the map shows blurred and dimmed, neither black nor sharp, and it comes back
// sharp when they close. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

// The strip beside every window, in a whole-window picture: its brightness and sharp detail.
struct Strip {
    double brightness = 0.0;
    int sharp = 0;
};

Strip stripOf(const vhtest::ScreenPicture& picture)
{
    return {vhtest::meanBrightness(picture.rgb, picture.width, vhtest::MapStripX0, vhtest::MapStripY0,
                                   vhtest::MapStripX1, vhtest::MapStripY1),
            vhtest::sharpPairs(picture.rgb, picture.width, vhtest::MapStripX0, vhtest::MapStripY0,
                               vhtest::MapStripX1, vhtest::MapStripY1)};
}

// Whether two reads of the strip agree: its brightness and its sharp detail the same but for what
// the town's own movement changes.
bool sameStrip(const Strip& a, const Strip& b)
{
    return std::abs(a.brightness - b.brightness) <= 0.015 * std::max(a.brightness, 1.0) &&
           std::abs(a.sharp - b.sharp) <= std::max(4, a.sharp / 8);
}

class MapBackgroundSmokeTest : public vhtest::SmokeGameTest {
protected:
    // The window once the strip has stopped changing (the blur and the dimming fade in and out):
    // three reads in a row, 300 ms and two of the game's frames apart, that agree.
    vhtest::ScreenPicture settledShot(const std::string& name)
    {
        vhtest::ScreenPicture picture = vhtest::grabArea(*this, 0, 0, Width, Height);
        int agreeing = 0;
        const bool settled = waitUntil(std::chrono::seconds(60), [&]() {
            // waitUntil adds its own 100 ms.
            settle(std::chrono::milliseconds(200), 2);
            vhtest::ScreenPicture next = vhtest::grabArea(*this, 0, 0, Width, Height);
            agreeing = sameStrip(stripOf(picture), stripOf(next)) ? agreeing + 1 : 0;
            picture = std::move(next);
            return agreeing >= 2;
        });
        EXPECT_TRUE(settled) << "the map beside " << name << " kept changing";
        vhtest::keepPicture(picture, "background_" + name);
        return picture;
    }
};

// The share of pixels in [x0, x1) x [y0, y1) that differ clearly between two pictures.
double changedShare(const vhtest::ScreenPicture& a, const vhtest::ScreenPicture& b, int x0, int y0, int x1,
                    int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 3;
            changed += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                                   std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
                               30
                           ? 1
                           : 0;
        }
    }
    return double(changed) / double((x1 - x0) * (y1 - y0));
}

// What lies beside a conversation or a window against the bare map: the town, darker and without
// its sharp detail.
void expectBlurredAndDimmed(const Strip& covered, const Strip& bare, const std::string& what)
{
    EXPECT_GT(covered.brightness, bare.brightness * 0.35) << "black beside " << what;
    EXPECT_LT(covered.brightness, bare.brightness * 0.85) << "the map beside " << what << " is not dimmed";
    EXPECT_LT(covered.sharp, bare.sharp / 8) << "the map beside " << what << " is sharp";
}

TEST_F(MapBackgroundSmokeTest, ConversationsAndWindowsSitOverTheBlurredDimmedTown)
{
    // Into "starter", until the map scene makes its first save.
    const std::string failure = vhtest::startNewGame(
        *this, VH_GAME_EXE, {}, [this]() { return newestSaveAfter(fs::file_time_type::min()); });
    ASSERT_TRUE(failure.empty()) << failure;

    // The welcome conversation covers the map.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !vhtest::mapBare(*this); }))
        << "no conversation over the map";
    const Strip conversation = stripOf(settledShot("conversation"));
    focusWindow();
    tap(XK_Return);
    settledShot("conversation_typed");
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversations stay";
    const vhtest::ScreenPicture barePicture = settledShot("bare");
    const Strip bare = stripOf(barePicture);
    ASSERT_GT(bare.sharp, vhtest::BareMapSharpPairs) << "no bare map";
    expectBlurredAndDimmed(conversation, bare, "the conversation");

    // The in-game window: after its fade, the town blurred and dimmed around it.
    focusWindow();
    tap(XK_m);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !vhtest::mapBare(*this); }))
        << "no in-game window";
    const vhtest::ScreenPicture windowPicture = settledShot("ingame_window");
    EXPECT_GT(changedShare(windowPicture, barePicture, Width / 2 - 300, Height / 2 - 150, Width / 2 + 300,
                           Height / 2 + 150),
              0.5)
        << "no window at the centre";
    expectBlurredAndDimmed(stripOf(windowPicture), bare, "the in-game window");

    // Escape: the sharp map again.
    tap(XK_Escape);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return vhtest::mapBare(*this); }))
        << "the map stays covered";
    const Strip again = stripOf(settledShot("bare_again"));
    EXPECT_NEAR(again.brightness, bare.brightness, bare.brightness * 0.1);
}

} // namespace
