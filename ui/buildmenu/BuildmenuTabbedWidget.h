// The page of one build-menu category: a tabbed page whose list holds a picture button per entry
// (the entry's preview behind its icon and title, the title wrapping where it is too long for one
// line, faded until pointed at or chosen) with a pulsing quest marker while an active quest asks
// for the building. The page opens on the first marked entry, and goes back to it when the player
// clicks the category's tab again.
#pragma once

#include "ui/framework/TextWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/QuestMarker.h"

namespace cocos2d {
class Sprite;
}

namespace vhui::window {

class BuildmenuTabbedWidget : public PageContentTabbedWidget {
public:
    // Adds the entry's button ("<id>_tab").
    void addEntryTab(const Tab& tab);
    // Shows the first entry a running quest marks; nothing without one.
    void showMarkedEntry();

protected:
    friend class glimmerix::ui::Widget;
    BuildmenuTabbedWidget() = default;

    // The first entry a running quest marks, so that the page opens on the building the quest
    // asks for; else the first entry.
    int firstShownIndex() const override;
};

class BuildmenuTab : public PageTabMenuButtonWidget {
public:
    static constexpr const char* FadeImage = "building_preview_fade.png";
    static constexpr int TitleTextStyle = 17;
    static constexpr uint8_t PreviewRestingOpacity = 95;

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;
    void onModifierAdded(const std::string& key) override;
    void onModifierRemoved(const std::string& key) override;

    // Fills the button from its tab; run once the tab is set.
    void buildContent();
    glimmerix::ui::AnimatedFrameWidget* getPreview() const { return preview.get(); }
    glimmerix::ui::TextWidget* getTitle() const { return title.get(); }
    cocos2d::Sprite* getQuestMarker() const { return questMarker.sprite(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildmenuTab() = default;
    ~BuildmenuTab() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> preview;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> title;
    QuestMarker questMarker;
};

} // namespace vhui::window
