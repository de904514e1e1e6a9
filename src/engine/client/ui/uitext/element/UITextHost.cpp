/*
 * Connects text elements to the input manager, the clipboard, the window focus and the input
 * method. Elements reach these services through GetUITextHost, which returns a replacement host if
 * one was set. Calls that need the input manager check HasInputManager first and otherwise do
 * nothing or return a fixed default. Two pieces of state are shared by all hosts: the map of
 * character bridges and the single input method edit. Both refer to elements by address, so
 * listeners and edits have to be ended before the element goes away.
 */
#include "engine/client/ui/uitext/element/UITextHost.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/time/Clock.h"
#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextCharacterBridge.h"
#include "platform/window/WindowSystem.h"

namespace {

UITextHost g_defaultHost;
UITextHost* g_host = nullptr;

constexpr std::uint32_t kUiGroupCategory = 4;
constexpr std::uint32_t kTriggerToggle = 2;

// One bridge per sink, keyed by the sink's address. Each bridge lives in its own allocation, so
// the pointer handed to the input manager stays valid while the map grows.
std::unordered_map<UITextCharacterSink*, std::unique_ptr<UITextCharacterBridge>>& Bridges()
{
    static std::unordered_map<UITextCharacterSink*, std::unique_ptr<UITextCharacterBridge>> bridges;
    return bridges;
}

// Unpaired surrogates of outside text become U+FFFD.
RefWString Sanitised(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A proper pair is copied whole and the extra step of i keeps its second half from being
        // judged alone. D83D DE00 stays as it is, while D83D followed by "a" becomes FFFD and "a".
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(c);
            out.push_back(text[++i]);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
}

// The element being edited as the input layer's composition code sees it. The Korean input
// method offers one composed character at a time: each offer replaces the whole inline
// composition.
class TextImeEdit final : public ImeCompositionTarget, public ImeCompositionFont {
public:
    // Not owned. Null means nothing is being edited, and every method here then answers with zero
    // or false or does nothing.
    UIElement_Text* element = nullptr;

    // The store's limit is unsigned, so it is capped at the largest signed value; a plain cast
    // could turn a huge limit negative.
    std::int32_t GetMaxLength() override
    {
        return element != nullptr
                   ? static_cast<std::int32_t>(std::min<std::uint32_t>(element->GetStore().GetMaxLength(), 0x7FFFFFFF))
                   : 0;
    }
    std::int32_t GetLength() override
    {
        return element != nullptr ? static_cast<std::int32_t>(element->GetStore().Count()) : 0;
    }
    std::uint32_t GetEditFlags() override { return element != nullptr ? element->GetStateFlags() : 0; }
    bool UpdateComposition(const std::u16string& text) override
    {
        if (element == nullptr) return false;
        std::int32_t first = -1;
        std::uint32_t count = 0;
        // The result can be ignored: without a composition the count stays 0, and the call below
        // then starts a new one at the caret.
        element->GetComposition(first, count);
        return element->UpdateComposition(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())),
                                          0, count);
    }
    void EndComposition(bool commit) override
    {
        if (element != nullptr) element->EndComposition(commit);
    }
    std::int32_t GetFontHeight() override
    {
        const Font* font = element != nullptr ? element->GetFormat(0).style.font.Get() : nullptr;
        return font != nullptr ? static_cast<std::int32_t>(font->lineHeight) : 0;
    }
};

TextImeEdit g_imeEdit;

RECT ToRect(const IntRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

double UITextHost::Now() const
{
    return GetCurrentTimeSeconds();
}

bool UITextHost::HasInputManager() const
{
    return CInputManager::Get().IsInitialized();
}

double UITextHost::CaretBlinkTime() const
{
    return HasInputManager() ? CInputManager::Get().GetCaretBlinkTime() : 1.0;
}

void UITextHost::SetTextInputMode(bool on)
{
    if (HasInputManager()) CInputManager::Get().SetTextInputMode(on);
}

// Adding the same sink again reuses its bridge. Without an input manager no bridge is made.
void UITextHost::AddCharacterListener(UITextCharacterSink& sink)
{
    if (!HasInputManager()) return;
    auto& bridge = Bridges()[&sink];
    if (bridge == nullptr) bridge = std::make_unique<UITextCharacterBridge>(sink);
    CInputManager::Get().AddListener(bridge.get(), kInputKindCharacter);
}

// The listener is taken out before its bridge is destroyed, or the input manager would keep a
// dangling pointer. The bridge is erased even if the input manager is no longer initialized. An
// unknown sink is ignored.
void UITextHost::RemoveCharacterListener(UITextCharacterSink& sink)
{
    auto it = Bridges().find(&sink);
    if (it == Bridges().end()) return;
    if (HasInputManager()) CInputManager::Get().RemoveListener(it->second.get(), kInputKindCharacter);
    Bridges().erase(it);
}

void UITextHost::ActivateInputMap(std::uint32_t map, const void* owner, std::int32_t priority)
{
    if (HasInputManager()) CInputManager::Get().ActivateInputMap(map, owner, priority);
}

void UITextHost::DeactivateInputMap(std::uint32_t map, const void* owner)
{
    if (HasInputManager()) CInputManager::Get().DeactivateInputMap(map, owner);
}

bool UITextHost::IsShiftDown() const
{
    return HasInputManager() && CInputManager::Get().IsLeftShiftDown();
}

bool UITextHost::IsControlDown() const
{
    return HasInputManager() && CInputManager::Get().IsLeftControlDown();
}

bool UITextHost::IsWindowsKeyDown() const
{
    return HasInputManager() && CInputManager::Get().IsLeftWindowsDown();
}

// Delivers an action to the windowing object as if its input had been triggered. It refuses unless
// the action table lists the action with kTriggerToggle and kUiGroupCategory and the windowing
// object is also an InputListener. The table's weight is only read to pass the lookup; the event
// carries 1.
bool UITextHost::FireUIAction(std::uint32_t action)
{
    UIElementManager* manager = GetUIElementManager();
    const InputCommandTable* table = HasInputManager() ? CInputManager::Get().GetActionTable() : nullptr;
    if (manager == nullptr || table == nullptr || table->GetToggleType(action) != kTriggerToggle) return false;
    std::uint32_t category = 0, group = 0;
    float weight = 0.0f;
    if (!table->GetCommandTriple(action, category, group, weight) || category != kUiGroupCategory) return false;
    auto* listener = dynamic_cast<InputListener*>(&manager->GetWindowing());
    if (listener == nullptr) return false;
    ActionEvent event;
    event.action = action;
    event.groupId = action;
    event.groupCategory = kUiGroupCategory;
    event.toggleType = kTriggerToggle;
    event.SetValue(1.0f, 0.0f, 1.0f, 0.0f);
    event.weight = 1.0f;
    event.active = true;
    listener->OnGroupValue(event);
    return true;
}

// Gives focus only to the element under the pointer, and only if its top-level window reports
// WasActivated. The window is activated before the element takes the focus.
bool UITextHost::TakePressFocus(UIElement& element)
{
    UIElementManager* manager = GetUIElementManager();
    auto* router = manager != nullptr ? dynamic_cast<UIInputRouter*>(&manager->GetWindowing()) : nullptr;
    if (router == nullptr || router->GetHoveredElement() != &element) return false;
    UIElement* window = element.FindTopLevelAncestor();
    if (window == nullptr || !window->WasActivated()) return false;
    router->Windows().Activate(*window);
    return router->Windows().TakeFocus(element);
}

bool UITextHost::SetClipboardText(const RefWString& text)
{
    return platform::GetWindowSystem().SetClipboardText(std::u16string(text.CStr(), text.Length()));
}

// On failure the output is left untouched. On success it holds well-formed UTF-16, though it may
// be empty.
bool UITextHost::GetClipboardText(RefWString& text)
{
    std::u16string raw;
    if (!platform::GetWindowSystem().GetClipboardText(raw)) return false;
    text = Sanitised(raw);
    return true;
}

// Only one edit can run at a time; a second begin is ignored until EndImeEdit, even for the same
// element.
void UITextHost::BeginImeEdit(UIElement_Text& element, const IntRect& visible)
{
    if (g_imeEdit.element != nullptr) return;
    const RECT rect = ToRect(visible);
    // Set before the call below so that any callback made during it already finds the element.
    g_imeEdit.element = &element;
    BeginImeComposition(&g_imeEdit, &g_imeEdit, rect, rect);
    // Without an input method nothing is being edited.
    if (!GetImeState().active) g_imeEdit.element = nullptr;
}

void UITextHost::EndImeEdit(const UIElement_Text& element)
{
    // An element that does not own the edit cannot end another's.
    if (g_imeEdit.element != &element) return;
    // Must run while the element is still set, because TextImeEdit::EndComposition does nothing
    // once it is null and a commit made here would be lost.
    EndImeComposition();
    g_imeEdit.element = nullptr;
}

// Requests from elements other than the one being edited are ignored.
void UITextHost::MoveImeWindow(const UIElement_Text& element, std::int32_t x, std::int32_t y)
{
    if (g_imeEdit.element == &element) SetImeCompositionPosition(x, y);
}

const UIElement_Text* UITextHost::GetImeEditElement() const
{
    return g_imeEdit.element;
}

UITextHost& GetUITextHost()
{
    return g_host != nullptr ? *g_host : g_defaultHost;
}

// The host is not owned and must outlive its use here. Passing null brings back the default host.
void SetUITextHost(UITextHost* host)
{
    g_host = host;
}
