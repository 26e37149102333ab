// Every character of every language file the game ships can be drawn: looked up as a label looks
// it up, in the game's bitmap font or else through the system's glyph rasteriser into the native
// glyph atlas, none comes out missing. The Japanese characters the font lacks all come from one
// face, so a sentence does not mix the styles of unrelated fonts.
#include "engine-ext/text/BitmapFontData.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/glyphs/GlyphRasteriser.h"
#include "platform/text/Utf8.h"
#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The distinct characters of the texts of a language file, read as the game reads it (escapes
// decoded), without the line breaks and tabs that layout handles.
std::set<char32_t> charactersOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qvutil::TextTable texts;
    qvutil::LanguageParserOSXStrings::scan(bytes.data(), bytes.size(), texts,
                                           &qvutil::Localization::storeText);
    std::set<char32_t> characters;
    for (const auto& [key, text] : texts) {
        for (char32_t c : qvutil::decodeUtf8(text)) {
            if (c != U'\n' && c != U'\t') {
                characters.insert(c);
            }
        }
    }
    return characters;
}

std::string utf8(char32_t c)
{
    std::string out;
    qvutil::appendUtf8(unsigned(c), out);
    return out;
}

TEST(LanguageGlyphs, EveryCharacterOfEveryLanguageFileHasAGlyph)
{
    vhtest::GlTestContext context(64, 64);
    ASSERT_TRUE(context.ok());
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    const auto font =
        cocos2d::BitmapFontData::getShared(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::Resources));
    ASSERT_NE(font, nullptr);

    std::map<std::string, std::set<char32_t>> languages;
    for (const auto& entry : fs::directory_iterator(fs::path(VH_RESOURCE_DIR) / "l10n")) {
        if (entry.path().extension() == ".strings") {
            languages[entry.path().stem().string()] = charactersOf(entry.path());
        }
    }
    ASSERT_GE(languages.size(), 5u);
    ASSERT_TRUE(languages.count("ja"));

    for (const auto& [language, characters] : languages) {
        EXPECT_GT(characters.size(), 50u) << language;
        std::string missing;
        int missingCount = 0;
        std::map<std::string, int> nativeFaces;
        for (char32_t c : characters) {
            if (!cocos2d::lookUpGlyph(font.get(), uint32_t(c), false).valid) {
                ++missingCount;
                if (missingCount <= 40) {
                    missing += utf8(c);
                }
            } else if (!font->findGlyph(uint32_t(c))) {
                const qvplatform::FallbackFace face = qvplatform::findFallbackFontFace(uint32_t(c));
                ++nativeFaces[face.file + "#" + std::to_string(face.index)];
            }
        }
        EXPECT_EQ(missingCount, 0) << language << ": " << missingCount << " of " << characters.size()
                                   << " characters have no glyph, among them " << missing;
        if (language == "ja") {
            std::string faces;
            for (const auto& [face, count] : nativeFaces) {
                faces += " " + face + " (" + std::to_string(count) + ")";
            }
            EXPECT_EQ(nativeFaces.size(), 1u) << "the Japanese characters come from:" << faces;
        }
    }
}

} // namespace
