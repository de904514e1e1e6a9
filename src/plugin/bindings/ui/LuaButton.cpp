/*
 * Turns a label into a button by describing another element class, passing the disabled state on
 * to the element and raising an event for clicks on it. The remaining behaviour comes from
 * LuaLabel.
 */
#include "plugin/bindings/ui/LuaButton.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptEvents.h"

LuaObject* ButtonClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* button = new LuaButton(object, args);
    // Runs after the constructor because virtual calls made inside a base constructor would not
    // reach LuaButton's DescribeElement and CreateElement.
    button->InitializeElement();
    return button;
}

LuaButton::LuaButton(const LuaRef& scriptObject, const LuaValueArray& args) : LuaLabel(scriptObject, args)
{
    SetInitialTextAlignment(kMiddleCenter);
}

void LuaButton::DescribeElement(ElementDesc& desc)
{
    LuaLabel::DescribeElement(desc);
    // Set after the base call, which fills in the same description.
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

void LuaButton::CreateElement()
{
    LuaLabel::CreateElement();
    if (UIElement* element = GetElement()) element->SetBoolProperty(kAutoRepeatProperty, false);
}

void LuaButton::OnEnabledChanged()
{
    if (UIElement* element = GetElement()) element->SetBoolProperty(kDisabledProperty, !IsEnabled());
    LuaLabel::OnEnabledChanged();
}

void LuaButton::OnClick()
{
    // With the script object gone there is nobody to raise the event for.
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::Click)));
}

int LuaButton::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.target != nullptr && message.target == GetElement()) OnClick();
    return LuaLabel::HandleMessage(message);
}
