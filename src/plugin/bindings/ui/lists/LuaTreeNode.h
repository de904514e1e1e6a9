// LuaTreeNode: the native of the script class TreeNode, one node of a TreeView. It holds its
// children in its own TreeNodeList (pinned), knows the node whose list holds it (none at the
// top level) and that list, can be expanded and collapsed in its tree view's tree element, and
// raises "SelectedChanged" when it becomes or stops being its tree view's selected node.
// Parenting a node to a control takes it out of the node list that held it, whichever that is.
// Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"

class LuaTreeNode : public LuaControl, public TreeNodeOwner {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kTreeNode;

    LuaTreeNode(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaTreeNode() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void SetParentControl(LuaControl* parent) override;

    LuaTreeView* GetTreeView() const override;
    LuaTreeNode* GetOwnerNode() const override { return const_cast<LuaTreeNode*>(this); }

    // --- Script methods ------------------------------------------------------------------------
    LuaTreeNode* GetParentNode() const { return m_parentNode; }
    LuaTreeNodeList* GetChildNodes() const { return m_childNodes; }
    bool IsExpanded() const;
    void SetExpanded(bool expanded) { ExpandNode(expanded, false); }
    void Collapse() { ExpandNode(false, false); }
    void CollapseAll() { ExpandNode(false, true); }
    void Expand() { ExpandNode(true, false); }
    void ExpandAll() { ExpandNode(true, true); }
    bool IsSelected() const { return m_isSelected; }

    // Kept by the node lists and the tree view.
    void SetTreeLinks(LuaTreeNode* parentNode, LuaTreeNodeList* containingList)
    {
        m_parentNode = parentNode;
        m_containingList = containingList;
    }
    LuaTreeNodeList* GetContainingList() const { return m_containingList; }
    // Sets the flag and raises "SelectedChanged" when it changed.
    void SetSelected(bool selected);

private:
    void ExpandNode(bool expand, bool descendants);
    UIElement_TreeView* FindTreeElement() const;

    LuaTreeNode* m_parentNode = nullptr;
    LuaTreeNodeList* m_childNodes = nullptr;
    LuaTreeNodeList* m_containingList = nullptr;
    bool m_isSelected = false;
};

struct TreeNodeClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kTreeNode;
    using Native = LuaTreeNode;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
