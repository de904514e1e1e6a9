/*
 * Collects counts per record and category, files the records under their groups, and builds the
 * texts that show them. A load notice and an update notice take the same path: FindOrCreate picks
 * the group's aggregate, Add and AddToTotals raise the counts, and TellRecordsReceived announces
 * the groups. Groups, kinds and layouts come through Data(), which is either the supplied m_data
 * or the default data filled from the shared tables on demand. The queries look up the group first
 * and then its aggregate, without creating one.
 */
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

namespace {

constexpr PropertyID kRecordName = 0x10000895, kRecordTier = 0x1000480E, kRecordTitle = 0x10001428,
                     kCatalogueDescription = 0x10000E6A, kTitleChild = 0x10005C99;
constexpr std::uint32_t kTierMapper = 0x10000111, kCategoryMapper = 0x10000142, kCatalogueTable = 0x100000AC;
constexpr std::uint32_t kTierTitleToken = 57163429, kCountsHeadToken = 184089650, kCountLineToken = 33424495;
constexpr std::uint32_t kTierNameHash = 109690889, kRecordNameHash = 337429, kCountNameHash = 5347420,
                        kCountHash = 21405;

// The one holder behind Get, Peek and Destroy; it starts out empty.
std::unique_ptr<RecordCatalogue>& Instance()
{
    static std::unique_ptr<RecordCatalogue> instance;
    return instance;
}

StringInfo CatalogueToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kCatalogueTable);
    return text;
}

} // namespace

// Counts add up over calls: 3 and then 1 in the same category give 4. An entry is listed once, at
// its first arrival, so m_entries keeps the order in which records came.
void RecordAggregate::Add(DID entry, const CategoryCounts& counts)
{
    auto found = m_counts.find(entry);
    if (found == m_counts.end()) {
        m_entries.push_back(entry);
        found = m_counts.emplace(entry, CategoryCounts{}).first;
    }
    for (const auto& [category, count] : counts) found->second[category] += count;
}

std::uint32_t RecordAggregate::ValueOf(DID entry) const
{
    const auto found = m_values.find(entry);
    return found != m_values.end() ? found->second : 0;
}

std::uint32_t RecordAggregate::CountOf(DID entry, std::uint32_t category) const
{
    const auto found = m_counts.find(entry);
    if (found == m_counts.end()) return 0;
    const auto count = found->second.find(category);
    return count != found->second.end() ? count->second : 0;
}

// Reads a flat list of pairs; LoadGroups uses it for record and group as well. The first pair for
// a key wins and a second word of 0 is skipped: 5, 9, 5, 7, 6, 0, 8 adds just 5 to 9 and returns
// 1, with the lone 8 ignored.
std::size_t ReadRecordKindLayouts(const std::vector<DID>& list, std::map<std::uint32_t, std::uint32_t>& out)
{
    std::size_t added = 0;
    // Written as i + 1 < size because size - 1 would wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list[i + 1] == 0) continue;
        if (out.emplace(list[i], list[i + 1]).second) ++added;
    }
    return added;
}

std::uint32_t RecordCatalogueData::KindOf(DID record)
{
    return RecordKindOf(record);
}

// With this answer RecvNotice_100004BC adds nothing and announces nothing.
bool RecordCatalogueData::ReadSource(NoticeObject*, std::vector<std::pair<DID, CategoryCounts>>&)
{
    return false;
}

bool InMemoryRecordCatalogueData::GroupKeyOf(DID record, DID& out)
{
    const auto found = groups.find(record);
    // A group of InvalidDID counts as no group, and the output stays as it was.
    if (found == groups.end() || found->second == InvalidDID) return false;
    out = found->second;
    return true;
}

std::uint32_t InMemoryRecordCatalogueData::LayoutOfKind(std::uint32_t kind)
{
    const auto found = layouts.find(kind);
    return found != layouts.end() ? found->second : 0;
}

std::uint32_t InMemoryRecordCatalogueData::KindOf(DID record)
{
    const auto found = kinds.find(record);
    // A kind set in memory takes precedence over the one in the database.
    return found != kinds.end() ? found->second : RecordCatalogueData::KindOf(record);
}

// Creates the catalogue on first use, while Peek may return null. The pointer is borrowed and
// dangles after Destroy; a later Get then starts with a new, empty catalogue.
RecordCatalogue* RecordCatalogue::Get()
{
    if (!Instance()) Instance() = std::make_unique<RecordCatalogue>();
    return Instance().get();
}

RecordCatalogue* RecordCatalogue::Peek()
{
    return Instance().get();
}

void RecordCatalogue::Destroy()
{
    Instance().reset();
}

RecordCatalogue::RecordCatalogue()
{
    ECM_Game28::Subscribe(ECM_Game28::kId_100004BC, this);
    ECM_Game28::Subscribe(ECM_Game28::kId_100004BE, this);
}

RecordCatalogue::~RecordCatalogue()
{
    m_aggregates.clear();
    DetachAll();
}

RecordCatalogueData& RecordCatalogue::Data()
{
    // LoadGroups sets m_groupsLoaded only once it finds the list, so an early call that comes
    // before the tables are read is made good by a later one. Supplied data skips the load.
    if (m_data == nullptr && !m_groupsLoaded) LoadGroups();
    return m_data != nullptr ? *m_data : m_defaultData;
}

// Takes a record, not a group, and returns the aggregate of the record's group, or null when it
// has none. The catalogue keeps ownership.
RecordAggregate* RecordCatalogue::FindOrCreate(DID key)
{
    DID group = InvalidDID;
    if (!Data().GroupKeyOf(key, group) || group == InvalidDID) return nullptr;
    std::unique_ptr<RecordAggregate>& slot = m_aggregates[group];
    if (!slot) slot = std::make_unique<RecordAggregate>();
    return slot.get();
}

void RecordCatalogue::AddToTotals(DID record, const CategoryCounts& counts)
{
    // Records of kind 1 are summed apart, so that the two totals do not mix; TotalOf picks between
    // them by its flag.
    auto& totals = Data().KindOf(record) == 1 ? m_summaryTotals : m_totals;
    for (const auto& [category, count] : counts) totals[category] += count;
}

void RecordCatalogue::RecvNotice_100004BC(NoticeObject* source)
{
    std::vector<std::pair<DID, CategoryCounts>> records;
    if (Data().ReadSource(source, records)) OnRecordsLoaded(records);
}

void RecordCatalogue::RecvNotice_100004BE(std::int32_t key, std::int32_t category)
{
    OnRecordUpdated(static_cast<DID>(key), static_cast<std::uint32_t>(category));
}

void RecordCatalogue::OnRecordsLoaded(const std::vector<std::pair<DID, CategoryCounts>>& records)
{
    std::vector<DID> received;
    for (const auto& [key, counts] : records) {
        RecordAggregate* aggregate = FindOrCreate(key);
        // A record without a group is left out of the totals too. One with empty counts gets no
        // entry, though its group's aggregate exists from here on.
        if (aggregate == nullptr || counts.empty()) continue;
        aggregate->Add(key, counts);
        AddToTotals(key, counts);
        DID group = InvalidDID;
        // Names a group once, in order of first arrival: records in groups A, B, A give A, B.
        if (Data().GroupKeyOf(key, group) && std::find(received.begin(), received.end(), group) == received.end())
            received.push_back(group);
    }
    // Sent after the whole batch, so listeners that query the catalogue find complete counts.
    TellRecordsReceived(received);
}

void RecordCatalogue::OnRecordUpdated(DID key, std::uint32_t category)
{
    RecordAggregate* aggregate = FindOrCreate(key);
    if (aggregate == nullptr) return;
    // An update stands for one more of the category, so the same notice received twice counts
    // twice.
    const CategoryCounts one{{category, 1}};
    aggregate->Add(key, one);
    AddToTotals(key, one);
    DID group = InvalidDID;
    if (Data().GroupKeyOf(key, group)) TellRecordsReceived({group});
}

// The lists show one entry per record the catalogue holds (a group's key record), in the order
// the records came.
void RecordCatalogue::TellRecordsReceived(std::vector<DID> records)
{
    if (records.empty()) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCatalogue: %zu records received, the first 0x%08X\n",
                     records.size(), static_cast<unsigned>(records.front()));
    // The notice carries the address of this by-value vector, cast to another type. A receiver
    // must cast it back to a vector of DID and copy what it wants to keep, because the vector ends
    // with this call.
    ECM_Game28::SendNotice_100004BD(reinterpret_cast<NoticeRecord*>(&records));
}

RecordAggregate* RecordCatalogue::LookupAggregate(DID groupKey) const
{
    const auto found = m_aggregates.find(groupKey);
    return found != m_aggregates.end() ? found->second.get() : nullptr;
}

void RecordCatalogue::LoadKindLayouts()
{
    // The shared tables are read at the game UI's display start, which may follow the first use.
    const std::vector<DID>* list = GetKeyedDataIdListTable().Find(kRecordKindLayoutListKey);
    // The loaded flag stays unset, so the next LayoutIdOf tries again.
    if (list == nullptr) return;
    m_kindLayoutsLoaded = true;
    const std::size_t added = ReadRecordKindLayouts(*list, m_defaultData.layouts);
    // An odd size also means the list is not empty, which back() needs.
    if (list->size() % 2 != 0)
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "RecordCatalogue: the kind layout list ends in kind 0x%08X without its layout\n",
                         static_cast<unsigned>(list->back()));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCatalogue: %zu record kind layouts\n", added);
}

void RecordCatalogue::LoadGroups()
{
    const std::vector<DID>* list = GetKeyedDataIdListTable().Find(kRecordGroupListKey);
    if (list == nullptr) {
        // Data() comes here again on each call until the list is found, so the flag keeps the
        // warning from repeating.
        if (!m_groupsMissingTold)
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                             "RecordCatalogue: the data set has no record group list 0x%X (yet); no record has a "
                             "group and the catalogue stays empty\n",
                             static_cast<unsigned>(kRecordGroupListKey));
        m_groupsMissingTold = true;
        return;
    }
    m_groupsLoaded = true;
    // A trailing record without its group is not a pair: 7 words make 3 pairs, and if 1 is added
    // the warning below speaks of 2 of 3 skipped.
    const std::size_t pairs = list->size() / 2;
    const std::size_t added = ReadRecordKindLayouts(*list, m_defaultData.groups);
    if (list->size() % 2 != 0)
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "RecordCatalogue: the record group list ends in record 0x%08X without its group\n",
                         static_cast<unsigned>(list->back()));
    if (added < pairs)
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "RecordCatalogue: %zu of %zu record group pairs skipped (no group, or the record already "
                         "has one)\n",
                         pairs - added, pairs);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCatalogue: %zu records in their groups\n", added);
}

std::uint32_t RecordCatalogue::LayoutIdOf(DID record)
{
    // The kind layouts have a loaded flag of their own, as Data() loads just the groups.
    if (m_data == nullptr && !m_kindLayoutsLoaded) LoadKindLayouts();
    return Data().LayoutOfKind(Data().KindOf(record));
}

std::uint32_t RecordCatalogue::AggregateValueOf(DID record)
{
    DID group = InvalidDID;
    if (!Data().GroupKeyOf(record, group)) return 0;
    const RecordAggregate* aggregate = LookupAggregate(group);
    // 0 stands for an unknown group, a group without an aggregate and an entry without a value
    // alike.
    return aggregate != nullptr ? aggregate->ValueOf(record) : 0;
}

std::uint32_t RecordCatalogue::CountOf(DID record, std::uint32_t category)
{
    DID group = InvalidDID;
    if (!Data().GroupKeyOf(record, group)) return 0;
    const RecordAggregate* aggregate = LookupAggregate(group);
    return aggregate != nullptr ? aggregate->CountOf(record, category) : 0;
}

std::uint32_t RecordCatalogue::TotalOf(std::uint32_t category, bool summaries) const
{
    const auto& totals = summaries ? m_summaryTotals : m_totals;
    const auto found = totals.find(category);
    return found != totals.end() ? found->second : 0;
}

StringInfo RecordCatalogue::TitleText(DID record)
{
    DBPropertiesRef properties(record);
    StringInfo name;
    // The result is not checked: without a name the title is built from an empty text.
    InqDBStringInfo(&properties, kRecordName, name);
    std::uint32_t tier = 0;
    StringInfo tierName;
    // Both a tier on the record and a name for it in the mapper are needed; otherwise the plain
    // name is returned.
    if (properties && properties.InqEnum(kRecordTier, tier) && EnumMapper::LookupStringInfo(kTierMapper, tier, tierName)) {
        StringInfo title = CatalogueToken(kTierTitleToken);
        title.SetVariableStringInfo(kTierNameHash, tierName);
        title.SetVariableStringInfo(kRecordNameHash, name);
        return title;
    }
    return name;
}

// Puts the head text before the given text and adds a line per named category, those with a count
// of 0 included. The output is replaced even when the result is false. Without a mapper there are
// no lines and the result is true.
bool RecordCatalogue::CountsText(DID record, StringInfo& inOut)
{
    StringInfo text;
    display_texts::JoinTwoTexts(CatalogueToken(kCountsHeadToken), inOut, text);
    bool all = true;
    DBObject* object = GetMappedDBObject(kCategoryMapper, 7, EnumMapper::kDataType);
    auto* mapper = object != nullptr ? dynamic_cast<EnumMapper*>(object) : nullptr;
    if (mapper != nullptr)
        for (EnumMapper::NameIterator it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it)) {
            StringInfo name;
            if (!EnumMapper::LookupStringInfo(kCategoryMapper, it.Value(), name)) {
                // One nameless category turns the whole result false, but the remaining lines are
                // still added.
                all = false;
                continue;
            }
            StringInfo line = CatalogueToken(kCountLineToken);
            line.SetVariableStringInfo(kCountNameHash, name);
            line.SetIntVariable(kCountHash, CountOf(record, it.Value()));
            StringInfo joined;
            display_texts::JoinTwoTexts(text, line, joined);
            text = joined;
        }
    inOut = text;
    return all;
}

StringInfo RecordCatalogue::Describe(DID record)
{
    DBPropertiesRef properties(record);
    StringInfo title, description, out;
    // Title and description are both required; with either missing the result is an empty text
    // without counts.
    if (!InqDBStringInfo(&properties, kRecordTitle, title) || !InqDBStringInfo(&properties, kCatalogueDescription, description))
        return out;
    display_texts::JoinTwoTexts(title, description, out);
    StringInfo counts;
    // When a category has no name the counts are left off altogether, not shown in part.
    if (CountsText(record, counts)) {
        StringInfo joined;
        display_texts::JoinTwoTexts(out, counts, joined);
        out = joined;
    }
    return out;
}

void RecordCatalogue::ApplyDescription(UIElement* element, DID record)
{
    if (element == nullptr) return;
    // An empty description is passed on as well, and the mouse is enabled regardless.
    element->SetText(Describe(record));
    element->SetFlags2(0x40, true);
    element->SetMouseEnabled(true);
}

void RecordCatalogue::FillEntryElement(UIElement* element, DID record, std::uint32_t aggregateValue)
{
    if (element == nullptr) return;
    const std::uint32_t state = InvokeScript_011F_00F5(static_cast<std::int32_t>(aggregateValue));
    DBPropertiesRef properties(record);
    StringInfo title;
    // Tested before the element is first changed, so a record without a title leaves it as it was.
    if (!InqDBStringInfo(&properties, kRecordTitle, title)) return;
    element->SetState(state);
    std::uint32_t titleChild = 0;
    if (element->GetEnumProperty(kTitleChild, titleChild)) {
        SetElementText(element->FindDescendant(titleChild), title);
    }
    ApplyDescription(element, record);
}

bool RecordCatalogue::GroupItems(DID record, std::vector<DID>& out)
{
    // Cleared first, so a false result comes with an empty list instead of the caller's old
    // entries.
    out.clear();
    DID group = InvalidDID;
    if (!Data().GroupKeyOf(record, group) || group == InvalidDID) return false;
    const RecordAggregate* aggregate = LookupAggregate(group);
    if (aggregate == nullptr) return false;
    out = aggregate->Entries();
    // Sorts the caller's copy, not the aggregate's own list. Being stable, it keeps arrival order
    // within a type: a, b, c of types 2, 1, 2 become b, a, c.
    std::stable_sort(out.begin(), out.end(), [this](DID a, DID b) { return ItemType(a) < ItemType(b); });
    return true;
}

std::uint32_t RecordCatalogue::FlagOf(DID item, std::uint32_t count)
{
    // A count of 0 gives 0, although any value would reach it. With a count of 5, a value of 5
    // gives 1 and a value of 4 gives 0.
    return count > 0 && AggregateValueOf(item) >= count ? 1 : 0;
}

bool RecordCatalogue::SetNameText(UIElement* text, DID item)
{
    // A null element and one that is not a text both end as null here, so the caller needs no test
    // of its own.
    auto* label = dynamic_cast<UIElement_Text*>(text);
    if (label == nullptr) return false;
    DBPropertiesRef properties(item);
    StringInfo name;
    if (!InqDBStringInfo(&properties, kCatalogueDescription, name)) return false;
    label->SetTextContent(name);
    return true;
}
