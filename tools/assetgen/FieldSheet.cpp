// Placeholder frames of the harvest fields and the second production table on the sheet
// "images/buildings/buildings_fields": the single-tile fields' growth stages and rotten stages,
// the herb garden and the sheep walk with their animations and snow, and the vineyard, weaver,
// windmill and wine farm with their work animations and the windmill's sails. Every frame is drawn
// from its name by the building, field and figure painters. Also the sheep's, the windmill's
// and the mine's pickaxe sounds.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

// Frames name.0.png ... name.(count-1).png, or with two digits (name.00.png) when asked.
void addAnimation(std::vector<SheetFrame>& frames, const std::string& name, int count, int w, int h,
                  uint32_t colour, bool twoDigits = false)
{
    for (int i = 0; i < count; ++i) {
        const std::string number = (twoDigits && i < 10 ? "0" : "") + std::to_string(i);
        const std::string frameName = name + "." + number + ".png";
        frames.push_back({frameName, assetgen::paintNamedFrame(frameName, w, h, colour)});
    }
}

void addPictures(std::vector<SheetFrame>& frames, const std::string& baseId, int w, int h, uint32_t colour)
{
    frames.push_back({baseId + "_00.0.png", assetgen::paintNamedFrame(baseId + "_00.0.png", w, h, colour)});
    frames.push_back({baseId + "_decay_00.0.png", assetgen::paintNamedFrame(baseId + "_decay_00.0.png", w,
                                                                            h / 2, rgba(120, 100, 80, 200))});
    frames.push_back({baseId + "_decay_01.0.png", assetgen::paintNamedFrame(baseId + "_decay_01.0.png", w,
                                                                            h / 2, rgba(90, 70, 60, 200))});
    frames.push_back({baseId + "_snow.0.png",
                      assetgen::paintNamedFrame(baseId + "_snow.0.png", w, h / 3, rgba(240, 245, 255))});
}

bool generateFieldSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    const struct {
        const char* name;
        uint8_t r, g, b;
    } fields[] = {{"cornfield_1x1_0", 230, 200, 60},
                  {"hopfield_1x1_0", 90, 170, 60},
                  {"vinefield_1x1_0", 120, 60, 140}};
    for (const auto& field : fields) {
        for (int stage = 0; stage < 4; ++stage) {
            const std::string name = std::string(field.name) + std::to_string(stage);
            const auto shade = static_cast<uint8_t>(stage * 20);
            addAnimation(frames, name, 2, 32, 40, rgba(field.r - shade, field.g - shade, field.b));
            addAnimation(frames, name + "_rotten", 2, 32, 40, rgba(110, 90, 60 + stage * 10));
        }
    }

    addPictures(frames, "building_herbgarden", 84, 60, rgba(90, 150, 70));
    frames.push_back({"building_herbgarden_02.0.png",
                      assetgen::paintNamedFrame("building_herbgarden_02.0.png", 84, 60, rgba(140, 120, 70))});
    addAnimation(frames, "building_herbgarden_snow_00", 2, 84, 30, rgba(240, 245, 255));
    addAnimation(frames, "ani_herbgarden_00", 4, 20, 28, rgba(60, 170, 60));

    addPictures(frames, "building_sheepwalk", 96, 60, rgba(150, 190, 90));
    addAnimation(frames, "ani_sheepwalk_00", 2, 20, 14, rgba(245, 245, 235));
    for (const char* name : {"ani_sheepwalk_01", "ani_sheepwalk_02", "ani_sheepwalk_03", "ani_sheepwalk_10",
                             "ani_sheepwalk_11", "ani_sheepwalk_12"}) {
        addAnimation(frames, name, 2, 20, 14, rgba(235, 235, 225), true);
    }
    addAnimation(frames, "building_sheepwalk_01", 2, 96, 20, rgba(130, 100, 60));
    addAnimation(frames, "building_sheepwalk_snow", 2, 96, 30, rgba(240, 245, 255));
    addAnimation(frames, "building_sheepwalk_01_snow", 2, 96, 10, rgba(245, 245, 255));

    addPictures(frames, "building_vineyard", 128, 112, rgba(150, 90, 120));
    addAnimation(frames, "ani_vineyard_00", 4, 20, 24, rgba(180, 60, 120));
    addPictures(frames, "building_weaver", 92, 94, rgba(170, 150, 190));
    addAnimation(frames, "ani_weaver_00", 4, 20, 24, rgba(200, 180, 220));
    addPictures(frames, "building_windmill", 80, 90, rgba(200, 190, 170));
    addAnimation(frames, "ani_windmill_00", 4, 100, 60, rgba(120, 90, 60));
    addPictures(frames, "building_winefarm", 128, 118, rgba(140, 70, 100));
    // A harvester's work frames in the hop and vine fields, for the farm's and wine farm's looks.
    for (const char* look : {"townie_monk", "townie_juicer"}) {
        addAnimation(frames, std::string(look) + "_work_1", 2, 16, 28, rgba(200, 150, 110));
    }
    return assetgen::writeSpriteSheet(ctx, "images/buildings/buildings_fields", frames, 512);
}

// The sheep walk's bleating, the windmill's creaking sails and the mine's pickaxes, short tones below
// "sounds/buildings".
bool generateFieldSounds(assetgen::Context& ctx)
{
    constexpr int rate = 22050;
    std::vector<std::pair<std::string, float>> sounds;
    for (int i = 1; i <= 4; ++i) {
        sounds.emplace_back("sfx_building_sheep_baaing_single_00" + std::to_string(i), 300.0f + 25.0f * i);
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.emplace_back("sfx_building_windmill_" + std::to_string(i), 90.0f + 10.0f * i);
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.emplace_back("sfx_building_mine_pickaxe_" + std::to_string(i), 900.0f + 150.0f * i);
    }
    bool ok = true;
    for (const auto& [name, frequency] : sounds) {
        const assetgen::PcmChannels pcm = {assetgen::makeTone(frequency, 0.4f, rate, 0.4f)};
        const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, rate);
        ok = !bytes.empty() && ctx.writeFile("sounds/buildings/" + name + ".ogg", bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("buildings_fields", generateFieldSheet);
ASSETGEN_REGISTER("sounds_fields", generateFieldSounds);
