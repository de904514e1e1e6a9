/*
 * Ties a script tree view to the tree element that shows it. Nodes, selection, filter and sort
 * function are held by the control, so a newly created element can be filled from them again.
 * Script calls go down to the element, while a selection change comes back up as a message that
 * moves the held node and raises the events. When the element filters or sorts, it calls the
 * static callbacks, which find the nodes by their elements, reach the view through a node and run
 * the script function on that node's Lua state.
 */
#include "plugin/bindings/ui/lists/LuaTreeView.h"

#include <cmath>

#include <lua.hpp>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/bindings/ui/lists/LuaTreeNode.h"
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"


namespace {

// Calls the function with the nodes' script objects and leaves its one result on the stack;
// false (and the stack as it was) when the call failed, which the runtime has reported.
bool CallWithNodes(const LuaRef& function, LuaTreeNode* first, LuaTreeNode* second, lua_State*& L, int& top)
{
    // The first node supplies the state for the whole call, so it must not be null; second may be,
    // and the function then gets one argument.
    ScriptState* state = first->GetScriptState();
    if (state == nullptr) return false;
    L = state->GetLuaState();
    // Four slots cover the function, two nodes and one to spare.
    if (L == nullptr || !lua_checkstack(L, 4)) return false;
    top = lua_gettop(L);
    function.Push(L);
    first->GetScriptObject().Push(L);
    int args = 1;
    if (second != nullptr) {
        second->GetScriptObject().Push(L);
        args = 2;
    }
    // On success the result lies at index -1 above top, and the caller must set the stack back to
    // top once it has read it.
    if (!state->GetStack()->ProtectedCall(args, 1, false)) {
        lua_settop(L, top);
        return false;
    }
    return true;
}

} // namespace

// The class key is tested before the cast because elements of other controls can be passed in;
// those give null, as does a null element.
LuaTreeNode* FindTreeNodeForElement(const UIElement* element)
{
    LuaControl* control = element != nullptr ? FindControlForElement(element) : nullptr;
    if (control == nullptr || !IsDerivedClass(control->GetClassKey(), plugin_class_keys::kTreeNode)) return nullptr;
    return static_cast<LuaTreeNode*>(control);
}

LuaObject* TreeViewClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* view = new LuaTreeView(object, args);
    // Runs after the constructor has finished, so virtual calls made from it reach this class's
    // overrides and find m_nodes already set.
    view->InitializeElement();
    return view;
}

LuaTreeView::LuaTreeView(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaScrollableControl(scriptObject, args)
{
    ScriptState* state = GetScriptState();
    // Without a state there is no list and m_nodes stays null, which is why its users test it.
    if (state == nullptr) return;
    LuaRef listObject;
    NewScriptObject<TreeNodeListClass>(listObject, state, LuaValueArray());
    LuaTreeNodeList* list = GetNativeImplementation<TreeNodeListClass>(listObject);
    if (list == nullptr) return;
    m_nodes = list;
    list->SetOwner(this);
    // The reference keeps the native list, the pin its script object, once listObject goes out of
    // scope; the destructor gives both back.
    list->AddRef();
    list->PinScriptObject();
}

LuaTreeView::~LuaTreeView()
{
    ClearSelectedNode();
    if (m_nodes != nullptr) {
        // The list is emptied while this view is still its owner, since it finds the tree element
        // through the owner. The owner is cut afterwards because a script may keep the list longer
        // than the view lives.
        m_nodes->Clear();
        m_nodes->SetOwner(nullptr);
        m_nodes->UnpinScriptObject();
        m_nodes->Release();
        m_nodes = nullptr;
    }
    m_sortMethod.Release();
    m_filter.Release();
}

void LuaTreeView::ClearSelectedNode()
{
    LuaTreeNode* node = m_selectedNode;
    if (node == nullptr) return;
    // The field is cleared before SetSelected raises its event, so a script that asks for the
    // selection there gets none. The view's reference and pin are given up last, which keeps the
    // node alive through the event.
    m_selectedNode = nullptr;
    node->SetSelected(false);
    node->UnpinScriptObject();
    node->Release();
}

void LuaTreeView::DescribeElement(ElementDesc& desc)
{
    LuaScrollableControl::DescribeElement(desc);
    // Set after the base class has filled the description, so that the tree class replaces
    // whatever type it chose.
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

void LuaTreeView::CreateElement()
{
    LuaScrollableControl::CreateElement();
    if (UIElement_TreeView* tree = GetTreeElement()) {
        tree->SetBoolProperty(kCreatedProperty, true);
        // A new element knows none of the nodes or callbacks the control holds.
        if (m_nodes != nullptr)
            for (LuaTreeNode* node : m_nodes->GetEntries()) LuaTreeNodeList::AddNodeElements(tree, node, nullptr);
        // A function set while there was no element was only stored; this is where it reaches one.
        if (m_filter.IsFunction()) InstallFilter(tree);
        if (m_sortMethod.IsFunction()) InstallSort(tree);
    }
}

UIElement_TreeView* LuaTreeView::GetTreeElement() const
{
    UIElement* element = GetElement();
    // Null without an element and also when the element is not of the tree class, so callers need
    // just one test.
    return static_cast<UIElement_TreeView*>(element != nullptr ? element->IsA(kElementClass) : nullptr);
}

int LuaTreeView::HandleMessage(UIMessage& message)
{
    // Messages from other elements are ignored here, and the base class gets the message in either
    // case.
    if (message.type == kSelectionChangedMessage && IsOwnElement(message.target)) OnSelectionChanged();
    return LuaScrollableControl::HandleMessage(message);
}

void LuaTreeView::OnSelectionChanged()
{
    UIElement_TreeView* tree = GetTreeElement();
    LuaTreeNode* node = tree != nullptr ? FindTreeNodeForElement(tree->GetCurrentItem()) : nullptr;
    // A repeated report of the same node raises nothing. Moving from node A to B deselects A,
    // stores B, selects B and then raises the view's event; a current item without a TreeNode
    // counts as no selection.
    if (node == m_selectedNode) return;
    // The events below may run scripts that drop the tree view's last script reference.
    AddRef();
    ClearSelectedNode();
    m_selectedNode = node;
    if (node != nullptr) {
        // Held before SetSelected, whose event may run a script that drops the node.
        node->PinScriptObject();
        node->AddRef();
        node->SetSelected(true);
    }
    if (GetWeakSelf().HasEntry())
        FireEvent(GetControlEventName(ControlEvent(PluginEvent::SelectedNodeChanged)));
    Release();
}

std::int32_t LuaTreeView::GetIndentationWidth() const
{
    std::int32_t width = 0;
    if (UIElement_TreeView* tree = GetTreeElement()) tree->GetIntProperty(kIndentProperty, width);
    return width;
}

void LuaTreeView::SetIndentationWidth(std::int32_t width)
{
    // The width lives in the element alone: without one the call has no effect, and the getter
    // answers 0.
    if (UIElement_TreeView* tree = GetTreeElement()) tree->SetIntProperty(kIndentProperty, width);
}

void LuaTreeView::SetSelectedNode(LuaTreeNode* node)
{
    // m_selectedNode is not touched here; it follows in OnSelectionChanged. A null node leaves the
    // element without a current item.
    if (UIElement_TreeView* tree = GetTreeElement()) tree->SetCurrentItem(node != nullptr ? node->GetElement() : nullptr, true);
}

LuaTreeNode* LuaTreeView::GetItemAt(std::int32_t x, std::int32_t y) const
{
    UIElement_TreeView* tree = GetTreeElement();
    return tree != nullptr ? FindTreeNodeForElement(tree->ItemAtPoint(x, y)) : nullptr;
}

void LuaTreeView::CollapseAll()
{
    if (UIElement_TreeView* tree = GetTreeElement()) tree->ExpandAll(false);
}

void LuaTreeView::ExpandAll()
{
    if (UIElement_TreeView* tree = GetTreeElement()) tree->ExpandAll(true);
}

void LuaTreeView::InstallFilter(UIElement_TreeView* tree) const
{
    // The tree element keeps the rows its filter answers true for; the script's true hides.
    tree->SetFilter([](const UIElement* element) { return !FilterCallback(element); });
}

void LuaTreeView::InstallSort(UIElement_TreeView* tree) const
{
    tree->SetSortFunction(&LuaTreeView::SortCallback, 0);
}

void LuaTreeView::SetFilter(LuaRef filter)
{
    UIElement_TreeView* tree = GetTreeElement();
    // Tested before anything changes, so a refused call leaves both the stored function and the
    // element as they were.
    if (RefusedWhileTreeSorts(tree, *this)) return;
    if (filter.IsFunction()) {
        // Stored before installing, because the callback reads the function from the view and
        // shows every node while there is none.
        m_filter = filter;
        if (tree != nullptr) InstallFilter(tree);
        return;
    }
    // Any value that is not a function, nil included, removes the filter.
    if (tree != nullptr) tree->SetFilter(nullptr);
    m_filter.Release();
}

void LuaTreeView::SetSortMethod(LuaRef sortMethod)
{
    UIElement_TreeView* tree = GetTreeElement();
    if (RefusedWhileTreeSorts(tree, *this)) return;
    // Same order as in SetFilter: store, then install; a value that is not a function removes the
    // sorting.
    if (sortMethod.IsFunction()) {
        m_sortMethod = sortMethod;
        if (tree != nullptr) InstallSort(tree);
        return;
    }
    if (tree != nullptr) tree->SetSortFunction(nullptr, 0);
    m_sortMethod.Release();
}

void LuaTreeView::Refresh()
{
    UIElement_TreeView* tree = GetTreeElement();
    if (tree == nullptr || RefusedWhileTreeSorts(tree, *this)) return;
    // Installing again marks the filter and the order for the next layout.
    if (m_filter.IsFunction()) InstallFilter(tree);
    if (m_sortMethod.IsFunction()) InstallSort(tree);
    tree->Layout();
}

// Answers true to hide, which InstallFilter turns round for the element. Every early return is
// false, so a node whose view, filter or call is missing stays visible.
bool LuaTreeView::FilterCallback(const UIElement* element)
{
    LuaTreeNode* node = FindTreeNodeForElement(element);
    if (node == nullptr) return false;
    LuaTreeView* view = node->GetTreeView();
    if (view == nullptr || !view->m_filter.IsFunction()) return false;
    // The copy keeps the function referenced for the length of the call, independent of the view's
    // field.
    const LuaRef filter = view->m_filter;
    lua_State* L = nullptr;
    int top = 0;
    if (!CallWithNodes(filter, node, nullptr, L, top)) return false;
    bool hidden = false;
    // Nil, numbers and strings fall to the default, so an answer of 1 or "yes" does not hide the
    // node.
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN: hidden = lua_toboolean(L, -1) != 0; break;
    case LUA_TTABLE:
    case LUA_TUSERDATA:
    case LUA_TTHREAD: hidden = true; break;
    default: break;
    }
    lua_settop(L, top);
    return hidden;
}

int LuaTreeView::SortCallback(const UIElement* first, const UIElement* second)
{
    LuaTreeNode* a = FindTreeNodeForElement(first);
    LuaTreeNode* b = FindTreeNodeForElement(second);
    // Elements without a node sort before those with one and equal among themselves, so swapping
    // the arguments swaps the answer.
    if (a == nullptr) return b != nullptr ? -1 : 0;
    if (b == nullptr) return 1;
    LuaTreeView* view = a->GetTreeView();
    if (view == nullptr || !view->m_sortMethod.IsFunction()) return 0;
    const LuaRef sort = view->m_sortMethod;
    lua_State* L = nullptr;
    int top = 0;
    if (!CallWithNodes(sort, a, b, L, top)) return 0;
    int order = 0;
    // Only a number orders; a numeric string counts as 0.
    if (lua_type(L, -1) == LUA_TNUMBER) {
        // Truncated first, then limited, since converting a double outside the int range is
        // undefined. So 0.9 gives 0, -1.7 gives -1, 3e9 gives 2147483647, and NaN fails every
        // comparison and stays 0.
        const double value = std::trunc(lua_tonumber(L, -1));
        if (value >= -2147483648.0 && value <= 2147483647.0) order = static_cast<int>(value);
        else if (value > 0) order = 2147483647;
        else if (value < 0) order = -2147483647 - 1;
    }
    lua_settop(L, top);
    return order;
}
