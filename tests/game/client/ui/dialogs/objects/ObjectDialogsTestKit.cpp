/*
 * Builds the windows the dialog tests run on: a dialog asks the host for a layout key and element
 * id, and the host runs the matching maker and has the test world build an element from the
 * description it returns.
 */
#include "ObjectDialogsTestKit.h"

#include "engine/client/ui/uielement/system/UIMessage.h"

namespace objectdialogs_test {

UIElement* DialogHost::CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    // Noted before the lookup, so requests that find no maker are recorded too; those get null.
    asked.emplace_back(layoutKey, id);
    const auto found = m_makers.find({layoutKey, id});
    return found != m_makers.end() ? m_world.Build(found->second()) : nullptr;
}

StringInfo RecordingScripts::RequestText(std::uint32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(value, 0x10000001);
    return text;
}

ElementDesc WindowDesc(UIElementID id, std::initializer_list<UIElementID> buttons,
                       std::initializer_list<UIElementID> texts)
{
    ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
    for (UIElementID button : buttons) window.AddChild(uitest::MakeDesc(button, 9, 0, 0, 40, 20));
    for (UIElementID text : texts) window.AddChild(uitest::MakeDesc(text, 16, 0, 0, 200, 20));
    return window;
}

UIMessage Activation(UIElementID id)
{
    UIMessage message;
    // The same message type that the choice tests send for a pressed button.
    message.type = 53;
    message.targetId = id;
    return message;
}

} // namespace objectdialogs_test
