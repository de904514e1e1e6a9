/*
 * Fills list boxes from script answers, with text rows, record rows, headed sections, countdowns
 * or a single status row. A show function from the table near the end gets its list through
 * BeginListAnswer or AsList, reads the members or the array it needs, makes rows from a list
 * template or a mapped layout, and sets their state and text. A row made through the manager
 * belongs to its maker until AppendItem accepts it, so a refused one has to be destroyed. Carried
 * values last for one call, and the list itself holds the outcome.
 */
#include "game/client/ui/query/QueryListDisplays.h"

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumFlags.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/RecordShowingElement.h"

namespace {

constexpr std::uint32_t kRowLayoutKey = 0x10000063;
constexpr std::uint32_t kHeaderKey = 0x10000734;

UIElement_ListBox* AsList(UIElement& element)
{
    return element.IsA(UIElement_ListBox::kClassNumber) != nullptr ? dynamic_cast<UIElement_ListBox*>(&element)
                                                                   : nullptr;
}

// Accepts null, so the result of making a row can be passed in directly. A row of another class
// also gives null, and the callers then put no text on it.
UIElement_Text* AsTextRow(UIElement* row)
{
    return row != nullptr && row->IsA(UIElement_Text::kClassNumber) != nullptr ? dynamic_cast<UIElement_Text*>(row)
                                                                               : nullptr;
}

// The common start: emptied, then the answer must carry the id.
UIElement_ListBox* BeginListAnswer(UIElement& element, PropertyID expected, const PropertyValue& answer, bool check = true)
{
    UIElement_ListBox* list = AsList(element);
    if (list == nullptr) return nullptr;
    list->ClearItems();
    return !check || answer.GetPropertyID() == expected ? list : nullptr;
}

void ResizeList(UIElement_ListBox& list)
{
    if (auto* sized = dynamic_cast<AutoSizeListBox*>(&list)) sized->FitToContent();
}

// The row is made without a parent and then offered to the list. Null stands for a missing
// manager, a layout that gives no element, or a list that refuses the row.
UIElement* AppendMappedRow(UIElement_ListBox& list, std::uint32_t layoutKey, std::uint32_t key)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, key) : nullptr;
    if (row == nullptr) return nullptr;
    // A refused row has no list to look after it, so it is destroyed here and the caller gets null
    // in place of a dying element.
    if (!list.AppendItem(row)) {
        row->DestroyLater();
        return nullptr;
    }
    return row;
}

// A null row or one that is no text element is ignored. textFirst chooses which write comes first:
// with it the text is already in place when the state changes, without it the text is set on a row
// that already has its state.
void ShowListRow(UIElement* row, StateID state, const StringInfo& text, bool textFirst = false)
{
    UIElement_Text* shown = AsTextRow(row);
    if (shown == nullptr) return;
    if (textFirst) shown->SetTextContent(text);
    shown->SetState(state);
    if (!textFirst) shown->SetTextContent(text);
}

// After a missing member or one that is no array, count is 0, so callers that ignore the result
// simply loop zero times.
bool ListArrayOf(const PropertyValue& answer, PropertyID id, PropertyValue& out, std::uint32_t& count)
{
    const PropertyValue* member = FindQueryMember(answer, id);
    count = 0;
    if (member == nullptr || member->GetType() != PropertyType::Array) return false;
    out = *member;
    return out.GetArraySize(count);
}

// Unlike GetQueryMemberText, this does not touch out when the member is missing.
// ShowRecordOrTextRows depends on that to carry a text over, and other callers put an empty text
// in beforehand.
bool ListItemText(const PropertyValue& item, PropertyID id, StringInfo& out)
{
    const PropertyValue* member = FindQueryMember(item, id);
    return member != nullptr && member->GetStringInfo(out);
}

StringInfo EmptyListText()
{
    StringInfo empty;
    empty.SetLiteral(RefWString(), false);
    return empty;
}

// 0x1000015D: one text row per item.
void ShowTextRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || !ListArrayOf(answer, 0x10000BC8, items, count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        StringInfo text;
        GetQueryMemberText(item, text);
        // A missing state reads as 0 and a missing text as the empty literal, so an item that
        // lacks both still takes up a row.
        ShowListRow(list->CreateItemFromTemplateAt(0, nullptr), GetQueryMemberState(item), text);
    }
}

// 0x100001B7: the same, an item without a state taking the one before.
void ShowCarriedStateRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    if (list == nullptr) return;
    PropertyValue items;
    std::uint32_t count = 0;
    // The result is ignored, so a missing array still reaches ResizeList and the emptied list is
    // fitted too.
    ListArrayOf(answer, 0x100040F2, items, count);
    StateID state = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        bool present = false;
        const StateID own = GetQueryMemberState(item, &present);
        // The present flag separates a missing state from an answered 0. States of 5, none and 7
        // show as 5, 5 and 7, an answered 0 replaces the 5, and items before the first state get
        // 0.
        if (present) state = own;
        StringInfo text;
        GetQueryMemberText(item, text);
        ShowListRow(list->CreateItemFromTemplateAt(0, nullptr), state, text, true);
    }
    ResizeList(*list);
}

// 0x1000020A: text rows, or record rows where an item (or one before it) names a record.
void ShowRecordOrTextRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    if (list == nullptr) return;
    PropertyValue items;
    std::uint32_t count = 0;
    ListArrayOf(answer, 0x100040F2, items, count);
    // State, text and record all live outside the loop, so each of them passes on to later items
    // that lack it. The text begins as the empty literal for items that come before the first
    // text.
    StateID state = 0;
    StringInfo text = EmptyListText();
    DID record = InvalidDID;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        bool present = false;
        const StateID own = GetQueryMemberState(item, &present);
        if (present) state = own;
        ListItemText(item, kQueryAnswerText, text);
        // Once an item has named a valid record, later items without the member remain record rows
        // showing that same record. An item that names the invalid id switches back to text rows.
        if (const PropertyValue* member = FindQueryMember(item, 0x1000289D); member != nullptr)
            member->GetUInt(record);
        if (record == InvalidDID) {
            ShowListRow(list->CreateItemFromTemplate(0x1000378E, nullptr), state, text, true);
            continue;
        }
        UIElement* row = list->CreateItemFromTemplate(0x1000378A, nullptr);
        if (row == nullptr || row->IsA(0x1000002D) == nullptr) continue;
        // The row receives the record's id as a property and no text; the carried text is used by
        // the text rows alone.
        row->SetDataIDProperty(0x10000319, DataID(record));
        row->SetState(state);
    }
    ResizeList(*list);
}

// The header of 0x10000016, 0x1000001C and 0x10000235: the element's own layout and key, else
// the mapped row layout and the header key.
void AddHeaderRow(UIElement_ListBox& list, const StringInfo& header)
{
    if (GetUIElementManager() == nullptr) return;
    DataID layout;
    // A missing layout and an invalid one are treated alike. The id is made anew before the
    // lookup, so nothing of the rejected value remains if the lookup finds nothing.
    if (!list.GetDataIDProperty(0x100062B1, layout) || !layout.IsValid()) {
        layout = DataID();
        LookupMappedDID(layout.did, kRowLayoutKey, 4);
    }
    std::uint32_t key = 0;
    // The key falls back independently of the layout, so an element can replace one of the two and
    // keep the default for the other. A key of 0 counts as none.
    if (!list.GetEnumProperty(0x100062B2, key) || key == 0) key = kHeaderKey;
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager->CreateElementFromLayout(nullptr, layout.did, key);
    UIElement_Text* text = AsTextRow(row);
    // An element that is no text cannot show the header, so it is destroyed before it gets into
    // the list. The null test covers the case where the layout gave no element at all.
    if (text == nullptr) {
        if (row != nullptr) row->DestroyLater();
        return;
    }
    // text and row are the same element, so this one call disposes of it when the list refuses it.
    if (!list.AppendItem(text)) {
        text->DestroyLater();
        return;
    }
    text->SetTextContent(header);
}

// The answer's header text, else the element's template; false for neither.
bool HeaderText(const UIElement& element, const PropertyValue& answer, StringInfo& out)
{
    if (ListItemText(answer, 0x10005BCC, out)) return true;
    return element.GetStringInfoProperty(kQueryTextTemplate, out);
}

void ShowHeadedRows(UIElement& element, PropertyID expected, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, expected, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    // All conditions are tested before the header is made, so a missing or empty array leaves a
    // cleared list without a header.
    if (list == nullptr || GetUIElementManager() == nullptr || !ListArrayOf(answer, 0x10000BC8, items, count) || count == 0)
        return;
    StringInfo header;
    if (HeaderText(element, answer, header)) AddHeaderRow(*list, header);
    // Items without a text or without a state are passed over there, so the list can have fewer
    // rows than the array has items.
    FillRowsFromArray(*list, items);
}

// The table's function type has no place for an expected id, so this function and the next each
// supply one to the shared ShowHeadedRows.
void ShowHeadedRowsOwnId(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    ShowHeadedRows(element, resultId, answer);
}

// 0x1000001C answers under the id of the class it comes from.
void ShowHeadedRowsParentId(UIElement& element, PropertyID, const PropertyValue& answer)
{
    // The id handed in is not used: comparing with it would refuse an answer that carries the
    // other class's id and leave the list empty.
    ShowHeadedRows(element, 0x10000CB8, answer);
}

// 0x10000235: a header, then a text row per text of the array.
void ShowHeadedTexts(UIElement& element, PropertyID, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, 0, answer, false);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || !ListArrayOf(answer, 0x100062DE, items, count) || count == 0) return;
    StringInfo header;
    if (HeaderText(element, answer, header)) AddHeaderRow(*list, header);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        StringInfo text;
        // The elements of this array are texts themselves and not bags, so they are read directly;
        // an element of another type gives no row.
        if (items.GetArrayElement(i, item) && item.GetStringInfo(text))
            if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplateAt(0, nullptr))) row->SetTextContent(text);
    }
}

// The element's query template, when it has one, as a header row of the given key.
void AppendTemplateHeader(UIElement& element, UIElement_ListBox& list, std::uint32_t key)
{
    StringInfo templ;
    if (element.GetStringInfoProperty(kQueryTextTemplate, templ))
        if (UIElement_Text* header = AsTextRow(AppendMappedRow(list, kRowLayoutKey, key))) header->SetTextContent(templ);
}

// 0x10000066: the template as a header, then the items that have a text.
void ShowTemplateHeadedRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || GetUIElementManager() == nullptr || !ListArrayOf(answer, 0x10000BC8, items, count) || count == 0)
        return;
    // Made once the array is known to have items. If those items all turn out to lack a text, the
    // header stands alone.
    AppendTemplateHeader(element, *list, kHeaderKey);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        StringInfo text;
        // An empty text is dropped like a missing one, so no blank rows appear, unlike in
        // ShowTextRows.
        if (!items.GetArrayElement(i, item) || !ListItemText(item, kQueryAnswerText, text) || text.IsEmpty()) continue;
        ShowListRow(list->CreateItemFromTemplateAt(0, nullptr), GetQueryMemberState(item), text);
    }
}

// 0x1000003B: rows of a layout and key the element's own bag may replace; the last row may be
// marked as the last.
void ShowStyledRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || GetUIElementManager() == nullptr || !ListArrayOf(answer, 0x10000FAD, items, count) || count == 0)
        return;
    AppendTemplateHeader(element, *list, 0x1000073E);
    std::int32_t lastFlag = 0;
    // The mark needs the property to be present and to equal 1; any other number counts as off.
    const bool markLast = element.GetIntProperty(590, lastFlag) && lastFlag == 1;
    DID layout = InvalidDID;
    LookupMappedDID(layout, kRowLayoutKey, 4);
    std::uint32_t key = 0x1000073F;
    PropertyValue style;
    // Layout and key already hold their defaults, and each is replaced by its own member if that
    // can be read, so a style can change one without the other. Both reads share word, but it is
    // used just after a successful read.
    if (element.GetProperty(0x1000294B, style)) {
        std::uint32_t word = 0;
        if (const PropertyValue* member = FindQueryMember(style, 0x10002949); member != nullptr && member->GetUInt(word))
            layout = word;
        if (const PropertyValue* member = FindQueryMember(style, 0x1000294A); member != nullptr && member->GetEnum(word))
            key = word;
    }
    // Not tested again, because the function has already returned if there was no manager.
    UIElementManager* manager = GetUIElementManager();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        UIElement* made = manager->CreateElementFromLayout(nullptr, layout, key);
        UIElement_Text* row = AsTextRow(made);
        if (row == nullptr) {
            if (made != nullptr) made->DestroyLater();
            continue;
        }
        // Set before AppendItem, so the list receives the row with the mark already on it. With 3
        // items the test holds for i = 2; it goes by the place in the array, so if that item
        // cannot be read or made, no other row is marked in its stead.
        if (markLast && i + 1 == count) row->SetEnumProperty(675, 4);
        if (!list->AppendItem(row)) {
            row->DestroyLater();
            continue;
        }
        // A new empty text for each item, so an item without one shows a blank row and not the
        // text before it.
        StringInfo text = EmptyListText();
        ListItemText(item, kQueryAnswerText, text);
        ShowListRow(row, GetQueryMemberState(item), text);
    }
}

// 0x10000040: a row per named bit; none shrinks the list away.
void ShowBitRows(UIElement& element, PropertyID, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, 0, answer, false);
    if (list == nullptr || GetUIElementManager() == nullptr) return;
    std::uint32_t bits = 0;
    // A missing member leaves the bits at 0. The name lookup is then skipped and the list ends at
    // size 0 by 0, the same as for an answered 0.
    if (const PropertyValue* member = FindQueryMember(answer, 0x10000F82)) member->GetBitfield32(bits);
    Buffer<StringInfo> texts;
    if (bits != 0) EnumMaskToStringInfos(53, bits, texts);
    for (std::uint32_t i = 0; i < texts.Count(); ++i)
        if (UIElement_Text* row = AsTextRow(AppendMappedRow(*list, kRowLayoutKey, 0x10000711)))
            row->SetTextContent(texts[i]);
    if (texts.Count() == 0) list->SetSize(0, 0);
}

// 0x100001C3: the answer is the array; each item's own id picks its row, separated after the first.
void ShowKindRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    std::uint32_t count = 0;
    // Here the answer itself must be the array, so its size and elements are read directly and not
    // through ListArrayOf.
    if (list == nullptr || answer.GetType() != PropertyType::Array || !answer.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!answer.GetArrayElement(i, item)) continue;
        std::uint32_t key = 0;
        bool separated = true;
        switch (item.GetPropertyID()) {
        case 0x1000477C:
            key = 0x10002EC1;
            separated = false;
            break;
        case 0x1000477D:
            key = 0x10002EC2;
            break;
        case 0x10004DE1:
            key = 0x1000320B;
            break;
        case 0x10004FF0:
            key = 0x100033A2;
            break;
        default:
            // Inside the switch, continue goes on with the for loop, so an item with an unknown id
            // adds neither a row nor a separator.
            continue;
        }
        // The separator depends on the item's index and not on what has been shown: there is none
        // at index 0, and an item of 0x1000477C has none wherever it stands.
        if (separated && i > 0) list->CreateItemFromTemplate(0x1000120D, nullptr);
        UIElement_Text* row = AsTextRow(list->CreateItemFromTemplate(key, nullptr));
        StringInfo text;
        if (row == nullptr || !ListItemText(item, kQueryAnswerText, text)) continue;
        row->SetState(GetQueryMemberState(item));
        row->SetTextContent(text);
        // Fitting comes after the state and the text, so that the size is taken from the row as it
        // will be shown.
        FitTextElementToContent(row);
    }
}

// 0x1000021F: the state, then a row for the kind's name and one for the text.
void ShowKindAndText(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    if (list == nullptr) return;
    bool present = false;
    const StateID state = GetQueryMemberState(answer, &present);
    // This state goes on the list itself and not on a row. Without the member the list keeps the
    // state it has, where writing the default 0 would change it.
    if (present) list->SetState(state);
    std::uint32_t kind = 0;
    if (const PropertyValue* member = FindQueryMember(answer, 0x10005D47); member != nullptr && member->GetEnum(kind)) {
        StringInfo name;
        // A kind the mapper cannot name still gets its row, with an empty text; an answer without
        // a kind gets no such row.
        if (!EnumMapper::LookupStringInfo(0x10000144, kind, name)) name = EmptyListText();
        if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplate(0x100039E7, nullptr))) row->SetTextContent(name);
    }
    StringInfo text;
    if (ListItemText(answer, kQueryAnswerText, text))
        if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplate(0x100039E8, nullptr))) row->SetTextContent(text);
}

// 0x10000232: up to four texts, each into the row of its key; the list is not emptied first.
void ShowKeyedTexts(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = AsList(element);
    // AsList is used because BeginListAnswer would empty the list; rows from this answer are added
    // to those already there.
    if (list == nullptr || answer.GetPropertyID() != resultId) return;
    constexpr std::pair<PropertyID, std::uint32_t> kRows[] = {
        {0x10006207, 0x10003C88}, {0x10006209, 0x10003C89}, {0x1000620B, 0x10003C8A}, {0x1000620A, 0x10003C8B}};
    // Rows follow the order of this table and not that of the answer's members, so 0x1000620A
    // comes last although its id is lower than the one before it.
    for (const auto& [member, key] : kRows) {
        StringInfo text;
        // The text has to resolve before a row is made, so one that cannot be resolved leaves no
        // blank row behind.
        if (!ListItemText(answer, member, text) || !text.Resolve(true, false)) continue;
        if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplate(key, nullptr))) row->SetTextContent(text);
    }
}

// 0x1000018D: one row whose look says whether the local player has the option, when the scripts
// allow it and an item is in the marked state.
void ShowOptionRow(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = AsList(element);
    // The script call stands last in the condition, so it runs just for a list whose answer
    // carries the right id.
    if (list == nullptr || answer.GetPropertyID() != resultId || !InvokeScript_09E7_000C()) return;
    PropertyValue items;
    std::uint32_t count = 0;
    ListArrayOf(answer, 0x10000FAD, items, count);
    bool marked = false;
    // The search ends at the first marked item, since marked is part of the loop condition. An
    // item that cannot be read counts as unmarked.
    for (std::uint32_t i = 0; i < count && !marked; ++i) {
        PropertyValue item;
        marked = items.GetArrayElement(i, item) && GetQueryMemberState(item) == 0x1000009D;
    }
    if (!marked) return;
    UIElement* row = list->CreateItemFromTemplateAt(0, nullptr);
    if (row == nullptr) return;
    bool on = false;
    PropertyValue held;
    // on stays false without a local player or without the property, so both cases show the same
    // look as a property that is false.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && EntityProperties::Inq(player, 0x10003919, held))
        held.GetBool(on);
    row->SetState(on ? 0x1000027D : 0x1000027C);
}

// 0x1000021B: the record the answer names, in the row that shows a record; the list is not
// emptied first.
void ShowRecordStatusRow(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    constexpr std::uint32_t kRecordRowClass = 0x1000021C;
    UIElement_ListBox* list = AsList(element);
    if (list == nullptr || answer.GetPropertyID() != resultId) return;
    DID record = InvalidDID;
    const PropertyValue* member = FindQueryMember(answer, 0x1000289D);
    // The record is checked before the row is made, so an answer without a valid one leaves the
    // list as it was.
    if (member == nullptr || !member->GetUInt(record) || record == InvalidDID) return;
    UIElement* row = list->CreateItemFromTemplate(0x100039B7, nullptr);
    if (row == nullptr || row->IsA(kRecordRowClass) == nullptr) return;
    if (auto* shows = dynamic_cast<RecordShowingElement*>(row)) shows->SetRecord(record);
}

// One countdown row of 0x10000210 from its sub-bag.
void ShowCountdownRow(UIElement_ListBox& list, const PropertyValue& bag, std::uint32_t key)
{
    auto* row = dynamic_cast<CountdownTextElement*>(list.CreateItemFromTemplate(key, nullptr));
    if (row == nullptr || row->IsA(CountdownTextElement::kClassId) == nullptr) return;
    const float at = GetQueryMemberFloat(bag, 0x10005AE8);
    const float end = GetQueryMemberFloat(bag, 0x10005AE9);
    StringInfo templ;
    StringInfo text;
    // The text is put into the row's own template as a variable. If the row has no template, or
    // the text is missing or does not resolve, the template stays as the layout gave it and the
    // countdown still starts.
    if (row->GetStringInfoProperty(CountdownTextElement::kWrapperText, templ) && ListItemText(bag, kQueryAnswerText, text) &&
        text.Resolve(true, false)) {
        templ.SetVariableStringInfo(NameHash("NAME"), text);
        row->SetStringInfoProperty(CountdownTextElement::kWrapperText, templ);
    }
    row->SetState(GetQueryMemberState(bag));
    // A rate this close to none stands still at the time it has.
    const bool still = end <= 0.0002f && end >= -0.0002f;
    // An end of 0.0001 lies within the band and stands still at the other time; an end of 30 runs,
    // and so does -5, because the test is for nearness to zero and not for sign. A missing end
    // reads as 0 and therefore stands still.
    row->SetDuration(still ? at : end);
    row->Start(CountdownTextElement::kNow);
    // Finish has to follow Start, which would otherwise set the time going again.
    if (still) row->Finish();
}

void ShowCountdownRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    if (list == nullptr) return;
    // The pairs fix the order of the rows: 0x10005AE7 comes first however the answer orders its
    // members. A missing member gives no row, and the other is still shown.
    for (const auto& [member, key] : {std::pair{0x10005AE7u, 0x100037F8u}, std::pair{0x10005AE6u, 0x100037F9u}})
        if (const PropertyValue* bag = FindQueryMember(answer, member)) ShowCountdownRow(*list, *bag, key);
    ResizeList(*list);
}

// 0x10000216: two sections, each a header from the element's own text and its items' rows.
void ShowSections(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    if (list == nullptr) return;
    // Each pair names the answer's section and the element's own property that holds the header
    // text for it.
    for (const auto& [member, own] : {std::pair{0x10005C15u, 0x10005C75u}, std::pair{0x10005C13u, 0x10005C74u}}) {
        const PropertyValue* section = FindQueryMember(answer, member);
        PropertyValue items;
        std::uint32_t count = 0;
        // The sections are independent: one that is missing or empty is passed over together with
        // its header, and the other is still shown.
        if (section == nullptr || !ListArrayOf(*section, 0x10000FAD, items, count) || count == 0) continue;
        StringInfo header;
        // The header needs a text on the element, but the items below do not, so a section without
        // one shows its rows alone.
        if (element.GetStringInfoProperty(own, header)) {
            StringInfo name;
            if (ListItemText(*section, 0x10005D6F, name)) header.SetVariableStringInfo(NameHash("NAME"), name);
            if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplate(0x1000073E, nullptr)))
                row->SetTextContent(header);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            StringInfo text;
            if (items.GetArrayElement(i, item) && ListItemText(item, kQueryAnswerText, text))
                ShowListRow(list->CreateItemFromTemplate(0x1000073F, nullptr), GetQueryMemberState(item), text);
        }
    }
}

StateID OwnListState(const UIElement& element, PropertyID id)
{
    std::uint32_t state = 0;
    return element.GetEnumProperty(id, state) ? state : 0;
}

// The element's own text with DATA set to the item's text, or the item's text alone.
StringInfo ListDataText(const UIElement& element, PropertyID own, const StringInfo& text)
{
    StringInfo shown;
    if (!element.GetStringInfoProperty(own, shown)) return text;
    shown.SetVariableStringInfo(NameHash("DATA"), text);
    return shown;
}

// 0x100000C6: a title, then each item in the look its bool chooses.
void ShowFlaggedItems(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    StringInfo title;
    // The title is required: without it nothing is shown, even if the array is there. The list has
    // been emptied by then.
    if (list == nullptr || !ListItemText(answer, 0x10001664, title) || !ListArrayOf(answer, 0x10001666, items, count)) return;
    if (UIElement_Text* row = AsTextRow(list->CreateItemFromTemplateAt(0, nullptr))) row->SetTextContent(title);
    // Both looks come from the element and are the same for all items, so they are read once
    // before the loop. A look the element does not define becomes state 0.
    const StateID whenTrue = OwnListState(element, 0x1000166A);
    const StateID whenFalse = OwnListState(element, 0x10001669);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        StringInfo text;
        bool flag = false;
        // An item must have its text and its bool. One without the bool is passed over, not taken
        // for false.
        if (!items.GetArrayElement(i, item) || !ListItemText(item, 0x10001665, text) ||
            !GetQueryMemberBool(item, 0x10001668, flag))
            continue;
        ShowListRow(list->CreateItemFromTemplateAt(1, nullptr), flag ? whenTrue : whenFalse,
                ListDataText(element, 0x1000166E, text));
    }
}

// 0x100000CD: per item a counted title row and its texts, in the look the limit chooses.
void ShowLimitedItems(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginListAnswer(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    bool hasTotal = false, hasLimit = false;
    // The total has to be present for anything to be shown, but its value is not used.
    GetQueryMemberInt(answer, 0x1000166B, &hasTotal);
    const std::int32_t limit = GetQueryMemberInt(answer, 0x10002851, &hasLimit);
    if (list == nullptr || !hasTotal || !hasLimit || !ListArrayOf(answer, 0x10002852, items, count)) return;
    const StateID within = OwnListState(element, 0x1000166A);
    const StateID over = OwnListState(element, 0x10001669);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        bool present = false;
        if (!items.GetArrayElement(i, item)) continue;
        const std::int32_t n = GetQueryMemberInt(item, 0x1000166C, &present);
        if (!present) continue;
        // The limit itself is still within: with a limit of 3, a count of 3 takes the within look
        // and a count of 4 the over look.
        const StateID state = limit < n ? over : within;
        StringInfo title;
        // The counted title depends on a text of the element; without it the item's texts below
        // are shown all the same, in the look the count chose.
        if (element.GetStringInfoProperty(0x10002856, title)) {
            title.SetIntVariable(NameHash("COUNT"), n);
            ShowListRow(list->CreateItemFromTemplateAt(1, nullptr), state, title);
        }
        PropertyValue texts;
        std::uint32_t textCount = 0;
        // An item without this array leaves textCount at 0 and shows its title alone.
        ListArrayOf(item, 0x10002854, texts, textCount);
        for (std::uint32_t t = 0; t < textCount; ++t) {
            PropertyValue entry;
            StringInfo text;
            if (texts.GetArrayElement(t, entry) && entry.GetStringInfo(text))
                ShowListRow(list->CreateItemFromTemplateAt(0, nullptr), state, ListDataText(element, 0x1000166D, text));
        }
    }
}

// The class ids here must be those the elements are made under. Each function is wrapped by
// ShowAndLogQueryListRows through a template argument, which keeps it a plain pointer of the type
// the row expects.
constexpr QueryDisplayRow kListDisplays[] = {
    {0x1000015D, &ShowAndLogQueryListRows<&ShowTextRows>},
    {0x100001B7, &ShowAndLogQueryListRows<&ShowCarriedStateRows>},
    {0x1000020A, &ShowAndLogQueryListRows<&ShowRecordOrTextRows>},
    {0x10000016, &ShowAndLogQueryListRows<&ShowHeadedRowsOwnId>},
    {0x1000001C, &ShowAndLogQueryListRows<&ShowHeadedRowsParentId>},
    {0x10000235, &ShowAndLogQueryListRows<&ShowHeadedTexts>},
    {0x10000066, &ShowAndLogQueryListRows<&ShowTemplateHeadedRows>},
    {0x1000003B, &ShowAndLogQueryListRows<&ShowStyledRows>},
    {0x10000040, &ShowAndLogQueryListRows<&ShowBitRows>},
    {0x100001C3, &ShowAndLogQueryListRows<&ShowKindRows>},
    {0x1000021F, &ShowAndLogQueryListRows<&ShowKindAndText>},
    {0x10000232, &ShowAndLogQueryListRows<&ShowKeyedTexts>},
    {0x1000018D, &ShowAndLogQueryListRows<&ShowOptionRow>},
    {0x1000021B, &ShowAndLogQueryListRows<&ShowRecordStatusRow>},
    {0x10000210, &ShowAndLogQueryListRows<&ShowCountdownRows>},
    {0x10000216, &ShowAndLogQueryListRows<&ShowSections>},
    {0x100000C6, &ShowAndLogQueryListRows<&ShowFlaggedItems>},
    {0x100000CD, &ShowAndLogQueryListRows<&ShowLimitedItems>},
};

} // namespace

// Adds rows after those already in the list and does not clear it, so that a header made before
// stays on top. Anything that is no array adds nothing.
void FillRowsFromArray(UIElement_ListBox& list, const PropertyValue& items)
{
    std::uint32_t count = 0;
    if (items.GetType() != PropertyType::Array || !items.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        StringInfo text;
        bool present = false;
        if (!items.GetArrayElement(i, item) || !ListItemText(item, kQueryAnswerText, text)) continue;
        const StateID state = GetQueryMemberState(item, &present);
        // An item must have a state as well as a text, where ShowTextRows would show it with state
        // 0.
        if (!present) continue;
        ShowListRow(list.CreateItemFromTemplateAt(0, nullptr), state, text);
    }
}

void LogQueryListRows(UIElement& element, const PropertyValue& answer)
{
    UIElement_ListBox* list = AsList(element);
    if (list == nullptr) return;
    // The first row that shows a text tells whether the rows took the answer's texts.
    RefWString first;
    // Rows that are no text elements and rows with an empty text are passed over, so the loop can
    // run to the end and leave first empty; the log line then shows empty quotes.
    for (std::int32_t i = 0; i < list->GetItemCount() && first.IsEmpty(); ++i)
        if (const UIElement_Text* row = AsTextRow(list->GetItem(i))) first = row->GetText();
    // The converted text is a temporary that lives until this call returns, so the pointer from
    // CStr must not be kept beyond the argument list.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIElement 0x%08X: id 0x%08X shows %d rows from its answer 0x%08X, the first text \"%s\"\n",
                     element.GetClassNumber(), element.GetElementID(), list->GetItemCount(), answer.GetPropertyID(),
                     RefString::FromWide(first, 65001).CStr());
}

std::uint32_t RegisterQueryListDisplays()
{
    return RegisterQueryDisplayRows(kListDisplays);
}
