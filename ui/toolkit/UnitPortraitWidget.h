// The portrait of one townsman: the context icon its controller gives (its job, or ill), kept up
// to date while its looks change or it falls ill or is cured, "info_icon_noworker.png" without a
// unit. When the unit leaves the map the portrait lets it go and keeps its last picture.
#pragma once

#include "game/instance/VarnholtGameEventListener.h"
#include "game/world/TileMapListener.h"
#include "game/world/Unit.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/values/UnitProperty.h"

namespace game::map {
class TileMap;
}
namespace varnholt {
class VarnholtGameInstance;
}

namespace vhui {

class UnitPortraitWidget : public glimmerix::ui::Widget,
                           public game::widgets::IUnitProperty,
                           public game::map::UnitListener,
                           public game::map::TileMapListener,
                           public varnholt::VarnholtGameEventListener {
public:
    static constexpr const char* NoWorkerImage = "info_icon_noworker.png";

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // The picture for the unit now.
    void update();
    const std::string& getImageName() const { return imageName; }
    game::map::Unit* getObservedUnit() const { return observed; }

    void onAppearanceChanged(game::map::Unit* unit, const std::string& oldAppearance,
                             const std::string& newAppearance) override;
    void onTownieInfected(game::map::Unit* unit) override;
    void onTownieCured(game::map::Unit* unit) override;
    void onObjectRemoved(game::map::MapObject* object) override;
    void onMapDestroyed(game::map::TileMap* map) override;

protected:
    friend class glimmerix::ui::Widget;
    UnitPortraitWidget() = default;
    ~UnitPortraitWidget() override;

    void onUnitChanged(game::map::Unit* previous) override;

private:
    void observe(game::map::Unit* unit);
    void unobserve();

    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> image;
    std::string imageName;
    game::map::Unit* observed = nullptr;
    game::map::TileMap* observedMap = nullptr;
    varnholt::VarnholtGameInstance* observedGame = nullptr;
};

} // namespace vhui
