// Readers through which panels list what the local player owns or has unlocked (list-valued
// properties of the player entity turned into data ids) and read single values of data objects.
// Every reader answers its stated default for a missing object, property or player. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyValue;
class UIElement;

// Appends sub-property 0x100001AB of every element of the player's array listProperty (skipping
// elements whose bool 0x10002B55 is false when onlyActive; a missing flag keeps the element).
void CollectPlayerDataIds(std::vector<DID>& out, PropertyID listProperty, bool onlyActive);
// Properties 0x10000E6B then 0x10000291.
void CollectPlayerDataIdsAB(std::vector<DID>& out, bool onlyActive);
// The player's preferred id (0x10000B92) and 0x10000291 when there is one, else as AB.
void CollectPlayerDataIdsPreferred(std::vector<DID>& out, bool onlyActive);

// The map's values as the element's id list (property 0x100012C5, map order), with the object
// tooltip switched on and bool property 0x10000330 set.
void SetElementIdList(UIElement* element, const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>& ids);

// The data-type-50 object linked to an id of data type 69; any other id loads nothing. Whether
// the holder holds an object afterwards.
bool GetLinkedDBObject(DID did, DBObjectRef& holder);
// The first element of the bag's list 0x100012C5 whose property id is the one asked for.
bool FindPropertyInList(const PropertyValue& bag, PropertyID id, PropertyValue& out);
// A nested collection whose 0x10000421 links to a data object with a non-zero 0x10000F82.
bool HasLinkedDataFlag(const PropertyValue& value);
bool GetLinkedDataBool(DID did);
bool GetDataObjectBool(DID did);
// 0 when bool 0x1000616D is set; else the player's int named by enumeration 0x10004874 when it
// holds one; else int 0x1000047A; 0 when missing.
std::int32_t GetCollectionDisplayValue(const PropertyCollection& collection);
