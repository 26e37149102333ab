// Arguments that do not fit the widget class a builder makes. Built without a definition this file
// compiles; each MISUSE_* definition adds one argument that must be refused by the compiler.
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"

namespace dk = glimmerix::ui::declarative;
using namespace glimmerix::ui;

void builderMisuse()
{
    dk::WidgetBuilder<TextWidget> text(dk::text = "fits");
    dk::WidgetBuilder<LinearLayoutWidget> column(dk::gap = 2.0f, text);
    dk::WidgetBuilder<ButtonWidget> button(dk::content = text);
    dk::WidgetBuilder<TableLayoutWidget> table(TableLayoutWidget::Column("a"));
    dk::WidgetBuilder<TableVerticalGridWidget> grid(table);
#if defined(MISUSE_KEY)
    dk::WidgetBuilder<ImageWidget> image(dk::text = "an image has no text");
#elif defined(MISUSE_CHILD)
    dk::WidgetBuilder<ImageWidget> image(text);
#elif defined(MISUSE_CONTENT)
    dk::WidgetBuilder<TableLayoutWidget> other(text);
#elif defined(MISUSE_TABLE_LINK)
    dk::WidgetBuilder<TextWidget> other(table);
#elif defined(MISUSE_COLUMN)
    dk::WidgetBuilder<LinearLayoutWidget> other(TableLayoutWidget::Column("a"));
#endif
}
