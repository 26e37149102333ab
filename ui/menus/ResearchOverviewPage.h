// The first page of the research category: the town's level with its experience bar and the
// experience of the level so far, then per research category what research has achieved: every
// modifier the category's researched items change, in percent (only modifiers with a text), and
// every unlock key the category's items grant, done or not. The level block follows experience
// and level changes while the page lives; the category blocks show the state at build time.
#pragma once

#include "game/instance/GameListeners.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/ResearchPages.h"

#include <string>
#include <vector>

namespace vhui {

class ResearchOverviewPage : public ResearchBasePage, public game::GameListener {
public:
    static constexpr const char* LevelTextKey = "T_STATISTICS_MENU_RESEARCH_LEVEL";

    struct ModifierRow {
        std::string textKey;
        std::string tooltipKey;
        float percent = 0.0f;
    };
    struct UnlockRow {
        std::string textKey;
        std::string tooltipKey;
        bool granted = false;
    };

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onExperienceAdded(std::uint64_t total, std::uint64_t amount, float factor, int kind,
                           const void* source, const std::string& text) override;
    void onTownLevelChanged(int previousLevel, int newLevel) override;

    glimmerix::ui::Widget* createLevelBlock();
    std::string getExperienceText() const;
    void createCategoryBlock(const std::string& category, const std::string& titleKey,
                             const std::string& icon);
    std::vector<ModifierRow> collectModifierRows(std::vector<game::Research*> research) const;
    std::vector<UnlockRow> collectUnlockRows(std::vector<game::Research*> research) const;
    glimmerix::ui::Widget* createCategoryHeader(const std::string& titleKey, const std::string& icon);
    glimmerix::ui::TableLayoutWidget* createSummaryTable();
    void addModifierRow(glimmerix::ui::TableLayoutWidget* table, const ModifierRow& row);
    void addUnlockRow(glimmerix::ui::TableLayoutWidget* table, const UnlockRow& row);

    // The value text of a modifier row and its font style: "+25 %" (12), "-10 %" (12), "+0 %" (9).
    static std::string percentText(float percent, int* style = nullptr);

    glimmerix::ui::FrameWidget* getBarBackground() const { return barBackground.get(); }
    glimmerix::ui::FrameWidget* getBarFill() const { return barFill.get(); }
    glimmerix::ui::TextWidget* getLevelText() const { return levelText.get(); }
    glimmerix::ui::TextWidget* getExperienceLabel() const { return experienceText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchOverviewPage() = default;
    ~ResearchOverviewPage() override;

private:
    std::string levelLine(int level) const;

    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> barBackground;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> barFill;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> levelText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> experienceText;
    bool listening = false;
};

} // namespace vhui
