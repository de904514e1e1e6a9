// Landblock instance data (LBI, data type 46): a landblock's entity descriptions (an embedded
// EntityDescSet), per-entity property overrides, its cells with their links and visible-cell
// lists, its own properties and a few values cached from them, and the key map through which
// entity links from other blocks find their far end.
//
// Visible-cell lists are packed against the block's shared lists (LBISharedLists): a cell
// record names its part of them by key. The shared-list table is handed to the cell-record
// reader as an argument, so no process-wide "current table" or lock is needed.
//
// Reading refuses counts beyond the bytes left, bucket indices above the prime table, keys
// stored twice, and bool bytes other than 0 and 1 (E_FAIL); the database layer then drops the
// half-read object. The "LDVT" version selects the key map's form, "LBIT" whether the second
// word is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/math/Color.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/region/EntityDescSet.h"

// A block's shared visible-cell lists, keyed by 16-bit keys.
class LBISharedLists {
public:
    static constexpr std::uint16_t kInvalidKey = 0xFFFF;

    using Map = HashTable<HashMapNode<std::uint16_t, std::vector<std::uint16_t>>>;

    // The key of a stored list equal to entries (as sorted sequences) unless forced, else a
    // new key under which a copy is stored (sorted; forced: as given, and the table is then
    // no longer written). Empty entries give kInvalidKey.
    std::uint16_t FindOrAddList(const std::vector<std::uint16_t>& entries, bool force);
    // Stores a copy under key unless the key is present; true.
    bool AddList(std::uint16_t key, const std::vector<std::uint16_t>& entries);
    void UpdateLargestKey();
    const std::vector<std::uint16_t>* Find(std::uint16_t key) const { return lists.FindValue(key); }
    bool IsWritten() const { return !lists.IsEmpty() && !unsorted; }
    void Serialize(Archive& archive);

    Map lists{11};
    std::uint16_t lastKey = 0;
    bool unsorted = false;
};
using LBISharedListsRef = std::shared_ptr<LBISharedLists>;

// A packed visible-cell list: own values, then the shared lists of its keys; entries equal to
// the separator are skipped.
class SharedIndexList {
public:
    void Set(const std::vector<std::uint16_t>& ownValues, const LBISharedListsRef& sharedTable, std::uint16_t sep);
    void Serialize(Archive& archive, const LBISharedListsRef& sharedTable);
    bool Validate() const;
    bool Contains(std::uint16_t value) const;
    // Calls fn(entry) for every entry in order; stops when fn answers false.
    template <class Fn> void ForEach(Fn&& fn) const
    {
        for (std::uint16_t v : values)
            if (v != separator && !fn(v)) return;
        if (table == nullptr) return;
        for (std::uint16_t key : keys) {
            const std::vector<std::uint16_t>* list = table->Find(key);
            if (list == nullptr) continue;
            for (std::uint16_t v : *list)
                if (v != separator && !fn(v)) return;
        }
    }

    std::vector<std::uint16_t> values;
    std::vector<std::uint16_t> keys;
    LBISharedListsRef table;
    std::uint16_t separator = 0xFFFF;
};

struct CellLink {
    std::int32_t index = -1;
    std::uint16_t cellID = 0xFFFF;
    std::int32_t otherIndex = -1;
    std::vector<std::uint16_t> cells;
    bool flag = false;
};

namespace CellLinkList {
void Serialize(Archive& archive, std::vector<CellLink>& links);
// Exactly n links (new ones with defaults).
void Resize(std::vector<CellLink>& links, std::uint32_t n);
} // namespace CellLinkList

struct LBICellRecord {
    Position position;
    DID structureDataID = InvalidDID;
    std::vector<CellLink> links;
    bool linkFlag = false;
    PropertyCollection properties;
    bool cellFlag3 = false;
    bool cellFlag4 = false;
    bool packed = false;
    SharedIndexList visibleCells;
    std::uint16_t sharedKey = LBISharedLists::kInvalidKey;

    // The shared list of sharedKey; an empty list for no key, no table or a missing key.
    const std::vector<std::uint16_t>& GetSharedList() const;
    // sharedTable: the block's shared lists (may be null: an unpacked list then reads nothing).
    void Serialize(Archive& archive, const LBISharedListsRef& sharedTable);
};
using LBICellRecordRef = std::shared_ptr<LBICellRecord>;

class LBI : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 46;
    static constexpr std::uint32_t kVersionTag = 0x4C424954; // "LBIT"

    using OverrideMap = HashTable<HashMapNode<std::uint64_t, PropertyCollection>>;
    using CellMap = HashTable<HashMapNode<std::uint16_t, LBICellRecordRef>>;
    using KeyMap = HashTable<HashMapNode<EntityLinkKey, InstanceID>, EntityLinkKeyTraits>;

    LBI();

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject&) const override { return false; }
    void Reset() override;
    void SetDID(DID did) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LBI(); }
    static DBObject* Create() { return new LBI(); }

    // Copies the block's properties into the cached fields; false for a value of the wrong type.
    bool ApplyProperties();
    bool FindEntityDesc(InstanceID id, EntityDesc& out) const;
    // The properties the block gives one placed instance: its override entry, else the
    // properties of the description placed under it; false when neither exists.
    bool FindInstanceProperties(InstanceID id, PropertyCollection& out) const;
    // The block position with the description's frame; cell 1 for an entity marked inside
    // (flag A), else outside; normalised.
    bool GetEntityDescPosition(const Position& block, InstanceID id, Position& out) const;
    // The entity-set queries: the RTIIDs of every placed description, or of those whose
    // property equals the value (in the owner's instance), and the walk over the creatable
    // descriptions that may appear at the position in the mode.
    bool QueryEntitySet(std::uint16_t ownerInstance, Buffer<InstanceID>& out) const;
    bool QueryEntitySetWith(std::uint16_t ownerInstance, const PropertyValue& value, Buffer<InstanceID>& out) const;
    bool ForEachCreatableAt(void* target, const Position& position, std::uint32_t filterValue, std::uint32_t mode,
                            void* outList) const;
    const LBICellRecord* FindCell(std::uint16_t cellId) const;

    std::uint32_t lbiWord = 0;
    std::uint32_t lbiWord2 = 0;
    CellLocation location;
    EntityDescSet* entitySet = nullptr; // owned (a database object: released, never deleted)
    PropertyCollection properties;
    OverrideMap entityOverrides{11};
    std::vector<std::uint16_t> cellIds;
    CellMap cellRecords{11};
    std::uint32_t cachedSize = 2;
    Color cachedColour{1, 1, 1, 1};
    std::uint32_t cachedValue630 = 0;
    float cachedFloat1018 = 0.0f;
    std::uint32_t variation = 0;
    std::int32_t cachedInt1342 = 0;
    std::uint32_t cachedValue472 = 2;
    KeyMap idTable{11};
    LBISharedListsRef sharedLists;

protected:
    ~LBI() override;
};

// Instance lookups through the LBI of the landblock an InstanceID names.
// The properties the block gives a template: its override entry, else its placed description's.
bool FindTemplateProperties(InstanceID templateID, PropertyCollection& out);
bool FindEntityDescByInstanceID(InstanceID id, EntityDesc& out);
// Appends (one reference each) copies of the descriptions of the template's block whose own
// or second InstanceID is the template, with their ids in the block's instance.
void FindLinkedEntityDescs(InstanceID templateId, std::vector<EntityDesc*>& out);
bool FindEntityDescPosition(InstanceID id, Position& out);
// The links of the id's block that start or end at it, in the block's instance; a link with
// a key comes with its far end resolved, and is left out when that fails.
bool FindEntityLinks(InstanceID id, std::vector<EntityLink>& out);
// The same queries on the LBI of a location's landblock, in the location's instance; false
// when the block has no instance data.
bool QueryBlockEntitySet(const CellLocation& location, Buffer<InstanceID>& out);
bool QueryBlockEntitySetWith(const CellLocation& location, const PropertyValue& value, Buffer<InstanceID>& out);
bool ForEachCreatableInBlock(const Position& location, void* target, std::uint32_t filterValue, std::uint32_t mode,
                             void* outList);
// A property of the cell record the location's block keeps for the location's cell; false when
// the block has no instance data, the cell no record or the record not the property.
bool InqLBIEntryProperty(const CellLocation& location, PropertyID id, PropertyValue& out);
// The LBI of a location's landblock (a new reference), or null.
LBI* GetLBIOfLocation(const CellLocation& location);
// The LBI of a placed object's landblock (a new reference), with the block's location; null
// when the id names no landblock or the block has no instance data.
LBI* GetLBIOfInstanceID(InstanceID id, CellLocation& block);

// Chooses the next link of a path from the current placed entity; the same seed and RTIID
// always choose the same link.
class LinkWalker {
public:
    enum Direction { kForward, kBackward };

    LinkWalker() = default;
    LinkWalker(const LinkWalker& other) { Assign(other); }
    LinkWalker& operator=(const LinkWalker& other) { return Assign(other); }
    ~LinkWalker() { Release(); }

    LinkWalker& Assign(const LinkWalker& other);
    bool SetCurrent(InstanceID id);
    InstanceID ChooseLink(Direction direction) const;
    void Serialize(Archive& archive);
    const EntityDesc* GetCurrent() const { return m_current; }

    std::uint32_t seed = 0;

private:
    void Release();

    LBI* m_holder = nullptr;
    const EntityDesc* m_current = nullptr; // inside m_holder's entity set
};
