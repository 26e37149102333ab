// The attribute tree: the lines joining the root's icon to its children, redrawn at every layout
// and absent before a root row exists, and the zero style of children whose value is "0" or "+0".
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"

namespace {

using vhui::AttributeTreeWidget;

class AttributeTreeTest : public uitest::UiTest {
protected:
    static void layOut(AttributeTreeWidget* tree)
    {
        const cocos2d::Size size = tree->measure(400.0f, 400.0f);
        tree->layout(cocos2d::Rect(0.0f, 0.0f, 400.0f, size.height));
    }

    // The value label of the table in rows-list position `index` (a child table or, for the root, the
    // table in the row's stack).
    static glimmerix::ui::TextWidget* valueLabel(AttributeTreeWidget* tree, size_t index)
    {
        glimmerix::ui::Widget* row = tree->getRowsList()->getChildrenWidgets()[index].get();
        auto* table = dynamic_cast<glimmerix::ui::TableLayoutWidget*>(row);
        if (!table) {
            return nullptr;
        }
        return dynamic_cast<glimmerix::ui::TextWidget*>(table->getRows()[0].cells.at("value").get());
    }
};

TEST_F(AttributeTreeTest, NoLinesBeforeTheRootRowAndOneVerticalLineForTheRootAlone)
{
    AttributeTreeWidget* tree = AttributeTreeWidget::create();
    layOut(tree);
    EXPECT_TRUE(tree->getLines().empty());

    tree->addRootAttribute("info_icon_offense.png", "T_CONTEXT_LIST_MILITARY_OFFENSE", "+12");
    layOut(tree);
    ASSERT_EQ(tree->getLines().size(), 1u);
    const auto& vertical = tree->getLines()[0];
    EXPECT_FLOAT_EQ(vertical.first.x, vertical.second.x);
}

TEST_F(AttributeTreeTest, EachChildGetsAHorizontalLineAndTheLinesAreRedrawnAtEveryLayout)
{
    AttributeTreeWidget* tree = AttributeTreeWidget::create();
    tree->addRootAttribute("info_icon_defense.png", "T_CONTEXT_LIST_MILITARY_DEFENSE", "+7");
    tree->addAttribute("icon_a.png", "A", "+5");
    tree->addAttribute("icon_b.png", "B", "+2");
    layOut(tree);
    ASSERT_EQ(tree->getLines().size(), 3u);
    const float cx = tree->getLines()[0].first.x;
    // The vertical line ends level with the last row's horizontal line.
    EXPECT_FLOAT_EQ(tree->getLines()[0].second.y, tree->getLines()[2].first.y);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(tree->getLines()[i].first.x, cx);
        EXPECT_GT(tree->getLines()[i].second.x, cx);
        EXPECT_FLOAT_EQ(tree->getLines()[i].first.y, tree->getLines()[i].second.y);
    }
    EXPECT_GT(tree->getLines()[1].first.y, tree->getLines()[2].first.y);
    layOut(tree);
    EXPECT_EQ(tree->getLines().size(), 3u);
}

TEST_F(AttributeTreeTest, OnlyExactZeroValuesOfChildrenTakeTheZeroStyle)
{
    AttributeTreeWidget* tree = AttributeTreeWidget::create();
    tree->addRootAttribute("root.png", "Root", "0");
    for (const char* value : {"0", "+0", "-0", "0.0", "00", "+1"}) {
        tree->addAttribute("icon.png", "Child", value);
    }
    const vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    const int expected[] = {13, 13, 9, 9, 9, 9};
    for (size_t i = 0; i < 6; ++i) {
        glimmerix::ui::TextWidget* label = valueLabel(tree, i + 1);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->getFontStyle() == styles->getStyle(expected[i])) << i;
    }
}

} // namespace
