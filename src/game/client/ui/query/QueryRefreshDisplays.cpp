/*
 * Redraws query elements from properties they already hold, without reading an answer: every
 * display here leaves its result id and answer parameters unnamed. Most of them need a text
 * element and a held property and return early without either, so the former look stays. The
 * record texts take one step more, following a data id on the element to a stored property
 * collection. The table at the end binds class ids to the functions and is what registration
 * passes on.
 */
#include "game/client/ui/query/QueryRefreshDisplays.h"

#include <string>

#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "core/util/DateTexts.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"
#include "game/client/ui/query/QueryAnswer.h"

namespace {

// The element's own value of a property (own, state, description), when it holds one.
bool Held(const UIElement& element, PropertyID id, PropertyValue& out)
{
    return element.GetProperty(id, out);
}

// Two kinds of absence differ here: a property that is not held leaves the text alone, while one
// that holds something other than a string info replaces it with an empty literal.
void ShowOwnText(UIElement& element, PropertyID, const PropertyValue&)
{
    UIElement_Text* text = AsQueryText(element);
    PropertyValue held;
    if (text == nullptr || !Held(element, 0x1000305D, held)) return;
    StringInfo shown;
    if (!held.GetStringInfo(shown)) shown.SetLiteral(RefWString(), false);
    text->SetTextContent(shown);
}

// A record's text: the data id property names the record whose collection holds the text.
// `onlyWhenHeld`: the text is set only when the record holds the property.
void ShowRecordText(UIElement& element, PropertyID recordProperty, PropertyID textProperty, bool onlyWhenHeld)
{
    UIElement_Text* text = AsQueryText(element);
    DataID record;
    // An element without a record id, or with InvalidDID, keeps its text; so does one whose record
    // fails to load below.
    if (text == nullptr || !element.GetDataIDProperty(recordProperty, record) || record.did == InvalidDID) return;
    PropertyCollection values;
    if (!LoadDBProperties(ResolvePropertyObjectDID(record), values)) return;
    PropertyValue held;
    const bool found = values.Get(textProperty, held);
    // Covers only a property absent from the record. One that is present but holds no string info
    // still goes on to the empty literal, even with onlyWhenHeld.
    if (onlyWhenHeld && !found) return;
    StringInfo shown;
    if (!found || !held.GetStringInfo(shown)) shown.SetLiteral(RefWString(), false);
    text->SetTextContent(shown);
}

// Passing false means a record without the text property blanks the element, so no earlier
// record's name remains on it.
void ShowRecordName(UIElement& element, PropertyID, const PropertyValue&)
{
    ShowRecordText(element, 146, 408, false);
}

// Passing true keeps the text already shown when the record has no title, unlike the name and
// label displays.
void ShowRecordTitle(UIElement& element, PropertyID, const PropertyValue&)
{
    ShowRecordText(element, 0x10001E4A, 0x10001428, true);
}

void ShowRecordLabel(UIElement& element, PropertyID, const PropertyValue&)
{
    ShowRecordText(element, 0x10001481, 0x10000978, false);
}

// Each item's enumeration name, each followed by one space.
void ShowEnumNames(UIElement& element, PropertyID, const PropertyValue&)
{
    UIElement_Text* text = AsQueryText(element);
    PropertyValue list;
    std::uint32_t count = 0;
    if (text == nullptr || !Held(element, 0x10000928, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return;
    std::u16string joined;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        StringInfo name;
        // The space is added outside this condition, so an item without a name still contributes
        // one: a named A, an unnamed item and a named B give "A", two spaces, "B" and a final
        // space. An empty array sets an empty text.
        if (list.GetArrayElement(i, item) && item.GetEnumStringInfo(name)) joined += name.GetText(false).GetView();
        joined += u' ';
    }
    StringInfo shown;
    shown.SetLiteral(RefWString(joined.c_str()), false);
    text->SetTextContent(shown);
}

// Both bounds must be held, otherwise the old text stays. Bounds of 10 and 20 fill MINLEVEL with
// 10 and MAXLEVEL with 20; the two are not compared or swapped.
void ShowLevelRange(UIElement& element, PropertyID, const PropertyValue&)
{
    UIElement_Text* text = AsQueryText(element);
    std::int32_t low = 0, high = 0;
    if (text == nullptr || !element.GetIntProperty(0x10000AD8, low) || !element.GetIntProperty(0x100002B2, high))
        return;
    StringInfo shown = MakeQueryFixedText(0x82BF615, 0x1000002F);
    shown.SetIntVariable(NameHash("MINLEVEL"), low);
    shown.SetIntVariable(NameHash("MAXLEVEL"), high);
    text->SetTextContent(shown);
}

// Chooses between a date and fixed texts by the flags. The time must be held even when the flags
// lead to a fixed text, since its absence ends the display early.
void ShowDatedText(UIElement& element, PropertyID, const PropertyValue&)
{
    constexpr std::uint32_t kTable = 0x1000005E;
    UIElement_Text* text = AsQueryText(element);
    std::int32_t time = 0;
    PropertyValue flagsHeld;
    if (text == nullptr || !element.GetIntProperty(0x100000F0, time) || !Held(element, 0x10000DF0, flagsHeld)) return;
    // This text stands when the flags property is held but cannot be read as an enumeration value.
    StringInfo shown = MakeQueryFixedText(0xA8290DF, kTable);
    std::uint32_t flags = 0;
    if (flagsHeld.GetEnum(flags)) {
        shown.ClearVariables();
        // Bit 1 is tested first, so bit 2 matters only together with it: flags 0 or 2 show the
        // date, 1 shows 0xFF052F5 and 3 shows 0x7EBED1B.
        if ((flags & 1) == 0) {
            // Emptied before the adapter is built on it, so the date is written into a fresh
            // string info and not over the fixed text.
            shown = StringInfo();
            StringInfoTargetAdapter target(shown);
            FormatLocalDate(time, target);
        } else {
            shown = MakeQueryFixedText((flags & 2) != 0 ? 0x7EBED1B : 0xFF052F5, kTable);
        }
    }
    text->SetTextContent(shown);
}

// Starts from 0x100000B1 and departs from it only when the instance and flags properties are both
// held and bit 1 is set. A non-zero instance then gives 0x100000B3; instance 0 with a true
// 0x1000092B gives 0x100000B2. The state is set on every path, so an earlier one does not linger.
void ShowPresenceState(UIElement& element, PropertyID, const PropertyValue&)
{
    StateID state = 0x100000B1;
    std::uint64_t instance = 0;
    std::uint32_t flags = 0;
    if (element.GetInstanceIDProperty(0x1000015B, instance) && element.GetEnumProperty(0x10000DF0, flags) &&
        (flags & 1) != 0) {
        bool away = false;
        if (instance != 0)
            state = 0x100000B3;
        else if (element.GetBoolProperty(0x1000092B, away) && away)
            state = 0x100000B2;
    }
    element.SetState(state);
}

// 0x100000CF: its own text, coloured by one of two colour properties its flags choose.
void ShowFlaggedText(UIElement& element, PropertyID, const PropertyValue&)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    StringInfo own;
    if (element.GetStringInfoProperty(852, own)) text->SetTextContent(own);
    std::uint32_t flags = 0;
    // The condition joins both tests before choosing: missing flags select 0x10000A7A just as a
    // clear bit 1 does.
    const PropertyID colourProperty =
        element.GetEnumProperty(0x10000DF0, flags) && (flags & 1) != 0 ? 0x100009A2 : 0x10000A7A;
    PropertyValue held;
    Color colour;
    // The type is checked before the vector is read, so a held value of another type leaves the
    // text's colour unchanged.
    if (Held(element, colourProperty, held) && held.GetType() == PropertyType::Color && held.GetVector4(colour))
        text->SetColour(FloatColour{colour.r, colour.g, colour.b, colour.a}, true);
}

// 0x100000EB: a record view made for the record its property names, the panel as wide as it.
void ShowRecordPanel(UIElement& element, PropertyID, const PropertyValue&)
{
    constexpr PropertyID kRecord = 0x100002CA;
    PropertyValue held;
    if (!Held(element, kRecord, held)) return;
    RecordViewElement* view = CreateRecordView(element, 0x1000119E);
    std::int32_t record = 0;
    const bool isInt = held.GetInt(record);
    // Done ahead of the view check, so a record of 0 or less sets the width to 0 even when no view
    // could be made.
    if (isInt && record <= 0) element.SetSize(0, element.GetHeight());
    if (view == nullptr) return;
    // A held property that is no integer gives the view record 0.
    view->SetRecordId(isInt ? static_cast<std::uint32_t>(record) : 0);
    FitAncestorsToChild(*view, element);
}

// 0x1000002A: its icon child shows the icon of its own key.
void ShowKeyedChildIcon(UIElement& element, PropertyID, const PropertyValue&)
{
    std::uint32_t key = 0;
    if (!element.GetEnumProperty(0x10001089, key)) return;
    UIElement* icon = element.FindDescendant(0x1000115A);
    // The key goes on to the child only if that child is of the nested icon class; without a key
    // the function has already returned and the icon stays as it was.
    if (icon != nullptr && icon->IsA(kNestedIconClass) != nullptr) HandleNestedPropertyListQuery(*icon, key);
}

// The class ids here decide which elements get which refresh. ShowRecordName, ShowRecordTitle and
// ShowRecordLabel are separate rows because a row has no room for the property ids that
// ShowRecordText needs.
constexpr QueryDisplayRow kRefreshDisplays[] = {
    {0x10000186, &ShowOwnText},      {0x10000076, &ShowRecordName}, {0x1000011E, &ShowRecordTitle},
    {0x10000001, &ShowRecordLabel},  {0x1000006A, &ShowEnumNames},  {0x1000004E, &ShowLevelRange},
    {0x10000002, &ShowDatedText},    {0x10000091, &ShowPresenceState}, {0x100000CF, &ShowFlaggedText},
    {0x100000EB, &ShowRecordPanel},  {0x1000002A, &ShowKeyedChildIcon},
};

} // namespace

std::uint32_t RegisterQueryRefreshDisplays()
{
    return RegisterQueryDisplayRows(kRefreshDisplays);
}
