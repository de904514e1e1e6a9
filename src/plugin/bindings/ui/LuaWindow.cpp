/*
 * Runs a window's show, activate and close cycle between scripts and the element manager, and
 * keeps a set of the live windows for counting the visible ones. Activation requests go out
 * through the manager and come back as messages, which HandleMessage turns into events before the
 * base sees them. Closing runs in two steps, a question that handlers can answer with a refusal,
 * then hiding and reporting. Size limits live in the element's properties, while text and rotation
 * are also kept here.
 */
#include "plugin/bindings/ui/LuaWindow.h"

#include <unordered_set>

#include <lua.hpp>

#include "engine/client/render/ui/object/UIRenderObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr std::uint32_t kActivatedMessage = 61;
constexpr std::uint32_t kDeactivatedMessage = 47;

// Holds plain pointers and owns none of them, so each window must enter in its constructor and
// leave in its destructor.
std::unordered_set<const LuaWindow*>& LiveWindows()
{
    static std::unordered_set<const LuaWindow*> windows;
    return windows;
}

} // namespace

LuaObject* WindowClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* window = new LuaWindow(object, args);
    window->InitializeElement();
    return window;
}

LuaWindow::LuaWindow(const LuaRef& scriptObject, const LuaValueArray& args) : LuaControl(scriptObject, args, true)
{
    LiveWindows().insert(this);
}

LuaWindow::~LuaWindow()
{
    // An entry left behind would make CountShownWindows call into a destroyed window.
    LiveWindows().erase(this);
}

void LuaWindow::CreateElement()
{
    LuaControl::CreateElement();
    UIElement* element = GetElement();
    if (element == nullptr) return;
    element->SetFlags1(UIElement::kF1ActivatedOnce, true);
    element->SetSurfaceFlag(true);
    element->SetVisible(false);
}

int LuaWindow::HandleMessage(UIMessage& message)
{
    if (IsOwnElement(message.target)) {
        if (message.type == kActivatedMessage)
            OnActivated();
        else if (message.type == kDeactivatedMessage)
            OnDeactivated();
    }
    return LuaControl::HandleMessage(message);
}

void LuaWindow::SetText(RefWString text)
{
    TakeText(text);
}

bool LuaWindow::TakeText(const RefWString& text)
{
    // The charge comes before the assignment, so a refused text leaves the old one in place.
    if (!m_textCharge.Charge(GetScriptState(), text.Length())) return false;
    m_text = text;
    return true;
}

void LuaWindow::Activate()
{
    // Stops recursion: a handler that calls Activate again while ActivateElement is still running
    // returns here.
    if (m_activating) return;
    UIElement* element = GetElement();
    UIElementManager* manager = GetUIElementManager();
    if (element == nullptr || manager == nullptr) return;
    m_activating = true;
    manager->ActivateElement(element);
    m_activating = false;
}

void LuaWindow::Close()
{
    const UIElement* element = GetElement();
    // Closing a hidden window raises no event, so a second Close after a successful one does
    // nothing.
    if (element == nullptr || !element->IsVisible()) return;
    if (!OnClosing()) return;
    OnClosed();
}

void LuaWindow::OnActivated()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::Activated)));
}

void LuaWindow::OnDeactivated()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::Deactivated)));
}

bool LuaWindow::OnClosing()
{
    // Starts as true, so both early returns below let the window close.
    bool close = true;
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        const LuaValue cancelKey(GetControlEventKey(PluginEventKey::Cancel));
        // Cancel is set to false beforehand, so handlers that leave it alone permit closing. If
        // one sets it to true, the read after the event turns close into false and Close stops
        // before OnClosed.
        args.Index(cancelKey).SetValue(LuaValue(false));
        FireScriptEvent(GetControlEventName(ControlEvent(PluginEvent::Closing)), GetWeakSelf(), args);
        close = !args.Index(cancelKey).GetRef().ToBoolean();
    });
    return close;
}

void LuaWindow::OnClosed()
{
    // Hidden before the event, so a "Closed" handler that calls Close again stops at the
    // visibility check, and one that shows the window again has the last word.
    if (UIElement* element = GetElement()) element->SetVisible(false);
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::Closed)));
}

void LuaWindow::SetMinimumSize(std::int32_t width, std::int32_t height)
{
    SetMinimumWidth(width);
    SetMinimumHeight(height);
}

void LuaWindow::SetMaximumSize(std::int32_t width, std::int32_t height)
{
    SetMaximumWidth(width);
    SetMaximumHeight(height);
}

void LuaWindow::SetRotation(LuaValue rotation)
{
    if (rotation.GetTag() != LuaValue::kReference) return;
    const LuaRef table = rotation.ToRef();
    if (!table.IsTable()) return;
    const UIElement* element = GetElement();
    UISurface* surface = element != nullptr ? element->GetDrawingSurface() : nullptr;
    UIRenderObject* object = surface != nullptr ? surface->GetRenderObject() : nullptr;
    if (object == nullptr) return;
    Float3 value;
    value.x = static_cast<float>(table.Index(LuaValue("x")).GetRef().ToNumber());
    value.y = static_cast<float>(table.Index(LuaValue("y")).GetRef().ToNumber());
    value.z = static_cast<float>(table.Index(LuaValue("z")).GetRef().ToNumber());
    // The numbers are all read before anything is applied, and m_rotation is stored last, so
    // GetRotation does not report a rotation that found no render object.
    object->SetRotation(value.x, value.y, value.z);
    m_rotation = value;
}

std::uint32_t LuaWindow::CountShownWindows()
{
    std::uint32_t shown = 0;
    for (const LuaWindow* window : LiveWindows())
        if (window->IsVisible()) ++shown;
    return shown;
}

std::int32_t LuaWindow::ReadLimit(std::uint32_t property) const
{
    std::int32_t value = 0;
    const UIElement* element = GetElement();
    // A result of 0 can mean a stored 0, a property that could not be read or no element.
    if (element == nullptr || !element->GetIntProperty(property, value)) return 0;
    return value;
}

void LuaWindow::WriteLimit(std::uint32_t property, std::int32_t value)
{
    // Without an element the value is dropped, not kept for a later one.
    if (UIElement* element = GetElement()) element->SetIntProperty(property, value);
}
