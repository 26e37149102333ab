// Placeholder assets of the fire and the plague: the sheet "images/units/townevents_fx" with the
// frames of the flames ("flame_01"), the smoke ("firesmoke_00"), the plague's puffs and cloud
// ("plague_cloud_01", "plague_cloud_02") and the alert icons of the two building actions, and
// short tones for the fire, the fire bell and the calling doctor below "sounds/".
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int kRate = 22050;
// Cell size on the sheet and of each drawn frame. drawFrame() centres its shapes on a literal 16,
// so a new size needs new coordinates there.
constexpr int kCell = 32;
constexpr int kColumns = 8;

enum class Shape { Flame, Puff, Alert };

// The step drives the animation and its meaning depends on the shape; alerts ignore it. The name
// goes into the XML unescaped, so it must not contain characters such as & or quotes.
struct Frame {
    std::string name;
    Shape shape;
    uint32_t colour;
    int step;
};

Raster drawFrame(const Frame& frame)
{
    Raster r(kCell, kCell, 0);
    const float step = static_cast<float>(frame.step);
    switch (frame.shape) {
    case Shape::Flame:
        r.fillCircle(16.0f, 22.0f, 8.0f, frame.colour);
        // The tip rises and widens over a fixed base: its upper edge moves from 14 - 5 = 9 at step
        // 0 to 11 - 6.5 = 4.5 at step 3.
        r.fillCircle(16.0f, 14.0f - step, 5.0f + step * 0.5f, rgba(250, 210, 60, 230));
        break;
    case Shape::Puff:
        // Step 5, the largest that frames() passes, gives radius 16 and just reaches the cell's
        // edges; a higher one would be cut off.
        r.fillCircle(16.0f, 16.0f, 6.0f + step * 2.0f, frame.colour);
        break;
    case Shape::Alert:
        r.fillCircle(16.0f, 16.0f, 15.0f, rgba(250, 250, 240));
        r.fillCircle(16.0f, 16.0f, 11.0f, frame.colour);
        break;
    }
    return r;
}

std::vector<Frame> frames()
{
    std::vector<Frame> list;
    // Green rises from 90 to 150 and the puffs' alpha falls, for the smoke from 200 to 110. More
    // frames need smaller factors to keep the values within 0 to 255.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({"flame_01." + n + ".png", Shape::Flame, rgba(230, 90 + i * 20, 20, 230), i});
        list.push_back({"firesmoke_00." + n + ".png", Shape::Puff, rgba(70, 70, 70, 200 - i * 30), i});
        list.push_back({"plague_cloud_01." + n + ".png", Shape::Puff, rgba(120, 170, 60, 190 - i * 30), i});
        list.push_back(
            {"plague_cloud_02." + n + ".png", Shape::Puff, rgba(100, 150, 50, 170 - i * 25), i + 2});
    }
    list.push_back({"alert_smouldering.png", Shape::Alert, rgba(120, 120, 120), 0});
    list.push_back({"alert_fire.png", Shape::Alert, rgba(220, 70, 20), 0});
    list.push_back({"alert_plague.png", Shape::Alert, rgba(110, 160, 50), 0});
    return list;
}

bool writeSheet(assetgen::Context& ctx)
{
    const std::vector<Frame> list = frames();
    // Rounds up, so that a partly filled last row counts: 19 frames give (19 + 7) / 8 = 3 rows.
    // The height then doubles from 32 until they fit, here to 128 for the 96 pixels needed.
    const int rows = (static_cast<int>(list.size()) + kColumns - 1) / kColumns;
    int height = 32;
    while (height < rows * kCell) {
        height *= 2;
    }
    Raster sheet(kColumns * kCell, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"townevents_fx.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < list.size(); ++i) {
        // Cells fill row by row: frame 10 lands in column 2 of row 1, at (64, 32). The XML records
        // the same position, so image and description have to be built from one list in one pass.
        const int x = static_cast<int>(i % kColumns) * kCell;
        const int y = static_cast<int>(i / kColumns) * kCell;
        sheet.blit(drawFrame(list[i]), x, y);
        xml << "    <sprite n=\"" << list[i].name << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << kCell
            << "\" h=\"" << kCell << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    // The XML is written only after the image succeeded.
    return ctx.writePng("images/units/townevents_fx.png", sheet) &&
           ctx.writeText("images/units/townevents_fx.xml", xml.str());
}

bool writeSounds(assetgen::Context& ctx)
{
    struct Sound {
        std::string path;
        float frequency;
        float seconds;
    };
    const std::vector<Sound> sounds = {
        {"fire/sfx_ui_notification_fire_bell", 1200.0f, 0.4f},
        {"fire/sfx_fire_building_smoldering", 90.0f, 0.8f},
        {"fire/sfx_fire_building_fire_1", 110.0f, 0.6f},
        {"fire/sfx_fire_building_fire_2", 120.0f, 0.6f},
        {"fire/sfx_fire_building_fire_3", 130.0f, 0.6f},
        {"fire/sfx_fire_building_burning", 100.0f, 1.0f},
        {"plague/sfx_plague_doctor_calling", 330.0f, 0.5f},
    };
    bool ok = true;
    for (const Sound& sound : sounds) {
        assetgen::PcmChannels pcm = {assetgen::makeTone(sound.frequency, sound.seconds, kRate, 0.4f)};
        const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
        // The write comes before `ok` in the condition, so a failed sound does not keep the later
        // ones from being made.
        ok = !bytes.empty() && ctx.writeFile("sounds/" + sound.path + ".ogg", bytes) && ok;
    }
    return ok;
}

bool generateTownEventAssets(assetgen::Context& ctx)
{
    const bool sheet = writeSheet(ctx);
    // The sheet's result is kept in a variable and tested last, so the sounds are written even if
    // the sheet failed.
    return writeSounds(ctx) && sheet;
}

} // namespace

ASSETGEN_REGISTER("townevents", generateTownEventAssets);
