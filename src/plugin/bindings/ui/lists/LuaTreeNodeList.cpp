/*
 * Keeps the ordered children of one owner and mirrors each change to the tree element, if there is
 * one. An entry carries a reference and a pin, both given back when it leaves, and the links set
 * on the node point back to this list and its owner node. Add first detaches the node from
 * wherever it is held, then stores it, then inserts the elements of its whole subtree. Changes are
 * refused while the tree filters or sorts. Indexes count from 1.
 */
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/bindings/ui/lists/LuaTreeNode.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// A reference for the length of one operation, given back however the operation ends (a script
// error unwinds through it).
class HeldNode {
public:
    explicit HeldNode(LuaTreeNode* node) : m_node(node) { m_node->AddRef(); }
    ~HeldNode() { m_node->Release(); }
    HeldNode(const HeldNode&) = delete;
    HeldNode& operator=(const HeldNode&) = delete;

private:
    LuaTreeNode* m_node;
};

void ReleaseEntry(LuaTreeNode* node)
{
    node->UnpinScriptObject();
    node->Release();
}

// Node chains are acyclic (Add refuses cycles); the bound guards against anything else.
constexpr std::uint32_t kMaxDepth = 65536;

} // namespace

LuaTreeNodeList::~LuaTreeNodeList()
{
    Clear();
}

// A node that owns a list answers GetTreeView by calling back here with its own containing list,
// so the search climbs level by level. A detached subtree ends at a node that is in no list, and
// the result is null.
LuaTreeView* LuaTreeNodeList::FindTreeView(const LuaTreeNodeList* list)
{
    for (std::uint32_t steps = 0; list != nullptr && steps < kMaxDepth; ++steps) {
        const TreeNodeOwner* owner = list->GetOwner();
        if (owner == nullptr) return nullptr;
        if (LuaTreeView* view = owner->GetTreeView()) return view;
        const LuaTreeNode* node = owner->GetOwnerNode();
        if (node == nullptr) return nullptr;
        list = node->GetContainingList();
    }
    return nullptr;
}

UIElement_TreeView* LuaTreeNodeList::FindTreeElement() const
{
    const LuaTreeView* view = FindTreeView(this);
    return view != nullptr ? view->GetTreeElement() : nullptr;
}

bool RefusedWhileTreeSorts(const UIElement_TreeView* tree, const LuaObject& list)
{
    if (tree == nullptr || !tree->IsFilteringOrSorting()) return false;
    if (ScriptState* state = list.GetScriptState()) state->RaiseError("%s", LuaTreeNodeList::kChangedWhileSorting);
    return true;
}

bool LuaTreeNodeList::CheckIndex(std::int32_t index) const
{
    // Widened to 64 bits so that subtracting 1 from the lowest 32-bit index cannot overflow. With
    // three entries, 1 to 3 become positions 0 to 2, while 0 becomes -1 and raises the error.
    const std::int64_t position = std::int64_t{index} - 1;
    if (position >= 0 && position < static_cast<std::int64_t>(m_entries.size())) return true;
    if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kIndexOutOfRange);
    return false;
}

std::int32_t LuaTreeNodeList::IndexOf(LuaTreeNode* node) const
{
    if (node == nullptr) return -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == node) return static_cast<std::int32_t>(i + 1);
    return -1;
}

LuaTreeNode* LuaTreeNodeList::Get(std::int32_t index) const
{
    if (!CheckIndex(index)) return nullptr;
    return m_entries[static_cast<std::size_t>(index - 1)];
}

void LuaTreeNodeList::Add(LuaTreeNode* node)
{
    if (node == nullptr || RefusedWhileTreeSorts(FindTreeElement(), *this)) return;
    LuaTreeNode* ownerNode = m_owner != nullptr ? m_owner->GetOwnerNode() : nullptr;
    // Into its own list or a descendant's: the node would be its own ancestor.
    std::uint32_t steps = 0;
    // If B is in A's list, adding A to B's list starts at B, climbs to A and is refused.
    for (const LuaTreeNode* up = ownerNode; up != nullptr && steps < kMaxDepth; up = up->GetParentNode(), ++steps) {
        if (up == node) {
            if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kOwnSubtree);
            return;
        }
    }
    // Leaving the old parent or list below can give back the last other reference, and the node is
    // still needed afterwards.
    HeldNode held(node);
    if (LuaControl* parent = node->GetParentControl()) {
        if (LuaControlList* controls = parent->GetControlList()) {
            if (!controls->Contains(node)) {
                controls->Remove(node); // raises "Index out of range." while that list's object lives
                return;
            }
            controls->Remove(node);
        }
        node->SetParentControl(nullptr);
    }
    // Held by one list at a time: a node another list holds moves here.
    if (LuaTreeNodeList* previous = node->GetContainingList()) previous->Remove(node);
    node->SetTreeLinks(nullptr, nullptr);
    UIElement_TreeView* tree = FindTreeElement();
    // The node goes to the end, also when it was already in this list: adding a to a, b, c gives
    // b, c, a.
    m_entries.push_back(node);
    node->AddRef();
    node->PinScriptObject();
    node->SetTreeLinks(ownerNode, this);
    AddNodeElements(tree, node, ownerNode);
}

// Walks the subtree from the top down, so a parent's element is handed to the tree before its
// children's are. A node without an element ends its branch.
void LuaTreeNodeList::AddNodeElements(UIElement_TreeView* tree, LuaTreeNode* node, LuaTreeNode* parentNode)
{
    if (tree == nullptr || node == nullptr) return;
    UIElement* element = node->GetElement();
    if (element == nullptr) return;
    UIElement* parentElement = parentNode != nullptr ? parentNode->GetElement() : nullptr;
    if (parentElement != nullptr)
        tree->InsertItemBefore(element, parentElement);
    else
        tree->AppendItem(element);
    if (LuaTreeNodeList* children = node->GetChildNodes())
        for (LuaTreeNode* child : children->m_entries) AddNodeElements(tree, child, node);
}

void LuaTreeNodeList::RemoveNodeElements(UIElement_TreeView* tree, LuaTreeNode* node)
{
    if (tree == nullptr || node == nullptr) return;
    UIElement* element = node->GetElement();
    if (element == nullptr) return;
    // Children go first, the reverse of the order in which AddNodeElements put them in.
    if (LuaTreeNodeList* children = node->GetChildNodes())
        for (LuaTreeNode* child : children->m_entries) RemoveNodeElements(tree, child);
    tree->RemoveItem(element);
}

void LuaTreeNodeList::Remove(LuaTreeNode* node)
{
    const std::int32_t index = IndexOf(node);
    if (index < 0) {
        if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kIndexOutOfRange);
        return;
    }
    RemoveAt(index);
}

void LuaTreeNodeList::RemoveAt(std::int32_t index)
{
    if (RefusedWhileTreeSorts(FindTreeElement(), *this) || !CheckIndex(index)) return;
    const auto position = static_cast<std::size_t>(index - 1);
    LuaTreeNode* node = m_entries[position];
    // This clears only the node's links. The tree is found through this list's own owner, so the
    // lookup on the next line still works.
    node->SetTreeLinks(nullptr, nullptr);
    RemoveNodeElements(FindTreeElement(), node);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Comes last because it may destroy the node, which must no longer be in m_entries by then.
    ReleaseEntry(node);
}

void LuaTreeNodeList::Clear()
{
    UIElement_TreeView* tree = FindTreeElement();
    if (RefusedWhileTreeSorts(tree, *this)) return;
    std::vector<LuaTreeNode*> entries;
    // The list is emptied before the first node is released, so code that runs during a release
    // finds it empty and cannot disturb the loop.
    entries.swap(m_entries);
    for (LuaTreeNode* node : entries) {
        RemoveNodeElements(tree, node);
        node->SetTreeLinks(nullptr, nullptr);
        ReleaseEntry(node);
    }
}
