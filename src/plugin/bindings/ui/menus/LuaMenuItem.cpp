/*
 * Keeps the state of one menu entry and converts it, with its sub-entries, into the UI's menu
 * description. The conversion runs depth-first and fills one flat list for the whole menu; a
 * choice comes back as a position in that list, and the item found there gets OnClick.
 */
#include "plugin/bindings/ui/menus/LuaMenuItem.h"

#include <algorithm>

#include "engine/shared/interp/values/ContextMenu.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr std::uint16_t kUtf8 = 65001;

} // namespace

LuaMenuItem::LuaMenuItem(const LuaRef& scriptObject, const LuaValueArray& args) : LuaObject(scriptObject)
{
    ScriptState* state = GetScriptState();
    if (state != nullptr) {
        LuaRef listObject;
        NewScriptObject<MenuItemListClass>(listObject, state, LuaValueArray());
        if (LuaMenuItemList* list = GetNativeImplementation<MenuItemListClass>(listObject)) {
            m_items = list;
            list->AddRef();
            list->PinScriptObject();
        }
    }
    const std::uint32_t count = args.GetCount();
    if (count >= 1 && count <= 3) {
        // Refused text is reported, not raised: the item is half made here.
        const RefWString text = RefWString::FromNarrow(args[0].ToString(), kUtf8);
        // The text is stored only if its length could be charged; otherwise it stays empty and the
        // flags below are still read.
        if (m_textCharge.Charge(state, text.Length(), true)) m_text = text;
    }
    if (count >= 2 && count <= 3) m_enabled = args[1].ToBoolean();
    if (count == 3) m_checked = args[2].ToBoolean();
}

void LuaMenuItem::SetText(RefWString text)
{
    // When the charge is refused, the item keeps its old text.
    if (m_textCharge.Charge(GetScriptState(), text.Length())) m_text = text;
}

LuaMenuItem::~LuaMenuItem()
{
    if (m_items != nullptr) {
        m_items->UnpinScriptObject();
        m_items->Release();
        m_items = nullptr;
    }
}

void LuaMenuItem::BuildMenuEntry(ContextMenuItem& out, std::vector<LuaMenuItem*>& shown,
                                 std::vector<const LuaMenuItem*>& path)
{
    out = ContextMenuItem();
    // Appended before its children: an item A with children B and C gets data 1, 2 and 3. An item
    // reached twice is listed twice, each time with its own number.
    shown.push_back(this);
    out.data = static_cast<std::uint32_t>(shown.size());
    out.label.SetLiteral(m_text, false);
    out.enabled = m_enabled ? 1 : 0;
    out.SetActionState(m_checked);
    if (m_items == nullptr || m_items->GetCount() == 0) return;
    // The path holds just the ancestors being expanded, so one item under two parents gets its
    // sub-menu in both places.
    if (std::find(path.begin(), path.end(), this) != path.end()) return;
    // At the depth limit the entry itself remains, without a sub-menu.
    if (path.size() >= ContextMenu::kMaxDepth) return;
    path.push_back(this);
    ContextMenu sub;
    sub.flag = 1;
    for (LuaMenuItem* child : m_items->GetEntries()) {
        if (child == nullptr) continue;
        ContextMenuItem entry;
        child->BuildMenuEntry(entry, shown, path);
        sub.AddItem(entry);
    }
    path.pop_back();
    out.SetSubMenu(sub);
    out.SetActionState(m_checked);
}

void LuaMenuItem::OnClick()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::MenuItemClick)));
}
