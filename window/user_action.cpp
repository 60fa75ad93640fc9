/*
 * Applies one UserAction to a model by visiting it with one handler per kind. Each handler
 * forwards to its text_editing function.
 */
#include "window/user_action.h"

#include "window/text_editing.h"

namespace kestrin {

void perform(WindowModel& model, const UserAction& action)
{
    // Up and Down discard press_mask_key's result, so outside an octet box they change nothing.
    // Exit and Escape both end up clicking Command2. Dump has no effect on the model.
    std::visit(Overloaded {
                   [&model](const action::Key& key) { press_key(model, key.code); },
                   [&model](const action::Type& type) { type_text(model, type.text); },
                   [&model](const action::Paste& pasted) { paste(model, pasted.text); },
                   [&model](const action::Focus& focus) { click_into(model, focus.box); },
                   [&model](const action::Tab&) { press_tab(model, TabDirection::forward); },
                   [&model](const action::Backtab&) { press_tab(model, TabDirection::backward); },
                   [&model](const action::Scroll& scroll) { drag_scroll_bar(model, scroll.value); },
                   [&model](const action::Up&) { press_mask_key(model, MaskKey::up); },
                   [&model](const action::Down&) { press_mask_key(model, MaskKey::down); },
                   [&model](const action::Escape&) { press_escape(model); },
                   [&model](const action::Exit&) { model.click(ControlId::Command2); },
                   [](const action::Dump&) {},
               },
        action);
}

} // namespace kestrin
