// RecordCatalogue: the process-wide collection of per-record aggregates and per-category totals
// for a set of game data records (DataIDs), fed by two game notices (records loaded, record
// updated) and read by the catalogue views and other windows. A record's kind is its database
// enumeration 0x10005C85; kind 1 records are summaries and count into their own totals. The
// record table (a record's group key, a kind's layout) and the aggregates' data come from
// RecordCatalogueData. The in-memory form is the catalogue's own table: on first need it takes its
// kinds' layouts from the data set's keyed id list kRecordKindLayoutListKey and each record's group
// key from the list kRecordGroupListKey.
// Created by the first Get, destroyed with the UI. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement;

// Category value -> count.
using CategoryCounts = std::map<std::uint32_t, std::uint32_t>;

// One group's aggregate: its entry records, their category counts and their values.
class RecordAggregate {
public:
    void Add(DID entry, const CategoryCounts& counts);
    void SetValue(DID entry, std::uint32_t value) { m_values[entry] = value; }
    std::uint32_t ValueOf(DID entry) const;
    std::uint32_t CountOf(DID entry, std::uint32_t category) const;
    const std::vector<DID>& Entries() const { return m_entries; }

private:
    std::vector<DID> m_entries;
    std::map<DID, CategoryCounts> m_counts;
    std::map<DID, std::uint32_t> m_values;
};

// The record table and what a loaded source carries.
class RecordCatalogueData {
public:
    virtual ~RecordCatalogueData() = default;
    // The record's group key (false: none).
    virtual bool GroupKeyOf(DID record, DID& out) = 0;
    // A kind's layout id (0 when none).
    virtual std::uint32_t LayoutOfKind(std::uint32_t kind) = 0;
    // The record's kind (the database enumeration by default).
    virtual std::uint32_t KindOf(DID record);
    // The records a loaded source lists, with their counts.
    virtual bool ReadSource(NoticeObject* source, std::vector<std::pair<DID, CategoryCounts>>& out);
};

class InMemoryRecordCatalogueData final : public RecordCatalogueData {
public:
    bool GroupKeyOf(DID record, DID& out) override;
    std::uint32_t LayoutOfKind(std::uint32_t kind) override;
    std::uint32_t KindOf(DID record) override;
    std::map<DID, DID> groups;
    std::map<std::uint32_t, std::uint32_t> layouts;
    std::map<DID, std::uint32_t> kinds;
};

// The data set's keyed id list (of the game UI's shared tables) naming each record kind's layout:
// pairs of a kind and its layout id, the layout made from the catalogue's layout key.
inline constexpr std::uint32_t kRecordKindLayoutListKey = 0x3FA;
// Adds the list's kind -> layout pairs to out: an entry of out, or an earlier pair of the same
// kind, wins; a pair of layout 0 and a last kind without its layout are skipped. The number of
// kinds added.
std::size_t ReadRecordKindLayouts(const std::vector<DID>& list, std::map<std::uint32_t, std::uint32_t>& out);
// The data set's keyed id list naming each record's group key: pairs of a record and the record
// that keys its group (the group's catalogue entry). Read as the kind list is; a pair whose group is
// the invalid DataID names no group and is skipped.
inline constexpr std::uint32_t kRecordGroupListKey = 0x3FB;

class RecordCatalogue final : public ECM_Game28 {
public:
    // The instance, made on first use; null when it cannot be made.
    static RecordCatalogue* Get();
    static RecordCatalogue* Peek();
    static void Destroy();

    RecordCatalogue();
    ~RecordCatalogue() override;
    RecordCatalogue(const RecordCatalogue&) = delete;
    RecordCatalogue& operator=(const RecordCatalogue&) = delete;

    // The table the catalogue reads (the in-memory one by default; not owned).
    void SetData(RecordCatalogueData* data) { m_data = data; }
    RecordCatalogueData& Data();

    void RecvNotice_100004BC(NoticeObject* source) override;
    void RecvNotice_100004BE(std::int32_t key, std::int32_t category) override;
    // Loads or counts the records, then raises the records-received notice with their records.
    void OnRecordsLoaded(const std::vector<std::pair<DID, CategoryCounts>>& records);
    void OnRecordUpdated(DID key, std::uint32_t category);

    RecordAggregate* LookupAggregate(DID groupKey) const;
    bool HasAggregates() const { return !m_aggregates.empty(); }
    std::uint32_t LayoutIdOf(DID record);
    std::uint32_t AggregateValueOf(DID record);
    std::uint32_t CountOf(DID record, std::uint32_t category);
    std::uint32_t TotalOf(std::uint32_t category, bool summaries) const;

    StringInfo TitleText(DID record);
    bool CountsText(DID record, StringInfo& inOut);
    StringInfo Describe(DID record);
    void ApplyDescription(UIElement* element, DID record);
    void FillEntryElement(UIElement* element, DID record, std::uint32_t aggregateValue);

    // What the record windows read of a record's item group: the catalogue is ready once any
    // aggregate is loaded; a record's items are its group's entry records (false without a
    // group), ordered by their kind, lowest first (the order among equal kinds is kept).
    bool IsReady() const { return HasAggregates(); }
    bool GroupItems(DID record, std::vector<DID>& out);
    std::uint32_t ItemType(DID item) { return Data().KindOf(item); }
    // The layout element of the item's entry (its kind's layout), 0 when none.
    std::uint32_t EntryElementFor(DID item) { return LayoutIdOf(item); }
    // Fills an entry element with the item and a count (the count stands for its aggregate).
    void FillEntry(UIElement* element, DID item, std::uint32_t count) { FillEntryElement(element, item, count); }
    // 1 when the player already holds at least count of the item (its aggregate value), else 0.
    std::uint32_t FlagOf(DID item, std::uint32_t count);
    // The text element shows the item's description text; false when it has none.
    bool SetNameText(UIElement* text, DID item);

private:
    void TellRecordsReceived(std::vector<DID> records);
    RecordAggregate* FindOrCreate(DID key);
    // The in-memory table's kind layouts from the data set, once its list is there.
    void LoadKindLayouts();
    // The own table's record groups from the data set, once its list is there; until then (or with
    // a list that names no group) every record is without a group and the catalogue stays empty.
    void LoadGroups();
    void AddToTotals(DID record, const CategoryCounts& counts);

    std::map<DID, std::unique_ptr<RecordAggregate>> m_aggregates;
    std::map<std::uint32_t, std::uint32_t> m_summaryTotals, m_totals;
    RecordCatalogueData* m_data = nullptr;
    InMemoryRecordCatalogueData m_defaultData;
    bool m_kindLayoutsLoaded = false;
    bool m_groupsLoaded = false, m_groupsMissingTold = false;
};
