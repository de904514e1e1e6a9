/*
 * Fills a tree view with one row per game record and one header per record category. Rebuild
 * empties the list and runs AddOrUpdateRow for each record the services name; single records can
 * also be added, refreshed or removed in between. m_rows and m_groups hold plain pointers to
 * elements that live in the tree, so a change to the tree has to be matched in the maps. Sorting
 * and filtering run through static functions, which read what they need back from the row's
 * properties.
 */
#include "game/client/ui/component/log/RecordLogList.h"

#include <cwctype>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/elements/text/CountdownTextElement.h"

namespace {

ScriptRecordLogServices& ProgramLogServices()
{
    static ScriptRecordLogServices services;
    return services;
}

// A row without a name, or with one that does not resolve, gives an empty RefWString, whose text
// may be null; CompareWithoutCase reads null as "".
RefWString RowName(const UIElement* row)
{
    StringInfo name;
    if (!row->GetStringInfoProperty(RecordLogList::kRowName, name) || !name.Resolve(true, false)) return RefWString();
    return name.GetText(false);
}

int CompareWithoutCase(const RefWString& a, const RefWString& b)
{
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    if (x == nullptr) x = u"";
    if (y == nullptr) y = u"";
    for (;; ++x, ++y) {
        const auto cx = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*x)));
        const auto cy = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*y)));
        // The terminator takes part in the comparison, so a shorter name sorts before a longer one
        // that starts with it: "Ab" against "abc" differs at 0 and 'c' and gives -1.
        if (cx != cy) return cx < cy ? -1 : 1;
        if (*x == 0) return 0;
    }
}

} // namespace

RecordLogList::RecordLogList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    SetSortFunction(&RecordLogList::CompareRows, 1);
}

UIElement* RecordLogList::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_TreeView::IsA(classNumber);
}

RecordLogServices& RecordLogList::Services()
{
    return m_services != nullptr ? *m_services : static_cast<RecordLogServices&>(ProgramLogServices());
}

// Names count only between equal levels: level 5 "zed" comes before level 10 "abe". A row without
// the level property compares as level 0.
int RecordLogList::CompareRows(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return -1;
    std::int32_t la = 0, lb = 0;
    a->GetIntProperty(kRowLevel, la);
    b->GetIntProperty(kRowLevel, lb);
    if (la != lb) return la < lb ? -1 : 1;
    return CompareWithoutCase(RowName(a), RowName(b));
}

// Being static, it has no list at hand and finds it by walking up the row's parents. A set mask
// bit hides: flags 0x5 pass a mask of 0x2 but not one of 0x4.
bool RecordLogList::RowPasses(const UIElement* row)
{
    std::uint32_t flags = 0;
    if (row == nullptr || !row->GetBitfieldProperty(kRowFlags, flags)) {
        // MakeRow stores the word with SetUInt, so a row whose property does not read as a
        // bitfield is tried as an unsigned value before it is turned away.
        PropertyValue value;
        if (row == nullptr || !row->GetProperty(kRowFlags, value) || !value.GetUInt(flags)) return false;
    }
    for (UIElement* up = row->GetParent(); up != nullptr; up = up->GetParent())
        if (up->GetElementID() == kFilterAncestor)
            if (auto* list = dynamic_cast<RecordLogList*>(up->IsA(kClassId))) return (flags & list->m_filterMask) == 0;
    return false;
}

UIElement* RecordLogList::FindRow(DID record) const
{
    const auto found = m_rows.find(record);
    return found != m_rows.end() ? found->second : nullptr;
}

void RecordLogList::Rebuild()
{
    RecordLogServices& services = Services();
    if (!services.HasLocalPlayer()) return;
    // The selection is read from the current row, so it must be saved before ClearItems. It comes
    // back only if the record has a row again. Without a local player the old rows stay as they
    // are.
    const DID selected = GetSelectedRecord();
    ClearItems();
    m_rows.clear();
    m_groups.clear();
    std::vector<DID> records;
    services.PlayerRecords(m_fullMode ? kFullKind : kListedKind, records);
    for (const DID record : records) AddOrUpdateRow(record);
    if (selected != InvalidDID) SelectRecord(selected);
}

UIElement* RecordLogList::MakeHeader(std::uint32_t category)
{
    UIElement* header = Services().CreateFromTemplate(this, kHeaderTemplate);
    if (header != nullptr) header->SetEnumProperty(kHeaderCategory, category);
    return header;
}

UIElement* RecordLogList::MakeRow(DID record, const RecordLogFacts& facts)
{
    UIElement* row = Services().CreateFromTemplate(this, kRowTemplate);
    if (row == nullptr) return nullptr;
    row->SetDataIDProperty(kRowRecord, DataID(record, 69));
    row->SetIntProperty(kRowLevel, facts.level);
    StringInfo name;
    name.SetRawLiteral(facts.name);
    row->SetStringInfoProperty(kRowName, name);
    if (auto* countdown = dynamic_cast<CountdownTextElement*>(row->FindDescendant(kCountdown))) {
        const float remaining = Services().RemainingTime(record);
        if (remaining > 0.0f) countdown->StartWithDuration(remaining);
        countdown->SetVisible(remaining > 0.0f);
    }
    PropertyValue flags(kRowFlags);
    flags.SetUInt(ComputeRecordLogFlagWord(facts, false));
    row->SetProperty(flags);
    return row;
}

// True means a new row was inserted. A record that already has a row gets a fresh flag word only,
// keeping its level, name and countdown, and the result is false.
bool RecordLogList::AddOrUpdateRow(DID record)
{
    if (record == InvalidDID) return false;
    RecordLogServices& services = Services();
    RecordLogFacts facts;
    if (!services.Facts(record, facts) || facts.flagged) return false;
    if (UIElement* row = FindRow(record)) {
        PropertyValue flags(kRowFlags);
        flags.SetUInt(ComputeRecordLogFlagWord(facts, false));
        row->SetProperty(flags);
        return false;
    }
    UIElement* header = nullptr;
    if (const auto found = m_groups.find(facts.category); found != m_groups.end()) {
        header = found->second;
    } else {
        header = MakeHeader(facts.category);
        if (header == nullptr) return false;
        // The header enters m_groups only after the tree has taken it; otherwise the next record
        // of the category would find a pointer to a destroyed element.
        if (!AppendItem(header)) {
            header->DestroyLater();
            return false;
        }
        m_groups[facts.category] = header;
    }
    UIElement* row = MakeRow(record, facts);
    if (row == nullptr) return false;
    if (!InsertItemBefore(row, header)) {
        row->DestroyLater();
        return false;
    }
    m_rows[record] = row;
    return true;
}

void RecordLogList::RemoveRow(DID record)
{
    const auto found = m_rows.find(record);
    if (found == m_rows.end()) return;
    UIElement* row = found->second;
    // The map entry goes first, so FindRow cannot hand out a row that is being destroyed. The
    // category's header stays in m_groups and serves later records.
    m_rows.erase(found);
    RemoveAndDestroyItem(row);
}

DID RecordLogList::GetSelectedRecord() const
{
    DataID id;
    const UIElement* current = GetCurrentItem();
    return current != nullptr && current->GetDataIDProperty(kRowRecord, id) ? id.did : InvalidDID;
}

void RecordLogList::SelectRecord(DID record)
{
    if (UIElement* row = FindRow(record)) SetCurrentItem(row, true);
}

void RecordLogList::SetFilterBits(std::uint32_t bits, bool on)
{
    // Turning bits off leaves the others alone: mask 0xF without 0x4 becomes 0xB.
    m_filterMask = on ? (m_filterMask | bits) : (m_filterMask & ~bits);
    SetFilter(&RecordLogList::RowPasses);
}

void RecordLogList::SetFullMode(bool on)
{
    m_fullMode = on;
    Rebuild();
}
