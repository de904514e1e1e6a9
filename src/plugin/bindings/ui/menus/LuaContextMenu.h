// LuaContextMenu: the native of the script class ContextMenu, a list of menu items a script
// shows at the pointer or at a position and closes again. Showing converts the item tree into
// the UI framework's menu description (a snapshot: later changes do not reach the open menu),
// owned by one hidden listener control per script state; the shown menu observes the listener's
// element and turns the framework's choice message into the chosen item's "Click".
//
// While shown, the menu holds (counts and pins) itself and every item of its tree, so a script
// that drops them still gets its "Click". The hold ends with the choice, with Close while the
// menu is the state's active one, when another menu is shown, of the same state or another (the
// UI shows one menu at a time, so the earlier one can no longer be chosen from; a state whose
// menu was replaced so is left without an active menu, and its Close leaves the other state's
// menu on screen), and when the script state closes (a plug-in unloaded with its menu open
// closes the menu, unless another state's menu has replaced it). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "plugin/bindings/ui/menus/LuaMenuItemList.h"

class LuaControl;
class LuaMenuItem;
class ScriptState;

class LuaContextMenu : public LuaObject, public UIElementObserver {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kContextMenu;
    static constexpr std::uint32_t kChosenMessage = 56;
    static constexpr const char* kCreateFailed = "Failed to create context menu.";

    explicit LuaContextMenu(const LuaRef& scriptObject);
    ~LuaContextMenu() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    void OnScriptObjectReleased() override;

    LuaMenuItemList* GetItems() const { return m_items; }
    void ShowMenu() { Show(false, 0, 0); }
    void ShowMenuAt(std::int32_t x, std::int32_t y) { Show(true, x, y); }
    void Close();

    void Show(bool atPosition, std::int32_t x, std::int32_t y);
    int HandleMessage(UIMessage& message) override;
    bool IsShown() const { return m_shownMenu; }

private:
    void HoldShownObjects();
    // Ends the hold (the menu may be destroyed by it: nothing may touch it afterwards).
    void ReleaseHeldObjects();
    // Another Show replaced the UI's menu: the hold ends, and this state's slot is cleared when
    // it names this menu.
    void LeaveScreen();
    void StopObserving();

    LuaMenuItemList* m_items = nullptr;
    std::vector<LuaObject*> m_held;
    // The items of the shown entries by their data (position + 1); held while shown.
    std::vector<LuaMenuItem*> m_entries;
    UIElement* m_listenerElement = nullptr;
    bool m_shownMenu = false;
};

// The hidden control of the state that owns its menus (made on first use, kept in the state's
// registry); null without state. Raises "Failed to create context menu." when none can be made.
LuaControl* GetContextMenuListener(ScriptState* state);
// The menus shown and not yet chosen from, closed or released, in every state.
std::uint32_t GetOpenContextMenuCount();

struct ContextMenuClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kContextMenu;
    using Native = LuaContextMenu;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new LuaContextMenu(object); }
};
