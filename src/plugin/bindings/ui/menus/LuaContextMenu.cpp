#include "plugin/bindings/ui/menus/LuaContextMenu.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/menus/LuaMenuItem.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr const char* kListenerKey = "__contextMenuEventListener";
constexpr const char* kActiveKey = "__activeContextMenu";

std::uint32_t g_openMenus = 0;
// The shown script menu, of whichever state: the UI opened its description last. There is at
// most one, since each Show releases the one before; null once it was chosen from, closed or
// released.
LuaContextMenu* g_menuOnScreen = nullptr;

void HoldObject(LuaObject* object, std::vector<LuaObject*>& held)
{
    object->AddRef();
    object->PinScriptObject();
    held.push_back(object);
}

} // namespace

std::uint32_t GetOpenContextMenuCount()
{
    return g_openMenus;
}

LuaControl* GetContextMenuListener(ScriptState* state)
{
    if (state == nullptr) return nullptr;
    const LuaRef registry = state->GetRegistry();
    const LuaRef existing = registry.Index(LuaValue(kListenerKey)).GetRef();
    if (!existing.IsNil()) {
        LuaControl* control = GetNativeImplementation<ControlClass>(existing);
        if (control == nullptr) state->RaiseError("%s", LuaContextMenu::kCreateFailed);
        return control;
    }
    LuaRef object;
    NewScriptObject<ControlClass>(object, state, LuaValueArray());
    LuaControl* control = object.IsNil() ? nullptr : GetNativeImplementation<ControlClass>(object);
    if (control == nullptr) {
        state->RaiseError("%s", LuaContextMenu::kCreateFailed);
        return nullptr;
    }
    registry.Index(LuaValue(kListenerKey)).SetRef(object);
    return control;
}

LuaContextMenu::LuaContextMenu(const LuaRef& scriptObject) : LuaObject(scriptObject)
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return;
    LuaRef listObject;
    NewScriptObject<MenuItemListClass>(listObject, state, LuaValueArray());
    if (LuaMenuItemList* list = GetNativeImplementation<MenuItemListClass>(listObject)) {
        m_items = list;
        list->AddRef();
        list->PinScriptObject();
    }
}

LuaContextMenu::~LuaContextMenu()
{
    if (m_items != nullptr) {
        m_items->UnpinScriptObject();
        m_items->Release();
        m_items = nullptr;
    }
}

void LuaContextMenu::HoldShownObjects()
{
    // Each item once, however often the tree reaches it.
    for (LuaMenuItem* item : m_entries)
        if (std::find(m_held.begin(), m_held.end(), item) == m_held.end()) HoldObject(item, m_held);
    HoldObject(this, m_held);
    if (!m_shownMenu) ++g_openMenus;
    m_shownMenu = true;
}

void LuaContextMenu::ReleaseHeldObjects()
{
    if (m_shownMenu) --g_openMenus;
    m_shownMenu = false;
    if (g_menuOnScreen == this) g_menuOnScreen = nullptr;
    m_entries.clear();
    std::vector<LuaObject*> held;
    held.swap(m_held);
    for (LuaObject* object : held) {
        object->UnpinScriptObject();
        object->Release();
    }
}

void LuaContextMenu::StopObserving()
{
    if (m_listenerElement != nullptr) m_listenerElement->RemoveObserver(this);
    m_listenerElement = nullptr;
}

void LuaContextMenu::Show(bool atPosition, std::int32_t x, std::int32_t y)
{
    if (!GetWeakSelf().HasEntry()) return;
    ScriptState* state = GetScriptState();
    LuaControl* listener = GetContextMenuListener(state);
    if (listener == nullptr) {
        if (state != nullptr) state->RaiseError("%s", kCreateFailed);
        return;
    }
    AddRef();
    // The UI shows one menu: the one shown before, in this state or another, can no longer be
    // chosen from.
    if (g_menuOnScreen != nullptr) g_menuOnScreen->LeaveScreen();
    const LuaRef registry = state->GetRegistry();
    ContextMenu description;
    std::vector<const LuaMenuItem*> path;
    m_entries.clear();
    if (m_items != nullptr)
        for (LuaMenuItem* item : m_items->GetEntries()) {
            if (item == nullptr) continue;
            ContextMenuItem entry;
            item->BuildMenuEntry(entry, m_entries, path);
            description.AddItem(entry);
        }
    description.flag = 1;
    if (atPosition) description.SetPosition(x, y);
    HoldShownObjects();
    UIElement* element = listener->GetElement();
    description.owner = element;
    registry.Index(LuaValue(kActiveKey)).SetRef(GetScriptObject());
    g_menuOnScreen = this;
    if (element != nullptr && element != m_listenerElement) {
        StopObserving();
        element->AddObserver(this);
        m_listenerElement = element;
    }
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ShowContextMenu(description);
    Release();
}

int LuaContextMenu::HandleMessage(UIMessage& message)
{
    // Only the shown menu takes a choice: one released already answers for nothing.
    if (message.type != kChosenMessage || !m_shownMenu) return kUINotHandled;
    AddRef();
    StopObserving();
    if (GetWeakSelf().HasEntry())
        if (ScriptState* state = GetScriptState()) {
            const LuaRef registry = state->GetRegistry();
            if (registry.Index(LuaValue(kActiveKey)).GetRef().Equals(GetScriptObject()))
                registry.Index(LuaValue(kActiveKey)).SetValue(LuaValue());
        }
    const std::uintptr_t data = message.param2;
    LuaMenuItem* chosen = data >= 1 && data <= m_entries.size() ? m_entries[data - 1] : nullptr;
    if (chosen != nullptr) chosen->OnClick();
    ReleaseHeldObjects();
    Release();
    return kUIHandledStop;
}

void LuaContextMenu::LeaveScreen()
{
    AddRef();
    // Its state is left without an active menu (a Show of the same state names its own next), so
    // that a Close there cannot take down the menu another state put on screen.
    if (ScriptState* state = GetScriptState()) {
        const LuaRef registry = state->GetRegistry();
        if (registry.Index(LuaValue(kActiveKey)).GetRef().Equals(GetScriptObject()))
            registry.Index(LuaValue(kActiveKey)).SetValue(LuaValue());
    }
    StopObserving();
    ReleaseHeldObjects();
    Release();
}

void LuaContextMenu::Close()
{
    if (!GetWeakSelf().HasEntry()) return;
    ScriptState* state = GetScriptState();
    if (state == nullptr) return;
    const LuaRef registry = state->GetRegistry();
    if (!registry.Index(LuaValue(kActiveKey)).GetRef().Equals(GetScriptObject())) return;
    registry.Index(LuaValue(kActiveKey)).SetValue(LuaValue());
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().HideContextMenu();
    AddRef();
    StopObserving();
    ReleaseHeldObjects();
    Release();
}

void LuaContextMenu::OnScriptObjectReleased()
{
    // The state is closing (a shown menu's object is pinned until then): the menu on screen goes.
    if (!m_shownMenu) return;
    // A shown menu is the one on screen: a later Show of any state would have released it.
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().HideContextMenu();
    g_menuOnScreen = nullptr;
    StopObserving();
    if (m_shownMenu) --g_openMenus;
    m_shownMenu = false;
    m_entries.clear();
    // The state's objects go with it; only the counts are given back here, the menu's own last.
    std::vector<LuaObject*> held;
    held.swap(m_held);
    for (LuaObject* object : held)
        if (object != this) object->Release();
    if (std::find(held.begin(), held.end(), this) != held.end()) Release();
}
