// VisualDesc: the visual description database object (data type 43) — the description it
// inherits from, its scale, a tree of parts (each naming a model and carrying appearance
// slots), a root part whose slots apply to the whole object, and a list of image layers.
//
// Stored form: a section mask, then only the sections whose bit is set, in a fixed order
// (a default description without a DID is the four bytes 0). Maps use the prime-indexed
// form; every count is checked against the bytes left before anything is allocated. A
// damaged record stops reading with E_FAIL and the object keeps what was read so far.
//
// Parent and child links of parts are derived: rebuilt after each read, never stored or
// copied. Linking refuses a link that would close a cycle (a part naming itself or two parts
// naming each other): such a part stays unlinked like one whose parent is missing, so every
// walk down the part tree ends.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "core/container/HashMap.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/objdesc/appearance/AppearanceInfo.h"

class Archive;
class AppearanceChangeSet;
class DataIDSet;
class DescAncestorChain;

// One appearance slot of a part: the appearance table's id and its modifiers.
struct VisualSlot {
    std::uint32_t tableId = 0;
    AppearanceInfo info;
};

class VisualPart {
public:
    // Field mask bits of the stored form.
    enum : std::uint32_t { kHasId = 0x01, kHasParentId = 0x02, kHasKind = 0x04, kHasModel = 0x08, kHasSlots = 0x20 };
    // Ids with a fixed meaning: no part, and the root part.
    static constexpr std::uint32_t kNoPart = 0;
    static constexpr std::uint32_t kRootPartID = 2;

    VisualPart() = default;
    // Copies id, parentId, kind, model and the slots; never the links.
    VisualPart(const VisualPart& other) { CopyFrom(other); }
    VisualPart& operator=(const VisualPart& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    void Serialize(Archive& archive);
    std::uint32_t ComputeFieldMask() const;
    bool IsEmpty() const noexcept { return model == 0 && slots.empty(); }

    void AddChild(VisualPart* child);
    bool RemoveChild(std::uint32_t partId);
    void Detach();
    bool CanAddChildOfKind(std::uint32_t childKind) const;
    VisualPart* FindSelfOrChild(std::uint32_t partId);

    bool SetSlot(std::uint32_t tableId, const AppearanceInfo& info);
    bool MergeSlots(const VisualPart& other);
    bool RemoveSlots(const VisualPart& other);
    bool RemoveSlotValue(std::uint32_t tableId, std::uint32_t key);
    bool GetSlotValue(std::uint32_t tableId, std::uint32_t key, float& value) const;
    // AppearanceInfo::Apply for every slot in slot order; false on the first failure.
    bool ApplyAppearances(AppearanceChangeSet& target, std::uint32_t mode) const;
    VisualSlot* FindSlot(std::uint32_t tableId);
    const VisualSlot* FindSlot(std::uint32_t tableId) const;
    // Empties the slots and clears the links; id, parentId, kind and model stay.
    void ClearSlotsAndLinks();

    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    std::uint32_t kind = 0;
    std::uint32_t model = 0;
    std::list<VisualSlot> slots; // in insertion order
    VisualPart* parentLink = nullptr;
    std::vector<VisualPart*> childLinks;

private:
    void CopyFrom(const VisualPart& other);
};

struct VisualLayer {
    std::uint32_t key = 0;
    std::uint32_t image = 0;
    Color colour;
    std::uint32_t imageBlendMode = 4;
    std::uint32_t colourMode = 3;
};

// Whether each of the four components differs by at most 0.0002.
bool ColoursEqual(const Color& a, const Color& b) noexcept;
// All four components 0 (within the tolerance).
bool IsUnsetColour(const Color& colour) noexcept;

// The stored record: key, image, packed colour, colourMode, imageBlendMode (the modes come
// colour first).
void SerializeVisualLayer(Archive& archive, VisualLayer& layer);
constexpr std::uint32_t kVisualLayerBytes = 20;
// Every field equal, the colours within the tolerance.
bool LayersEqual(const VisualLayer& a, const VisualLayer& b) noexcept;

// Image layers in ascending key order (reading keeps the stream's order).
class VisualLayerList {
public:
    bool AddOrUpdate(const VisualLayer& layer);
    bool RemoveKey(std::uint32_t key);
    bool MergeFrom(const VisualLayerList& other);
    bool IsValid() const;
    // 32-bit count (checked against the bytes left), then each layer: key, image, packed
    // colour, colourMode, imageBlendMode.
    void Serialize(Archive& archive);
    void CollectDependencies(DataIDSet& set) const;
    void Clear() noexcept { layers.clear(); }
    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(layers.size()); }
    bool IsEmpty() const noexcept { return layers.empty(); }

    std::list<VisualLayer> layers;
};

class VisualDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 43;
    using PartMap = HashTable<HashMapNode<std::uint32_t, VisualPart>>;

    // Section mask bits.
    enum : std::uint32_t {
        kHasHeader = 0x001,
        kHasParent = 0x002,
        kHasScale = 0x020,
        kHasScaleFactor1 = 0x040,
        kHasLayers = 0x080,
        kHasRootPart = 0x100,
        kHasParts = 0x200,
        kHasScaleFactor2 = 0x400,
    };

    using SlotList = std::list<VisualSlot>;
    // Part ids a merge has brought in.
    using SeenParts = HashTable<HashSetNode<std::uint32_t>>;

    VisualDesc();
    // The default state, then the other's parent, then the other merged in (Assign).
    VisualDesc(const VisualDesc& other);
    ~VisualDesc() override = default;

    // --- DBObject ----------------------------------------------------------------------------
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    bool CopyTo(DBObject& target) const override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new VisualDesc(); }

    std::uint32_t ComputeSectionMask() const;
    VisualPart* FindPart(std::uint32_t partId);
    const VisualPart* FindPart(std::uint32_t partId) const;
    bool IsEmpty() const noexcept { return parent == 0 && topPart == nullptr && rootPart.slots.empty(); }
    std::uint32_t GetTopPartID() const noexcept { return topPart != nullptr ? topPart->id : 0; }
    void RecomputeTopPart();
    // Rebuilds the parent and child links from the parentIds (see the header comment).
    void LinkParts();

    // --- Inheritance, merging and editing ----------------------------------------------------
    // Every operation answers false on failure and keeps the work done before it (no
    // rollback). Parents are loaded from the database per call and released; a parent that
    // cannot be loaded, or one that would close a chain of parents into a cycle, fails
    // Flatten, InheritPart and RemoveSlotValue and is skipped by CollectAppearance.

    // Merges the whole parent chain, farthest ancestor first, into out (never this).
    bool Flatten(VisualDesc& out) const;
    bool FlattenAndResolve(VisualDesc& out) const;
    // Adds the parts the root part's appearance tables contribute.
    bool ResolveAppearanceParts();
    bool MergeFrom(const VisualDesc& other, SeenParts& seen);
    bool Merge(const VisualDesc& other);
    VisualDesc& Assign(const VisualDesc& other);
    // out becomes a copy of the description the id names; false when the id is not of this
    // type or cannot be loaded.
    static bool LoadInto(DID id, VisualDesc& out);
    bool Combine(const VisualDesc& other);
    bool Subtract(const VisualDesc& other);
    bool AddPart(const VisualPart& part, SeenParts& seen);
    bool AddPart(const VisualPart& part);
    bool AddPartTree(const VisualPart& part, SeenParts& seen);
    // Pulls the part (id, parentId and kind only) from the parent description.
    bool InheritPart(std::uint32_t partId);
    bool RemovePart(VisualPart* part);
    bool RemovePartTree(std::uint32_t partId);
    bool PruneParts(const SeenParts& seen);
    bool SetSlot(std::uint32_t partId, std::uint32_t tableId, const AppearanceInfo& info);
    bool SetSlots(std::uint32_t partId, const SlotList& slots);
    bool SetSlotValue(std::uint32_t partId, std::uint32_t tableId, std::uint32_t key, float value);
    // When only the parent has the key, it is kept here with the suppressed value -1.0.
    bool RemoveSlotValue(std::uint32_t partId, std::uint32_t tableId, std::uint32_t key, float value);
    bool GetPartSlots(std::uint32_t partId, SlotList& out) const;
    // The data a part (set) keeps for one appearance table: adding creates the part when
    // neither this description nor its parent has it; both refuse part 0 and table 0.
    bool AddPartData(std::uint32_t partId, std::uint32_t tableId, const AppearanceInfo& info);
    bool FindPartData(std::uint32_t partId, std::uint32_t tableId, AppearanceInfo& out) const;
    bool ClearPartSlots(std::uint32_t partId);
    // All appearance changes for one part, farthest ancestor first, in change mode.
    bool CollectAppearance(std::uint32_t partId, AppearanceChangeSet& set) const;
    bool GetLayers(VisualLayerList& out) const;
    void CollectFlattenedDependencies(DataIDSet& set) const;

    std::uint32_t parent = 0;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float scaleFactor1 = 1.0f;
    float scaleFactor2 = 1.0f;
    VisualPart* topPart = nullptr;
    PartMap parts{23};
    VisualPart rootPart;
    VisualLayerList layers;

private:
    bool FlattenIn(VisualDesc& out, DescAncestorChain& chain) const;
    void CollectAppearanceIn(std::uint32_t partId, AppearanceChangeSet& set, DescAncestorChain& chain) const;
    bool AddPartTreeAt(const VisualPart& part, SeenParts& seen, std::uint32_t depth);
    bool RemovePartTreeAt(std::uint32_t partId, std::uint32_t depth);
};

// Files the data-type-43 object cache (the first registration wins).
bool RegisterVisualDescType();
