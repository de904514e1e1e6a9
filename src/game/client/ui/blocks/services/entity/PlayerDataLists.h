// Readers through which panels list what the local player owns or has unlocked (list-valued
// properties of the player entity turned into data ids) and read single values of data objects.
// Every reader answers its stated default for a missing object, property or player. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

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
// The quests of the object the player tracks: the player's id 0x10000B92 when it is set, then
// the ids of 0x10000291 (never 0x10000E6B).
void TrackedObjectQuestList(std::vector<DID>& out, bool onlyActive);

// The map's values as the element's id list (property 0x100012C5, map order), with the object
// tooltip switched on and bool property 0x10000330 set.
void SetElementIdList(UIElement* element, const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>& ids);

// The collection's values as the element's list 0x100012C5 (each keeping its property id, in the
// collection's order), with bool property 0x10000330 set: the form FindPropertyInList reads.
void SetElementPropertyCollection(UIElement* element, const PropertyCollection& collection);

// The data-type-50 object linked to an id of data type 69; any other id loads nothing. Whether
// the holder holds an object afterwards.
bool GetLinkedDBObject(DID did, DBObjectRef& holder);
// The first element of the bag's list 0x100012C5 whose property id is the one asked for.
bool FindPropertyInList(const PropertyValue& bag, PropertyID id, PropertyValue& out);
// A nested collection whose 0x10000421 links to a data object with a non-zero 0x10000F82.
bool HasLinkedDataFlag(const PropertyValue& value);

// What an examine panel shows: the live entity's examination value (when id names one and the
// entity is not ignored); else a collection 0x100010EF of {0x10000421 = dataId, 0x100012C5 =
// list} for a non-null dataId; else an empty value. An id without a live entity is first told
// to the scripts. Answers out.
PropertyValue* BuildExamineValue(PropertyValue* out, InstanceID id, DID dataId, const PropertyValue& list,
                                 bool ignoreEntity);
bool ExamineTargetHasLinkedDataFlag(InstanceID id, DID dataId, const PropertyValue& list, bool ignoreEntity);

bool GetLinkedDataBool(DID did);
bool GetDataObjectBool(DID did);
// 0 when bool 0x1000616D is set; else the player's int named by enumeration 0x10004874 when it
// holds one; else int 0x1000047A; 0 when missing.
std::int32_t GetCollectionDisplayValue(const PropertyCollection& collection);

// The account's data id the client state keeps (unsigned 0x10001808); null without one.
void GetAccountDataIdProperty(DID* out);
void SetAccountDataIdProperty(DID value);

// The stat panel's numbers for a data object: its category (enumeration 0x10003B5F, 3 when
// missing), for category 1 a flag, then one int per property of the category's list, taken
// from values, else from the object, else 0. Empty for the null id, a missing object or a
// category without a list.
void BuildCategoryValueList(std::vector<std::int32_t>& out, DID dataId, const PropertyCollection& values);

// The state's text (property 1537) made the given text; false for a null element or an element
// without that state.
bool SetStateTextArgs(UIElement* element, std::uint32_t stateId, const StringInfo& text);
