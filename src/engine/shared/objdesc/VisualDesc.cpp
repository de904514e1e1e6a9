/*
 * Stores, edits and links a description made of a root part, a map of further parts and a list of
 * layers. The description and its parts are each stored behind a bit mask naming the fields
 * present, and one Serialize handles both directions, so the order of its steps is the stored
 * format. Only parent ids are stored: after a read, LinkParts turns them into pointers between
 * parts, and RecomputeTopPart then picks a part without a parent. These pointers lead into the
 * part map itself, so code that clears the map must also drop topPart.
 */
#include "engine/shared/objdesc/VisualDesc.h"

#include <algorithm>
#include <cmath>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeContainers.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

namespace visual_desc_detail {

// Absolute tolerance for scales and for each colour channel: a scale of 1.0001 counts as 1, one of
// 1.001 does not.
constexpr float kTolerance = 0.0002f;
constexpr std::uint32_t kDependencyFlag = 16;
constexpr std::uint32_t kImageDependencyFlag = 8;
// The fewest bytes one stored slot and part take.
constexpr std::uint32_t kMinSlotBytes = 4 + 2;
constexpr std::uint32_t kMinPartBytes = 4;

bool DiffersFromOne(float value)
{
    return std::fabs(value - 1.0f) > kTolerance;
}

} // namespace visual_desc_detail

using namespace visual_desc_detail;

// --- VisualPart --------------------------------------------------------------------------------

void VisualPart::CopyFrom(const VisualPart& other)
{
    // Only the data is taken over. The parent and child links stay as they are, so the part keeps
    // its own place in its tree.
    id = other.id;
    parentId = other.parentId;
    kind = other.kind;
    model = other.model;
    slots = other.slots;
}

// A field is stored only when it is not zero or empty: a part with just an id and a model yields
// kHasId and kHasModel, and Serialize writes those two values after the mask.
std::uint32_t VisualPart::ComputeFieldMask() const
{
    std::uint32_t mask = 0;
    if (id != 0) mask |= kHasId;
    if (parentId != 0) mask |= kHasParentId;
    if (kind != 0) mask |= kHasKind;
    if (model != 0) mask |= kHasModel;
    if (!slots.empty()) mask |= kHasSlots;
    return mask;
}

// When reading, a field whose bit is clear keeps its present value, and stored slots join those
// already held. A part that is to match the stream exactly must therefore start out fresh. Links
// are not part of the stream.
void VisualPart::Serialize(Archive& archive)
{
    std::uint32_t mask = archive.IsWriting() ? ComputeFieldMask() : 0;
    if (archive.SerializeUInt32(mask) == nullptr) return;
    if ((mask & kHasId) != 0) archive.SerializeUInt32(id);
    if ((mask & kHasParentId) != 0) archive.SerializeUInt32(parentId);
    if ((mask & kHasKind) != 0) archive.SerializeUInt32(kind);
    if ((mask & kHasModel) != 0) archive.SerializeUInt32(model);
    if ((mask & kHasSlots) == 0 || archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(slots.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (VisualSlot& slot : slots) {
            archive.SerializeUInt32(slot.tableId);
            slot.info.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    // Bounds the count by what the remaining bytes could hold before any slot is created. With 60
    // bytes left and at least 6 per slot, a count of 10 passes and 11 puts the archive in error.
    if (count > archive.GetBytesLeft() / kMinSlotBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        VisualSlot fresh;
        archive.SerializeUInt32(fresh.tableId);
        fresh.info.Serialize(archive);
        // A slot that was only partly read is dropped here and never reaches the list.
        if (archive.IsInError()) return;
        // A table id met twice keeps the slot it has, moved to the end of the order.
        auto existing = std::find_if(slots.begin(), slots.end(),
                                     [&](const VisualSlot& slot) { return slot.tableId == fresh.tableId; });
        if (existing != slots.end())
            slots.splice(slots.end(), slots, existing);
        else
            slots.push_back(std::move(fresh));
    }
}

void VisualPart::AddChild(VisualPart* child)
{
    if (child != nullptr) childLinks.push_back(child);
}

bool VisualPart::RemoveChild(std::uint32_t partId)
{
    auto it = std::find_if(childLinks.begin(), childLinks.end(),
                           [&](const VisualPart* child) { return child != nullptr && child->id == partId; });
    if (it == childLinks.end()) return false;
    childLinks.erase(it);
    return true;
}

// Takes the part out of its parent's child list and leaves its children without a parent; they are
// not handed on to the grandparent.
void VisualPart::Detach()
{
    if (parentLink != nullptr) {
        auto& siblings = parentLink->childLinks;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Null entries go first, because the loop below dereferences each child without a test.
    childLinks.erase(std::remove(childLinks.begin(), childLinks.end(), nullptr), childLinks.end());
    for (VisualPart* child : childLinks)
        child->parentLink = nullptr;
}

// A part has at most one child of a kind if callers ask here first; AddChild itself does not
// check.
bool VisualPart::CanAddChildOfKind(std::uint32_t childKind) const
{
    return std::none_of(childLinks.begin(), childLinks.end(),
                        [&](const VisualPart* child) { return child != nullptr && child->kind == childKind; });
}

// Looks one level down only: a grandchild with the id is not found and gives null.
VisualPart* VisualPart::FindSelfOrChild(std::uint32_t partId)
{
    if (id == partId) return this;
    for (VisualPart* child : childLinks)
        if (child != nullptr && child->id == partId) return child;
    return nullptr;
}

VisualSlot* VisualPart::FindSlot(std::uint32_t tableId)
{
    for (VisualSlot& slot : slots)
        if (slot.tableId == tableId) return &slot;
    return nullptr;
}

// Casting const away is harmless here, since the shared search changes nothing and the result is
// const again.
const VisualSlot* VisualPart::FindSlot(std::uint32_t tableId) const
{
    return const_cast<VisualPart*>(this)->FindSlot(tableId);
}

// An existing slot is merged, not replaced: with keys 1 and 2 stored, setting keys 2 and 3 leaves
// 1, 2 and 3, with 2 taking the new value. If storing a value fails, the answer is false and the
// values set before it remain.
bool VisualPart::SetSlot(std::uint32_t tableId, const AppearanceInfo& info)
{
    if (VisualSlot* slot = FindSlot(tableId)) {
        for (const auto& entry : info.values)
            if (!slot->info.values.Set(entry.key, entry.value)) return false;
        return true;
    }
    slots.push_back(VisualSlot{tableId, info});
    return true;
}

// Refuses a part with another id. Merging a part into itself changes nothing and succeeds.
bool VisualPart::MergeSlots(const VisualPart& other)
{
    if (other.id != id) return false;
    if (&other == this) return true;
    for (const VisualSlot& slot : other.slots)
        if (!SetSlot(slot.tableId, slot.info)) return false;
    return true;
}

// Removes by key and ignores the values: whatever value the other part holds under a key, that key
// leaves the matching slot here. Tables this part lacks are skipped, so the answer is always true.
bool VisualPart::RemoveSlots(const VisualPart& other)
{
    for (const VisualSlot& removed : other.slots) {
        VisualSlot* slot = FindSlot(removed.tableId);
        if (slot == nullptr) continue;
        // Happens when a part is removed from itself. Deleting entries one by one would change the
        // very map the loop is walking, so the map is cleared in one go.
        if (slot == &removed) {
            slot->info.values.Clear();
        } else {
            for (const auto& entry : removed.info.values)
                slot->info.values.RemoveAndDelete(entry.key);
        }
    }
    // Emptied slots are unlinked only after the loop, because the other part may be this one and
    // its list is being walked until then. Slots that were empty beforehand go as well.
    slots.remove_if([](const VisualSlot& slot) { return slot.info.values.IsEmpty(); });
    return true;
}

// The answer says whether the slot existed, not whether the key did. A slot losing its last value
// is erased with it.
bool VisualPart::RemoveSlotValue(std::uint32_t tableId, std::uint32_t key)
{
    auto it = std::find_if(slots.begin(), slots.end(), [&](const VisualSlot& slot) { return slot.tableId == tableId; });
    if (it == slots.end()) return false;
    it->info.values.RemoveAndDelete(key);
    if (it->info.values.IsEmpty()) slots.erase(it);
    return true;
}

bool VisualPart::GetSlotValue(std::uint32_t tableId, std::uint32_t key, float& value) const
{
    const VisualSlot* slot = FindSlot(tableId);
    return slot != nullptr && slot->info.values.Get(key, value);
}

void VisualPart::ClearSlotsAndLinks()
{
    slots.clear();
    parentLink = nullptr;
    childLinks.clear();
}

// --- VisualLayerList -----------------------------------------------------------------------------

bool ColoursEqual(const Color& a, const Color& b) noexcept
{
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance && std::fabs(a.a - b.a) <= kTolerance;
}

// A colour within tolerance of a default-constructed one counts as not given, so such a colour
// cannot be applied to an existing layer through AddOrUpdate.
bool IsUnsetColour(const Color& colour) noexcept
{
    return ColoursEqual(colour, Color{});
}

void SerializeVisualLayer(Archive& archive, VisualLayer& layer)
{
    archive.SerializeUInt32(layer.key);
    archive.SerializeUInt32(layer.image);
    layer.colour.Serialize(archive);
    archive.SerializeUInt32(layer.colourMode);
    archive.SerializeUInt32(layer.imageBlendMode);
}

bool LayersEqual(const VisualLayer& a, const VisualLayer& b) noexcept
{
    return a.key == b.key && a.image == b.image && ColoursEqual(a.colour, b.colour) &&
           a.imageBlendMode == b.imageBlendMode && a.colourMode == b.colourMode;
}

// Merges into the layer with the same key, or inserts a new one. Image and blend mode change
// together, as do colour and colour mode, and a missing image or unset colour leaves its pair
// alone. A layer with image 0 and a set colour thus recolours the existing layer and keeps its
// image.
bool VisualLayerList::AddOrUpdate(const VisualLayer& layer)
{
    for (VisualLayer& existing : layers) {
        if (existing.key != layer.key) continue;
        if (layer.image != 0) {
            existing.image = layer.image;
            existing.imageBlendMode = layer.imageBlendMode;
        }
        if (!IsUnsetColour(layer.colour)) {
            existing.colour = layer.colour;
            existing.colourMode = layer.colourMode;
        }
        return true;
    }
    // Inserting before the first larger key keeps an ascending list ascending: key 3 added to 1
    // and 4 lands between them. An equal key cannot occur, as the loop above has already returned
    // for it.
    auto before = std::find_if(layers.begin(), layers.end(), [&](const VisualLayer& l) { return l.key > layer.key; });
    layers.insert(before, layer);
    return true;
}

bool VisualLayerList::RemoveKey(std::uint32_t key)
{
    auto it = std::find_if(layers.begin(), layers.end(), [&](const VisualLayer& l) { return l.key == key; });
    if (it == layers.end()) return false;
    layers.erase(it);
    return true;
}

bool VisualLayerList::MergeFrom(const VisualLayerList& other)
{
    if (&other == this) return true;
    bool ok = true;
    for (const VisualLayer& layer : other.layers)
        ok = AddOrUpdate(layer) && ok;
    return ok;
}

// A usable list needs at least one layer, a key and a set colour in every layer, and an image in
// at least one of them.
bool VisualLayerList::IsValid() const
{
    if (layers.empty()) return false;
    bool hasImage = false;
    for (const VisualLayer& layer : layers) {
        if (layer.key == 0 || IsUnsetColour(layer.colour)) return false;
        hasImage = hasImage || layer.image != 0;
    }
    return hasImage;
}

void VisualLayerList::Serialize(Archive& archive)
{
    SerializeCountedList(archive, layers, kVisualLayerBytes, SerializeVisualLayer);
}

void VisualLayerList::CollectDependencies(DataIDSet& set) const
{
    for (const VisualLayer& layer : layers)
        if (layer.image != 0) set.Add(DataID(layer.image, 0), kImageDependencyFlag);
}

// --- VisualDesc --------------------------------------------------------------------------------

VisualDesc::VisualDesc()
{
    rootPart.id = VisualPart::kRootPartID;
}

void VisualDesc::Reset()
{
    parent = 0;
    scale = Vec3{1.0f, 1.0f, 1.0f};
    scaleFactor1 = 1.0f;
    scaleFactor2 = 1.0f;
    // Points into the map, so it is dropped before the nodes are freed.
    topPart = nullptr;
    parts.Clear();
    parts.Rehash(23);
    rootPart = VisualPart();
    rootPart.id = VisualPart::kRootPartID;
    rootPart.ClearSlotsAndLinks();
    layers.Clear();
}

// Values equal to their defaults are left out. One differing axis is enough to store the scale:
// (1, 1, 2) sets kHasScale, while (1, 1, 1.0001) does not and the small difference is lost.
std::uint32_t VisualDesc::ComputeSectionMask() const
{
    std::uint32_t mask = 0;
    if (GetDID() != InvalidDID) mask |= kHasHeader;
    if (parent != 0) mask |= kHasParent;
    if (DiffersFromOne(scale.x) || DiffersFromOne(scale.y) || DiffersFromOne(scale.z)) mask |= kHasScale;
    if (DiffersFromOne(scaleFactor1)) mask |= kHasScaleFactor1;
    if (DiffersFromOne(scaleFactor2)) mask |= kHasScaleFactor2;
    if (!layers.IsEmpty()) mask |= kHasLayers;
    if (!rootPart.IsEmpty()) mask |= kHasRootPart;
    if (!parts.IsEmpty()) mask |= kHasParts;
    return mask;
}

// When reading, a section missing from the mask leaves its members untouched, so call Reset first
// if the object has been used and the defaults are wanted.
void VisualDesc::Serialize(Archive& archive)
{
    std::uint32_t mask = archive.IsWriting() ? ComputeSectionMask() : 0;
    if (archive.SerializeUInt32(mask) == nullptr) return;
    if ((mask & kHasHeader) != 0) SerializeHeader(archive);
    if ((mask & kHasParent) != 0) archive.SerializeUInt32(parent);
    if ((mask & kHasScale) != 0) scale.Serialize(archive);
    if ((mask & kHasScaleFactor1) != 0) SerializeFloat32(archive, scaleFactor1);
    if ((mask & kHasScaleFactor2) != 0) SerializeFloat32(archive, scaleFactor2);
    if ((mask & kHasLayers) != 0 && !archive.IsInError()) layers.Serialize(archive);
    if ((mask & kHasRootPart) != 0 && !archive.IsInError()) {
        rootPart.Serialize(archive);
        // An id of 0 is never written, and an absent id reads as the root's own: a stored 0
        // means the root's id too, or the description would not read back as it was read.
        if (archive.IsReading() && rootPart.id == VisualPart::kNoPart) rootPart.id = VisualPart::kRootPartID;
    }
    if ((mask & kHasParts) != 0) {
        if (archive.IsReading() && !archive.IsInError()) {
            // The old parts are about to be freed, and the top part is one of them.
            topPart = nullptr;
            parts.Clear();
        }
        if (!archive.IsInError())
            SerializeHashMapPrimeIndexed(
                archive, parts,
                [this](Archive& a, PartMap::NodeType& node) {
                    node.value.Serialize(a);
                    if (a.IsWriting() || a.IsInError()) return !a.IsInError();
                    // Parts are filed under their own id, once: a part without an id takes its
                    // key; one filed under another id, or a key met twice, would be found under
                    // one id and copied under another.
                    if (node.value.id == VisualPart::kNoPart) node.value.id = node.key;
                    return node.value.id == node.key && !parts.Contains(node.key);
                },
                kMinPartBytes);
    }
    // Must run after the last part is in the map and before RecomputeTopPart, which goes by the
    // parent links set here.
    if (archive.IsReading()) LinkParts();
    SetSize(archive.GetBufferSlice().GetLength());
    RecomputeTopPart();
}

// Rebuilds all links from the parent ids. A part whose parent is the root id hangs on rootPart;
// one without a parent id, or whose parent is not found, stays unlinked.
void VisualDesc::LinkParts()
{
    // Every old link is cleared before the first new one is made, since the cycle test below must
    // only follow links of this pass.
    rootPart.parentLink = nullptr;
    rootPart.childLinks.clear();
    for (auto& entry : parts) {
        entry.value.parentLink = nullptr;
        entry.value.childLinks.clear();
    }
    for (auto& entry : parts) {
        VisualPart& part = entry.value;
        if (part.parentId == VisualPart::kNoPart) continue;
        VisualPart* parentPart = FindPart(part.parentId);
        if (parentPart == nullptr) continue;
        // A link closing a cycle would make every walk down the tree endless: the part
        // stays unlinked, as one whose parent is missing.
        bool closesCycle = false;
        // Walks from the intended parent upwards. If A names B and B names A, whichever comes
        // first in the map is linked, and the other then meets itself on the way up. A part naming
        // itself is caught at the first step. The walk ends because the links made so far contain
        // no cycle.
        for (const VisualPart* up = parentPart; up != nullptr; up = up->parentLink) {
            if (up == &part) {
                closesCycle = true;
                break;
            }
        }
        if (closesCycle) continue;
        parentPart->AddChild(&part);
        part.parentLink = parentPart;
    }
}

// The root part lives outside the map and is answered first, so its id never reaches the map
// lookup.
VisualPart* VisualDesc::FindPart(std::uint32_t partId)
{
    if (partId == VisualPart::kRootPartID) return &rootPart;
    return parts.FindValue(partId);
}

// Takes the first part in map order that has no parent link. Parts hanging on the root part do
// have one and are passed over, so the result is null when all parts are linked or there are none.
void VisualDesc::RecomputeTopPart()
{
    topPart = nullptr;
    for (auto& entry : parts) {
        if (entry.value.parentLink == nullptr) {
            topPart = &entry.value;
            return;
        }
    }
}

// Lists the parent description, the models and slot tables of the root and all other parts, and
// the layer images, which carry a flag of their own. Ids of 0 are skipped for the parent, models
// and images.
void VisualDesc::CollectDependencies(DataIDSet& set)
{
    if (parent != 0) set.Add(DataID(parent, 0), kDependencyFlag);
    auto collectPart = [&](const VisualPart& part) {
        if (part.model != 0) set.Add(DataID(part.model, 0), kDependencyFlag);
        for (const VisualSlot& slot : part.slots)
            set.Add(DataID(slot.tableId, 0), kDependencyFlag);
    };
    collectPart(rootPart);
    for (const auto& entry : parts)
        collectPart(entry.value);
    layers.CollectDependencies(set);
}

bool RegisterVisualDescType()
{
    return RegisterDefaultTypeCache<VisualDesc>();
}
