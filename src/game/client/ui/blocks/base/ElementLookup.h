// Lookups that find a working child by element id and take it as one class in one call, walk up
// to the nearest ancestor of a class, or resolve an element whose id is held in a property (of
// the element, of a record, of an array of records). A null root or id 0 answers null without
// touching the tree; the first element found with an id is the only one asked its class, so a
// deeper element of the right class is never taken in its place. No state; main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class UIElement_Text;
class WorldEntity;

// The descendant with the id when it answers IsA for the class, else null.
UIElement* FindChildElementOfClass(UIElement* root, UIElementID id, std::uint32_t classNumber);
UIElement* FindChildElementOfType16(UIElement* root, UIElementID id);
UIElement* FindChildElementOfType7(UIElement* root, UIElementID id);
UIElement* FindChildElementOfType17(UIElement* root, UIElementID id);
UIElement* FindChildElementOfClass4F(UIElement* root, UIElementID id);
UIElement* FindChildElementOfClass21D(UIElement* root, UIElementID id);
UIElement* FindChildElementOfClass78(UIElement* root, UIElementID id);
UIElement* FindChildElementOfClass81(UIElement* root, UIElementID id);
// Class 9 under the fixed id 0x10003F48.
UIElement* FindFixedChildOfType9(UIElement* root);
// The element as the framework's text element: it answers IsA for class 16 and really is a
// UIElement_Text (IsA is each class's own answer, so one may claim the class without being it),
// else null.
UIElement_Text* AsTextElement(UIElement* element);
// The element itself as a text element, else the first at or below its children (depth first, in
// child order); null when there is none.
UIElement_Text* FirstTextAtOrBelow(UIElement* element);

// Below the element (never the element itself), depth first in child order, the first descendant
// of the class; null when there is none.
UIElement* FindDescendantOfClass(UIElement* element, std::uint32_t classNumber);
// From the parent up (never the element itself), the first ancestor of the class.
UIElement* FindAncestorOfClass(UIElement* element, std::uint32_t classNumber);
UIElement* FindAncestorOfType8(UIElement* element);
UIElement* FindAncestorOfClass1E8(UIElement* element);
UIElement* FindAncestorOfClass1D3(UIElement* element);
UIElement* FindAncestorOfClass1D6(UIElement* element);

// A value of type 8 or 10 names the descendant by its word; any other value names none.
UIElement* FindElementNamedByValue(UIElement* root, const PropertyValue& value);
// The element's own value of the property names the descendant.
UIElement* FindElementNamedByProperty(UIElement* element, PropertyID id);
// The record (type 11)'s member names the descendant.
UIElement* FindElementNamedInRecord(UIElement* root, const PropertyValue& record, PropertyID member);
// Entry `index` of the record's array member (type 12) names the descendant.
UIElement* FindElementNamedInRecordArray(UIElement* root, const PropertyValue& record, PropertyID member,
                                         std::uint32_t index);
// The entry of the entity's array 0x2C7 whose member 0x3A5 equals the element's key 0x3A5, into
// out (bound to 0x628 and empty when none matches).
void FindRecordByElementKey(UIElement* element, WorldEntity* entity, PropertyValue& out);
// The same search in a collection's array 0x2C7 (a description's properties, say).
void SelectKeyedArrayEntry(UIElement* element, const PropertyCollection& properties, PropertyValue& out);
// The stored member of a record value, changeable in place: a record shared with other values is
// copied first, so only this value changes. Null for other types or an absent member.
PropertyValue* GetMutableSubProperty(PropertyValue& value, PropertyID member);

// Property 112 of the owner's text child 0x10001355 into out (cleared first).
StringInfo& GetChildTextProperty(UIElement* owner, StringInfo& out);
// The sort texts (0x10001572) compared without letter case; -1 when either element is missing.
int CompareElementsBySortText(const UIElement* a, const UIElement* b);
// An entity that shows its description: 0x1000082D above 1 or 0x1000150D true, and 0x10003F6F 0.
bool IsEntityEligible(WorldEntity* entity);
