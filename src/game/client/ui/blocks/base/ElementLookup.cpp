/*
 * Finds UI elements by id, class or a reference stored in a property, and picks records and texts
 * that belong to them. The id lookups go through Descendant and then, where a class is wanted,
 * through IsA; the lookups by property, record or array entry first reduce their input to one
 * value and hand it to FindElementNamedByValue. Failure is quiet throughout: a null input, wrong
 * type or missing property yields null, false or a blank value, so callers must test what they
 * get.
 */
#include "game/client/ui/blocks/base/ElementLookup.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr UIElementID kFixedChild9 = 0x10003F48;
// 0x3A5 is read in two places, on the element and inside each record, and the two must agree for a
// record to be chosen. 0x628 is the id given to the blank result.
constexpr PropertyID kRecordListProperty = 0x2C7, kRecordKeyProperty = 0x3A5, kRecordOutProperty = 0x628;
constexpr UIElementID kChildTextElement = 0x10001355;
constexpr PropertyID kTextProperty = 112, kSortTextProperty = 0x10001572;

// Leaves `id` untouched for other value types. An id of 0 still returns true here; Descendant is
// what turns it into null.
bool NamesElement(const PropertyValue& value, std::uint32_t& id)
{
    const PropertyType type = value.GetType();
    if (type != PropertyType::Enum && type != PropertyType::PropertyName) return false;
    id = value.GetWord32();
    return true;
}

UIElement* Descendant(UIElement* root, std::uint32_t id)
{
    return root != nullptr && id != 0 ? root->FindDescendant(id) : nullptr;
}

// A value that is not a struct, or a struct without a collection, counts as lacking the member.
bool Member(const PropertyValue& record, PropertyID member, PropertyValue& out)
{
    if (record.GetType() != PropertyType::Struct) return false;
    const PropertyCollection* collection = record.GetSubCollection();
    return collection != nullptr && collection->Get(member, out);
}

} // namespace

// Only the one element that FindDescendant returns is tested; if its class is wrong the result is
// null, with no search for another element of that id.
UIElement* FindChildElementOfClass(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = Descendant(root, id);
    return found != nullptr ? found->IsA(classNumber) : nullptr;
}

UIElement* FindChildElementOfType16(UIElement* root, UIElementID id) { return FindChildElementOfClass(root, id, 16); }
UIElement* FindChildElementOfType7(UIElement* root, UIElementID id) { return FindChildElementOfClass(root, id, 7); }
UIElement* FindChildElementOfType17(UIElement* root, UIElementID id) { return FindChildElementOfClass(root, id, 17); }
UIElement* FindChildElementOfClass4F(UIElement* root, UIElementID id)
{
    return FindChildElementOfClass(root, id, 0x1000004F);
}
UIElement* FindChildElementOfClass21D(UIElement* root, UIElementID id)
{
    return FindChildElementOfClass(root, id, 0x1000021D);
}
UIElement* FindChildElementOfClass78(UIElement* root, UIElementID id)
{
    return FindChildElementOfClass(root, id, 0x10000078);
}
UIElement* FindChildElementOfClass81(UIElement* root, UIElementID id)
{
    return FindChildElementOfClass(root, id, 0x10000081);
}
UIElement* FindFixedChildOfType9(UIElement* root) { return FindChildElementOfClass(root, kFixedChild9, 9); }

// Both tests must pass: the class number through IsA, then the C++ type through dynamic_cast.
UIElement_Text* AsTextElement(UIElement* element)
{
    UIElement* seen = element != nullptr ? element->IsA(UIElement_Text::kClassNumber) : nullptr;
    return seen != nullptr ? dynamic_cast<UIElement_Text*>(seen) : nullptr;
}

// Depth first, starting with the element itself. A text nested deep in the first child is
// therefore found before a second child that is itself a text.
UIElement_Text* FirstTextAtOrBelow(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (UIElement_Text* text = AsTextElement(element)) return text;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement_Text* found = FirstTextAtOrBelow(child)) return found;
    return nullptr;
}

// Same depth-first order as FirstTextAtOrBelow, except that the starting element is not tested, so
// it can't be its own answer.
UIElement* FindDescendantOfClass(UIElement* element, std::uint32_t classNumber)
{
    if (element == nullptr) return nullptr;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (UIElement* found = child->IsA(classNumber)) return found;
        if (UIElement* found = FindDescendantOfClass(child, classNumber)) return found;
    }
    return nullptr;
}

// Starts at the parent and climbs, so the nearest match wins and the element itself is left out.
UIElement* FindAncestorOfClass(UIElement* element, std::uint32_t classNumber)
{
    if (element == nullptr) return nullptr;
    for (UIElement* at = element->GetParent(); at != nullptr; at = at->GetParent())
        if (UIElement* found = at->IsA(classNumber)) return found;
    return nullptr;
}

UIElement* FindAncestorOfType8(UIElement* element) { return FindAncestorOfClass(element, 8); }
UIElement* FindAncestorOfClass1E8(UIElement* element) { return FindAncestorOfClass(element, 0x100001E8); }
UIElement* FindAncestorOfClass1D3(UIElement* element) { return FindAncestorOfClass(element, 0x100001D3); }
UIElement* FindAncestorOfClass1D6(UIElement* element) { return FindAncestorOfClass(element, 0x100001D6); }

UIElement* FindElementNamedByValue(UIElement* root, const PropertyValue& value)
{
    std::uint32_t id = 0;
    return NamesElement(value, id) ? Descendant(root, id) : nullptr;
}

// The element is both the holder of the property and the root of the search: the id it names is
// looked for beneath it.
UIElement* FindElementNamedByProperty(UIElement* element, PropertyID id)
{
    if (element == nullptr) return nullptr;
    PropertyValue value;
    if (!element->GetProperty(id, value)) return nullptr;
    return FindElementNamedByValue(element, value);
}

UIElement* FindElementNamedInRecord(UIElement* root, const PropertyValue& record, PropertyID member)
{
    PropertyValue value;
    if (root == nullptr || !Member(record, member, value)) return nullptr;
    return FindElementNamedByValue(root, value);
}

UIElement* FindElementNamedInRecordArray(UIElement* root, const PropertyValue& record, PropertyID member,
                                         std::uint32_t index)
{
    PropertyValue list;
    if (root == nullptr || !Member(record, member, list) || list.GetType() != PropertyType::Array) return nullptr;
    std::uint32_t count = 0;
    PropertyValue entry;
    // The size has to be read before the index is checked against it. With three entries, 0 to 2
    // are accepted and 3 gives null.
    if (!list.GetArraySize(count) || index >= count || !list.GetArrayElement(index, entry)) return nullptr;
    return FindElementNamedByValue(root, entry);
}

namespace {

// The first record of the list (an array) whose key 0x3A5 equals the element's non-zero key.
void SelectKeyedRecord(UIElement* element, const PropertyValue& list, PropertyValue& out)
{
    // A key of 0 means the element selects nothing. On this and every other miss `out` is left
    // alone, so the callers set it to a blank value beforehand.
    std::uint32_t key = 0, count = 0;
    if (element == nullptr || !element->GetEnumProperty(kRecordKeyProperty, key) || key == 0 ||
        list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, keyValue;
        std::uint32_t word = 0;
        // An entry without a usable key is skipped and does not end the search.
        if (!list.GetArrayElement(i, entry) || !Member(entry, kRecordKeyProperty, keyValue)) continue;
        // With an element key of 7 and records keyed 5, 7, 7, the record at index 1 is taken and
        // the last is not looked at.
        if (NamesElement(keyValue, word) && word == key) {
            out.Assign(entry);
            return;
        }
    }
}

} // namespace

void FindRecordByElementKey(UIElement* element, WorldEntity* entity, PropertyValue& out)
{
    // Reset before any test, so a miss can't leave the caller with a record from an earlier call.
    out = PropertyValue(kRecordOutProperty);
    PropertyValue list;
    if (element != nullptr && entity != nullptr && EntityProperties::Inq(entity, kRecordListProperty, list))
        SelectKeyedRecord(element, list, out);
}

// Same selection as FindRecordByElementKey, with the list taken from a given collection instead of
// an entity.
void SelectKeyedArrayEntry(UIElement* element, const PropertyCollection& properties, PropertyValue& out)
{
    out = PropertyValue(kRecordOutProperty);
    PropertyValue list;
    if (element != nullptr && properties.Get(kRecordListProperty, list)) SelectKeyedRecord(element, list, out);
}

PropertyValue* GetMutableSubProperty(PropertyValue& value, PropertyID member)
{
    if (value.GetType() != PropertyType::Struct) return nullptr;
    // Must come before the collection is fetched, so that the pointer handed back leads into this
    // value's own payload and not one shared with others.
    value.MakePayloadUnique();
    const PropertyCollection* collection = value.GetSubCollection();
    return collection != nullptr ? collection->Find(member) : nullptr;
}

StringInfo& GetChildTextProperty(UIElement* owner, StringInfo& out)
{
    // Cleared first so that old text does not survive when the child is missing or is not of type
    // 16. The reference returned is `out` itself.
    out = StringInfo();
    if (UIElement* text = FindChildElementOfType16(owner, kChildTextElement))
        text->GetStringInfoProperty(kTextProperty, out);
    return out;
}

int CompareElementsBySortText(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return -1;
    StringInfo sa, sb;
    a->GetStringInfoProperty(kSortTextProperty, sa);
    b->GetStringInfoProperty(kSortTextProperty, sb);
    RefWString ta, tb;
    sa.Render(ta, 0, false);
    sb.Render(tb, 0, false);
    return platform::WcsICmp(ta.CStr(), tb.CStr());
}

// Works in two steps: the entity must first qualify by a count or a flag, and may then still be
// ruled out by its kind.
bool IsEntityEligible(WorldEntity* entity)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    std::int32_t count = 0;
    bool shows = false;
    // A count of 1 is not enough; 2 is. The flag below is asked for only when the count did not
    // qualify.
    if (EntityProperties::Inq(entity, 0x1000082D, value) && value.GetInt(count) && count > 1) shows = true;
    bool flag = false;
    if (!shows && EntityProperties::Inq(entity, 0x1000150D, value) && value.GetBool(flag) && flag) shows = true;
    if (!shows) return false;
    std::uint32_t kind = 0;
    // Only a readable kind other than 0 rules the entity out. A count of 2 with kind 3 gives
    // false, while a count of 2 with no kind falls through to true.
    if (EntityProperties::Inq(entity, 0x10003F6F, value) && value.GetEnum(kind)) return kind == 0;
    return true;
}
