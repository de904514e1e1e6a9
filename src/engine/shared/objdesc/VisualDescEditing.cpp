// The operations on whole visual descriptions: following the parent chain, merging,
// copying, adding, inheriting and removing parts, slot editing and appearance resolution.
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/objdesc/AncestorChain.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

namespace visual_desc_editing_detail {

// Part trees come from data: walks down them stop at this depth (and fail there).
constexpr std::uint32_t kMaxPartTreeDepth = 256;

// The description a parent DID names, held for one call.
class LoadedParent {
public:
    // A DID of 0 loads nothing and the holder tests false, just as when the load fails, so callers
    // need a single check.
    explicit LoadedParent(std::uint32_t did) : m_desc(did != 0 ? GetDBObjectAs<VisualDesc>(did) : nullptr) {}
    ~LoadedParent()
    {
        if (m_desc != nullptr) m_desc->Release();
    }
    // The destructor gives back one reference, so a copied holder would release the same object
    // twice.
    LoadedParent(const LoadedParent&) = delete;
    LoadedParent& operator=(const LoadedParent&) = delete;
    VisualDesc* operator->() const noexcept { return m_desc; }
    explicit operator bool() const noexcept { return m_desc != nullptr; }

private:
    VisualDesc* m_desc;
};

// Whether making parent the parent of child would close a cycle.
bool WouldCloseCycle(const VisualPart* parent, const VisualPart* child)
{
    // The walk starts at parent itself, so a part placed under itself counts as a cycle too. If
    // part 9 hangs under part 5, asking to move 5 under 9 visits 9, then 5, and answers true.
    for (const VisualPart* up = parent; up != nullptr; up = up->parentLink)
        if (up == child) return true;
    return false;
}

} // namespace visual_desc_editing_detail

using namespace visual_desc_editing_detail;

bool VisualPart::ApplyAppearances(AppearanceChangeSet& target, std::uint32_t mode) const
{
    for (const VisualSlot& slot : slots)
        if (!slot.info.Apply(slot.tableId, target, mode)) return false;
    return true;
}

VisualDesc::VisualDesc(const VisualDesc& other) : VisualDesc()
{
    // The delegated default constructor has already built every member, which Assign needs because
    // it resets and then merges into them.
    Assign(other);
}

const VisualPart* VisualDesc::FindPart(std::uint32_t partId) const
{
    return const_cast<VisualDesc*>(this)->FindPart(partId);
}

bool VisualDesc::CopyTo(DBObject& target) const
{
    if (target.GetDataType() != kDataType) return false;
    // The type check above is what makes this cast valid.
    static_cast<VisualDesc&>(target).Assign(*this);
    return true;
}

VisualDesc& VisualDesc::Assign(const VisualDesc& other)
{
    // Without this test Reset would wipe the source before it is read.
    if (&other == this) return *this;
    Reset();
    // Merge never touches parent, so it is copied by hand. Merge also multiplies the scales, which
    // gives an exact copy only because Reset has put them back to their defaults of 1.
    parent = other.parent;
    Merge(other);
    RecomputeTopPart();
    return *this;
}

bool VisualDesc::LoadInto(DID id, VisualDesc& out)
{
    // The type is read from the id alone, so an id of another type is turned away before any load.
    if (DataTypeRegistry::GetTypeOfDID(id) != kDataType) return false;
    LoadedParent loaded(id);
    if (!loaded) return false;
    // The database may hand back out itself; it already has the wanted content, so there is
    // nothing to copy.
    if (loaded.operator->() != &out) out.Assign(*loaded.operator->());
    return true;
}

// --- Flattening ------------------------------------------------------------------------------

bool VisualDesc::Flatten(VisualDesc& out) const
{
    // The chain starts with this object's own id, so a line of parents leading back here is
    // refused instead of recursing without end.
    DescAncestorChain chain(GetDID());
    return FlattenIn(out, chain);
}

// Recurses to the farthest ancestor and merges on the way back, so nearer descriptions are merged
// later. With A the parent of B and B the parent of C, flattening C merges A, B, C; scale.x values
// of 2, 0.5 and 3 end as 3 when out starts at 1. When an ancestor fails, the nearer ones are not
// merged, but out keeps what it already received.
bool VisualDesc::FlattenIn(VisualDesc& out, DescAncestorChain& chain) const
{
    // Merging into this while reading from it would multiply its own scales and change the parts
    // being walked.
    if (&out == this) return false;
    if (parent == 0) return out.Merge(*this);
    if (!chain.CanEnter(parent)) return false;
    LoadedParent loaded(parent);
    if (!loaded) return false;
    chain.Enter(parent);
    const bool flattened = loaded->FlattenIn(out, chain);
    // Leaves before the result is looked at, so enter and leave stay paired on failure as well.
    chain.Leave();
    return flattened && out.Merge(*this);
}

bool VisualDesc::FlattenAndResolve(VisualDesc& out) const
{
    return Flatten(out) && out.ResolveAppearanceParts();
}

void VisualDesc::CollectFlattenedDependencies(DataIDSet& set) const
{
    VisualDesc flattened;
    // Works on a local copy; if a parent cannot be loaded, set receives nothing.
    if (Flatten(flattened)) flattened.CollectDependencies(set);
}

// --- Merging ---------------------------------------------------------------------------------

bool VisualDesc::Merge(const VisualDesc& other)
{
    SeenParts seen(23);
    return MergeFrom(other, seen);
}

bool VisualDesc::MergeFrom(const VisualDesc& other, SeenParts& seen)
{
    // Scales combine by multiplication, so 1 is neutral: 2 merged with 1.5 gives 3. Scales and
    // layers are handled before the IsEmpty test because IsEmpty looks at neither; a description
    // holding only those would otherwise lose them.
    scale.x *= other.scale.x;
    scale.y *= other.scale.y;
    scale.z *= other.scale.z;
    scaleFactor1 *= other.scaleFactor1;
    scaleFactor2 *= other.scaleFactor2;
    if (!other.layers.IsEmpty()) layers.MergeFrom(other.layers);
    if (other.IsEmpty()) return true;
    if (!other.rootPart.slots.empty() && !rootPart.MergeSlots(other.rootPart)) return false;
    for (const auto& entry : other.parts) {
        const VisualPart& part = entry.value;
        // Linked parts are reached through their parent's childLinks. Starting from unlinked parts
        // only adds each tree from its top, so a parent is in place before its children look for
        // it.
        if (part.parentLink != nullptr) continue;
        // Both sides have the same top part: its slots are merged directly, so it must be marked
        // as seen here, a step AddPart does for the others. Its children continue at depth 1.
        if (topPart != nullptr && topPart->id == part.id) {
            if (!topPart->MergeSlots(part)) return false;
            seen.InsertKey(part.id);
            for (const VisualPart* child : part.childLinks)
                if (child != nullptr && !AddPartTreeAt(*child, seen, 1)) return false;
        } else if (!AddPartTreeAt(part, seen, 0)) {
            return false;
        }
    }
    return true;
}

// With different parents the other description replaces this one outright. With the same parent it
// is merged in, and parts the merge did not touch are then dropped; an empty other marks nothing
// as seen, so all parts go.
bool VisualDesc::Combine(const VisualDesc& other)
{
    if (parent != other.parent) {
        Assign(other);
        return true;
    }
    SeenParts seen(23);
    return MergeFrom(other, seen) && PruneParts(seen);
}

bool VisualDesc::Subtract(const VisualDesc& other)
{
    if (&other == this) {
        // Removing parts while walking the same map: work from a copy.
        const VisualDesc copy(*this);
        return Subtract(copy);
    }
    if (other.IsEmpty()) return true;
    if (!rootPart.RemoveSlots(other.rootPart)) return false;
    for (const auto& entry : other.parts) {
        const VisualPart& part = entry.value;
        // A part without slots in other stands for removing that whole part tree. The result is
        // ignored because an earlier removal may already have taken the part along with its
        // ancestor.
        if (part.slots.empty()) {
            RemovePartTree(part.id);
            continue;
        }
        // Removal goes key by key, and a value that only the parent has becomes a suppressed entry
        // here. Keys that are not found do not fail the subtraction.
        for (const VisualSlot& slot : part.slots)
            for (const auto& value : slot.info.values)
                RemoveSlotValue(part.id, slot.tableId, value.key, value.value);
    }
    return true;
}

// --- Parts -----------------------------------------------------------------------------------

bool VisualDesc::AddPart(const VisualPart& part)
{
    SeenParts seen(23);
    return AddPart(part, seen);
}

bool VisualDesc::AddPart(const VisualPart& part, SeenParts& seen)
{
    // Marked before anything can fail or return early, so a part that already existed also counts
    // as seen for PruneParts.
    seen.InsertKey(part.id);
    if (VisualPart* existing = FindPart(part.id)) return existing->MergeSlots(part);
    if (!parts.Insert(part.id, part)) return false;
    VisualPart* added = parts.FindValue(part.id);
    // Links belong to one description's map; the stored part must not point at parts of the
    // description it came from.
    added->parentLink = nullptr;
    added->childLinks.clear();
    // A missing parent is no failure: the part is stored unlinked. A parent that refuses the kind
    // gives false, yet the part stays in the map without a link.
    if (part.parentId != VisualPart::kNoPart && topPart != nullptr) {
        VisualPart* parentPart = FindPart(part.parentId);
        if (parentPart == nullptr) return true;
        if (!parentPart->CanAddChildOfKind(part.kind)) return false;
        parentPart->AddChild(added);
        added->parentLink = parentPart;
        return true;
    }
    // Reached by a part with no parentId, even if another top part is set, and by the first part
    // added, whatever its parentId. A part 7 with parentId 3 added to an empty description becomes
    // topPart.
    topPart = added;
    return true;
}

bool VisualDesc::AddPartTree(const VisualPart& part, SeenParts& seen)
{
    return AddPartTreeAt(part, seen, 0);
}

bool VisualDesc::AddPartTreeAt(const VisualPart& part, SeenParts& seen, std::uint32_t depth)
{
    // Adds the part before its children, because AddPart links a child only to a parent it can
    // find. Depths 0 to 255 are accepted; depth 256 fails and the parts above it stay added.
    if (depth >= kMaxPartTreeDepth || !AddPart(part, seen)) return false;
    for (const VisualPart* child : part.childLinks)
        if (child != nullptr && !AddPartTreeAt(*child, seen, depth + 1)) return false;
    return true;
}

bool VisualDesc::InheritPart(std::uint32_t partId)
{
    if (parent == 0) return false;
    LoadedParent loaded(parent);
    if (!loaded) return false;
    const VisualPart* inherited = loaded->FindPart(partId);
    if (inherited == nullptr) return false;
    // Model and slots stay at their defaults, so the new part is a place to hold local changes and
    // not a copy of the parent's appearance.
    VisualPart bare;
    bare.id = inherited->id;
    bare.parentId = inherited->parentId;
    bare.kind = inherited->kind;
    if (!AddPart(bare)) return false;
    VisualPart* added = FindPart(partId);
    // Parts already here that are children of the inherited part in the parent description move
    // under it. Say the parent has 10, 11 and 12 in a line and this one holds only 12 as topPart:
    // inheriting 11 stores it unlinked, as 10 is absent, then hangs 12 under 11.
    for (const VisualPart* child : inherited->childLinks) {
        if (child == nullptr) continue;
        VisualPart* mine = FindPart(child->id);
        // The part moves under the inherited one: it leaves its old parent's child links
        // and joins the new part's, so removing either later never leaves a stale link.
        if (mine == nullptr || mine == added || mine->parentLink == added || WouldCloseCycle(added, mine)) continue;
        if (mine->parentLink != nullptr) mine->parentLink->RemoveChild(mine->id);
        added->AddChild(mine);
        mine->parentLink = added;
        mine->parentId = partId;
    }
    // The move may have put topPart under another part, and a top part must have no parent.
    if (topPart != nullptr && topPart->parentLink != nullptr) RecomputeTopPart();
    return true;
}

bool VisualDesc::RemovePart(VisualPart* part)
{
    // Accepts only the very object the map holds under that id, which refuses null, rootPart and
    // parts of another description.
    if (part == nullptr || parts.FindValue(part->id) != part) return false;
    // Noted now, because part is gone after the deletion and topPart would be left dangling
    // without the recompute.
    const bool wasTop = part == topPart;
    part->Detach();
    parts.RemoveAndDelete(part->id);
    if (wasTop) RecomputeTopPart();
    return true;
}

bool VisualDesc::RemovePartTree(std::uint32_t partId)
{
    return RemovePartTreeAt(partId, 0);
}

bool VisualDesc::RemovePartTreeAt(std::uint32_t partId, std::uint32_t depth)
{
    if (depth >= kMaxPartTreeDepth) return false;
    VisualPart* part = FindPart(partId);
    if (part == nullptr) return false;
    // Children go before the part itself. Removing a child can change childLinks, so each round
    // looks for the first remaining child afresh, and the count taken at the start bounds the
    // rounds.
    const std::size_t childCount = part->childLinks.size();
    for (std::size_t i = 0; i < childCount; ++i) {
        VisualPart* first = nullptr;
        for (VisualPart* child : part->childLinks) {
            if (child != nullptr) {
                first = child;
                break;
            }
        }
        if (first == nullptr) break;
        // A failure deeper down stops here: subtrees already removed stay removed, and this part
        // is kept.
        if (!RemovePartTreeAt(first->id, depth + 1)) return false;
    }
    return RemovePart(part);
}

bool VisualDesc::PruneParts(const SeenParts& seen)
{
    // The ids are gathered first, since removing entries during the walk would disturb the map
    // being iterated.
    std::vector<std::uint32_t> unseen;
    for (const auto& entry : parts)
        if (!seen.Contains(entry.key)) unseen.push_back(entry.key);
    // Removes single parts, not trees, so a seen part below an unseen one stays in the map.
    for (std::uint32_t partId : unseen)
        RemovePart(parts.FindValue(partId));
    return true;
}

// --- Slots -----------------------------------------------------------------------------------

bool VisualDesc::SetSlot(std::uint32_t partId, std::uint32_t tableId, const AppearanceInfo& info)
{
    if (partId == VisualPart::kNoPart || tableId == 0) return false;
    VisualPart* part = FindPart(partId);
    // A part known only to the parent description is first pulled in here, so the slot is written
    // to this object and the shared parent remains unchanged.
    if (part == nullptr && InheritPart(partId)) part = FindPart(partId);
    return part != nullptr && part->SetSlot(tableId, info);
}

bool VisualDesc::SetSlots(std::uint32_t partId, const SlotList& slots)
{
    bool ok = true;
    // SetSlot stands before ok in the expression so that it still runs after an earlier slot has
    // failed; the result is true only if all succeeded.
    for (const VisualSlot& slot : slots)
        ok = SetSlot(partId, slot.tableId, slot.info) && ok;
    return ok;
}

bool VisualDesc::SetSlotValue(std::uint32_t partId, std::uint32_t tableId, std::uint32_t key, float value)
{
    if (partId == VisualPart::kNoPart || tableId == 0) return false;
    AppearanceInfo info;
    return info.Set(key, value) && SetSlot(partId, tableId, info);
}

bool VisualDesc::RemoveSlotValue(std::uint32_t partId, std::uint32_t tableId, std::uint32_t key, float /*value*/)
{
    if (partId == VisualPart::kNoPart || tableId == 0) return false;
    VisualPart* part = FindPart(partId);
    // A key stored here is simply removed, after which an inherited value can show through again;
    // a second call would then suppress that one.
    if (part != nullptr && part->RemoveSlotValue(tableId, key)) return true;
    if (parent == 0) return false;
    // The inner block releases the parent before SetSlotValue, which may load it again through
    // InheritPart. Only the direct parent's stored slots are asked, and the value read serves just
    // to prove that the key exists there.
    float inherited = 0.0f;
    {
        LoadedParent loaded(parent);
        if (!loaded) return false;
        const VisualPart* parentPart = loaded->FindPart(partId);
        if (parentPart == nullptr || !parentPart->GetSlotValue(tableId, key, inherited)) return false;
    }
    return SetSlotValue(partId, tableId, key, AppearanceInfo::kSuppressed);
}

bool VisualDesc::GetPartSlots(std::uint32_t partId, SlotList& out) const
{
    const VisualPart* part = FindPart(partId);
    if (part == nullptr) return false;
    out = part->slots;
    return true;
}

bool VisualDesc::AddPartData(std::uint32_t partId, std::uint32_t tableId, const AppearanceInfo& info)
{
    if (partId == VisualPart::kNoPart || tableId == 0) return false;
    // InheritPart is tried first because it brings parentId and kind along; a part made from
    // scratch has only its id.
    if (FindPart(partId) == nullptr && !InheritPart(partId)) {
        VisualPart part;
        part.id = partId;
        if (!AddPart(part)) return false;
    }
    return SetSlot(partId, tableId, info);
}

bool VisualDesc::FindPartData(std::uint32_t partId, std::uint32_t tableId, AppearanceInfo& out) const
{
    // Looks at this description alone, with no fallback to the parent; out is untouched when the
    // answer is false.
    if (partId == VisualPart::kNoPart || tableId == 0) return false;
    const VisualPart* part = FindPart(partId);
    const VisualSlot* slot = part != nullptr ? part->FindSlot(tableId) : nullptr;
    if (slot == nullptr) return false;
    out = slot->info;
    return true;
}

bool VisualDesc::ClearPartSlots(std::uint32_t partId)
{
    if (partId == VisualPart::kNoPart) return false;
    VisualPart* part = FindPart(partId);
    if (part == nullptr) return false;
    part->slots.clear();
    return true;
}

// --- Appearance resolution -------------------------------------------------------------------

bool VisualDesc::ResolveAppearanceParts()
{
    // Part mode fills the scratch set with parts only, so the root part's other appearance changes
    // do not get in here.
    AppearanceChangeSet contributed;
    if (!rootPart.ApplyAppearances(contributed, AppearanceChangeSet::kPartMode)) return false;
    for (const VisualPart& part : contributed.parts) {
        VisualPart* found = topPart != nullptr ? topPart->FindSelfOrChild(part.id) : nullptr;
        if (found == nullptr) {
            // Also covers a part that is in the map but was not found from topPart: AddPart then
            // merges the slots. A part that cannot be added does not stop the rest.
            AddPart(part);
            continue;
        }
        // The contributed model replaces the old one even when it is 0, while slots are set one
        // table at a time.
        found->model = part.model;
        for (const VisualSlot& slot : part.slots)
            found->SetSlot(slot.tableId, slot.info);
    }
    return true;
}

bool VisualDesc::CollectAppearance(std::uint32_t partId, AppearanceChangeSet& set) const
{
    // The root part cannot be asked for by itself, since its slots are applied for whichever part
    // is requested. A refused id leaves set as it was.
    if (partId == VisualPart::kNoPart || partId == VisualPart::kRootPartID) return false;
    DescAncestorChain chain(GetDID());
    set.Reset();
    CollectAppearanceIn(partId, set, chain);
    const VisualPart* part = FindPart(partId);
    // Own slots come after all ancestors, root before part, so the more specific change is applied
    // last. A part that does not exist here is no failure.
    if (!rootPart.ApplyAppearances(set, AppearanceChangeSet::kChangeMode)) return false;
    return part == nullptr || part->ApplyAppearances(set, AppearanceChangeSet::kChangeMode);
}

// The ancestors' share of CollectAppearance: the farthest ancestor applies first, so every
// nearer description can override it.
void VisualDesc::CollectAppearanceIn(std::uint32_t partId, AppearanceChangeSet& set, DescAncestorChain& chain) const
{
    if (!chain.CanEnter(parent)) return;
    LoadedParent loaded(parent);
    if (!loaded) return;
    chain.Enter(parent);
    loaded->CollectAppearanceIn(partId, set, chain);
    chain.Leave();
    // Mirror of the parent's own CollectAppearance: its root slots, then the part's.
    const VisualPart* part = loaded->FindPart(partId);
    // If the root slots fail, this ancestor's part slots are skipped, but the failure is not
    // reported and nearer descriptions still apply.
    if (loaded->rootPart.ApplyAppearances(set, AppearanceChangeSet::kChangeMode) && part != nullptr)
        part->ApplyAppearances(set, AppearanceChangeSet::kChangeMode);
}

bool VisualDesc::GetLayers(VisualLayerList& out) const
{
    VisualDesc flattened;
    if (!Flatten(flattened) || !flattened.ResolveAppearanceParts()) return false;
    // From here on out has been overwritten, even if applying the root part fails below.
    out = flattened.layers;
    AppearanceChangeSet changes;
    // Uses this description's own root part, not the flattened one, so its appearance layers go on
    // top of the layers stored along the chain. An empty result counts as false.
    if (!rootPart.ApplyAppearances(changes, AppearanceChangeSet::kChangeMode)) return false;
    for (const VisualLayer& layer : changes.layers)
        out.AddOrUpdate(layer);
    return !out.IsEmpty();
}
