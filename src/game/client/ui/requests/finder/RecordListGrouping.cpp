/*
 * Turns records into rows of a tree list. CreateRecordRow and CreateGroupRow look up a name and
 * pass it to CreateRow, which gets the two headers from FindOrCreateGroupRows, inserts the row at
 * the sub-category header and stores a copy of the record for RecordOf. Records with equal
 * category bits and sub-category share headers through maps of plain pointers, so those maps must
 * match what the list holds. Names from the game data and new elements come through a replaceable
 * function table that is fetched again at each use. A group row gets its reason separately,
 * through SetGroupReason, which needs all the group's records.
 */
#include "game/client/ui/requests/finder/RecordListGrouping.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

namespace {

constexpr std::uint32_t kFlagEnumeration = 0x100000F5, kSubCategoryEnumeration = 0x10000111,
                        kGroupEnumeration = 0x1000014C;
constexpr PropertyID kSubCategoryProperty = 0x1000480E, kRecordNameProperty = 0x10000895;

RecordGroupingTexts g_groupingTexts = DefaultRecordGroupingTexts();

RefWString ResolvedText(const StringInfo& text)
{
    text.Resolve(true, false);
    return text.GetText(false);
}

// IsA serves as a checked cast: it yields null when the element is no text. A null row, a missing
// label or a label of another class all give an empty string, which CompareRecordRows tests for.
RefWString LabelTextOf(const UIElement* row)
{
    UIElement* label = row != nullptr ? row->FindDescendant(RecordListGrouping::kRowLabel) : nullptr;
    UIElement* text = label != nullptr ? label->IsA(UIElement_Text::kClassNumber) : nullptr;
    return text != nullptr ? static_cast<UIElement_Text*>(text)->GetText() : RefWString();
}

// The header's own text: the text of its first text part.
RefWString HeaderTextOf(const UIElement* header)
{
    if (header == nullptr) return RefWString();
    if (UIElement* text = const_cast<UIElement*>(header)->IsA(UIElement_Text::kClassNumber))
        return static_cast<UIElement_Text*>(text)->GetText();
    UIElement* part = requestui::FirstChildOfClass(header, UIElement_Text::kClassNumber);
    return part != nullptr ? static_cast<UIElement_Text*>(part)->GetText() : RefWString();
}

// Writes to the same place HeaderTextOf reads, the element itself or else its first text child, so
// the text set here is the one CreateRow later adds to the row's search text.
void SetHeaderText(UIElement* header, const StringInfo& text)
{
    if (UIElement* own = header->IsA(UIElement_Text::kClassNumber)) {
        static_cast<UIElement_Text*>(own)->SetTextContent(text);
        return;
    }
    if (UIElement* part = requestui::FirstChildOfClass(header, UIElement_Text::kClassNumber))
        static_cast<UIElement_Text*>(part)->SetTextContent(text);
}

// Wraps a string put together at run time, which has no string table entry, in the StringInfo that
// SetElementSearchText takes.
StringInfo LiteralOf(const RefWString& text)
{
    StringInfo info;
    info.SetLiteral(text, false);
    return info;
}

} // namespace

RecordGroupingTexts DefaultRecordGroupingTexts()
{
    RecordGroupingTexts texts{};
    texts.categoryNames = [](std::uint32_t key) {
        std::vector<StringInfo> names;
        // Walks the bits from lowest to highest and ends when the shift pushes the bit out of the
        // 32-bit value, leaving 0. Key 9 asks for bits 1 and 8, in that order; bits without a name
        // are skipped.
        for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
            StringInfo name;
            if ((key & bit) != 0 && EnumMapper::LookupStringInfo(kFlagEnumeration, bit, name)) names.push_back(name);
        }
        return names;
    };
    texts.subCategoryOf = [](std::uint32_t record) {
        std::uint32_t value = 0;
        DBPropertiesRef(record).InqEnum(kSubCategoryProperty, value);
        return value;
    };
    texts.subCategoryName = [](std::uint32_t value) {
        StringInfo name;
        EnumMapper::LookupStringInfo(kSubCategoryEnumeration, value, name);
        return name;
    };
    texts.groupName = [](std::uint32_t key, StringInfo& out) {
        return EnumMapper::LookupStringInfo(kGroupEnumeration, key, out);
    };
    texts.recordName = [](std::uint32_t record, StringInfo& out) {
        PropertyValue name(kRecordNameProperty);
        return DBPropertiesRef(record).Inq(kRecordNameProperty, name) && name.GetStringInfo(out);
    };
    texts.makeRow = [](std::uint32_t elementId) -> UIElement* {
        UIElementManager* manager = GetUIElementManager();
        return manager != nullptr
                   ? manager->CreateElementFromMappedLayout(nullptr, RecordListGrouping::kRowLayout, elementId)
                   : nullptr;
    };
    return texts;
}

const RecordGroupingTexts& GetRecordGroupingTexts()
{
    return g_groupingTexts;
}

// Hands back the table it replaces, so a caller can install it again afterwards.
RecordGroupingTexts SetRecordGroupingTexts(const RecordGroupingTexts& texts)
{
    const RecordGroupingTexts previous = g_groupingTexts;
    g_groupingTexts = texts;
    return previous;
}

// --------------------------------------------------------------------------- rows

void RecordListGrouping::Reset()
{
    // The maps point at elements held by the list. If the list were emptied without this,
    // FindOrCreateGroupRows would return headers that no longer exist. Pointers obtained from
    // RecordOf end here too.
    m_categories.clear();
    m_subCategories.clear();
    m_rows.clear();
}

UIElement* RecordListGrouping::CreateCategoryRow(std::uint32_t key)
{
    const std::vector<StringInfo> names = GetRecordGroupingTexts().categoryNames(key);
    // A key with no named bit, or with more than two, gets no header, and FindOrCreateGroupRows
    // then fails for its records. With two names, the header shows the one of the lower bit.
    if (names.empty() || names.size() > 2) return nullptr;
    UIElement* header = GetRecordGroupingTexts().makeRow(kCategoryRow);
    if (header == nullptr) return nullptr;
    SetHeaderText(header, names.front());
    if (!m_list.AppendItem(header)) {
        // The list did not take the header, so it is still this method's to destroy.
        header->DestroyLater();
        return nullptr;
    }
    return header;
}

UIElement* RecordListGrouping::CreateSubCategoryRow(std::uint32_t value)
{
    UIElement* header = GetRecordGroupingTexts().makeRow(kSubCategoryRow);
    if (header == nullptr) return nullptr;
    // Sub-category 0 has no name in the enumeration lookup and gets a fixed text instead.
    // CompareRecordRows recognises that header by this same text and sorts it last, so both places
    // must use the same id.
    SetHeaderText(header,
                  value == 0 ? requestui::ReasonText(kNoSubCategoryText) : GetRecordGroupingTexts().subCategoryName(value));
    return header;
}

bool RecordListGrouping::FindOrCreateGroupRows(const GameRecord& record, UIElement*& category, UIElement*& subCategory)
{
    category = subCategory = nullptr;
    // Flags 0x13 give key 0x03, since 0x10 is outside the mask; flags 0x10 give 0 and are filed
    // under 8. The whole combination is the key, so 0x01 and 0x03 are separate categories.
    std::uint32_t key = record.flags & kCategoryMask;
    if (key == 0) key = kDefaultCategory;
    if (const auto it = m_categories.find(key); it != m_categories.end()) {
        category = it->second;
    } else {
        category = CreateCategoryRow(key);
        if (category == nullptr) return false;
        m_categories.emplace(key, category);
    }
    const std::uint32_t sub = GetRecordGroupingTexts().subCategoryOf(record.id);
    // Sub-categories are kept per category: the same value under two categories gets two headers.
    auto& subs = m_subCategories[key];
    if (const auto it = subs.find(sub); it != subs.end()) {
        subCategory = it->second;
        return true;
    }
    subCategory = CreateSubCategoryRow(sub);
    if (subCategory == nullptr) return false;
    // The category header must already be in the list, as it marks where the new header goes. The
    // map entry is added only after the insertion worked, so a refused header is never found
    // again.
    if (!m_list.InsertItemBefore(subCategory, category)) {
        subCategory->DestroyLater();
        subCategory = nullptr;
        return false;
    }
    subs.emplace(sub, subCategory);
    return true;
}

UIElement* RecordListGrouping::CreateRow(const StringInfo& label, const GameRecord& record)
{
    UIElement* row = GetRecordGroupingTexts().makeRow(kRecordRow);
    if (row == nullptr) return nullptr;
    UIElement* labelPart = row->FindDescendant(kRowLabel);
    if (labelPart == nullptr) {
        row->DestroyLater();
        return nullptr;
    }
    SetElementText(labelPart, label);
    // The label alone is the search text until the headers are known; once the row is placed, the
    // longer text below replaces it.
    SetElementSearchText(row, label);
    UIElement* category = nullptr;
    UIElement* subCategory = nullptr;
    if (FindOrCreateGroupRows(record, category, subCategory) && m_list.InsertItemBefore(row, subCategory)) {
        RememberRow(row, record);
        RefWString search = ResolvedText(label);
        // Joins label, category and sub-category with spaces, so a search for a header's words
        // also finds the rows beneath it.
        for (const UIElement* header : {category, subCategory}) {
            search.Append(u" ");
            const RefWString headerText = HeaderTextOf(header);
            search.Append(headerText.CStr());
        }
        SetElementSearchText(row, LiteralOf(search));
    }
    return row;
}

UIElement* RecordListGrouping::CreateRecordRow(std::uint32_t recordId, const GameRecord& record,
                                               const ScriptQueryResult* query)
{
    StringInfo name;
    // The name is checked before anything is created, so a record without one leaves no empty
    // headers behind.
    if (!GetRecordGroupingTexts().recordName(recordId, name)) return nullptr;
    UIElement* row = CreateRow(name, record);
    if (row == nullptr) return nullptr;
    row->SetDataIDProperty(kRecordIdProperty, DataID(recordId));
    row->SetEnumProperty(kReasonProperty, record.blockingReason);
    const bool needs = SetPrerequisiteTooltip(row, record, query);
    // Either a blocking reason or a non-empty prerequisite list greys the row, even when the
    // reason is 0.
    if (record.blockingReason != 0 || needs) row->SetState(requestui::kStateGreyed);
    return row;
}

UIElement* RecordListGrouping::CreateGroupRow(std::uint32_t groupKey, const GameRecord& first,
                                              const ScriptQueryResult*)
{
    StringInfo name;
    if (!GetRecordGroupingTexts().groupName(groupKey, name)) return nullptr;
    // The row is filed by the first record's flags and sub-category, and RecordOf answers with
    // that record for the whole group.
    UIElement* row = CreateRow(name, first);
    if (row != nullptr) row->SetEnumProperty(kGroupKeyProperty, groupKey);
    return row;
}

// Greys a group row only if all its records are blocked for the same reason. Reasons 5 and 5 mark
// the row with 5; 5 and 7, or 5 and 0, leave it unchanged, since one reason would not hold for
// every record.
void RecordListGrouping::SetGroupReason(UIElement* groupRow, const std::vector<const GameRecord*>& records,
                                        const ScriptQueryResult* query)
{
    if (groupRow == nullptr || records.empty()) return;
    const std::uint32_t reason = records.front()->blockingReason;
    if (reason == 0) return;
    for (const GameRecord* record : records)
        if (record->blockingReason != reason) return;
    groupRow->SetEnumProperty(kReasonProperty, reason);
    SetPrerequisiteTooltip(groupRow, *records.front(), query);
    groupRow->SetState(requestui::kStateGreyed);
}

// Returns whether the record has prerequisites, not whether their names were found: without a
// query the tooltip is just the heading, and CreateRecordRow still greys the row. Keys the query
// does not know are skipped.
bool RecordListGrouping::SetPrerequisiteTooltip(UIElement* row, const GameRecord& record,
                                                const ScriptQueryResult* query)
{
    if (row == nullptr || record.prerequisites.empty()) return false;
    StringInfo text = requestui::ReasonText(kPrerequisiteHeading);
    if (query != nullptr)
        for (const auto& [key, flag] : record.prerequisites) {
            const NamedLocation* entry = query->FindEntry(key);
            if (entry == nullptr) continue;
            StringInfo line = entry->name;
            // A non-zero word1 puts the entry's name into a surrounding text as its variable
            // instead of showing the bare name.
            if (entry->word1 != 0) {
                line = requestui::ReasonText(kFlaggedPrerequisite);
                line.SetVariableStringInfo(kPrerequisiteVariable, entry->name);
            }
            StringInfo joined;
            display_texts::JoinTextsA(line, text, joined);
            text = joined;
        }
    SetElementTooltip(row, text);
    row->SetFlags2(UIElement::kF2Tooltip, true);
    requestui::SetPointerFlag(row, true);
    return true;
}

void RecordListGrouping::RememberRow(UIElement* row, const GameRecord& record)
{
    // Stores a copy, so the caller's record may go away. For a row already known, emplace keeps
    // the first record.
    if (row != nullptr) m_rows.emplace(row, record);
}

const GameRecord* RecordListGrouping::RecordOf(const UIElement* row) const
{
    const auto it = m_rows.find(row);
    return it != m_rows.end() ? &it->second : nullptr;
}

// Two rows that both carry a group key are ordered by it, key 3 before key 7, and their labels are
// not looked at. If either lacks one, the labels decide.
int CompareRecordRows(const UIElement* a, const UIElement* b)
{
    std::uint32_t keyA = 0, keyB = 0;
    if (a != nullptr && b != nullptr && a->GetEnumProperty(RecordListGrouping::kGroupKeyProperty, keyA) &&
        b->GetEnumProperty(RecordListGrouping::kGroupKeyProperty, keyB))
        return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
    const RefWString labelA = LabelTextOf(a), labelB = LabelTextOf(b);
    if (labelA.IsEmpty() || labelB.IsEmpty()) return -1;
    const RefWString last = ResolvedText(requestui::ReasonText(RecordListGrouping::kNoSubCategoryText));
    const bool aLast = !last.IsEmpty() && labelA == last, bLast = !last.IsEmpty() && labelB == last;
    // Differs only when exactly one row has the no-sub-category label. If both or neither have it,
    // the comparison goes on to the folded texts.
    if (aLast != bLast) return aLast ? 1 : -1;
    const RefWString foldedA = FoldForListSearch(labelA), foldedB = FoldForListSearch(labelB);
    // The views point into the folded strings, which therefore have to stay alive as locals. The
    // order is by UTF-16 code unit, not by language rules.
    const std::u16string_view viewA(foldedA.CStr()), viewB(foldedB.CStr());
    return viewA < viewB ? -1 : (viewA > viewB ? 1 : 0);
}
