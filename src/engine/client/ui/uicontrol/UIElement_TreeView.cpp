/*
 * Maintains a tree of nodes beside the flat item list of the list box and keeps the two in step.
 * The tree owns its nodes from m_root down, and m_nodes leads from a row to its node by plain
 * pointer, so both must be updated together. Adding, removing and expanding act on the nodes at
 * once, while filtering and sorting only set bits in m_dirty and wait for Layout. Code that
 * changes nodes or callbacks raises m_shape, by which a running filter or sort pass notices that
 * its node references may be stale. The item list holds rows depth first, each parent before its
 * children, and PlaceItem relies on that.
 */
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

UITreeNode::~UITreeNode()
{
    // A node takes its expander with it but leaves the row alone, since the row belongs to the
    // list's side.
    if (expander != nullptr) expander->DestroyLater();
}

std::int32_t UITreeNode::Depth() const
{
    std::int32_t depth = 0;
    // The root counts as 0, so a top-level row has depth 1 and its child depth 2.
    for (const UITreeNode* node = this; node != nullptr && !node->root; node = node->parent)
        ++depth;
    return depth;
}

std::int32_t UITreeNode::DescendantCount() const
{
    std::int32_t count = 0;
    for (const auto& child : children)
        count += 1 + child->DescendantCount();
    return count;
}

UIElement* UIElement_TreeView::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_TreeView(layout, desc);
}

UIElement_TreeView::UIElement_TreeView(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    EnsureRoot();
}

UIElement_TreeView::~UIElement_TreeView()
{
    // Destroying the root frees the whole tree, which leaves the pointers in m_nodes dangling
    // until the map is cleared next.
    m_root.reset();
    m_nodes.clear();
    m_sorts.clear();
}

UIElement* UIElement_TreeView::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_ListBox::IsA(classNumber);
}

bool UIElement_TreeView::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_ListBox::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

void UIElement_TreeView::UpdateChildren()
{
    UIElement_ListBox::UpdateChildren();
    // Set after the base call, so these two values hold whatever the layout gave.
    SetBoolProperty(listprop::kSelectOnPress, true);
    SetBoolProperty(listprop::kVisibleOnly, true);
}

UITreeNode& UIElement_TreeView::EnsureRoot()
{
    if (m_root == nullptr) {
        m_root = std::make_unique<UITreeNode>();
        m_root->root = true;
        m_root->expanded = true;
    }
    return *m_root;
}

UITreeNode* UIElement_TreeView::FindNode(const UIElement* row) const
{
    const auto found = m_nodes.find(row);
    return found != m_nodes.end() ? found->second : nullptr;
}

bool UIElement_TreeView::ContainsItem(UIElement* row) const
{
    return FindNode(row) != nullptr;
}

bool UIElement_TreeView::IsExpanded(UIElement* row) const
{
    const UITreeNode* node = FindNode(row);
    return node != nullptr && node->expanded;
}

std::int32_t UIElement_TreeView::DescendantCount(UIElement* row) const
{
    const UITreeNode* node = FindNode(row);
    return node != nullptr ? node->DescendantCount() : 0;
}

bool UIElement_TreeView::ExpanderFirst() const
{
    // Absent means yes (the table's default does not count).
    bool first = true;
    if (const PropertyValue* held = FindPropertyValue(treeprop::kExpanderFirst)) held->GetBool(first);
    return first;
}

void UIElement_TreeView::MarkChanged()
{
    // The work is only flagged when there is a callback to run, and many additions in a row cost a
    // single pass at the next layout.
    if (m_filter) m_dirty |= kFilterNeeded;
    if (!m_sorts.empty()) m_dirty |= kSortNeeded;
    MarkLayoutNeeded();
}

// --------------------------------------------------------------------------- adding and removing

UITreeNode* UIElement_TreeView::AddNode(UITreeNode& parent, UIElement* row)
{
    auto node = std::make_unique<UITreeNode>();
    node->parent = &parent;
    node->element = row;
    node->expanded = IsPropertyTrue(treeprop::kStartExpanded);
    std::uint32_t inner = 0;
    if (GetEnumProperty(treeprop::kInnerPartId, inner) && inner != 0) node->innerPart = row->FindDescendant(inner);
    // This pointer stays good after the move below and when the children vector grows, because the
    // node itself lives on the heap.
    UITreeNode* made = node.get();
    // Growing the children vector can move its storage under a pass that is walking it, so the
    // pass must learn of the change.
    NoteShapeChanged();
    parent.children.push_back(std::move(node));
    m_nodes[row] = made;
    const bool parentShown = parent.root || (parent.element != nullptr && parent.element->IsVisible());
    // A top-level row is always shown. Deeper rows need a parent that is both visible and
    // expanded, so a row added under a collapsed parent starts hidden.
    RefreshVisibility(*made, parent.root ? true : parentShown && parent.expanded);
    return made;
}

bool UIElement_TreeView::AppendItem(UIElement* row)
{
    // Null gives false. A row that already has a node goes to the base alone and gets no second
    // node.
    if (row == nullptr || FindNode(row) != nullptr) return row != nullptr && UIElement_ListBox::AppendItem(row);
    if (!UIElement_ListBox::AppendItem(row)) return false;
    AddNode(EnsureRoot(), row);
    MarkChanged();
    return true;
}

bool UIElement_TreeView::InsertItemBefore(UIElement* row, UIElement* parentRow)
{
    if (row == nullptr) return false;
    UITreeNode* parent = FindNode(parentRow);
    if (parent == nullptr) return false;
    // The row goes behind the parent's whole subtree, which keeps the list depth first. A parent
    // at index 3 with 2 descendants gives 3 + 1 + 2 = 6.
    const std::int32_t index = IndexOfItem(parentRow) + 1 + parent->DescendantCount();
    // The list is tried before the tree is touched, so a refusal leaves no node without an item.
    if (!InsertItemAt(row, index)) return false;
    if (FindNode(row) != nullptr) return true;
    // Expanders are made on demand when a parent gets its first child. Without an expander id or a
    // valid layout the parent simply has none, and PlaceItem then indents from the parent's row.
    if (parent->expander == nullptr) {
        std::uint32_t expanderId = 0;
        DataID layout;
        UIElementManager* manager = GetUIElementManager();
        if (manager != nullptr && GetEnumProperty(treeprop::kExpanderId, expanderId) &&
            GetDataIDProperty(treeprop::kExpanderLayout, layout) && layout.IsValid()) {
            parent->expander = manager->CreateElementFromLayout(this, layout.did, expanderId);
            if (parent->expander != nullptr) {
                parent->expander->SetState(parent->expanded ? kExpandedState : kCollapsedState);
                parent->expander->SetVisible(parent->element->IsVisible());
            }
        }
    }
    AddNode(*parent, row);
    MarkChanged();
    return true;
}

void UIElement_TreeView::ForgetSubtree(UITreeNode& node, bool removeRows)
{
    NoteShapeChanged();
    for (auto& child : node.children)
        ForgetSubtree(*child, removeRows);
    if (node.element != nullptr) {
        // The map entry goes before the row, so if the base reports the row as lost, OnItemLost
        // finds no node and does nothing.
        m_nodes.erase(node.element);
        // The rows below a removed row leave the list with it, so no item outlives its node.
        if (removeRows) UIElement_ListBox::RemoveItem(node.element);
    }
}

// Takes out the row with its whole subtree and returns only the row itself. The rows below leave
// the list first; the nodes are freed when the vector entry in the parent is erased. If that
// leaves the parent empty, the parent may go too, and the call then climbs: with A holding only B
// and B holding only C, removing C also removes B and A.
UIElement* UIElement_TreeView::RemoveItem(UIElement* row)
{
    UITreeNode* node = FindNode(row);
    if (node == nullptr) return nullptr;
    NoteShapeChanged();
    // Saved now because node is freed by the erase below, while the parent is still needed
    // afterwards.
    UITreeNode* parent = node->parent;
    for (auto& child : node->children)
        ForgetSubtree(*child, true);
    m_nodes.erase(row);
    auto& siblings = parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == node; }));
    UIElement* removed = UIElement_ListBox::RemoveItem(row);
    if (parent->children.empty()) {
        if (!parent->root && IsPropertyTrue(treeprop::kRemoveEmptyParents)) {
            RemoveItem(parent->element);
        } else if (parent->expander != nullptr) {
            parent->expander->DestroyLater();
            // Cleared so that the node's destructor does not destroy it a second time and
            // InsertItemBefore can make a new one for the next child.
            parent->expander = nullptr;
        }
    }
    MarkLayoutNeeded();
    return removed;
}

void UIElement_TreeView::OnItemLost(UIElement* row)
{
    // The node stays in the tree without a row, so its children keep their places.
    if (UITreeNode* node = FindNode(row)) {
        NoteShapeChanged();
        node->element = nullptr;
        // The inner part was found among the lost row's descendants, so it must not be used once
        // the row is gone.
        node->innerPart = nullptr;
        m_nodes.erase(row);
    }
}

bool UIElement_TreeView::ClearItems()
{
    const bool cleared = UIElement_ListBox::ClearItems();
    NoteShapeChanged();
    m_nodes.clear();
    m_root.reset();
    // A fresh root is made at once because ExpandAll and RebuildItems use m_root without a check.
    // The filter and the comparators stay set.
    EnsureRoot();
    return cleared;
}

// --------------------------------------------------------------------------- expanding and showing

void UIElement_TreeView::RefreshVisibility(UITreeNode& node, bool shown)
{
    // Applies expansion and filtering to a whole subtree: a node shows when its parent passes
    // shown down and the filter kept it, and it passes shown on only if it is itself visible and
    // expanded. With A expanded, B below it collapsed and C below B, A and B show and C is hidden.
    // The expanded flags are not changed, so reopening an ancestor brings back the earlier state
    // below it.
    const bool visible = shown && !node.filteredOut;
    if (!node.root) {
        if (node.element != nullptr && node.element->IsVisible() != visible) node.element->SetVisible(visible);
        if (node.expander != nullptr && node.expander->IsVisible() != visible) node.expander->SetVisible(visible);
    }
    const bool childrenShown = node.root || (visible && node.expanded);
    for (auto& child : node.children)
        RefreshVisibility(*child, childrenShown);
    MarkLayoutNeeded();
}

void UIElement_TreeView::SetExpanded(UITreeNode& node, bool expand, bool recursive)
{
    // The root can't be collapsed. Only flags and expander states change here; callers must run
    // RefreshVisibility afterwards for rows to appear or vanish.
    node.expanded = node.root || expand;
    if (node.expander != nullptr) node.expander->SetState(node.expanded ? kExpandedState : kCollapsedState);
    if (recursive)
        for (auto& child : node.children)
            SetExpanded(*child, expand, true);
}

void UIElement_TreeView::ExpandItem(bool expand, UIElement* row, bool recursive)
{
    UITreeNode* node = FindNode(row);
    if (node == nullptr) return;
    // Expanding also opens the ancestors, otherwise the row could stay hidden; collapsing leaves
    // them as they are.
    if (expand)
        for (UITreeNode* up = node->parent; up != nullptr && !up->root; up = up->parent)
            SetExpanded(*up, true, false);
    SetExpanded(*node, expand, recursive);
    // The refresh starts at the top-level ancestor, as the loop above may have opened nodes all
    // the way up. Passing true is right there, because the root is always expanded.
    UITreeNode* top = node;
    while (top->parent != nullptr && !top->parent->root)
        top = top->parent;
    RefreshVisibility(*top, true);
}

void UIElement_TreeView::ExpandAll(bool expand)
{
    // Collapsing everything still leaves the top-level rows shown, since the root stays expanded.
    SetExpanded(EnsureRoot(), expand, true);
    RefreshVisibility(*m_root, true);
}

void UIElement_TreeView::SetCurrentItem(UIElement* item, bool notify)
{
    if (m_toggleOnSelect)
        if (UITreeNode* node = FindNode(item)) {
            // A node without children is never collapsed here, only marked expanded. There is no
            // test for the item being current already, so choosing the same parent twice toggles
            // it twice.
            const bool collapse = node->expanded && !node->children.empty();
            ExpandItem(!collapse, item, false);
            RebuildShownItems();
        }
    UIElement_ListBox::SetCurrentItem(item, notify);
}

void UIElement_TreeView::SelectIndex(std::int32_t index, bool notify)
{
    UIElement* item = GetItem(index);
    SetCurrentItem(item, notify);
    // The shown index is asked for after the selection, because toggling the node can hide or show
    // rows and shift it.
    ScrollToItem(ShownIndexOf(item));
}

UIElement* UIElement_TreeView::ItemAtPoint(std::int32_t x, std::int32_t y)
{
    if (UIElement* row = UIElement_ListBox::ItemAtPoint(x, y)) return row;
    // A point on an expander counts as its parent row, so pressing the expander reaches the same
    // code as pressing the row.
    for (const auto& [row, node] : m_nodes)
        if (node->expander != nullptr && node->expander->IsVisible() && node->expander->GetScaledRect().Contains(x, y))
            return const_cast<UIElement*>(row);
    return nullptr;
}

// --------------------------------------------------------------------------- layout

std::int32_t UIElement_TreeView::ItemWidth(UIElement* row)
{
    const UITreeNode* node = FindNode(row);
    if (node == nullptr) return UIElement_ListBox::ItemWidth(row);
    std::int32_t indent = 0;
    GetIntProperty(treeprop::kIndent, indent);
    const std::int32_t expander = node->expander != nullptr ? node->expander->GetWidth() : 0;
    // With an indent of 10, depth 2, a base width of 100 and an expander 16 wide, this gives 20 +
    // 100 + 16 = 136.
    return indent * node->Depth() + UIElement_ListBox::ItemWidth(row) + expander;
}

// Indents a row from where its parent already stands, not from its depth, so the parent has to be
// placed earlier in the same layout. With the parent's expander at 20 and an indent of 15, the
// row's own expander goes to 35; if that is 16 wide and comes first, the row starts at 51.
void UIElement_TreeView::PlaceItem(UIElement* row, std::int32_t x, std::int32_t y)
{
    UITreeNode* node = FindNode(row);
    if (node == nullptr || node->root || node->element == nullptr) return;
    std::int32_t indentX = x;
    UITreeNode* parent = node->parent;
    if (parent != nullptr && !parent->root) {
        std::int32_t indent = 0;
        GetIntProperty(treeprop::kIndent, indent);
        if (parent->expander != nullptr)
            indentX = indent + parent->expander->GetLayoutRect().left;
        else if (parent->element != nullptr)
            indentX = indent + parent->element->GetLayoutRect().left +
                      (parent->innerPart != nullptr ? parent->innerPart->GetLayoutRect().left : 0);
    }
    if (node->expander != nullptr) {
        node->expander->SetPosition(indentX, y);
        if (ExpanderFirst()) indentX += node->expander->GetWidth();
    }
    if (node->innerPart != nullptr) {
        // With an inner part the row itself stays at x and only the part moves, so its offset is
        // taken relative to the row.
        row->SetPosition(x, y);
        node->innerPart->SetPosition(indentX - x, node->innerPart->GetLayoutRect().top);
    } else {
        row->SetPosition(indentX, y);
    }
}

void UIElement_TreeView::Layout(std::int32_t widthSum, std::int32_t heightSum)
{
    // A callback that lays the tree out again (a script's Refresh) waits for the pass it is in.
    if (IsLayoutNeeded() && m_root != nullptr && !m_inPass) {
        // Resets m_inPass on any way out of the block, even if a callback throws, and before the
        // base lays out the list.
        struct PassScope {
            bool& flag;
            explicit PassScope(bool& f) : flag(f) { flag = true; }
            ~PassScope() { flag = false; }
        } pass(m_inPass);
        if ((m_dirty & kFilterNeeded) != 0) {
            // Cleared before the pass runs, so a request the filter makes meanwhile, such as
            // Resort, stays flagged for a later layout.
            m_dirty &= ~kFilterNeeded;
            const Filter filter = m_filter;
            const std::uint64_t shape = m_shape;
            FilterNode(*m_root, filter, shape);
            if (m_root != nullptr) RefreshVisibility(*m_root, true);
        }
        if ((m_dirty & kSortNeeded) != 0 && m_root != nullptr) {
            m_dirty &= ~kSortNeeded;
            const std::uint64_t shape = m_shape;
            const bool changed = SortNode(*m_root, 1, shape);
            // A pass cut short may already have reordered some levels, so the list is rebuilt from
            // the tree in that case too.
            if (changed || shape != m_shape) RebuildItems();
        }
    }
    UIElement_ListBox::Layout(widthSum, heightSum);
}

// --------------------------------------------------------------------------- filter and sort

void UIElement_TreeView::SetFilter(Filter filter)
{
    NoteShapeChanged();
    m_filter = std::move(filter);
    // Without a filter FilterNode will not run again, so the marks it left are wiped here and the
    // rows reappear at once. A new filter waits for the next layout instead.
    if (m_root != nullptr && !m_filter) {
        std::vector<UITreeNode*> stack{m_root.get()};
        while (!stack.empty()) {
            UITreeNode* node = stack.back();
            stack.pop_back();
            node->filteredOut = false;
            for (auto& child : node->children)
                stack.push_back(child.get());
        }
        RefreshVisibility(*m_root, true);
    }
    m_dirty = m_filter ? (m_dirty | kFilterNeeded) : (m_dirty & ~kFilterNeeded);
    MarkLayoutNeeded();
}

bool UIElement_TreeView::FilterNode(UITreeNode& node, const Filter& filter, std::uint64_t shape)
{
    // Answers whether the node stays shown. Once the shape changes the node may be gone: the
    // pass ends without touching it.
    if (!node.root && node.element != nullptr) {
        const bool keep = !filter || filter(node.element);
        if (shape != m_shape) return false;
        node.filteredOut = !keep;
        // The children of a rejected row are not asked; RefreshVisibility hides them along with
        // it.
        if (node.filteredOut) return false;
    }
    bool anyShown = false;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (FilterNode(*node.children[i], filter, shape)) anyShown = true;
        if (shape != m_shape) return false;
    }
    // Only a node that has children can be hidden this way: a parent whose two children are both
    // rejected goes, while a kept leaf stays.
    if (!node.root && !node.children.empty() && !anyShown && IsPropertyTrue(treeprop::kHideEmptyParents))
        node.filteredOut = true;
    return !node.filteredOut;
}

namespace {

// A stable merge sort that only ever picks between two elements it holds, so a comparator that
// answers inconsistently changes the order and nothing else.
template <class T, class Less> void MergeSortStable(std::vector<T>& items, Less less)
{
    std::vector<T> scratch(items.size());
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t left = 0; left < items.size(); left += 2 * width) {
            // The last run may be short or have no partner. With 5 items and width 1, the run at 4
            // gets middle and right both 5 and is just copied.
            const std::size_t middle = std::min(left + width, items.size());
            const std::size_t right = std::min(left + 2 * width, items.size());
            std::size_t a = left, b = middle, out = left;
            while (a < middle && b < right) scratch[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
            while (a < middle) scratch[out++] = items[a++];
            while (b < right) scratch[out++] = items[b++];
        }
        // Each round leaves its merged runs in scratch, so the swap makes them the input for the
        // next, doubled width.
        items.swap(scratch);
    }
}

} // namespace

const UIElement_TreeView::NodeComparator* UIElement_TreeView::ComparatorFor(std::uint32_t level) const
{
    // Picks the comparator with the highest level not above the one asked for. With comparators at
    // 1 and 3, level 2 uses the one at 1 and level 5 the one at 3; level 0 has none.
    auto found = m_sorts.upper_bound(level);
    if (found == m_sorts.begin()) return nullptr;
    return &std::prev(found)->second;
}

bool UIElement_TreeView::SortNode(UITreeNode& node, std::uint32_t level, std::uint64_t shape)
{
    bool changed = false;
    if (node.children.size() >= 2)
        if (const NodeComparator* found = ComparatorFor(level)) {
            // Held for the pass: the comparator may replace or remove itself.
            const NodeComparator comparator = *found;
            std::vector<UITreeNode*> order;
            order.reserve(node.children.size());
            for (const auto& child : node.children)
                order.push_back(child.get());
            MergeSortStable(order, [&](const UITreeNode* a, const UITreeNode* b) {
                // After a change the nodes may be freed, so this test comes before any access to a
                // or b and lets the merge run out without calling the comparator.
                if (shape != m_shape) return false;
                // Nodes that lost their row sort behind those that have one, and the comparator
                // never gets null.
                if (a->element == nullptr || b->element == nullptr)
                    return b->element == nullptr && a->element != nullptr;
                return comparator(a->element, b->element) < 0;
            });
            // The order found so far is dropped, and this node's children are not touched.
            if (shape != m_shape) return changed;
            // order holds plain pointers, so the old index is needed to move ownership. For
            // children A, B, C sorted to C, A, B the entries 2, 0 and 1 are moved. The merge keeps
            // each pointer exactly once, so no entry is moved twice.
            std::unordered_map<const UITreeNode*, std::size_t> at;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                at.emplace(node.children[i].get(), i);
                if (order[i] != node.children[i].get()) changed = true;
            }
            std::vector<std::unique_ptr<UITreeNode>> sorted;
            sorted.reserve(order.size());
            for (const UITreeNode* wanted : order) sorted.push_back(std::move(node.children[at[wanted]]));
            node.children.swap(sorted);
        }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (SortNode(*node.children[i], level + 1, shape)) changed = true;
        if (shape != m_shape) return changed;
    }
    return changed;
}

void UIElement_TreeView::SetSortFunction(NodeComparator comparator, std::uint32_t level)
{
    // Stops a pass that is still running with the comparator it copied.
    NoteShapeChanged();
    bool changed = false;
    if (comparator) {
        m_sorts[level] = std::move(comparator);
        changed = true;
    } else {
        // Taking a comparator away does not bring back an earlier order; the rows stay as they
        // were last sorted.
        changed = m_sorts.erase(level) != 0;
    }
    if (changed && !m_sorts.empty()) {
        m_dirty |= kSortNeeded;
        MarkLayoutNeeded();
    } else {
        m_dirty &= ~kSortNeeded;
    }
}

void UIElement_TreeView::Resort()
{
    // m_shape is left alone, since no node changes, so a call from inside a callback does not stop
    // the running pass.
    if (!m_sorts.empty()) m_dirty |= kSortNeeded;
    if (m_filter) m_dirty |= kFilterNeeded;
    if (m_dirty != 0) MarkLayoutNeeded();
}

void UIElement_TreeView::AppendRows(UITreeNode& node, std::vector<UIElement*>& rows) const
{
    // Parent before children gives the depth-first order the list needs. Hidden rows are included,
    // and nodes without a row are passed over, though their children are not.
    if (!node.root && node.element != nullptr) rows.push_back(node.element);
    for (const auto& child : node.children)
        AppendRows(*child, rows);
}

void UIElement_TreeView::RebuildItems()
{
    std::vector<UIElement*> rows;
    AppendRows(*m_root, rows);
    Items() = std::move(rows);
    MarkLayoutNeeded();
}

// --------------------------------------------------------------------------- visiting

bool UIElement_TreeView::VisitNode(UITreeVisitor& visitor, UITreeNode& node)
{
    // The root and nodes that lost their row are walked through without calling the visitor. When
    // Enter or Leave answers false the whole walk ends, and Leave is not called for the ancestors
    // already entered.
    if (node.element != nullptr && !visitor.Enter(*node.element)) return false;
    for (auto& child : node.children)
        if (!VisitNode(visitor, *child)) return false;
    return node.element == nullptr || visitor.Leave(*node.element);
}

bool UIElement_TreeView::VisitTree(UITreeVisitor& visitor)
{
    return m_root == nullptr || VisitNode(visitor, *m_root);
}
