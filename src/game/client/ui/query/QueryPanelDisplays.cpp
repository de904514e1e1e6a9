/*
 * Fills compound query elements from a script's answer, with one display function per class id and
 * a table that hands them all to the query family. A display typically reads members out of the
 * answer bag, finds its children by id, writes texts and states into them, then sizes or hides the
 * element. Several displays first compare the answer's property id with the expected result id;
 * the others rely on the members they find. No data is kept between calls, so whatever a display
 * leaves untouched stays on the element from before.
 */
#include "game/client/ui/query/QueryPanelDisplays.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/lists/StateStrip.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/query/QueryAnswer.h"

namespace query_panels {

// String tables for Fixed: the count panel takes its state texts from kValueTexts, while the
// number pair and both strips use kNumberTexts.
constexpr std::uint32_t kValueTexts = 0x10000074;
constexpr std::uint32_t kNumberTexts = 0x10000053;

StringInfo Fixed(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// The text ShowCountPanel starts from, so that a state outside its list overwrites the former text
// instead of leaving it standing.
StringInfo EmptyText()
{
    StringInfo text;
    text.SetLiteral(RefWString(), false);
    return text;
}

// Null when the child is missing or is no text element, so callers test the result or pass it to
// ShowIn.
UIElement_Text* TextChild(UIElement& panel, UIElementID id)
{
    return AsText(panel.FindDescendant(id));
}

void ShowIn(UIElement_Text* text, const StringInfo& shown)
{
    if (text != nullptr) text->SetTextContent(shown);
}

// 0x1000014D: a count with a state text, a scaled meter and the count over its maximum.
void ShowCountPanel(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    // The count decides visibility: a foreign result id, a missing member or a count of 0 hides
    // the panel before any child is touched.
    std::int32_t n = 0;
    if (answer.GetPropertyID() != resultId || !ReadMemberInt(answer, 0x100027B7, n) || n == 0) {
        element.SetVisible(false);
        return;
    }
    element.SetVisible(true);
    std::int32_t m = 0;
    // These starting values stand in for members the answer lacks: maximum 0, scale 1.0 and state
    // 0.
    std::int64_t x = 0, y = 0;
    float scale = 1.0f;
    std::uint32_t e = 0;
    ReadMemberInt(answer, 0x100027B2, m);
    ReadMemberInt64(answer, 0x100027B6, x);
    ReadMemberInt64(answer, 0x100027B4, y);
    ReadMemberFloat(answer, 0x100027B3, scale);
    ReadMemberEnum(answer, kQueryAnswerState, e);
    StringInfo text = EmptyText();
    // The flag outranks the state, so a true 0x100027D0 picks its own text whatever e holds.
    // Otherwise state 0 shows x and y as numbers, two further states have fixed texts, and any
    // other state ends with the empty text.
    if (IsQueryMemberTrue(answer, 0x100027D0)) {
        text = Fixed(0x57F8844, kValueTexts);
    } else if (e == 0) {
        text = Fixed(0x249D8F4, kValueTexts);
        text.SetIntVariable(NameHash("CURRENT"), x);
        text.SetIntVariable(0x5168, y);
    } else if (e == 0x10000219) {
        text = Fixed(0x8FC8A58, kValueTexts);
    } else if (e == 0x1000021A) {
        text = Fixed(0x6B5C95, kValueTexts);
    }
    ShowIn(TextChild(element, 0x10001C0B), text);
    // The class check lets a child of another class keep its look. The state value that chose the
    // text also becomes the meter's state, even when the flag overrode that text.
    if (UIElement* meter = element.FindDescendant(0x10001C09); meter != nullptr && meter->IsA(17) != nullptr) {
        meter->SetFloatProperty(0x2F3, scale);
        meter->SetState(e);
    }
    if (UIElement_Text* count = TextChild(element, 0x100015B2)) {
        StringInfo templ;
        // The wording belongs to the count child, whose template property receives n and m. With n
        // = 3 and m = 10, CURRENT becomes 3 and variable 0x5168 becomes 10.
        if (count->GetStringInfoProperty(kQueryTextTemplate, templ)) {
            templ.SetIntVariable(NameHash("CURRENT"), n);
            templ.SetIntVariable(0x5168, m);
            count->SetTextContent(templ);
        } else {
            count->SetTextContent(EmptyText());
        }
    }
}

// 0x1000014A: two numbers in one fixed text.
void ShowNumberPair(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    // A foreign result id leaves both numbers as they were; unlike the count panel, nothing is
    // hidden.
    if (answer.GetPropertyID() != resultId) return;
    for (const auto& [member, child] : {std::pair{0x100027A4u, 0x10001C18u}, std::pair{0x100027A5u, 0x10001C1Bu}}) {
        // Declared inside the loop so that a missing second member shows 0 rather than the first
        // member's number.
        std::int32_t value = 0;
        ReadMemberInt(answer, member, value);
        StringInfo text = Fixed(0xDE20ED5, kNumberTexts);
        text.SetIntVariable(NameHash("VALUE"), value);
        ShowIn(TextChild(element, child), text);
    }
}

// 0x10000027: the state a kind value maps to; an unmapped value keeps the state.
void ShowKindState(UIElement& element, PropertyID, const PropertyValue& answer)
{
    // Kinds 0 and 5 share a state. The numbering has gaps, so kind 20, for example, matches no row
    // and falls through the loop without a state change.
    static constexpr std::pair<std::uint32_t, StateID> kStates[] = {
        {0, 0x100000A4},  {5, 0x100000A4},  {1, 0x1000009F},  {2, 0x100000A1},  {3, 0x100000A3},
        {4, 0x100000A2},  {6, 0x1000009E},  {7, 0x100000A0},  {8, 0x10000119},  {9, 0x10000118},
        {10, 0x10000116}, {11, 0x10000117}, {12, 0x1000011A}, {34, 0x10000275}, {35, 0x10000274},
        {36, 0x10000277}, {37, 0x10000278}, {38, 0x10000276}, {39, 0x10000273}, {40, 0x10000279},
    };
    // An answer without the kind member counts as kind 0 and therefore sets state 0x100000A4.
    std::uint32_t value = 0;
    ReadMemberEnum(answer, 0x10001367, value);
    for (const auto& [kind, state] : kStates)
        if (kind == value) return element.SetState(state);
}

// 0x1000012B and 0x1000012C: a text and a strip of packed states.
void ShowStrip(UIElement& text, UIElement* strip, std::int32_t count, std::uint32_t packed)
{
    // Does nothing unless the child really is a StateStrip. The strip gets its count and packed
    // value before PlaceAfter, so it is placed with its new content.
    auto* shown = AsClass<StateStrip>(strip, StateStrip::kClassId);
    if (shown == nullptr) return;
    shown->SetCount(count);
    shown->SetPackedValue(packed);
    PlaceAfter(&text, shown);
}

void ShowCountedStrip(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    if (answer.GetPropertyID() != resultId) return CollapseElement(element, true);
    // The state is set before the count is examined, so an element that collapses for a count of 0
    // has already taken the answer's state.
    element.SetState(GetQueryMemberState(answer));
    std::int32_t packed = 0, count = 0;
    ReadMemberInt(answer, 0x10002390, packed);
    ReadMemberInt(answer, 0x1000239B, count);
    if (count == 0) return CollapseElement(element, true);
    UIElement_Text* text = TextChild(element, 0x10001923);
    if (text == nullptr) return;
    text->SetTextContent(Fixed(0xC789AE4, kNumberTexts));
    ShowStrip(*text, element.FindDescendant(0x10001911), count, static_cast<std::uint32_t>(packed));
}

// Differs from ShowCountedStrip in what counts as empty: here a packed value of 0 selects another
// text and drops the strip, whereas a count of 0 does not collapse the element.
void ShowPackedStrip(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    if (answer.GetPropertyID() != resultId) return CollapseElement(element, true);
    element.SetState(GetQueryMemberState(answer));
    std::int32_t packed = 0, count = 0;
    ReadMemberInt(answer, 0x10002390, packed);
    ReadMemberInt(answer, 0x1000239B, count);
    UIElement_Text* text = TextChild(element, 0x10001914);
    if (text == nullptr) return;
    text->SetTextContent(Fixed(packed != 0 ? 0xAC4D3F4 : 0xC4D38E3, kNumberTexts));
    UIElement* strip = element.FindDescendant(0x10001911);
    if (packed != 0) return ShowStrip(*text, strip, count, static_cast<std::uint32_t>(packed));
    if (strip != nullptr) strip->SetVisible(false);
    // Without the strip the element shrinks to the text's right and bottom edges. A text at left
    // 4, top 2, 60 wide and 12 high gives a size of 64 by 14.
    const IntRect& child = text->GetLayoutRect();
    element.SetSize(child.left + text->GetWidth(), child.top + text->GetHeight());
}

// A label with its template filled by a text member and an icon placed after it; false when the
// label has no template.
bool FillLabelAndIcon(UIElement& panel, const PropertyValue& answer, UIElementID labelId, PropertyID textMember,
                      std::uint32_t variable, UIElementID iconId, PropertyID iconMember, bool hideUnresolved)
{
    UIElement_Text* label = TextChild(panel, labelId);
    StringInfo templ;
    // Returns before anything is changed, so a caller receiving false can collapse the panel
    // without undoing a half-filled label.
    if (label == nullptr || !label->GetStringInfoProperty(kQueryTextTemplate, templ)) return false;
    label->SetState(GetQueryMemberState(answer));
    StringInfo text;
    // The text must be present and also resolve. If either fails, the label keeps its former text,
    // and hideUnresolved decides whether it is hidden as well.
    const bool resolves = ReadMemberText(answer, textMember, text) && text.Resolve(true, false);
    if (resolves) {
        templ.SetVariableStringInfo(variable, text);
        label->SetTextContent(templ);
        label->SetVisible(true);
    } else if (hideUnresolved) {
        label->SetVisible(false);
    }
    // The icon is handled independently of the text. Without the icon member the icon child is
    // left as it is; a member that yields no unsigned value leaves image at InvalidDID.
    if (const PropertyValue* icon = FindBagMember(answer, iconMember)) {
        if (UIElement* shown = panel.FindDescendant(iconId)) {
            std::uint32_t image = InvalidDID;
            icon->GetUInt(image);
            shown->SetImageSource(image, 4);
            shown->SetVisible(true);
            PlaceAfter(label, shown);
        }
    }
    return true;
}

// A missing child counts as 0, which lets the width sums below run without checking each child.
std::int32_t WidthOf(UIElement& panel, UIElementID id)
{
    const UIElement* child = panel.FindDescendant(id);
    return child != nullptr ? child->GetWidth() : 0;
}

void SetRight(UIElement& element, std::int32_t width)
{
    element.SetSize(width, element.GetHeight());
}

// Shows one label with its icon, or collapses when the result id is foreign or the label has no
// template. The width is the sum of both children plus 2: a label of 80 and an icon of 16 give 98.
void ShowRequirement(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    if (answer.GetPropertyID() != resultId ||
        !FillLabelAndIcon(element, answer, 0x10001947, kQueryAnswerText, 0x484893, 0x10001929, 0x100023A0, false))
        return CollapseElement(element, true);
    SetRight(element, WidthOf(element, 0x10001947) + WidthOf(element, 0x10001929) + 2);
}

void ShowTwoRequirements(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    if (answer.GetPropertyID() != resultId || !FillLabelAndIcon(element, answer, 0x10001948, kQueryAnswerText,
                                                                NameHash("REQUIRES"), 0x1000192B, 0x100023A0, false))
        return CollapseElement(element, true);
    // The second requirement is optional: its return value is ignored and its label is hidden when
    // the text does not resolve, while the first pair alone decides about collapsing.
    FillLabelAndIcon(element, answer, 0x1000195A, 0x100023D4, NameHash("REQUIRES"), 0x1000195B, 0x100023D5, true);
    SetRight(element, WidthOf(element, 0x10001948) + WidthOf(element, 0x1000192B) + WidthOf(element, 0x1000195A) +
                          WidthOf(element, 0x1000195B) + 4);
}

// 0x10000234: the task summary child shows the task array; no tasks hide the panel.
void ShowTasks(UIElement& element, PropertyID, const PropertyValue& answer)
{
    const PropertyValue* tasks = FindBagMember(answer, 0x100060D1);
    std::uint32_t count = 0;
    if (tasks == nullptr || !tasks->GetArraySize(count) || count == 0) {
        element.SetVisible(false);
        return;
    }
    element.SetVisible(true);
    // Starts at 1, so an answer without this member counts as set. Only the low byte is tested
    // below: 0x101 passes as true, 0x100 as false.
    std::uint32_t flag = 1;
    ReadMemberEnum(answer, 0x100027D0, flag);
    if (auto* summary = AsClass<TaskSummaryElement>(element.FindDescendant(0x10003CE8), TaskSummaryElement::kClassId))
        summary->ShowSummary((flag & 0xFF) != 0, *tasks);
}

// 0x10000087: a record view made under the panel for a positive record; otherwise no width.
void ShowRecord(UIElement& element, PropertyID, const PropertyValue& answer)
{
    const PropertyValue* member = FindBagMember(answer, 0x100002CA);
    if (member == nullptr) return;
    // The view is requested before the record is checked, so this call also runs for a record that
    // then reduces the panel to width 0.
    RecordViewElement* view = CreateRecordView(element, 0x1000012C);
    std::int32_t record = 0;
    if (member->GetType() != PropertyType::Int || !member->GetInt(record) || record <= 0) {
        element.SetSize(0, element.GetHeight());
        return;
    }
    if (view == nullptr) return;
    view->SetRecordId(static_cast<std::uint32_t>(record));
    // Runs after SetRecordId, so the fit is taken from the view once it has its record.
    FitAncestorsToChild(*view, element);
}

// 0x100001D2: filled pips out of a total; no total hides the panel.
void ShowPipPanel(UIElement& element, PropertyID, const PropertyValue& answer)
{
    std::int32_t total = 0;
    // A negative total passes this test but adds no rows, because the loop in ShowPips ends at
    // once.
    if (!ReadMemberInt(answer, 0x100049F8, total) || total == 0) {
        element.SetVisible(false);
        return;
    }
    // Without the filled count the answer gives none: nothing is filled.
    std::int32_t filled = 0;
    ReadMemberInt(answer, 0x10004996, filled);
    ShowPips(&element, filled, total);
}

// 0x10000082: the meter watches its target's entity itself; each result refreshes its state.
void ShowEntityMeter(UIElement& element, PropertyID, const PropertyValue&)
{
    // The answer is ignored; an element of another class is skipped by the cast.
    if (auto* meter = dynamic_cast<GameUIElement_EntityMeter*>(&element)) meter->WatchTargetEntity();
}

// Pairs each class id with its display. Every function shares the signature of element, expected
// result id and answer, and those that do not compare the id leave that parameter unnamed.
constexpr QueryDisplayRow kPanelDisplays[] = {
    {0x1000014D, &ShowCountPanel},      {0x1000014A, &ShowNumberPair},  {0x10000027, &ShowKindState},
    {0x1000012B, &ShowCountedStrip},    {0x1000012C, &ShowPackedStrip}, {0x1000012E, &ShowRequirement},
    {0x1000012F, &ShowTwoRequirements}, {0x10000234, &ShowTasks},       {0x10000087, &ShowRecord},
    {0x100001D2, &ShowPipPanel},        {0x10000082, &ShowEntityMeter},
};

} // namespace query_panels

void ShowPips(UIElement* panel, std::int32_t filled, std::int32_t total)
{
    if (panel == nullptr) return;
    // The child must carry the class id of AutoSizeListBox, although it is used through the
    // UIElement_ListBox interface.
    auto* list = AsClass<UIElement_ListBox>(panel->FindDescendant(0x10003085), AutoSizeListBox::kClassId);
    if (list == nullptr) return;
    // With filled = 2 and total = 5, rows 0 and 1 get 0x100002CB and rows 2 to 4 get 0x100002CA. A
    // filled count above the total marks every row, and a negative one marks none. A row that
    // cannot be created is skipped, but its index is still used up.
    for (std::int32_t i = 0; i < total; ++i)
        if (UIElement* row = list->CreateItemFromTemplateAt(0, nullptr))
            row->SetState(i < filled ? 0x100002CB : 0x100002CA);
}

std::uint32_t RegisterQueryPanelDisplays()
{
    return RegisterQueryDisplayRows(query_panels::kPanelDisplays);
}
