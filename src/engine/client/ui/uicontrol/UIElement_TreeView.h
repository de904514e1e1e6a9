// UIElement_TreeView (class 10): a list box whose rows form a tree. It keeps a parallel tree of
// UITreeNodes, indents rows by depth, gives parents an expander made from a layout, shows and
// hides rows as nodes expand and collapse, and filters and sorts the tree lazily at layout.
// The filter and the comparators may be script code that answers inconsistently or changes the
// tree while it runs: each pass holds its own copy of the callback, orders with a merge sort
// that stays within the children whatever the comparator answers, and stops (calling nothing
// more, touching no node it has reached) once the tree's shape has changed under it.
// Hidden rows stay items of the list; the list box's visible-items-only mode keeps them out of
// the layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

namespace treeprop {
enum : PropertyID {
    kStartExpanded = 1603,
    kInnerPartId = 2671,
    kExpanderId = 365,
    kExpanderLayout = 1373,
    kIndent = 185,
    kExpanderFirst = 1881,
    kRemoveEmptyParents = 1055,
    kHideEmptyParents = 1841,
};
} // namespace treeprop

// One row of the tree (or the invisible root).
struct UITreeNode {
    ~UITreeNode();
    std::vector<std::unique_ptr<UITreeNode>> children;
    bool expanded = false;
    bool filteredOut = false;
    UIElement* element = nullptr;
    UIElement* expander = nullptr;
    UIElement* innerPart = nullptr;
    UITreeNode* parent = nullptr;
    bool root = false;

    std::int32_t Depth() const;
    std::int32_t DescendantCount() const;
};

// Walks the rows: Enter before a node's children, Leave after; false stops the walk.
class UITreeVisitor {
public:
    virtual ~UITreeVisitor() = default;
    virtual bool Enter(UIElement& row) = 0;
    virtual bool Leave(UIElement&) { return true; }
};

class UIElement_TreeView : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassNumber = 10;
    static constexpr std::uint32_t kPropertyCategory = 38;
    static constexpr StateID kExpandedState = 6, kCollapsedState = 9;
    // Game code's ordering: negative puts the first row before the second.
    using NodeComparator = std::function<int(const UIElement*, const UIElement*)>;
    using Filter = std::function<bool(const UIElement*)>;

    UIElement_TreeView(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement_TreeView() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;

    void Layout(std::int32_t widthSum = -1, std::int32_t heightSum = -1) override;
    void SetCurrentItem(UIElement* item, bool notify) override;
    void SelectIndex(std::int32_t index, bool notify) override;
    UIElement* ItemAtPoint(std::int32_t x, std::int32_t y) override;
    bool AppendItem(UIElement* row) override;
    // Adds the row under a parent row (the second argument is the parent, not a sibling).
    bool InsertItemBefore(UIElement* row, UIElement* parentRow) override;
    UIElement* RemoveItem(UIElement* row) override;
    bool ClearItems() override;
    std::int32_t ItemWidth(UIElement* row) override;
    void PlaceItem(UIElement* row, std::int32_t x, std::int32_t y) override;

    virtual bool VisitNode(UITreeVisitor& visitor, UITreeNode& node);
    virtual bool ExpanderFirst() const;

    void ExpandItem(bool expand, UIElement* row, bool recursive);
    void ExpandAll(bool expand);
    bool IsExpanded(UIElement* row) const;
    bool ContainsItem(UIElement* row) const;
    std::int32_t DescendantCount(UIElement* row) const;
    void SetSortFunction(NodeComparator comparator, std::uint32_t level);
    void SetFilter(Filter filter);
    // Sorts and filters the rows again at the next layout: their keys or the filter's answers
    // changed while no row came or went.
    void Resort();
    bool VisitTree(UITreeVisitor& visitor);
    void SetToggleOnSelect(bool on) { m_toggleOnSelect = on; }
    bool GetToggleOnSelect() const { return m_toggleOnSelect; }
    UITreeNode* FindNode(const UIElement* row) const;
    UITreeNode* GetRoot() const { return m_root.get(); }
    std::uint32_t GetDirty() const { return m_dirty; }
    // While the filter or a comparator runs (the owner may refuse changes meanwhile).
    bool IsFilteringOrSorting() const { return m_inPass; }

protected:
    void OnItemLost(UIElement* row) override;

private:
    enum : std::uint32_t { kSortNeeded = 1, kFilterNeeded = 2 };

    UITreeNode& EnsureRoot();
    UITreeNode* AddNode(UITreeNode& parent, UIElement* row);
    void RefreshVisibility(UITreeNode& node, bool shown);
    void SetExpanded(UITreeNode& node, bool expand, bool recursive);
    void ForgetSubtree(UITreeNode& node, bool removeRows);
    bool FilterNode(UITreeNode& node, const Filter& filter, std::uint64_t shape);
    bool SortNode(UITreeNode& node, std::uint32_t level, std::uint64_t shape);
    // Every change of the nodes, their rows or the callbacks.
    void NoteShapeChanged() { ++m_shape; }
    const NodeComparator* ComparatorFor(std::uint32_t level) const;
    void RebuildItems();
    void AppendRows(UITreeNode& node, std::vector<UIElement*>& rows) const;
    void MarkChanged();

    std::unique_ptr<UITreeNode> m_root;
    Filter m_filter;
    std::map<std::uint32_t, NodeComparator> m_sorts;
    bool m_toggleOnSelect = true;
    std::uint32_t m_dirty = 0;
    std::unordered_map<const UIElement*, UITreeNode*> m_nodes;
    std::uint64_t m_shape = 0;
    bool m_inPass = false;
};
