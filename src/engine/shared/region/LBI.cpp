/*
 * Loads, saves and queries one landblock: its cell records, the visible-cell lists those records
 * share, its entity set with links and overrides, and its properties. Reading follows a fixed
 * order, because cell records need the shared list table that comes before them. The free
 * functions turn a location or an instance ID into the block's data ID, fetch the block with a
 * reference, copy the answer out and release it. Entities are looked up under IDs with instance
 * zero, so callers' IDs are stripped first, and several functions stamp the instance back on their
 * results. LinkWalker holds a reference to one block while it follows path links.
 */
#include "engine/shared/region/LBI.h"

#include <algorithm>
#include <new>

#include "core/container/StringKeys.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace lbi_detail {

// A 32-bit count, then 16-bit values; the count is checked against the bytes left.
void SerializeWordList(Archive& archive, std::vector<std::uint16_t>& list)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    archive.SerializeUInt32(count);
    // This has to come before the assign below: a damaged count of 0xFFFFFFFF would otherwise ask
    // for about 8 GB of 16-bit values.
    if (!CountFits(archive, count, 2)) return;
    if (archive.IsReading()) list.assign(count, 0);
    for (std::uint16_t& value : list)
        if (!SerializeUInt16Field(archive, value)) return;
}

// The prime-indexed form with 16-bit keys; a key stored twice records E_FAIL.
template <class Map, class ValueFn>
void Serialize16BitKeyMap(Archive& archive, Map& map, std::uint32_t minValueBytes, ValueFn&& value)
{
    // The last argument is the smallest size of one entry: 2 bytes of key plus what the caller
    // states for the value. The shared lists pass 4, an empty word list being just its count,
    // which gives 6.
    SerializePrimeIndexedMap(
        archive, map,
        [](Archive& a, typename Map::NodeType& node) {
            std::uint16_t key = node.key;
            SerializeUInt16Field(a, key);
            node.key = key;
        },
        [&map, &value](Archive& a, typename Map::NodeType& node) {
            // Tested as soon as the key is known, before its value is read. When writing, the key
            // is naturally in the map, so the test applies to reading alone.
            if (a.IsReading() && map.Contains(node.key)) return false;
            return value(a, node);
        },
        2 + minValueBytes);
}

const std::vector<std::uint16_t>& EmptyList()
{
    // One static object, so that functions returning a list by reference have something lasting to
    // refer to when there is no list.
    static const std::vector<std::uint16_t> empty;
    return empty;
}

} // namespace lbi_detail

using namespace lbi_detail;

// --- LBISharedLists --------------------------------------------------------------------

std::uint16_t LBISharedLists::FindOrAddList(const std::vector<std::uint16_t>& entries, bool force)
{
    // An empty list gets no entry. kInvalidKey stands for it, and LBICellRecord::GetSharedList
    // turns that key back into an empty list.
    if (entries.empty()) return kInvalidKey;
    std::vector<std::uint16_t> sorted(entries);
    std::sort(sorted.begin(), sorted.end());
    // Without force, lists are compared regardless of order: {5, 3} finds a stored {3, 5} and
    // returns its key. Both sides are sorted as copies, since stored lists may have been added in
    // any order. With force the search is skipped and a new key is made even for an equal list.
    if (!force) {
        for (auto it = lists.Begin(); it != lists.End(); ++it) {
            const auto& stored = it.GetNode()->value;
            if (stored.size() != sorted.size()) continue;
            std::vector<std::uint16_t> s(stored);
            std::sort(s.begin(), s.end());
            if (s == sorted) return it.GetNode()->key;
        }
    }
    // Keys run from 1 and stop short of the invalid key.
    if (lastKey >= kInvalidKey - 1) return kInvalidKey;
    // The key is used up here, so a refused insert below still leaves lastKey moved on.
    const std::uint16_t key = ++lastKey;
    if (force) unsorted = true;
    // A forced list keeps the caller's order, while an unforced one is stored sorted.
    if (!lists.Insert(key, force ? entries : sorted)) return kInvalidKey;
    return key;
}

// Stores a list under a key the caller chose. A key already present keeps its list, and the answer
// is true either way. lastKey is not touched, so run UpdateLargestKey afterwards, or FindOrAddList
// may hand out a key that is already taken.
bool LBISharedLists::AddList(std::uint16_t key, const std::vector<std::uint16_t>& entries)
{
    if (!lists.Contains(key)) lists.Insert(key, entries);
    return true;
}

// Recomputes the counter behind FindOrAddList from the stored keys. With keys 2, 9 and 4 it
// becomes 9 and the next new list gets 10; with no lists it becomes 0 and the next gets 1.
void LBISharedLists::UpdateLargestKey()
{
    lastKey = 0;
    for (auto it = lists.Begin(); it != lists.End(); ++it)
        lastKey = std::max(lastKey, it.GetNode()->key);
}

void LBISharedLists::Serialize(Archive& archive)
{
    if (archive.IsReading()) lists.Clear();
    Serialize16BitKeyMap(archive, lists, 4, [](Archive& a, Map::NodeType& node) {
        SerializeWordList(a, node.value);
        return !a.IsInError();
    });
    // The counter is not in the stream, so it is rebuilt from the keys just read.
    if (archive.IsReading()) UpdateLargestKey();
}

// --- SharedIndexList -------------------------------------------------------------------

void SharedIndexList::Set(const std::vector<std::uint16_t>& ownValues, const LBISharedListsRef& sharedTable,
                          std::uint16_t sep)
{
    // Takes over the values, table and separator without checking them; the shared keys stay as
    // they are.
    values = ownValues;
    table = sharedTable;
    separator = sep;
}

void SharedIndexList::Serialize(Archive& archive, const LBISharedListsRef& sharedTable)
{
    SerializeUInt16Field(archive, separator);
    SerializeWordList(archive, values);
    SerializeWordList(archive, keys);
    // The table itself is not part of the stream. The list is tied to the caller's table only
    // after a clean read.
    if (archive.IsReading() && !archive.IsInError()) {
        table = sharedTable;
        // An invalid list is kept as read; its users see it through Validate.
        (void)Validate();
    }
}

// True when the own values and the shared keys can be used: a table is attached, no value equals
// 0xFFFF or the separator, and each key names a list in the table with 1 to 65534 entries. A list
// with neither values nor keys passes, provided it has a table.
bool SharedIndexList::Validate() const
{
    if (table == nullptr) return false;
    for (std::uint16_t v : values)
        if (v == 0xFFFF || v == separator) return false;
    for (std::uint16_t key : keys) {
        if (key == LBISharedLists::kInvalidKey) return false;
        const std::vector<std::uint16_t>* list = table->Find(key);
        if (list == nullptr || list->empty() || list->size() >= 65535) return false;
    }
    return true;
}

bool SharedIndexList::Contains(std::uint16_t value) const
{
    bool found = false;
    ForEach([&](std::uint16_t v) {
        // Each call overwrites found, so the callback answers false on a hit to end the walk; a
        // further value would otherwise wipe the match out.
        found = v == value;
        return !found;
    });
    return found;
}

// --- Cell links and records ------------------------------------------------------------

void CellLinkList::Resize(std::vector<CellLink>& links, std::uint32_t n)
{
    // Asks for the spare capacity back after sizing, which matters because a block holds many
    // small lists for as long as it is loaded.
    links.resize(n);
    links.shrink_to_fit();
}

void CellLinkList::Serialize(Archive& archive, std::vector<CellLink>& links)
{
    std::uint32_t count = static_cast<std::uint32_t>(links.size());
    archive.SerializeUInt32(count);
    // 15 bytes is the smallest link: 4 for index, 2 for cellID, 4 for otherIndex, 4 for the count
    // of an empty cell list and 1 for the flag.
    if (!CountFits(archive, count, 15)) return;
    if (archive.IsReading()) Resize(links, count);
    for (CellLink& link : links) {
        // The signed indices travel as unsigned words and are cast back below, so -1 goes out as
        // 0xFFFFFFFF and returns as -1. They are stored after the error check, so a link that
        // fails halfway does not take over partly read indices.
        std::uint32_t index = static_cast<std::uint32_t>(link.index);
        std::uint32_t other = static_cast<std::uint32_t>(link.otherIndex);
        archive.SerializeUInt32(index);
        SerializeUInt16Field(archive, link.cellID);
        archive.SerializeUInt32(other);
        SerializeWordList(archive, link.cells);
        archive.SerializeBool(link.flag);
        if (archive.IsInError()) return;
        link.index = static_cast<std::int32_t>(index);
        link.otherIndex = static_cast<std::int32_t>(other);
    }
}

// Returns the shared list by reference. It belongs to the table, or is the common empty list when
// the key is invalid, no table is attached or the table lacks the key; copy it if it must outlast
// changes to the table.
const std::vector<std::uint16_t>& LBICellRecord::GetSharedList() const
{
    if (sharedKey == LBISharedLists::kInvalidKey || visibleCells.table == nullptr) return EmptyList();
    const std::vector<std::uint16_t>* list = visibleCells.table->Find(sharedKey);
    return list != nullptr ? *list : EmptyList();
}

// Reads or writes one record. The flag word comes early because it decides the layout of the rest:
// 0x20 selects the packed form of the visible cells and 0x04 says whether properties follow at the
// end.
void LBICellRecord::Serialize(Archive& archive, const LBISharedListsRef& sharedTable)
{
    position.SerializeCompact(archive);
    // When reading, this value is a placeholder that the stream overwrites. The 0x04 bit has no
    // field of its own: it is worked out from the properties and looked at again at the end, so
    // the local must live through the whole method.
    std::uint32_t flags = (linkFlag ? 0x01u : 0) | (!properties.IsEmpty() ? 0x04u : 0) | (cellFlag3 ? 0x08u : 0) |
                          (cellFlag4 ? 0x10u : 0) | (packed ? 0x20u : 0);
    archive.SerializeUInt32(flags);
    if (archive.IsReading()) {
        linkFlag = (flags & 0x01) != 0;
        cellFlag3 = (flags & 0x08) != 0;
        cellFlag4 = (flags & 0x10) != 0;
        packed = (flags & 0x20) != 0;
    }
    archive.SerializeUInt32(structureDataID);
    if (archive.IsInError()) return;
    CellLinkList::Serialize(archive, links);
    if (archive.IsInError()) return;
    // The packed form stores keys into the block's shared table. The other form spells both lists
    // out in full, so it can be read without any stored shared lists.
    if (packed) {
        visibleCells.Serialize(archive, sharedTable);
        SerializeUInt16Field(archive, sharedKey);
    } else if (archive.IsWriting()) {
        SerializeWordList(archive, visibleCells.values);
        // Copied because the word list function takes a list it may change, while GetSharedList
        // hands out a const one, possibly the common empty list.
        std::vector<std::uint16_t> shared = GetSharedList();
        SerializeWordList(archive, shared);
    } else if (sharedTable != nullptr) {
        std::vector<std::uint16_t> own, shared;
        SerializeWordList(archive, own);
        SerializeWordList(archive, shared);
        if (archive.IsInError()) return;
        visibleCells.Set(own, sharedTable, 0xFFFF);
        // Forced, so the list keeps its stored order and each record gets its own key without a
        // search. An empty list yields kInvalidKey.
        sharedKey = sharedTable->FindOrAddList(shared, true);
    }
    if (archive.IsInError()) return;
    if ((flags & 0x04) != 0) properties.Serialize(archive);
}

// --- LBI -------------------------------------------------------------------------------

LBI::LBI() : DBObject(InvalidDID), entitySet(new EntityDescSet()) {}

LBI::~LBI()
{
    // Gives up the reference the constructor obtained by creating the set.
    if (entitySet != nullptr) entitySet->Release();
}

// One routine serves reading and writing, so the order of its steps is the stored layout. Optional
// parts are announced by the flag word; a later part is not touched once the archive is in error.
// When reading, a failure leaves the block partly filled, so callers have to check the archive.
void LBI::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    std::uint32_t flags = (lbiWord != 0 ? 0x1u : 0) | (!idTable.IsEmpty() ? 0x2u : 0) |
                          (sharedLists != nullptr && sharedLists->IsWritten() ? 0x4u : 0);
    archive.SerializeUInt32(flags);
    if (archive.IsInError()) return;
    if ((flags & 0x1) != 0) archive.SerializeUInt32(lbiWord);

    if ((flags & 0x2) != 0) {
        // The archive's context, not the block's own data, tells which form the keys take: above 1
        // they are binary entity link keys, otherwise text.
        if (archive.QueryContext(EntityLink::kVersionTag) > 1) {
            SerializePrimeIndexedMap(
                archive, idTable, [](Archive& a, KeyMap::NodeType& node) { node.key.Serialize(a); },
                [this](Archive& a, KeyMap::NodeType& node) {
                    if (a.IsReading() && idTable.Contains(node.key)) return false;
                    return SerializeUInt64Field(a, node.value);
                },
                24);
        } else if (archive.IsWriting()) {
            // The text-keyed form of old files is read, not made.
            archive.SetError(E_FAIL);
        } else {
            // Old form: text keys, parsed; texts that do not parse are dropped.
            using TextMap = HashTable<HashMapNode<RefString, std::uint64_t>>;
            // Texts are gathered in a table of their own, so idTable is replaced after a clean
            // read and keeps its contents if the read fails.
            TextMap texts(11);
            SerializePrimeIndexedMap(
                archive, texts, [](Archive& a, TextMap::NodeType& node) { a.SerializeString(node.key); },
                [](Archive& a, TextMap::NodeType& node) { return SerializeUInt64Field(a, node.value); }, 9);
            if (!archive.IsInError()) {
                idTable.Clear();
                for (auto it = texts.Begin(); it != texts.End(); ++it) {
                    EntityLinkKey key;
                    // Two different texts may parse to the same key; the first one met in the walk
                    // is kept.
                    if (key.Parse(it.GetNode()->key) && !idTable.Contains(key))
                        idTable.Insert(key, it.GetNode()->value);
                }
            }
        }
    } else if (archive.IsReading()) {
        idTable.Clear();
    }
    if (archive.IsInError()) return;

    if ((flags & 0x4) != 0) {
        // A new table is made instead of refilling the old one, because records from an earlier
        // load may still share that one and rely on its keys.
        if (archive.IsReading()) sharedLists = std::make_shared<LBISharedLists>();
        sharedLists->Serialize(archive);
        if (archive.IsInError()) return;
    } else if (archive.IsReading()) {
        sharedLists.reset();
    }

    // Cell records refer to the shared lists: the table goes to their reader as an argument.
    if (archive.IsReading()) {
        cellRecords.Clear();
        // A table is needed even when the block stored none: records in the unpacked form add
        // their shared lists to it as they are read.
        if (sharedLists == nullptr) sharedLists = std::make_shared<LBISharedLists>();
    }
    const LBISharedListsRef table = sharedLists;
    Serialize16BitKeyMap(archive, cellRecords, 27, [&table](Archive& a, CellMap::NodeType& node) {
        // Each entry gets its own record, so records still held elsewhere from an earlier load are
        // not overwritten.
        if (a.IsReading()) node.value = std::make_shared<LBICellRecord>();
        // Can happen when writing only. The key has already gone out, so a default record follows
        // it to keep the layout whole.
        if (node.value == nullptr) {
            LBICellRecord empty;
            empty.Serialize(a, table);
        } else {
            node.value->Serialize(a, table);
        }
        return !a.IsInError();
    });
    if (archive.IsInError()) return;

    entitySet->Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) properties.Clear();
    properties.Serialize(archive);
    SerializeWordList(archive, cellIds);
    if (archive.IsInError()) return;
    if (archive.IsReading()) entityOverrides.Clear();
    SerializePrimeIndexedMap(
        archive, entityOverrides, [](Archive& a, OverrideMap::NodeType& node) { SerializeUInt64Field(a, node.key); },
        [this](Archive& a, OverrideMap::NodeType& node) {
            if (a.IsReading() && entityOverrides.Contains(node.key)) return false;
            node.value.Serialize(a);
            return !a.IsInError();
        },
        10);
    // The version is asked for under the block's own tag here, not the entity link tag used for
    // idTable above.
    if (archive.QueryContext(kVersionTag) > 1) archive.SerializeUInt32(lbiWord2);
    if (archive.IsReading()) {
        // The location is not stored in the stream; it is derived from the data ID, as in SetDID.
        // The cached fields are refreshed only if the whole read succeeded.
        CellLocationFromCellDataID(kDataType, GetDID(), location);
        if (!archive.IsInError()) ApplyProperties();
    }
}

// Gathers the data IDs that the block refers to, through its entity set, its properties, its cells
// and its overrides. Null cell records are passed over.
void LBI::CollectDependencies(DataIDSet& set)
{
    entitySet->CollectDependencies(set);
    properties.CollectDependencies(set);
    for (auto it = cellRecords.Begin(); it != cellRecords.End(); ++it) {
        const LBICellRecordRef& record = it.GetNode()->value;
        if (record == nullptr) continue;
        set.Add(record->structureDataID, 16);
        record->properties.CollectDependencies(set);
    }
    for (auto it = entityOverrides.Begin(); it != entityOverrides.End(); ++it)
        it.GetNode()->value.CollectDependencies(set);
}

// Empties the block but keeps the entity set object and the data ID. Dropping sharedLists gives up
// this block's share alone: records held elsewhere keep the table through their own reference.
void LBI::Reset()
{
    entitySet->Reset();
    properties.Clear();
    cellIds.clear();
    cellRecords.Clear();
    location = CellLocation();
    cachedValue472 = 2;
    idTable.Clear();
    entityOverrides.Clear();
    sharedLists.reset();
}

void LBI::SetDID(DID did)
{
    // The location is derived from the ID, so both have to change together.
    DBObject::SetDID(did);
    CellLocationFromCellDataID(kDataType, did, location);
}

// Copies selected properties into plain fields so that they can be read without a lookup. A
// colour, float or int of the wrong type leaves its field as it was and makes the answer false,
// but the loop carries on with the rest. Properties missing from the collection leave their fields
// unchanged.
bool LBI::ApplyProperties()
{
    bool ok = true;
    for (auto it = properties.GetMap().Begin(); it != properties.GetMap().End(); ++it) {
        const PropertyValue& value = it->value;
        switch (value.GetPropertyID()) {
        case 472: cachedValue472 = value.GetWord32(); break;
        case 548: variation = value.GetWord32(); break;
        case 630: cachedValue630 = value.GetWord32(); break;
        case 1571: cachedSize = value.GetWord32(); break;
        case 932: {
            Color colour;
            if (value.GetType() != PropertyType::Color || value.GetPayload() == nullptr ||
                !value.GetPayload()->GetColor(colour))
                ok = false;
            else
                cachedColour = colour;
            break;
        }
        case 1018: {
            float f = 0.0f;
            if (value.GetType() != PropertyType::Float || !value.GetFloat(f))
                ok = false;
            else
                cachedFloat1018 = f;
            break;
        }
        case 1342: {
            std::int32_t i = 0;
            if (value.GetType() != PropertyType::Int || !value.GetInt(i))
                ok = false;
            else
                cachedInt1342 = i;
            break;
        }
        default: break;
        }
    }
    return ok;
}

bool LBI::FindEntityDesc(InstanceID id, EntityDesc& out) const
{
    return entitySet->CopyDesc(id, out);
}

bool LBI::GetEntityDescPosition(const Position& block, InstanceID id, Position& out) const
{
    const EntityDesc* desc = entitySet->FindDesc(id);
    if (desc == nullptr) return false;
    // Region and block coordinates come from the caller and the frame from the description. Work
    // is done on a local copy, so out stays untouched when the ID is unknown.
    Position position = block;
    position.frame = desc->frame;
    // The description stores no cell number here: flagA marks the cell as still to be resolved,
    // otherwise the entity stands outside. Normalize runs after frame and cell are both set.
    position.cell = desc->flagA ? CellUnresolved : CellOutside;
    position.Normalize(false);
    out = position;
    return true;
}

bool LBI::QueryEntitySet(std::uint16_t ownerInstance, Buffer<InstanceID>& out) const
{
    return entitySet != nullptr && entitySet->AppendAllRTIIDs(ownerInstance, out);
}

bool LBI::QueryEntitySetWith(std::uint16_t ownerInstance, const PropertyValue& value, Buffer<InstanceID>& out) const
{
    return entitySet != nullptr && entitySet->AppendRTIIDsWithValue(ownerInstance, value, out);
}

bool LBI::ForEachCreatableAt(void* target, const Position& position, std::uint32_t filterValue, std::uint32_t mode,
                             void* outList) const
{
    return entitySet != nullptr && entitySet->ForEachCreatableAt(target, position, filterValue, mode, outList);
}

// Null both for an unknown ID and for an entry without a record. The pointer belongs to the block,
// so it is good only while the block is referenced and its records stay unchanged.
const LBICellRecord* LBI::FindCell(std::uint16_t cellId) const
{
    const LBICellRecordRef* record = cellRecords.FindValue(cellId);
    return record != nullptr ? record->get() : nullptr;
}

// --- Instance lookups ------------------------------------------------------------------

LBI* GetLBIOfLocation(const CellLocation& location)
{
    // The cell is overwritten before the ID is made, so each location within a block leads to the
    // same LBI. The caller owns a reference to the result and must release it.
    CellLocation block;
    block.CopyLocation(location);
    block.cell = CellOutside;
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LBI::kDataType, block, did)) return nullptr;
    return GetDBObjectAs<LBI>(did);
}

namespace lbi_block_query_detail {

// Holds the block's reference for just as long as the query runs, so a query has to put its answer
// into the caller's output and not keep pointers into the block. False means either that the block
// could not be had or that the query said no.
template <class Query> bool OnBlockOf(const CellLocation& location, Query query)
{
    LBI* lbi = GetLBIOfLocation(location);
    if (lbi == nullptr) return false;
    const bool answer = query(*lbi);
    lbi->Release();
    return answer;
}

} // namespace lbi_block_query_detail

bool QueryBlockEntitySet(const CellLocation& location, Buffer<InstanceID>& out)
{
    return lbi_block_query_detail::OnBlockOf(
        location, [&](const LBI& lbi) { return lbi.QueryEntitySet(location.instance, out); });
}

bool QueryBlockEntitySetWith(const CellLocation& location, const PropertyValue& value, Buffer<InstanceID>& out)
{
    return lbi_block_query_detail::OnBlockOf(
        location, [&](const LBI& lbi) { return lbi.QueryEntitySetWith(location.instance, value, out); });
}

bool InqLBIEntryProperty(const CellLocation& location, PropertyID id, PropertyValue& out)
{
    return lbi_block_query_detail::OnBlockOf(location, [&](const LBI& lbi) {
        const LBICellRecord* cell = lbi.FindCell(location.cell);
        if (cell == nullptr) return false;
        const PropertyValue* value = cell->properties.Find(id);
        if (value == nullptr) return false;
        // The value lies in the block's record, so it is handed over here, before OnBlockOf
        // releases the block.
        out.Assign(*value);
        return true;
    });
}

bool ForEachCreatableInBlock(const Position& location, void* target, std::uint32_t filterValue, std::uint32_t mode,
                             void* outList)
{
    return lbi_block_query_detail::OnBlockOf(location, [&](const LBI& lbi) {
        return lbi.ForEachCreatableAt(target, location, filterValue, mode, outList);
    });
}

// Finds the block an instance ID belongs to. On success the caller must release the result. The
// block output is left alone if the ID does not decode, but is already filled in when a later step
// fails.
LBI* GetLBIOfInstanceID(InstanceID id, CellLocation& block)
{
    CellLocation decoded;
    if (!InstanceIDToCellLocation(id, decoded)) return nullptr;
    block = decoded;
    // The decoded cell slot of an instance ID carries the instance number. An ID that decodes to
    // cell 7 gives instance 7 and cell CellOutside.
    block.instance = static_cast<std::uint16_t>(decoded.cell);
    block.cell = CellOutside;
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LBI::kDataType, block, did)) return nullptr;
    return GetDBObjectAs<LBI>(did);
}

bool LBI::FindInstanceProperties(InstanceID id, PropertyCollection& out) const
{
    // Overrides are looked up under the full ID, instance included, and replace the result as a
    // whole; they are not merged with the entity's own properties.
    if (const PropertyCollection* overrides = entityOverrides.FindValue(id)) {
        out = *overrides;
        return true;
    }
    if (entitySet == nullptr) return false;
    InstanceID bare = id;
    // The entity set is searched with instance zero, so all instances of a block share one
    // description.
    SetInstanceOfInstanceID(0, bare);
    const EntityDesc* desc = entitySet->FindDesc(bare);
    if (desc == nullptr) return false;
    out = desc->mergedProperties;
    return true;
}

bool FindTemplateProperties(InstanceID templateID, PropertyCollection& out)
{
    CellLocation block;
    LBI* lbi = GetLBIOfInstanceID(templateID, block);
    if (lbi == nullptr) return false;
    const bool found = lbi->FindInstanceProperties(templateID, out);
    lbi->Release();
    return found;
}

// Appends a copy of each description whose RTIID or WBID matches the ID with its instance removed.
// The copies are made with new and pass to the caller, who must delete them; they outlive the
// block reference released at the end.
void FindLinkedEntityDescs(InstanceID templateId, std::vector<EntityDesc*>& out)
{
    CellLocation block;
    LBI* lbi = GetLBIOfInstanceID(templateId, block);
    if (lbi == nullptr) return;
    InstanceID bare = templateId;
    SetInstanceOfInstanceID(0, bare);
    if (lbi->entitySet != nullptr) {
        for (const EntityDesc& desc : lbi->entitySet->descs) {
            if (desc.RTIID != bare && desc.WBID != bare) continue;
            auto* copy = new EntityDesc(desc);
            // The stored IDs are bare, so the caller's instance is stamped on the copy, not on the
            // description the block shares. Instance zero needs no stamp.
            if (block.instance != 0) {
                SetInstanceOfInstanceID(block.instance, copy->RTIID);
                SetInstanceOfInstanceID(block.instance, copy->WBID);
            }
            out.push_back(copy);
        }
    }
    lbi->Release();
}

bool FindEntityDescByInstanceID(InstanceID id, EntityDesc& out)
{
    CellLocation block;
    LBI* lbi = GetLBIOfInstanceID(id, block);
    if (lbi == nullptr) return false;
    InstanceID bare = id;
    SetInstanceOfInstanceID(0, bare);
    const bool found = lbi->FindEntityDesc(bare, out);
    lbi->Release();
    // Done on the caller's copy, so the block may already be released.
    if (found && block.instance != 0) {
        SetInstanceOfInstanceID(block.instance, out.RTIID);
        SetInstanceOfInstanceID(block.instance, out.WBID);
    }
    return found;
}

bool FindEntityDescPosition(InstanceID id, Position& out)
{
    CellLocation block;
    LBI* lbi = GetLBIOfInstanceID(id, block);
    if (lbi == nullptr) return false;
    InstanceID bare = id;
    SetInstanceOfInstanceID(0, bare);
    Position blockPosition;
    // Supplies the region, block coordinates and instance that the description lacks.
    blockPosition.CopyLocation(block);
    const bool found = lbi->GetEntityDescPosition(blockPosition, bare, out);
    lbi->Release();
    return found;
}

bool FindEntityLinks(InstanceID id, std::vector<EntityLink>& out)
{
    CellLocation block;
    LBI* lbi = GetLBIOfInstanceID(id, block);
    if (lbi == nullptr) return false;
    InstanceID bare = id;
    SetInstanceOfInstanceID(0, bare);
    // Marks where this call's links begin, so that the stamping below leaves links already in out
    // alone.
    const std::size_t first = out.size();
    for (const EntityLink& link : lbi->entitySet->links) {
        if (link.from != bare && link.to != bare) continue;
        // Pushed first so that ResolveKey fills in the copy and the block's stored link stays as
        // it is.
        out.push_back(link);
        // A link whose far end lies in another block is handed out with that end filled in,
        // or not at all when the far block does not know it.
        if (link.key != nullptr && !out.back().ResolveKey()) out.pop_back();
    }
    lbi->Release();
    // Stamping waits until matching is over, since the stored links are compared by bare ID.
    if (block.instance != 0) {
        for (std::size_t i = first; i < out.size(); ++i) {
            SetInstanceOfInstanceID(block.instance, out[i].from);
            SetInstanceOfInstanceID(block.instance, out[i].to);
        }
    }
    return !out.empty();
}

// --- LinkWalker ------------------------------------------------------------------------

void LinkWalker::Release()
{
    // m_current points into the holder's entity set, so it must not outlive the holder's
    // reference.
    m_current = nullptr;
    if (m_holder != nullptr) m_holder->Release();
    m_holder = nullptr;
}

LinkWalker& LinkWalker::Assign(const LinkWalker& other)
{
    // Without this test, Release would clear the very fields that are copied next.
    if (this == &other) return *this;
    // The new reference is taken before the old one is dropped: if both walkers hold the same
    // block, releasing first could destroy it.
    if (other.m_holder != nullptr) other.m_holder->AddRef();
    Release();
    m_holder = other.m_holder;
    m_current = other.m_current;
    seed = other.seed;
    return *this;
}

// Moves the walker to the entity with this ID, loading its block if needed. The invalid ID clears
// the walker and counts as success. On failure the walker stays where it was, because its fields
// change only after the description is found.
bool LinkWalker::SetCurrent(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) {
        Release();
        return true;
    }
    InstanceID bare = id;
    SetInstanceOfInstanceID(0, bare);
    CellLocation block;
    if (!InstanceIDToCellLocation(bare, block)) return false;
    block.cell = CellOutside;
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LBI::kDataType, block, did)) return false;
    // If the target lies in the block already held, that block is reused instead of being fetched
    // again.
    LBI* holder = m_holder;
    if (holder == nullptr || holder->GetDID() != did) {
        holder = GetDBObjectAs<LBI>(did);
        if (holder == nullptr) return false;
    } else {
        // Matches the reference a fetch would have given, so both branches own one. The error path
        // can then release it, and Release below drops the walker's old one without freeing the
        // block.
        holder->AddRef();
    }
    const EntityDesc* desc = holder->entitySet->FindDesc(bare);
    if (desc == nullptr) {
        holder->Release();
        return false;
    }
    Release();
    m_holder = holder;
    m_current = desc;
    return true;
}

// Picks the far end of one path link at the current entity: forward goes from from to to, the
// other direction the reverse. It does not move the walker; the result can be passed to
// SetCurrent. Without a current entity or a matching link it returns the invalid ID.
InstanceID LinkWalker::ChooseLink(Direction direction) const
{
    if (m_current == nullptr || m_holder == nullptr) return kInvalidEntityInstanceID;
    const InstanceID self = m_current->RTIID;
    std::vector<const EntityLink*> candidates;
    for (const EntityLink& link : m_holder->entitySet->links)
        if (link.type == EntityLink::kPathLinkType && (direction == kForward ? link.from : link.to) == self)
            candidates.push_back(&link);
    if (candidates.empty()) return kInvalidEntityInstanceID;
    std::size_t chosen = 0;
    // The pick depends on the entity's ID and the seed alone, so the same walker state repeats its
    // choice as long as the links stay the same. The unsigned arithmetic wraps at 32 bits by
    // design, and the shift leaves 0 to 65535.
    if (candidates.size() > 1) {
        const std::uint32_t lo = static_cast<std::uint32_t>(self);
        const std::uint32_t hi = static_cast<std::uint32_t>(self >> 32);
        const std::uint32_t h =
            ((1648573821u - lo * hi * 735283457u) * seed - lo * 1248134875u - hi * 1799118609u) >> 16;
        // Scales the hash to an index: with 3 candidates, 32768 gives 0.5 * 3 = 1.5, so index 1,
        // and 65535 gives just under 3, so index 2. The clamp below keeps the index in range
        // whatever the rounding does.
        chosen = static_cast<std::size_t>(static_cast<float>(h) / 65536.0f * static_cast<float>(candidates.size()));
        if (chosen >= candidates.size()) chosen = candidates.size() - 1;
    }
    const EntityLink& link = *candidates[chosen];
    // A key means the far end lies in another block. It is resolved on a copy, as the stored link
    // is const; if that fails, no other candidate is tried.
    if (link.key != nullptr) {
        EntityLink copy(link);
        if (!copy.ResolveKey()) return kInvalidEntityInstanceID;
        return direction == kForward ? copy.to : copy.from;
    }
    return direction == kForward ? link.to : link.from;
}

void LinkWalker::Serialize(Archive& archive)
{
    archive.SerializeUInt32(seed);
    // Pointers cannot be stored, so the current entity goes out as its RTIID, or as the invalid ID
    // when there is none. Reading hands it to SetCurrent, which fetches the block and finds the
    // description again.
    InstanceID current = m_current != nullptr ? m_current->RTIID : kInvalidEntityInstanceID;
    SerializeUInt64Field(archive, current);
    if (archive.IsReading() && !archive.IsInError()) SetCurrent(current);
}
