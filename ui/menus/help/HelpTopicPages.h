// The ten topic pages of the encyclopedia, one per help tab, each built from its table of
// blocks (HelpTopics.h). The tutorial page also has paragraphs that follow the control mode.
#pragma once

#include "ui/menus/help/HelpBasePage.h"
#include "ui/menus/help/HelpTopics.h"

namespace vhui {

// The page of one topic: the base build, then the topic's blocks in table order.
class HelpTopicPage : public HelpBasePage {
public:
    void build() override;

protected:
    explicit HelpTopicPage(HelpTopicIndex topic) : topic(topic) {}

    // The gamepad text in gamepad mode, the mouse-and-keyboard text with the mouse, nothing in touch
    // mode; the block is as tall as the taller text whichever shows. Only the tutorial page uses it.
    void addControlModeText(std::string controllerText, std::string mouseKeyboardText);

private:
    HelpTopicIndex topic;
};

class HelpTutorialPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpTutorialPage() : HelpTopicPage(HelpTutorial) {}
};

class HelpBuildingsPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpBuildingsPage() : HelpTopicPage(HelpBuildings) {}
};

class HelpTowniesPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpTowniesPage() : HelpTopicPage(HelpTownies) {}
};

class HelpResourcesPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpResourcesPage() : HelpTopicPage(HelpResources) {}
};

class HelpDisastersPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpDisastersPage() : HelpTopicPage(HelpDisasters) {}
};

class HelpTradingPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpTradingPage() : HelpTopicPage(HelpTrading) {}
};

class HelpSatisfactionsPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpSatisfactionsPage() : HelpTopicPage(HelpSatisfactions) {}
};

class HelpResearchPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpResearchPage() : HelpTopicPage(HelpResearch) {}
};

class HelpMilitaryPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpMilitaryPage() : HelpTopicPage(HelpMilitary) {}
};

class HelpWeatherPage : public HelpTopicPage {
protected:
    friend class glimmerix::ui::Widget;
    HelpWeatherPage() : HelpTopicPage(HelpWeather) {}
};

} // namespace vhui
