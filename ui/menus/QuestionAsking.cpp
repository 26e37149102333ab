#include "ui/menus/QuestionAsking.h"

#include "ui/framework/PropertyKeys.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace vhui {

QuestionPopupWidget* askQuestion(glimmerix::ui::UiStack* stack, const std::string& question,
                                 std::function<void()> onYes)
{
    if (!stack) {
        return nullptr;
    }
    using namespace glimmerix::ui::declarative;
    WidgetBuilder<QuestionPopupWidget> builder(text = question);
    QuestionPopupWidget* popup = builder.widgetPtr();
    if (!popup) {
        return nullptr;
    }
    popup->setOnAccept(std::move(onYes));
    stack->push(popup);
    return popup;
}

} // namespace vhui
