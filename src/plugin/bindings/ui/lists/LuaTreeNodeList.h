// LuaTreeNodeList: the native of the script class TreeNodeList, the top-level nodes of a
// TreeView or the child nodes of a TreeNode (its owner), or, made by a script, a free-standing
// list without owner whose nodes are in no tree. Every entry holds one reference of its node
// and one pin of the node's script object. Adding a node to a list that belongs to a tree view
// puts the node's element, and those of its descendants, into the tree element; taking it out
// takes them out again. Script indices start at 1.
//
// A node is held by one list at a time: Add takes it out of the list that held it before, and
// out of a parent control's child list. A node cannot go into its own child list or into the
// list of one of its descendants ("Cannot add a tree node to its own subtree."), which would
// make the tree endless. "Index out of range." is raised for a position outside 1 to count
// (Get, RemoveAt) and for removing a node that is no entry, only while the list's script object
// exists. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class LuaTreeNode;
class LuaTreeView;
class UIElement_TreeView;

// What a node list reaches through its owner: the tree view it belongs to and the node whose
// children it holds.
class TreeNodeOwner {
public:
    virtual LuaTreeView* GetTreeView() const = 0;
    virtual LuaTreeNode* GetOwnerNode() const = 0;

protected:
    ~TreeNodeOwner() = default;
};

class LuaTreeNodeList final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kTreeNodeList;
    static constexpr const char* kIndexOutOfRange = "Index out of range.";
    static constexpr const char* kOwnSubtree = "Cannot add a tree node to its own subtree.";
    static constexpr const char* kChangedWhileSorting = "The tree cannot be changed while it is being sorted or filtered.";

    explicit LuaTreeNodeList(const LuaRef& scriptObject = LuaRef()) : LuaObject(scriptObject) {}
    ~LuaTreeNodeList() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    TreeNodeOwner* GetOwner() const { return m_owner; }
    void SetOwner(TreeNodeOwner* owner) { m_owner = owner; }

    // Script methods.
    void Clear();
    void Add(LuaTreeNode* node);
    void Remove(LuaTreeNode* node);
    void RemoveAt(std::int32_t index);
    bool Contains(LuaTreeNode* node) const { return IndexOf(node) > 0; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    std::int32_t IndexOf(LuaTreeNode* node) const;
    LuaTreeNode* Get(std::int32_t index) const;

    const std::vector<LuaTreeNode*>& GetEntries() const { return m_entries; }

    // The tree view the list belongs to: its owner's, or that of the list holding its owner node.
    static LuaTreeView* FindTreeView(const LuaTreeNodeList* list);
    static void AddNodeElements(UIElement_TreeView* tree, LuaTreeNode* node, LuaTreeNode* parentNode);
    static void RemoveNodeElements(UIElement_TreeView* tree, LuaTreeNode* node);

private:
    bool CheckIndex(std::int32_t index) const;
    UIElement_TreeView* FindTreeElement() const;

    TreeNodeOwner* m_owner = nullptr;
    std::vector<LuaTreeNode*> m_entries;
};

struct TreeNodeListClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kTreeNodeList;
    using Native = LuaTreeNodeList;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new LuaTreeNodeList(object); }
};

// Raises kChangedWhileSorting in the calling script while tree runs its filter or a comparator;
// a change then would pull the nodes from under the pass.
bool RefusedWhileTreeSorts(const UIElement_TreeView* tree, const LuaObject& list);
