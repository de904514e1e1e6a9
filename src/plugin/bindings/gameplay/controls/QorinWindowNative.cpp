/*
 * Gives script windows the game's frame and keeps a centred title on it. Both creation functions
 * build the same native, and the class key they pass later picks the frame in MakeOwnElement. The
 * measured width in m_titleWidth is shared state: SetText refreshes it, while the build and resize
 * hooks lay the title out from it without measuring again.
 */
#include "plugin/bindings/gameplay/controls/QorinWindowNative.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"
#include "plugin/bindings/gameplay/controls/QorinWindowTitle.h"

LuaObject* QorinWindowClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* window = new QorinWindowNative(object, args, kKey);
    // A separate step after construction, because a virtual call made from a base constructor
    // would not reach this class's overrides.
    window->InitializeElement();
    return window;
}

LuaObject* GoldWindowClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* window = new QorinWindowNative(object, args, kKey);
    window->InitializeElement();
    return window;
}

UIElement* QorinWindowNative::MakeOwnElement(UIElementManager& manager)
{
    const UIElementID id = m_classKey == plugin_class_keys::kGoldWindow ? kGoldWindowElement : kWindowElement;
    if (UIElement* element = MakeGameControlRootElement(manager, kPluginControlLayoutKey, id)) return element;
    return LuaWindow::MakeOwnElement(manager);
}

void QorinWindowNative::SetResizable(bool resizable)
{
    if (resizable == m_resizable) return;
    m_resizable = resizable;
    UIElement* element = GetElement();
    if (element == nullptr) return;
    // The upper bound is inclusive, and an id the frame has no handle for is skipped.
    for (UIElementID id = kFirstResizeHandle; id <= kLastResizeHandle; ++id)
        if (UIElement* handle = element->FindDescendant(id)) handle->SetBoolProperty(kHandleDisabledProperty, !m_resizable);
}

int QorinWindowNative::HandleMessage(UIMessage& message)
{
    UIElement* element = GetElement();
    // The id alone does not decide: the target must also be the very element this window finds
    // under that id.
    if (message.type == kClickMessage && element != nullptr && message.target != nullptr &&
        message.target->GetElementID() == kCloseButton && element->FindDescendant(kCloseButton) == message.target)
        Close();
    return LuaWindow::HandleMessage(message);
}

UIElement_Text* QorinWindowNative::TitleTextElement() const
{
    UIElement* element = GetElement();
    UIElement* container = element != nullptr ? element->FindDescendant(kTitleContainerElement) : nullptr;
    UIElement* text = container != nullptr ? container->GetFirstChild() : nullptr;
    // IsA answers null for a child of another class, so callers get a text element or null.
    return static_cast<UIElement_Text*>(text != nullptr ? text->IsA(UIElement_Text::kClassNumber) : nullptr);
}

void QorinWindowNative::SetText(RefWString text)
{
    if (!TakeText(text)) return;
    if (UIElement_Text* title = TitleTextElement()) {
        title->SetLiteralText(text);
        std::int32_t height = 0;
        title->Measure(title->GetStore(), m_titleWidth, height, 0);
    }
    // Runs even when no title text was found, as LayoutTitle checks for missing elements itself.
    LayoutTitle(GetElement(), m_titleWidth);
}

void QorinWindowNative::CreateElement()
{
    // The base call comes first so that the layout works on the element it builds.
    LuaWindow::CreateElement();
    LayoutTitle(GetElement(), m_titleWidth);
}

void QorinWindowNative::OnSizeChanged()
{
    LuaWindow::OnSizeChanged();
    LayoutTitle(GetElement(), m_titleWidth);
}
