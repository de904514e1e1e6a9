/*
 * Loads, stores, merges and resolves the descriptions of UI elements: states, elements that are
 * themselves states and nest as a tree, and layouts holding top-level elements by id. An element
 * has a type or names a base in some layout. ResolveElementDesc follows that chain down to a typed
 * element, then lays each derived description over its base with OverrideFrom, which re-anchors
 * children through UpdateLayout when the size changes. Resolved bases stay in a process-wide
 * cache, filled through a replaceable loader. Neither has a lock, so callers must not use them
 * from several threads at once.
 */
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

#include <unordered_map>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"

// ---------------------------------------------------------------- table nodes

StateDescNode::StateDescNode() = default;
// A node owns its value, so a copy gets a description of its own; sharing the pointer would delete
// it twice. A node without a value copies as one without.
StateDescNode::StateDescNode(const StateDescNode& other)
    : key(other.key), value(other.value != nullptr ? new StateDesc(*other.value) : nullptr)
{
}
StateDescNode::~StateDescNode() { delete value; }

ElementDescNode::ElementDescNode() = default;
ElementDescNode::ElementDescNode(const ElementDescNode& other)
    : key(other.key), value(other.value != nullptr ? new ElementDesc(*other.value) : nullptr)
{
}
ElementDescNode::~ElementDescNode() { delete value; }

namespace {

// Smallest stored records, bounding entry counts before anything is allocated: a state is
// its id, flag byte, five ints, the override byte, an empty collection and an empty list.
constexpr std::uint32_t kMinStateBytes = 4 + 1 + 20 + 1 + 1 + 1;
// An element adds ten 32-bit words and two tables of at least two bytes each to its state part: 28
// + 40 + 2 + 2 = 72 bytes. Keep this in step with ElementDesc::Serialize; a value that is too
// large would refuse valid data.
constexpr std::uint32_t kMinElementBytes = kMinStateBytes + 40 + 2 + 2;

// One routine for both directions and both tables. When reading, the node arrives with only its
// key, and its value is made here; when writing, the value must already exist. Elements hold a
// table of elements, so this recurses through ElementDesc::Serialize.
template <class Table, class Value> void SerializeDescTable(Archive& archive, Table& table, std::uint32_t minBytes)
{
    SerializeHashMapPrimeIndexed(
        archive, table,
        [&table](Archive& a, typename Table::NodeType& node) {
            if (a.IsReading()) {
                // The key was read just before: a second entry of one key frees the entry.
                if (table.FindNode(node.key) != nullptr) return false;
                if (node.value == nullptr) node.value = new Value();
            }
            node.value->Serialize(a);
            return !a.IsInError();
        },
        minBytes);
}

} // namespace

// Converting a double outside the int range is undefined in C++, so the limits are tested first.
// NaN is the one value unequal to itself and becomes 0; the rest is cut toward zero, so 2.9 gives
// 2 and -2.9 gives -2.
std::int32_t SaturateToInt32(double value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

std::int32_t SaturateToInt32(std::int64_t value)
{
    if (value > 2147483647) return 2147483647;
    if (value < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

// Gives the new position of one edge, in the parent's coordinates, after the parent's size went
// from oldExtent to newExtent. `nearEdge` means left or top. Far edges are inclusive: an element
// at 10 with size 20 ends at 29. Modes without a case leave the edge alone.
std::int32_t AnchorEdge(std::int32_t edge, std::uint32_t mode, bool nearEdge, std::int32_t own, std::int32_t oldExtent,
                        std::int32_t newExtent)
{
    const std::int64_t growth = std::int64_t{newExtent} - oldExtent;
    switch (mode) {
    // Centred: the old edge is ignored. With a new extent of 100 and an own size of 20 the edges
    // become 50 - 10 = 40 and 50 + 10 - 1 = 59, which is again 20 wide.
    case 1:
        return nearEdge ? SaturateToInt32(std::int64_t{newExtent / 2} - own / 2)
                        : SaturateToInt32(std::int64_t{newExtent / 2} + own / 2 - 1);
    // Proportional: an edge at 10 in a parent growing from 100 to 200 moves to 20. An old extent
    // of 0 has no ratio, so the edge goes to 0 instead of dividing by zero.
    case 3: {
        const double scale = oldExtent != 0 ? static_cast<double>(newExtent) / oldExtent : 0.0;
        return SaturateToInt32(edge * scale);
    }
    // Modes 4 and 5 mirror each other: 4 moves the near edge by the growth and holds the far one,
    // 5 does the reverse. Near 4 with far 5 therefore shifts the element whole, while 5 on both
    // edges stretches it.
    case 4:
        return nearEdge ? SaturateToInt32(edge + growth) : edge;
    case 5:
        return nearEdge ? edge : SaturateToInt32(edge + growth);
    default:
        return edge;
    }
}

// ---------------------------------------------------------------- StateDesc

StateDesc::StateDesc(const StateDesc& other)
    : stateId(other.stateId), flagA(other.flagA), propagate(other.propagate), x(other.x), y(other.y),
      width(other.width), height(other.height), drawOrder(other.drawOrder), positionOverride(other.positionOverride),
      partial(other.partial), clamp(other.clamp), properties(other.properties), presenceMask(other.presenceMask),
      label(other.label)
{
    // The actions are owned raw pointers, so they are cloned and not copied in the initializer
    // list.
    CopyActionsFrom(other);
}

StateDesc& StateDesc::operator=(const StateDesc& other)
{
    // Without this test a self-assignment would delete the actions below before copying them.
    if (this == &other) return *this;
    stateId = other.stateId;
    flagA = other.flagA;
    propagate = other.propagate;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    drawOrder = other.drawOrder;
    positionOverride = other.positionOverride;
    partial = other.partial;
    clamp = other.clamp;
    properties = other.properties;
    presenceMask = other.presenceMask;
    label = other.label;
    ClearActions();
    CopyActionsFrom(other);
    return *this;
}

StateDesc::~StateDesc() { ClearActions(); }

void StateDesc::ClearActions()
{
    for (StateAction* action : actions) delete action;
    actions.clear();
}

void StateDesc::CopyActionsFrom(const StateDesc& other)
{
    // An action that cannot be cloned is left out, so the copy may hold fewer actions than the
    // source.
    for (const StateAction* action : other.actions)
        if (StateAction* copy = StateAction::Clone(*action)) actions.push_back(copy);
}

// Reads or writes the state in one fixed field order, so a change of order or width here changes
// the stored format. flagA, partial, presenceMask and label are not part of it, and a read leaves
// them as they were. On an error the method returns early with the fields read so far already
// changed.
void StateDesc::Serialize(Archive& archive)
{
    archive.SerializeUInt32(stateId);
    // Bit 0 is propagate and bit 1 is clamp, so both set give 3. Other bits are ignored on
    // reading.
    std::uint8_t flags = static_cast<std::uint8_t>((propagate ? 1 : 0) | (clamp ? 2 : 0));
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = flags;
        else
            flags = *p;
    }
    if (archive.IsReading()) {
        propagate = (flags & 1) != 0;
        clamp = (flags & 2) != 0;
    }
    // The signed fields travel as unsigned words with the same bits, so negative positions survive
    // the round trip.
    for (std::int32_t* field : {&x, &y, &width, &height, &drawOrder}) {
        std::uint32_t word = static_cast<std::uint32_t>(*field);
        archive.SerializeUInt32(word);
        *field = static_cast<std::int32_t>(word);
    }
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting()) {
            *p = positionOverride ? 1 : 0;
        } else if (*p > 1) {
            // Unlike the flag byte, this one must be exactly 0 or 1; a larger value ends the read.
            archive.SetError(E_FAIL);
        } else {
            positionOverride = *p == 1;
        }
    }
    if (archive.IsInError()) return;
    properties.Serialize(archive);
    if (archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(actions.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (StateAction* action : actions) {
            std::uint32_t kind = action->GetKind();
            archive.SerializeUInt32(kind);
            action->Serialize(archive);
        }
        return;
    }
    // Each action is at least its two kind words.
    if (std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // A read replaces the actions held before, and only after the count has been accepted.
    ClearActions();
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t kind = 0;
        archive.SerializeUInt32(kind);
        if (archive.IsInError()) return;
        // Only the kinds stored data may name are made; anything else ends the read.
        StateAction* action = StateAction::Create(kind);
        if (action == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        action->Serialize(archive);
        if (archive.IsInError()) {
            // The action is not in the list yet, so nothing else would free it. Those already in
            // the list go with the state's destructor.
            delete action;
            return;
        }
        actions.push_back(action);
    }
}

void StateDesc::CollectDataIDs(DataIDSet& set) const
{
    properties.CollectDependencies(set);
    for (const StateAction* action : actions) action->CollectDataIDs(set);
}

// Only the sizes of the two parent rectangles count, not where they lie. If the parent grows from
// 0..99 to 0..199, an element at x 10 and width 20 (edges 10 and 29) with left mode 4 and right
// mode 5 gets edges 110 and 129, so its width stays 20.
void StateDesc::UpdateLayout(const DescRect& oldParent, const DescRect& newParent, std::uint32_t leftMode,
                             std::uint32_t topMode, std::uint32_t rightMode, std::uint32_t bottomMode)
{
    // Both edges belong to the rectangle, hence the + 1: 0..99 is 100 wide, and 0..-1 is empty.
    const auto extent = [](std::int32_t a, std::int32_t b) { return SaturateToInt32(std::int64_t{b} - a + 1); };
    const std::int32_t oldW = extent(oldParent.left, oldParent.right), newW = extent(newParent.left, newParent.right);
    const std::int32_t oldH = extent(oldParent.top, oldParent.bottom), newH = extent(newParent.top, newParent.bottom);
    const std::int32_t left = AnchorEdge(x, leftMode, true, width, oldW, newW);
    const std::int32_t right = AnchorEdge(SaturateToInt32(std::int64_t{x} + width - 1), rightMode, false, width, oldW, newW);
    const std::int32_t top = AnchorEdge(y, topMode, true, height, oldH, newH);
    const std::int32_t bottom =
        AnchorEdge(SaturateToInt32(std::int64_t{y} + height - 1), bottomMode, false, height, oldH, newH);
    // The fields are written only after all four edges are known, since the far edges are computed
    // from the old position and size.
    x = left;
    width = extent(left, right);
    y = top;
    height = extent(top, bottom);
}

// Collects every problem instead of stopping at the first, and returns true only if it added no
// report. A state id of 0 counts as not given.
bool StateDesc::CheckFFN(std::vector<RefString>& reports) const
{
    bool ok = true;
    if (stateId == 0) {
        reports.emplace_back("StateDesc::CheckFFN, you must use the StateID keyword in States.");
        ok = false;
    }
    if (positionOverride) {
        reports.emplace_back("StateDesc::CheckFFN we no longer support states overriding an element's position.");
        ok = false;
    }
    return ok;
}

// Lays `other` over this state. A partial `other` changes just the fields whose presence bits are
// set; a complete one changes them even to 0. Properties are merged key by key, with the other's
// value winning, and keys it lacks stay. States with different ids are refused with nothing
// changed. `other` must be another object, since its actions are walked while this list grows.
bool StateDesc::OverrideFrom(const StateDesc& other)
{
    if (stateId != other.stateId) return false;
    const auto takes = [&](std::uint32_t bit) { return !other.partial || (other.presenceMask & bit) != 0; };
    if (takes(kHasFlagA)) flagA = other.flagA;
    if (takes(kHasPropagate)) propagate = other.propagate;
    if (takes(kHasClamp)) clamp = other.clamp;
    if (takes(kHasX)) x = other.x;
    if (takes(kHasY)) y = other.y;
    if (takes(kHasWidth)) width = other.width;
    if (takes(kHasHeight)) height = other.height;
    if (takes(kHasDrawOrder)) drawOrder = other.drawOrder;
    // Taken without a presence test, even from a partial description.
    positionOverride = other.positionOverride;
    // A partial state avoids repeating actions already held, while a complete one adds all of its
    // actions after the existing ones.
    if (other.partial)
        MergeActionsFrom(other);
    else
        CopyActionsFrom(other);
    for (auto it = other.properties.GetMap().Begin(); it != other.properties.GetMap().End(); ++it)
        properties.Set(it.GetNode()->key, it.GetNode()->value);
    return true;
}

// Returns whether the list changed. Lists of equal length are taken as two versions of one list:
// unless they match pairwise they are replaced, so [A, B] with [C, D] becomes [C, D]. With
// different lengths the missing actions are appended, so [A, B] with [B, C, D] becomes [A, B, C,
// D].
bool StateDesc::MergeActionsFrom(const StateDesc& other)
{
    if (other.actions.empty()) return false;
    if (actions.size() == other.actions.size()) {
        bool same = true;
        for (std::size_t i = 0; i < actions.size() && same; ++i)
            same = actions[i]->GetKind() == other.actions[i]->GetKind() && actions[i]->Equals(*other.actions[i]);
        if (same) return false;
        ClearActions();
        CopyActionsFrom(other);
        return true;
    }
    bool appended = false;
    for (const StateAction* theirs : other.actions) {
        bool present = false;
        // This also sees the copies appended in earlier rounds, so an action listed twice in
        // `other` is added once.
        for (const StateAction* mine : actions)
            if (mine->Equals(*theirs)) present = true;
        if (present) continue;
        if (StateAction* copy = StateAction::Clone(*theirs)) {
            actions.push_back(copy);
            appended = true;
        }
    }
    return appended;
}

// ---------------------------------------------------------------- ElementDesc

ElementDesc::ElementDesc(const ElementDesc& other)
    : StateDesc(other), orderKey(other.orderKey), elementId(other.elementId), type(other.type),
      fallbackType(other.fallbackType), baseElementId(other.baseElementId), baseLayout(other.baseLayout),
      defaultState(other.defaultState), leftAnchor(other.leftAnchor), topAnchor(other.topAnchor),
      rightAnchor(other.rightAnchor), bottomAnchor(other.bottomAnchor), states(other.states),
      children(other.children), elementLabel(other.elementLabel), elementPresenceMask(other.elementPresenceMask)
{
}

ElementDesc& ElementDesc::operator=(const ElementDesc& other)
{
    if (this == &other) return *this;
    StateDesc::operator=(other);
    orderKey = other.orderKey;
    elementId = other.elementId;
    type = other.type;
    fallbackType = other.fallbackType;
    baseElementId = other.baseElementId;
    baseLayout = other.baseLayout;
    defaultState = other.defaultState;
    leftAnchor = other.leftAnchor;
    topAnchor = other.topAnchor;
    rightAnchor = other.rightAnchor;
    bottomAnchor = other.bottomAnchor;
    states = other.states;
    children = other.children;
    elementLabel = other.elementLabel;
    elementPresenceMask = other.elementPresenceMask;
    return *this;
}

ElementDesc::~ElementDesc() = default;

namespace {

// Child descriptions nest by data; deeper nesting than any layout needs is refused.
constexpr int kMaxDescDepth = 64;
// Counts the ElementDesc::Serialize calls now nested on this thread. An outermost element runs at
// depth 1, so 64 levels are read and the 65th sets the error.
thread_local int t_descDepth = 0;

// Takes the level back on every way out, including the early error returns; a level left behind
// would shrink the depth allowed to later reads on the thread.
struct DescDepthGuard {
    DescDepthGuard() { ++t_descDepth; }
    ~DescDepthGuard() { --t_descDepth; }
};

} // namespace

void ElementDesc::Serialize(Archive& archive)
{
    const DescDepthGuard depth;
    if (archive.IsReading() && t_descDepth > kMaxDescDepth) {
        archive.SetError(E_FAIL);
        return;
    }
    StateDesc::Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(orderKey);
    archive.SerializeUInt32(elementId);
    archive.SerializeUInt32(type);
    archive.SerializeUInt32(baseElementId);
    archive.SerializeUInt32(baseLayout);
    archive.SerializeUInt32(defaultState);
    archive.SerializeUInt32(leftAnchor);
    archive.SerializeUInt32(topAnchor);
    archive.SerializeUInt32(rightAnchor);
    archive.SerializeUInt32(bottomAnchor);
    if (archive.IsInError()) return;
    // SerializeDescTable refuses a key the table already holds, so entries left from before would
    // look like duplicates.
    if (archive.IsReading()) states.Clear();
    SerializeDescTable<StateDescTable, StateDesc>(archive, states, kMinStateBytes);
    if (archive.IsInError()) return;
    if (archive.IsReading()) children.Clear();
    SerializeDescTable<ElementDescTable, ElementDesc>(archive, children, kMinElementBytes);
}

void ElementDesc::CollectDataIDs(DataIDSet& set) const
{
    StateDesc::CollectDataIDs(set);
    // The base layout is only named as a dependency; it is not loaded or searched here.
    if (baseLayout != InvalidDID) set.Add(DataID(baseLayout, LayoutDesc::kDataType), 16);
    for (auto it = children.Begin(); it != children.End(); ++it) it.GetNode()->value->CollectDataIDs(set);
    for (auto it = states.Begin(); it != states.End(); ++it) it.GetNode()->value->CollectDataIDs(set);
}

void ElementDesc::UpdateLayout(const DescRect& oldParent, const DescRect& newParent, std::uint32_t leftMode,
                               std::uint32_t topMode, std::uint32_t rightMode, std::uint32_t bottomMode)
{
    // The rectangle is taken before and after the element's own update, because that change is
    // what its children are anchored to. Each child uses its own four modes, and the change passes
    // down the whole tree.
    const DescRect before = Rect();
    StateDesc::UpdateLayout(oldParent, newParent, leftMode, topMode, rightMode, bottomMode);
    const DescRect after = Rect();
    for (auto it = children.Begin(); it != children.End(); ++it) {
        ElementDesc* child = it.GetNode()->value;
        child->UpdateLayout(before, after, child->leftAnchor, child->topAnchor, child->rightAnchor,
                            child->bottomAnchor);
    }
}

// Does not use the state check, which demands the state id that an element must not have. Either
// half of the base reference counts as having a base. Children and states are not visited.
bool ElementDesc::CheckFFN(std::vector<RefString>& reports) const
{
    bool ok = true;
    const bool hasBase = baseElementId != 0 || baseLayout != InvalidDID;
    if (type != 0 && hasBase) {
        reports.emplace_back("ElementDesc::CheckFFN, use only Typeor Base keywords, not both.");
        ok = false;
    }
    if (type == 0 && !hasBase) {
        reports.emplace_back("ElementDesc::CheckFFN, use either Typeor Base keywords.");
        ok = false;
    }
    if (stateId != 0) {
        reports.emplace_back("ElementDesc::CheckFFN, dont use the StateID keyword in Elements.");
        ok = false;
    }
    if (elementId == 0) {
        reports.emplace_back("ElementDesc::CheckFFN, you must use the ElementID keyword in Elements.");
        ok = false;
    }
    return ok;
}

const StateDesc* ElementDesc::FindState(StateID id) const
{
    const StateDescNode* node = states.FindNode(id);
    return node != nullptr ? node->value : nullptr;
}

const ElementDesc* ElementDesc::FindChild(UIElementID id) const
{
    const ElementDescNode* node = children.FindNode(id);
    return node != nullptr ? node->value : nullptr;
}

// A state with the same id is overwritten in place, so a pointer from FindState stays valid and
// sees the new content. Otherwise the table takes over a new node with its own copy.
void ElementDesc::AddState(const StateDesc& state)
{
    if (StateDescNode* node = states.FindNode(state.stateId)) {
        *node->value = state;
        return;
    }
    auto* node = new StateDescNode();
    node->key = state.stateId;
    node->value = new StateDesc(state);
    states.InsertNode(node);
}

void ElementDesc::AddChild(const ElementDesc& child)
{
    if (ElementDescNode* node = children.FindNode(child.elementId)) {
        *node->value = child;
        return;
    }
    auto* node = new ElementDescNode();
    node->key = child.elementId;
    node->value = new ElementDesc(child);
    children.InsertNode(node);
}

// Lays `other` over this element, then its states and children by key. False means that some part
// did not match, but the rest is still merged, so the element is changed either way.
bool ElementDesc::OverrideFrom(const ElementDesc& other)
{
    const DescRect before = Rect();
    bool result = StateDesc::OverrideFrom(other);
    const auto takes = [&](std::uint32_t bit) { return !other.partial || (other.elementPresenceMask & bit) != 0; };

    // A complete element keeps its type and base and takes only a non-zero id, which lets a
    // derived element inherit the type of its resolved base. A partial one may change them, but
    // they exclude each other: taking a type clears the base, and taking a base sets the type to
    // 0.
    if (!partial) {
        if (other.elementId != 0) elementId = other.elementId;
    } else if (takes(kHasType)) {
        type = other.type;
        baseElementId = 0;
        baseLayout = InvalidDID;
        if (other.partial && (other.elementPresenceMask & kHasFallbackType) != 0) fallbackType = other.fallbackType;
    } else if ((other.elementPresenceMask & kHasBase) != 0) {
        baseElementId = other.baseElementId;
        baseLayout = other.baseLayout;
        type = 0;
    }
    if (takes(kHasDefaultState)) defaultState = other.defaultState;
    if (takes(kHasLeftAnchor)) leftAnchor = other.leftAnchor;
    if (takes(kHasTopAnchor)) topAnchor = other.topAnchor;
    if (takes(kHasRightAnchor)) rightAnchor = other.rightAnchor;
    if (takes(kHasBottomAnchor)) bottomAnchor = other.bottomAnchor;
    if (takes(kHasLabel)) elementLabel = other.elementLabel;
    if (!partial) orderKey = other.orderKey;

    for (auto it = other.states.Begin(); it != other.states.End(); ++it) {
        const StateDesc& theirs = *it.GetNode()->value;
        if (StateDescNode* mine = states.FindNode(it.GetNode()->key)) {
            if (!mine->value->OverrideFrom(theirs)) result = false;
        } else {
            AddState(theirs);
        }
    }

    // Children only this element has keep their order keys, and children new from `other` are
    // moved up by their number. With own children 1, 2 and 3 and an `other` naming 2 and a new 9
    // with order key 1, two are unmentioned and 9 gets order key 3.
    std::uint32_t unmentioned = 0;
    for (auto it = children.Begin(); it != children.End(); ++it)
        if (other.children.FindNode(it.GetNode()->key) == nullptr) ++unmentioned;
    for (auto it = other.children.Begin(); it != other.children.End(); ++it) {
        const ElementDesc& theirs = *it.GetNode()->value;
        if (ElementDescNode* mine = children.FindNode(it.GetNode()->key)) {
            if (!mine->value->OverrideFrom(theirs)) result = false;
        } else {
            ElementDesc copy(theirs);
            copy.orderKey += unmentioned;
            auto* node = new ElementDescNode();
            node->key = it.GetNode()->key;
            node->value = new ElementDesc(copy);
            children.InsertNode(node);
            // A partial element reports a child it did not know, though the child is added all the
            // same.
            if (partial) result = false;
        }
    }

    const DescRect after = Rect();
    // Coordinates come from data: the sizes are measured in 64 bits, as a difference of two
    // 32-bit values may not fit in one.
    const auto width = [](const DescRect& r) { return std::int64_t{r.right} - r.left; };
    const auto height = [](const DescRect& r) { return std::int64_t{r.bottom} - r.top; };
    // Only a change of size re-anchors; a mere move does not. Children that `other` names are
    // skipped, since they have already been merged with its values and a second adjustment would
    // shift those.
    if (width(before) != width(after) || height(before) != height(after)) {
        for (auto it = children.Begin(); it != children.End(); ++it) {
            if (other.children.FindNode(it.GetNode()->key) != nullptr) continue;
            ElementDesc* child = it.GetNode()->value;
            child->UpdateLayout(before, after, child->leftAnchor, child->topAnchor, child->rightAnchor,
                                child->bottomAnchor);
        }
    }
    return result;
}

// ---------------------------------------------------------------- LayoutDesc

LayoutDesc::LayoutDesc(DID did) noexcept : DBObject(did) {}

void LayoutDesc::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    archive.SerializeUInt32(w);
    archive.SerializeUInt32(h);
    if (archive.IsInError()) return;
    // Stored only after the error test, so a failed read of the two words leaves the old size in
    // place.
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    if (archive.IsReading()) elements.Clear();
    SerializeDescTable<ElementDescTable, ElementDesc>(archive, elements, kMinElementBytes);
}

void LayoutDesc::CollectDependencies(DataIDSet& set)
{
    for (auto it = elements.Begin(); it != elements.End(); ++it) it.GetNode()->value->CollectDataIDs(set);
}

void LayoutDesc::Reset()
{
    width = 0;
    height = 0;
    elements.Clear();
    for (RefString& s : strings) s = RefString();
}

// Looks among the top-level elements only. A base reference must therefore name one of these, not
// a nested child.
const ElementDesc* LayoutDesc::FindElement(UIElementID id) const
{
    const ElementDescNode* node = elements.FindNode(id);
    return node != nullptr ? node->value : nullptr;
}

void LayoutDesc::AddElement(const ElementDesc& element)
{
    if (ElementDescNode* node = elements.FindNode(element.elementId)) {
        *node->value = element;
        return;
    }
    auto* node = new ElementDescNode();
    node->key = element.elementId;
    node->value = new ElementDesc(element);
    elements.InsertNode(node);
}

void RegisterLayoutDescTypeCache() { RegisterDefaultTypeCache<LayoutDesc>(); }

// ---------------------------------------------------------------- resolution

namespace {

LayoutDesc* LoadFromDatabase(DID did) { return GetDBObjectAs<LayoutDesc>(did); }

// A loader returns null or a layout with a reference for the caller, which ResolveElementDesc
// gives back with Release. A replacement must keep to this.
LayoutLoader g_loader = &LoadFromDatabase;

// Resolved bases: base layout -> element id -> resolved description.
std::unordered_map<DID, std::unordered_map<UIElementID, std::unique_ptr<ElementDesc>>>& ResolvedCache()
{
    // Never deleted, so it can still be used while other static objects are destroyed at exit.
    static auto* cache = new std::unordered_map<DID, std::unordered_map<UIElementID, std::unique_ptr<ElementDesc>>>();
    return *cache;
}

// Base chains come from data; a chain this long is treated like a cycle.
constexpr std::size_t kMaxBaseDepth = 64;

} // namespace

// Null brings back the database loader, and the previous loader is returned so that a caller can
// restore it. The cache is not emptied: bases resolved through the old loader are still served
// until ClearResolvedDescCache is called.
LayoutLoader SetLayoutLoader(LayoutLoader loader)
{
    LayoutLoader previous = g_loader;
    g_loader = loader != nullptr ? loader : &LoadFromDatabase;
    return previous;
}

LayoutDesc* LoadLayout(DID did) { return did != InvalidDID ? g_loader(did) : nullptr; }

void ClearResolvedDescCache() { ResolvedCache().clear(); }

std::uint32_t ResolvedDescCacheCount()
{
    std::uint32_t count = 0;
    for (const auto& layout : ResolvedCache()) count += static_cast<std::uint32_t>(layout.second.size());
    return count;
}

// Writes to `out` the description with its base chain merged in. `visited` holds the (id, layout)
// pairs followed so far and should start empty, as entries are never removed. False with `out`
// untouched means a missing base, a cycle or too long a chain; false can also come from the final
// merge, with `out` filled. Only this element's chain is followed; bases named by its children are
// not.
bool ResolveElementDesc(const ElementDesc& desc, ElementDesc& out, ResolveVisitedList& visited)
{
    if (desc.type != 0) {
        out = desc;
        return true;
    }
    const UIElementID baseId = desc.baseElementId;
    const DID baseLayout = desc.baseLayout;
    // This may leave an empty entry for a layout that fails to load; ResolvedDescCacheCount adds
    // up the inner sizes, so it counts nothing for it.
    auto& perLayout = ResolvedCache()[baseLayout];
    auto cached = perLayout.find(baseId);
    if (cached != perLayout.end()) {
        out = *cached->second;
    } else {
        // If A is based on B and B on A, resolving A records B, then A, and meets B again here.
        // Nothing of such a chain is cached, because storing happens only after the inner call
        // succeeds.
        for (const auto& key : visited)
            if (key.first == baseId && key.second == baseLayout) return false;
        if (visited.size() >= kMaxBaseDepth) return false;
        LayoutDesc* layout = LoadLayout(baseLayout);
        if (layout == nullptr) return false;
        const ElementDesc* base = layout->FindElement(baseId);
        if (base == nullptr) {
            layout->Release();
            return false;
        }
        // `base` points into the layout, so the layout is released only after the recursion has
        // finished with it.
        visited.emplace_back(baseId, baseLayout);
        ElementDesc resolved;
        if (!ResolveElementDesc(*base, resolved, visited)) {
            layout->Release();
            return false;
        }
        // Looked up afresh because loading and recursion ran since `perLayout` was taken, and
        // clearing the cache meanwhile would leave that reference dangling.
        ResolvedCache()[baseLayout][baseId] = std::make_unique<ElementDesc>(resolved);
        layout->Release();
        out = resolved;
    }
    ElementDesc derived(desc);
    const bool outPartial = out.partial;
    // With both marked complete, all plain fields of the description win over the base while the
    // base's type stays. A base of type 3 and width 100 under a description with id 7 and width
    // 250 gives type 3, id 7, width 250, and children the description does not name are
    // re-anchored from 100 to 250. The base's own partial mark is put back afterwards.
    derived.partial = false;
    out.partial = false;
    const bool result = out.OverrideFrom(derived);
    out.partial = outPartial;
    return result;
}
