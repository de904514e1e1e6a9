/*
 * Gives a tree node its own child list and reaches the tree through the list that contains the
 * node. The search goes upwards, from the containing list to that list's owner, until a tree view
 * is found. Expansion is asked of the view's element and not stored here, while the selected flag
 * is. A node outside a tree has no view, so expanding it does nothing.
 */
#include "plugin/bindings/ui/lists/LuaTreeNode.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

LuaObject* TreeNodeClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* node = new LuaTreeNode(object, args);
    node->InitializeElement();
    return node;
}

LuaTreeNode::LuaTreeNode(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaControl(scriptObject, args, false)
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return;
    LuaRef listObject;
    NewScriptObject<TreeNodeListClass>(listObject, state, LuaValueArray());
    LuaTreeNodeList* list = GetNativeImplementation<TreeNodeListClass>(listObject);
    if (list == nullptr) return;
    m_childNodes = list;
    list->SetOwner(this);
    // The local listObject goes away with the constructor, so this reference and the pin are what
    // the node itself keeps on the list and its script object.
    list->AddRef();
    list->PinScriptObject();
}

LuaTreeNode::~LuaTreeNode()
{
    if (m_childNodes != nullptr) {
        // Clear comes before the owner is unset, since the list finds its tree through the owner.
        // The owner is then unset because the list can outlive this node if something else still
        // references it.
        m_childNodes->Clear();
        m_childNodes->SetOwner(nullptr);
        m_childNodes->UnpinScriptObject();
        m_childNodes->Release();
        m_childNodes = nullptr;
    }
}

LuaTreeView* LuaTreeNode::GetTreeView() const
{
    return m_containingList != nullptr ? LuaTreeNodeList::FindTreeView(m_containingList) : nullptr;
}

UIElement_TreeView* LuaTreeNode::FindTreeElement() const
{
    const LuaTreeView* view = GetTreeView();
    return view != nullptr ? view->GetTreeElement() : nullptr;
}

void LuaTreeNode::SetParentControl(LuaControl* parent)
{
    // A node parented to a control leaves the node list that held it, top-level or not.
    if (m_containingList != nullptr) {
        // The reference the list gives back may be the last one, so the node holds itself until
        // the base call is done.
        AddRef();
        m_containingList->Remove(this);
        LuaControl::SetParentControl(parent);
        Release();
        return;
    }
    LuaControl::SetParentControl(parent);
}

bool LuaTreeNode::IsExpanded() const
{
    UIElement_TreeView* tree = FindTreeElement();
    UIElement* element = GetElement();
    return tree != nullptr && element != nullptr && tree->ContainsItem(element) && tree->IsExpanded(element);
}

void LuaTreeNode::ExpandNode(bool expand, bool descendants)
{
    UIElement_TreeView* tree = FindTreeElement();
    if (tree == nullptr || GetElement() == nullptr) return;
    tree->ExpandItem(expand, GetElement(), descendants);
}

void LuaTreeNode::SetSelected(bool selected)
{
    if (m_isSelected == selected) return;
    m_isSelected = selected;
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::SelectedChanged)));
}
