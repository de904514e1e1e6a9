/*
 * Turns script answers into list rows that consist of several child elements. The table near the
 * end pairs a class id with a show function, which gets its list through BeginList, reads members
 * or an array from the answer, makes rows from templates and writes the values into children found
 * by id. Children that are queries themselves go to BindChildQuery, which sets the properties they
 * ask with. Values live within one call, so a new answer rebuilds the rows from nothing.
 */
#include "game/client/ui/query/QueryCompositeDisplays.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/panel/EntryRowComparison.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "game/client/ui/query/QueryListDisplays.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace query_composite {

constexpr std::uint32_t kValueTexts = 0x10000074;
constexpr std::uint32_t kNumberTexts = 0x10000053;
constexpr std::uint32_t kValueToken = 0xF49D11B, kCostToken = 0xF4AD1F4, kNumberToken = 0x6D4CE6B;
constexpr StateID kZeroCostState = 0x10000098;
constexpr PropertyID kChildNumber = 0x100011C0;

// The list is emptied before the id is compared, so an answer with another id leaves an empty list
// and not the rows of the last answer. Null means either that the element is no list or that the
// id differs; callers stop in both cases. With check false the id is not compared and expected has
// no effect.
UIElement_ListBox* BeginList(UIElement& element, PropertyID expected, const PropertyValue& answer, bool check = true)
{
    UIElement_ListBox* list = AsListBox(&element);
    if (list == nullptr) return nullptr;
    list->ClearItems();
    return !check || answer.GetPropertyID() == expected ? list : nullptr;
}

// A list that is not of the auto-size class keeps its size. The callers run this after their last
// row, so that the fit takes in all of them.
void Resize(UIElement_ListBox& list)
{
    if (auto* sized = dynamic_cast<AutoSizeListBox*>(&list)) sized->FitToContent();
}

// Setting count to 0 first lets a caller ignore the result and go by count alone: a missing
// member, or one that is no array, then gives a loop without turns.
bool ArrayMember(const PropertyValue& answer, PropertyID id, PropertyValue& out, std::uint32_t& count)
{
    count = 0;
    const PropertyValue* member = FindBagMember(answer, id);
    if (member == nullptr || member->GetType() != PropertyType::Array) return false;
    out = *member;
    return out.GetArraySize(count);
}

// A null row gives a null child, so a caller can look up children without first checking that the
// row was made; ShowTypedNameRow relies on this.
UIElement* Child(UIElement* row, UIElementID id)
{
    return row != nullptr ? row->FindDescendant(id) : nullptr;
}

StringInfo Fixed(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

void ShowText(UIElement* element, const StringInfo& text)
{
    if (UIElement_Text* shown = AsText(element)) shown->SetTextContent(text);
}

// The variable is addressed by the hash of its name, so the name must match the one the string
// table entry uses. The value is 64 bits wide, so the signed costs and the unsigned count of
// ShowBoundRows both pass through without changing sign.
void ShowIntText(UIElement* element, std::uint32_t token, std::uint32_t table, const char* variable, std::int64_t value)
{
    StringInfo text = Fixed(token, table);
    text.SetIntVariable(NameHash(variable), value);
    ShowText(element, text);
}

void ShowImage(UIElement* element, DID image)
{
    if (element != nullptr) element->SetImageSource(image, 4);
}

// The instance, number and data id of a bag member 0x1000279B (the invalid ones when absent).
struct ChildBinding {
    std::int32_t number = 0;
    std::uint64_t instance = kInvalidEntityInstanceID;
    std::uint32_t dataId = InvalidDID;
};
// An item without the bag keeps the defaults: number 0 and both ids invalid. BindChildQuery then
// takes the branch for an instance alone and writes the invalid instance to the child.
ChildBinding ReadBinding(const PropertyValue& item)
{
    ChildBinding binding;
    if (const PropertyValue* bag = FindBagMember(item, 0x1000279B)) {
        ReadMemberInt(*bag, 0x10002799, binding.number);
        ReadMemberInstance(*bag, 0x1000279A, binding.instance);
        ReadMemberUInt(*bag, 0x1000289D, binding.dataId);
    }
    return binding;
}

UIElement* RowFromTemplate(UIElement_ListBox& list, std::uint32_t key)
{
    return list.CreateItemFromTemplate(key, nullptr);
}

// 0x10000155: value, cost and a one-decimal number per item, each carried from the item before
// when an item lacks it; a single empty-list row when there are none.
void ShowValueCostRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, resultId, answer);
    if (list == nullptr) return;
    PropertyValue items;
    std::uint32_t count = 0;
    // The result is ignored on purpose of the next test: a missing array also leaves count at 0,
    // and so shows the empty-list row and not a bare list.
    ArrayMember(answer, 0x1000294E, items, count);
    if (count == 0) {
        RowFromTemplate(*list, 0x10001D35);
        Resize(*list);
        return;
    }
    // Made after the empty case has returned, so this leading row and the empty-list row do not
    // appear together.
    RowFromTemplate(*list, 0x10001D31);
    // Declaring these outside the loop is what carries them: items with the costs 5, none and 7
    // show 5, 5 and 7, and a first item without a cost shows 0. Moving them inside would turn each
    // gap into 0.
    std::int32_t value = 0, cost = 0;
    float number = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        // Read before the row is made, so an item whose row fails still passes its values on to
        // the next.
        ReadMemberInt(item, 0x1000276E, value);
        ReadMemberInt(item, 0x10002781, cost);
        ReadMemberFloat(item, 0x1000294C, number);
        UIElement* row = RowFromTemplate(*list, 0x10001CF0);
        if (row == nullptr) continue;
        ShowIntText(Child(row, 0x10001BFE), kValueToken, kValueTexts, "VALUE", value);
        ShowIntText(Child(row, 0x10001C01), kCostToken, kValueTexts, "COST", cost);
        StringInfo text = Fixed(kNumberToken, kNumberTexts);
        text.SetFloatVariable(NameHash("VALUE"), number, 1);
        ShowText(Child(row, 0x10001C00), text);
    }
    Resize(*list);
}

// 0x10000151: priced rows under one header; the first item that costs nothing shows in the
// special row and ends the list.
void ShowPricedRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, resultId, answer);
    if (list == nullptr) return;
    PropertyValue items;
    std::uint32_t count = 0;
    ArrayMember(answer, 0x1000287C, items, count);
    // Carried from item to item like the costs in ShowValueCostRows. As it starts at 0, a first
    // item without a cost counts as free and ends the list at once.
    std::int32_t cost = 0;
    bool headed = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        ReadMemberInt(item, 0x10002781, cost);
        StringInfo text;
        GetQueryMemberText(item, text);
        // Costs of 30, 20, 0 and 10 give the header, two priced rows and the special row; the
        // break drops the last item. With the 0 in front, the special row stands alone without a
        // header.
        if (cost == 0) {
            if (UIElement_Text* row = AsText(list->CreateItemFromTemplateAt(2, nullptr))) {
                row->SetState(kZeroCostState);
                row->SetTextContent(text);
            }
            break;
        }
        // The header waits for the first priced item, so an answer that is empty or begins with a
        // free item shows none.
        if (!headed) {
            list->CreateItemFromTemplateAt(0, nullptr);
            headed = true;
        }
        const StateID state = GetQueryMemberState(item);
        // Declared inside the loop, so unlike cost it is not carried: an item without a value
        // shows 0.
        std::int32_t value = 0;
        ReadMemberInt(item, 0x1000276E, value);
        UIElement* row = list->CreateItemFromTemplateAt(1, nullptr);
        if (row == nullptr) continue;
        ShowIntText(Child(row, 0x10001BFE), kValueToken, kValueTexts, "VALUE", value);
        ShowIntText(Child(row, 0x10001C01), kCostToken, kValueTexts, "COST", cost);
        if (UIElement* label = Child(row, 0x10001C00)) {
            label->SetState(state);
            if (UIElement_Text* shown = AsText(label)) {
                shown->SetTextContent(text);
                FitTextElementToContent(shown);
            }
            // The width is read after the text has been set and fitted. The row is then made to
            // end at the label's right edge: a label at left 40 that fits to a width of 120 gives
            // a row of 160. The row's height is kept.
            row->SetSize(label->GetLayoutRect().left + label->GetWidth(), row->GetHeight());
        }
    }
    Resize(*list);
}

// 0x1000022E: a header, then per item a row whose query child is bound to the item's instance.
void ShowBoundRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    // An empty array returns before the header is made, so the list stays cleared. ArrayMember is
    // not reached without a list.
    if (list == nullptr || !ArrayMember(answer, 0x100060D1, items, count) || count == 0) return;
    RowFromTemplate(*list, 0x10003C21);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        UIElement* row = RowFromTemplate(*list, 0x10003C22);
        if (row == nullptr) continue;
        const ChildBinding binding = ReadBinding(item);
        BindChildQuery(Child(row, 0x10001C3C), binding.number, binding.instance, binding.dataId);
        // Starts at 0 for each item, so an item without the member shows 0 and not the count of
        // the row above.
        std::uint32_t done = 0;
        ReadMemberUInt(item, 0x100027B7, done);
        ShowIntText(Child(row, 0x10003C23), 0xA4C8765, 0x10000093, "VALUE", done);
    }
}

// 0x10000145: kind rows, sorted by the scripts' rank of their kind; the header's child takes
// the element's own query binding.
void ShowKindRankedRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || !ArrayMember(answer, 0x10002748, items, count) || count == 0) return;
    UIElement* header = RowFromTemplate(*list, 0x10001C0E);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        UIElement* row = RowFromTemplate(*list, 0x10001C20);
        if (row == nullptr) continue;
        std::uint32_t kind = 0;
        ReadMemberEnum(item, kEntryKindProperty, kind);
        // The kind is stored on the row because the sort below compares elements and has no access
        // to the items they came from.
        row->SetEnumProperty(kEntryKindProperty, kind);
        const ChildBinding binding = ReadBinding(item);
        BindChildQuery(Child(row, 0x10001C3C), binding.number, binding.instance, binding.dataId);
        std::int32_t value = 0;
        ReadMemberInt(item, 0x1000276E, value);
        ShowIntText(Child(row, 0x10001C22), kNumberToken, kNumberTexts, "VALUE", value);
        std::uint32_t image = InvalidDID;
        // This image is put up whenever the member can be read, while the second one also needs a
        // valid id. Without it the second child keeps what its template gave it.
        if (ReadMemberUInt(item, 0x10000BC9, image)) ShowImage(Child(row, 0x10001C21), image);
        std::uint32_t second = InvalidDID;
        if (ReadMemberUInt(item, 0x10003D69, second) && second != InvalidDID) ShowImage(Child(row, 0x10002A08), second);
    }
    // The header row takes no kind, so it stays in front whatever the ranks are.
    list->SortItems([header](const UIElement* a, const UIElement* b) {
        // The sort needs a strict order: the header against itself gives false, the header against
        // another row true, and another row against the header false. Pairs without the header go
        // to CompareEntryRowsByKind. If the header could not be made it is null, matches no row,
        // and the kinds alone decide.
        if (a == header || b == header) return a == header && b != header;
        return CompareEntryRowsByKind(a, b);
    });
    if (UIElement* own = Child(header, 0x10001D2C)) {
        std::uint64_t instance = 0;
        DataID dataId;
        // Copying depends on the read succeeding, so the child is not given the starting value 0
        // for a property the element lacks. The single instance and the pair are copied separately
        // because an element can be bound in either form, as BindChildQuery shows.
        if (element.GetInstanceIDProperty(kQueryBindInstance, instance))
            own->SetInstanceIDProperty(kQueryBindInstance, instance);
        if (element.GetInstanceIDProperty(kQueryPairInstance, instance))
            own->SetInstanceIDProperty(kQueryPairInstance, instance);
        if (element.GetDataIDProperty(kQueryPairDataID, dataId)) own->SetDataIDProperty(kQueryPairDataID, dataId);
    }
}

// 0x10000149: one row with an optional text row, an image (hidden without one) and a typed name.
void ShowTypedNameRow(UIElement& element, PropertyID, const PropertyValue& answer)
{
    // This test comes before the list is emptied, so without a manager the rows of the last answer
    // stay.
    if (GetUIElementManager() == nullptr) return;
    // The id check is switched off for this display, so the 0 given as the expected id is not
    // compared with anything.
    UIElement_ListBox* list = BeginList(element, 0, answer, false);
    if (list == nullptr) return;
    UIElement* row = list->CreateItemFromTemplateAt(0, nullptr);
    StringInfo line;
    if (ReadMemberText(answer, 0x10002876, line))
        if (UIElement_Text* text = AsText(list->CreateItemFromTemplateAt(1, nullptr))) text->SetTextContent(line);
    if (UIElement* image = Child(row, 0x10001CED)) {
        std::uint32_t id = InvalidDID;
        if (ReadMemberUInt(answer, 0x1000287B, id))
            ShowImage(image, id);
        else
            image->SetVisible(false);
    }
    StringInfo empty;
    empty.SetLiteral(RefWString(), false);
    // Both begin as the empty literal, so a name or kind the answer lacks leaves a blank in the
    // composed text and not an unset variable.
    StringInfo name = empty, type = empty;
    ReadMemberText(answer, 0x1000287A, name);
    std::uint32_t kind = 0;
    // A kind without a name in the mapper puts type back to empty, whatever the failed lookup left
    // in it.
    if (ReadMemberEnum(answer, 0x10003DF6, kind) && !EnumMapper::LookupStringInfo(0x100000E4, kind, type)) type = empty;
    // Name and type are variables of one string table entry, so that entry decides their order and
    // the words between them.
    StringInfo text = Fixed(0x4D6DCA2, kValueTexts);
    text.SetVariableStringInfo(0x58DA2, name);
    text.SetVariableStringInfo(NameHash("TYPE"), type);
    ShowText(Child(row, 0x10001CEE), text);
}

// 0x10000228: a record row per item (icon and name), or a nested list of text rows.
void FillRecordRow(UIElement* row, const PropertyValue& item)
{
    std::uint32_t record = InvalidDID;
    if (ReadMemberUInt(item, 0x1000289D, record) && record != InvalidDID) {
        if (auto* icon = AsClass<TooltipTextLabelVariant>(Child(row, 0x10003B71), 0x100000A7))
            icon->ShowRecordIcon(DataID(record));
        StringInfo name;
        if (UIElement_Text* text = AsText(Child(row, 0x10003B72));
            text != nullptr && ReadMemberText(item, kQueryAnswerText, name))
            text->SetTextContent(name);
    } else if (const PropertyValue* nested = FindBagMember(item, 0x10000BC8)) {
        // FillRowsFromArray adds rows without clearing, which fits here because the nested list
        // belongs to a row made for this one item.
        if (UIElement_ListBox* rows = AsListBox(Child(row, 0x10003B70))) FillRowsFromArray(*rows, *nested);
    }
    row->SetState(0x100003A6);
}

void ShowRecordRows(UIElement& element, PropertyID, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, 0, answer, false);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || !ArrayMember(answer, 0x10005F31, items, count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (!items.GetArrayElement(i, item)) continue;
        UIElement* row = RowFromTemplate(*list, 0x10003B6E);
        // Each item uses the same template, so a row that cannot be made ends the loop instead of
        // trying the remaining items.
        if (row == nullptr) break;
        FillRecordRow(row, item);
    }
}

// 0x1000014E: entry rows with a state, an image, a text and a nested list sized to its rows.
void FillEntryRow(UIElement_ListBox& list, const PropertyValue& item)
{
    UIElement* row = list.CreateItemFromTemplateAt(1, nullptr);
    if (row == nullptr) return;
    std::uint32_t state = 0;
    // A state of 0 is treated like a missing one, so the child then keeps the state its template
    // gave it.
    if (ReadMemberEnum(item, kQueryAnswerState, state) && state != 0)
        if (UIElement* shows = Child(row, 0x10001C1D)) shows->SetState(state);
    std::uint32_t image = InvalidDID;
    if (ReadMemberUInt(item, 0x10000BC9, image) && image != InvalidDID) ShowImage(Child(row, 0x10001C86), image);
    StringInfo text;
    // ShowText below runs whether or not the item has a text, so the text must begin as the empty
    // literal to blank the child.
    text.SetLiteral(RefWString(), false);
    ReadMemberText(item, 0x1000277D, text);
    ShowText(Child(row, 0x10001C1E), text);
    if (const PropertyValue* nested = FindBagMember(item, 0x10000BC8))
        if (auto* rows = AsClass<UIElement_ListBox>(Child(row, 0x10001C87), AutoSizeListBox::kClassId)) {
            FillRowsFromArray(*rows, *nested);
            SizeListToContent(rows);
        }
    // This comes last because it measures the children: the nested list must already hold its rows
    // and have its own size, and the text must be in place.
    SizeElementToChildren(row, true, false, false);
}

void ShowEntryRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_ListBox* list = BeginList(element, resultId, answer);
    PropertyValue items;
    std::uint32_t count = 0;
    if (list == nullptr || !ArrayMember(answer, 0x1000277C, items, count) || count == 0) return;
    RowFromTemplate(*list, 0x10001C11);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (items.GetArrayElement(i, item)) FillEntryRow(*list, item);
    }
}

// The show function is a template argument of the wrapper, so each entry is a separate plain
// function that fits the show pointer of QueryDisplayRow. A new display needs its class id and
// function here and nothing else to be registered.
constexpr QueryDisplayRow kCompositeDisplays[] = {
    {0x10000155, &ShowAndLogQueryListRows<&ShowValueCostRows>},
    {0x10000151, &ShowAndLogQueryListRows<&ShowPricedRows>},
    {0x1000022E, &ShowAndLogQueryListRows<&ShowBoundRows>},
    {0x10000145, &ShowAndLogQueryListRows<&ShowKindRankedRows>},
    {0x10000149, &ShowAndLogQueryListRows<&ShowTypedNameRow>},
    {0x10000228, &ShowAndLogQueryListRows<&ShowRecordRows>},
    {0x1000014E, &ShowAndLogQueryListRows<&ShowEntryRows>},
};

} // namespace query_composite

// The number is written first, so the queries set off by the later writes already carry it. In the
// paired form the data id comes last, which makes the final query the one with both halves. The
// properties of the form not chosen are left as they were.
void BindChildQuery(UIElement* child, std::int32_t number, std::uint64_t instance, std::uint32_t dataId)
{
    if (child == nullptr) return;
    child->SetIntProperty(query_composite::kChildNumber, number);
    if (dataId == InvalidDID) {
        child->SetInstanceIDProperty(kQueryBindInstance, instance);
        return;
    }
    child->SetInstanceIDProperty(kQueryPairInstance, instance);
    child->SetDataIDProperty(kQueryPairDataID, DataID(dataId));
}

std::uint32_t RegisterQueryCompositeDisplays()
{
    return RegisterQueryDisplayRows(query_composite::kCompositeDisplays);
}
