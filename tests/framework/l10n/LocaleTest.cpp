// Locales, the language list and the choice of the language to load.
#include "framework/l10n/Locale.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using qvutil::Locale;

// The two parsers treat short input differently: fromString returns the caller's fallback for
// lengths such as 0, 3 and 4, while fromSystemName fills whatever is lacking from en_US.
TEST(LocaleTest, ToStringAndParsing)
{
    EXPECT_EQ(Locale("zh", "TW").toString(), "zh_TW");
    EXPECT_EQ(Locale("de", "").toString(), "de");
    // The fallback's codes occur in none of the parsed strings, so getting it back can only mean
    // that parsing was refused.
    const Locale fallback("xx", "YY");
    EXPECT_EQ(Locale::fromString("zh_TW", fallback), Locale("zh", "TW"));
    EXPECT_EQ(Locale::fromString("zh-TW", fallback), Locale("zh", "TW"));
    EXPECT_EQ(Locale::fromString("ja", fallback), Locale("ja", ""));
    EXPECT_EQ(Locale::fromString("abc", fallback), fallback);
    EXPECT_EQ(Locale::fromString("abcd", fallback), fallback);
    EXPECT_EQ(Locale::fromString("", fallback), fallback);
    EXPECT_EQ(Locale::fromSystemName(""), Locale("en", "US"));
    EXPECT_EQ(Locale::fromSystemName("d"), Locale("en", "US"));
    // The language is taken and the missing region filled in, giving de_US; fromString("ja") above
    // leaves the region empty instead.
    EXPECT_EQ(Locale::fromSystemName("de"), Locale("de", "US"));
    EXPECT_EQ(Locale::fromSystemName("de-DE"), Locale("de", "DE"));
    EXPECT_NE(Locale("de", ""), Locale("de", "DE"));
}

TEST(LocaleTest, DeviceLocaleFollowsTheEnvironment)
{
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        // Unset and empty are different states, so presence is kept apart from the value;
        // otherwise the restore below would define variables that did not exist before.
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
        unsetenv(names[i]);
    }
    EXPECT_EQ(Locale::getDeviceLocale(), Locale("en", "US"));
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Locale::getDeviceLocale(), Locale("fr", "FR"));
    // LANG still says fr_FR here, so de_AT shows that LC_ALL takes precedence, and that the
    // encoding and the "@" modifier are cut off.
    setenv("LC_ALL", "de_AT.UTF-8@euro", 1);
    EXPECT_EQ(Locale::getDeviceLocale(), Locale("de", "AT"));
    // "C" names no language and gives en_US; the look-up does not move on to LANG's fr_FR.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Locale::getDeviceLocale(), Locale("en", "US"));
    // The environment belongs to the whole process, so later tests would see these values. The
    // checks above are EXPECTs, which do not return early, so a failure still reaches this loop.
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(LanguageListTest, ConfiguredListKeepsCodesOfTheRightLength)
{
    const qvutil::Directory none;
    const auto five = game::buildAvailableLocales(game::ConfiguredLanguageList, none);
    ASSERT_EQ(five.size(), 5u);
    const char* const expected[] = {"de", "en", "es", "fr", "ja"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five[i], Locale(expected[i], ""));

    // Pieces are not trimmed: " de" counts three characters with its space and is dropped like
    // "eng" and the empty piece, leaving ja, zh_TW and fr.
    const auto mixed = game::buildAvailableLocales("ja,zh_TW, de,,eng,fr", none);
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[1], Locale("zh", "TW"));
    EXPECT_EQ(mixed[2], Locale("fr", ""));
    // One code without a comma gives no piece, hence the built-in list.
    EXPECT_EQ(game::buildAvailableLocales("de", none).size(), 12u);
}

TEST(LanguageListTest, ChoiceByStoredValueDeviceAndFallbacks)
{
    const auto available = game::buildAvailableLocales(game::ConfiguredLanguageList, qvutil::Directory());
    const std::string ja = "ja";
    const std::string zhTw = "zh_TW";
    const std::string wrongLength = "deu";
    struct Case {
        Locale device;
        const std::string* stored;
        Locale result;
    };
    // A stored value overrides the device even when it cannot be used: zh_TW is not on offer, so
    // the result is en, not the device's de. Only a null pointer lets the device decide.
    const Case cases[] = {
        {{"de", "DE"}, nullptr, {"de", ""}},      {{"pt", "BR"}, nullptr, {"en", ""}},
        {{"fr", "FR"}, &ja, {"ja", ""}},          {{"de", "DE"}, &zhTw, {"en", ""}},
        {{"de", "DE"}, &wrongLength, {"en", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::chooseLocale(available, c.device, c.stored), c.result) << c.device.toString();
    // An exact match wins over a match by language.
    const std::vector<Locale> both = {{"zh", ""}, {"zh", "TW"}};
    EXPECT_EQ(game::chooseLocale(both, {"zh", "TW"}, nullptr), Locale("zh", "TW"));
    EXPECT_EQ(game::chooseLocale(both, {"zh", "HK"}, nullptr), Locale("zh", ""));
}

TEST(LanguageListTest, ChoiceIsStoredInTheProfile)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    game::storeSelectedLocale(Locale("ja", ""));
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().getString("language.selected"), "ja");
    EXPECT_EQ(game::getSelectedLocale(), Locale("ja", ""));
    // The code is written to the profile as given although the configured list lacks it; reading
    // the selection back then yields en.
    game::storeSelectedLocale(Locale("zh", "TW"));
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().getString("language.selected"), "zh_TW");
    EXPECT_EQ(game::getSelectedLocale(), Locale("en", ""));
    // The profile goes before saveRoot, a local that is destroyed when the test ends.
    game::UserProfile::destroyInstance();
}
