// LuaTreeView: the native of the script class TreeView, a scrollable control over a tree
// element (class 10). It holds its top-level nodes in a TreeNodeList (pinned), follows the tree
// element's selection (raising "SelectedChanged" on the nodes that lose and gain it, then
// "SelectedNodeChanged"), and bridges a script filter and sort function to the tree element.
//
// Filter: the tree element hides a node for which the function answers true (or a table,
// userdata or thread); any other answer, and a call that fails, shows it. Sort: a number answer
// (truncated) orders two siblings, negative puts the first before the second; anything else,
// and a failed call, counts as 0. Both callbacks answer only for elements of TreeNode controls.
// Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/lists/LuaScrollableControl.h"
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"

class LuaTreeNode;
class UIElement;
class UIElement_TreeView;

class LuaTreeView : public LuaScrollableControl, public TreeNodeOwner {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kTreeView;
    static constexpr std::uint32_t kElementClass = 10;
    static constexpr std::uint32_t kIndentProperty = 185, kCreatedProperty = 1763;
    static constexpr std::uint32_t kSelectionChangedMessage = 60;

    LuaTreeView(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaTreeView() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    int HandleMessage(UIMessage& message) override;
    UIElement_TreeView* GetTreeElement() const;

    LuaTreeView* GetTreeView() const override { return const_cast<LuaTreeView*>(this); }
    LuaTreeNode* GetOwnerNode() const override { return nullptr; }

    // --- Script methods ------------------------------------------------------------------------
    std::int32_t GetIndentationWidth() const;
    void SetIndentationWidth(std::int32_t width);
    LuaTreeNodeList* GetNodes() const { return m_nodes; }
    LuaTreeNode* GetSelectedNode() const { return m_selectedNode; }
    void SetSelectedNode(LuaTreeNode* node);
    LuaTreeNode* GetItemAt(std::int32_t x, std::int32_t y) const;
    void CollapseAll();
    void ExpandAll();
    LuaRef GetFilter() const { return m_filter; }
    void SetFilter(LuaRef filter);
    LuaRef GetSortMethod() const { return m_sortMethod; }
    void SetSortMethod(LuaRef sortMethod);
    void Refresh();

    void OnSelectionChanged();

    // The bridges the tree element calls (public for the benchmark and tests).
    static bool FilterCallback(const UIElement* element);
    static int SortCallback(const UIElement* first, const UIElement* second);

private:
    void ClearSelectedNode();
    void InstallFilter(UIElement_TreeView* tree) const;
    void InstallSort(UIElement_TreeView* tree) const;

    LuaTreeNodeList* m_nodes = nullptr;
    LuaTreeNode* m_selectedNode = nullptr;
    LuaRef m_filter;
    LuaRef m_sortMethod;
};

// The node of a TreeNode control's element (a control of TreeNode or a class derived from it),
// else null.
LuaTreeNode* FindTreeNodeForElement(const UIElement* element);

struct TreeViewClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kTreeView;
    using Native = LuaTreeView;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
