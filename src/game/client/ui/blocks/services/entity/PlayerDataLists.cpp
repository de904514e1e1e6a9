/*
 * Gathers data ids and property lists from the local player, data objects and the client state,
 * and reshapes them for UI elements and examine panels. Much of it works on nested values: a
 * property holds an array or a collection whose members are checked for type before they are read.
 * Examine values are built with a linked id and a list as members, the same two members that the
 * flag test and the list search read back. Missing or mistyped data mostly ends in a default, zero
 * or false.
 */
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/ExaminationValueSource.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "game/client/ui/blocks/services/entity/StatCategorySource.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr PropertyID kListId = 0x100001AB;
constexpr PropertyID kListActive = 0x10002B55;
constexpr PropertyID kIdList = 0x100012C5;
constexpr PropertyID kLinkedId = 0x10000421;
constexpr std::uint32_t kLinkedType = 69;
constexpr std::uint32_t kCollectionType = 50;
constexpr PropertyID kExamineBag = 0x100010EF;
constexpr PropertyID kAccountDataId = 0x10001808;
constexpr PropertyID kCategory = 0x10003B5F;
constexpr PropertyID kRanked = 0x100002A7;
constexpr PropertyID kStateText = 1537;

// Succeeds only for a value stored exactly as UInt32; other number types count as missing.
bool MemberUInt(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return members.Get(id, value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(out);
}

// A missing property, another type and a failed read all give the fallback, so the caller decides
// what absence means.
bool CollectionBool(const PropertyCollection& collection, PropertyID id, bool fallback)
{
    PropertyValue value;
    bool flag = fallback;
    if (!collection.Get(id, value) || value.GetType() != PropertyType::Bool) return fallback;
    return value.GetBool(flag) ? flag : fallback;
}

bool CollectionInt(const PropertyCollection& collection, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    return collection.Get(id, value) && value.GetType() == PropertyType::Int && value.GetInt(out);
}

// The result points into the object the holder keeps, so it may be used only while the holder
// keeps that object. It is null for an empty holder or an object of another class.
const PropertyCollection* PropertiesOf(const DBObjectRef& holder)
{
    return dynamic_cast<DBProperties*>(holder.Get());
}

// The object's own id, or for an id of data type 69 the data-type-50 object it links to.
void LoadCategoryObject(DID did, DBObjectRef& holder)
{
    if (DataTypeRegistry::GetTypeOfDID(did) == kLinkedType) {
        GetLinkedDBObject(did, holder);
        return;
    }
    holder.Attach(GetDBObject(did, kCollectionType));
}

// The ranked property is turned into its rank instead of its raw enum value. Other values are
// converted to an integer, and one that cannot be converted counts as 0.
std::int32_t CategoryNumber(const PropertyValue& value)
{
    if (value.GetPropertyID() == kRanked) return static_cast<std::int32_t>(RankOf100002A7(value));
    std::int32_t number = 0;
    return PropertyValueToInt32(value, number) ? number : 0;
}

} // namespace

// Appends to out without clearing it or dropping repeats, so several lists can be joined by
// calling this in turn.
void CollectPlayerDataIds(std::vector<DID>& out, PropertyID listProperty, bool onlyActive)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue list;
    std::uint32_t count = 0;
    if (player == nullptr || !EntityProperties::Inq(player, listProperty, list) ||
        list.GetType() != PropertyType::Array || !list.GetArraySize(count) || count == 0)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element)) continue;
        const PropertyCollection* members = element.GetSubCollection();
        PropertyValue idValue;
        if (members == nullptr || !members->Get(kListId, idValue)) continue;
        // An entry without the active property counts as active; only an explicit false drops it.
        if (onlyActive && !CollectionBool(*members, kListActive, true)) continue;
        std::uint32_t did = InvalidDID;
        if (MemberUInt(*members, kListId, did) && did != InvalidDID) out.push_back(did);
    }
}

void CollectPlayerDataIdsAB(std::vector<DID>& out, bool onlyActive)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    CollectPlayerDataIds(out, 0x10000E6B, onlyActive);
    CollectPlayerDataIds(out, 0x10000291, onlyActive);
}

// A preferred id takes the place of the whole 0x10000E6B list, while the 0x10000291 list is added
// either way. With preferred P and lists {A} and {B} the result is {P, B}; without P it is {A, B}.
void CollectPlayerDataIdsPreferred(std::vector<DID>& out, bool onlyActive)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (const DID preferred = ReadEntityDataId(player, 0x10000B92); preferred != InvalidDID) {
        out.push_back(preferred);
        CollectPlayerDataIds(out, 0x10000291, onlyActive);
        return;
    }
    CollectPlayerDataIdsAB(out, onlyActive);
}

// Without a preferred id nothing takes its place: lists {A} and {B} give just {B}, where
// CollectPlayerDataIdsPreferred would give {A, B}.
void TrackedObjectQuestList(std::vector<DID>& out, bool onlyActive)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (const DID preferred = ReadEntityDataId(player, 0x10000B92); preferred != InvalidDID) out.push_back(preferred);
    CollectPlayerDataIds(out, 0x10000291, onlyActive);
}

// Only the table's values are used, in the table's iteration order, each wrapped under the same
// property id. An empty table still sets the property, so an earlier list does not linger on the
// element.
void SetElementIdList(UIElement* element, const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>& ids)
{
    if (element == nullptr) return;
    PropertyValue list(kIdList);
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        PropertyValue entry(kLinkedId);
        entry.SetUInt(it->value);
        list.Append(entry);
    }
    element->SetProperty(list);
    element->SetFlags2(UIElement::kF2Tooltip, false);
    element->SetFlags1(UIElement::kF1RestMessages, true);
    element->SetBoolProperty(0x10000330, true);
}

// The values keep their own property ids inside the list, unlike the uniform entries of
// SetElementIdList. The element's tooltip and rest-message flags are left alone.
void SetElementPropertyCollection(UIElement* element, const PropertyCollection& collection)
{
    if (element == nullptr) return;
    PropertyValue list(kIdList);
    Buffer<PropertyValue> values;
    if (collection.GetValues(values))
        for (const PropertyValue& value : values)
            list.Append(value);
    element->SetProperty(list);
    element->SetBoolProperty(0x10000330, true);
}

// Maps an id of data type 69 to its partner of type 50: the low 28 bits are kept and moved onto
// the other type's base plus 0x01000000. Low bits 0x5000012 thus become base + 0x6000012.
bool GetLinkedDBObject(DID did, DBObjectRef& holder)
{
    DID linked = InvalidDID;
    if (DataTypeRegistry::GetTypeOfDID(did) == kLinkedType)
        linked = DataTypeRegistry::GetBaseDID(kCollectionType) + (did & 0x0FFFFFFFu) + 0x01000000u;
    // Attaching null for an id of another type replaces what the holder had, so a false result
    // never leaves an earlier object in it.
    holder.Attach(linked != InvalidDID ? GetDBObject(linked, kCollectionType) : nullptr);
    return static_cast<bool>(holder);
}

// Returns the first element with the id; out is written only on success.
bool FindPropertyInList(const PropertyValue& bag, PropertyID id, PropertyValue& out)
{
    const PropertyCollection* members = bag.GetSubCollection();
    PropertyValue list;
    std::uint32_t count = 0;
    if (members == nullptr || !members->Get(kIdList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (list.GetArrayElement(i, element) && element.GetPropertyID() == id) {
            out = element;
            return true;
        }
    }
    return false;
}

// Follows the linked id inside the value to its data object and tests that object's 0x10000F82
// property. The top four bits are masked off, so 0x10000000 counts as unset and 0x10000001 as set.
bool HasLinkedDataFlag(const PropertyValue& value)
{
    const PropertyCollection* members = value.GetSubCollection();
    std::uint32_t did = InvalidDID;
    if (members == nullptr || !MemberUInt(*members, kLinkedId, did)) return false;
    DBObjectRef holder;
    if (!GetLinkedDBObject(did, holder)) return false;
    std::uint32_t flag = 0;
    const PropertyCollection* linked = PropertiesOf(holder);
    return linked != nullptr && MemberUInt(*linked, 0x10000F82, flag) && (flag & 0x0FFFFFFFu) != 0;
}

bool GetLinkedDataBool(DID did)
{
    DBObjectRef holder;
    if (!GetLinkedDBObject(did, holder)) return false;
    const PropertyCollection* linked = PropertiesOf(holder);
    return linked != nullptr && CollectionBool(*linked, 0x10000F77, false);
}

// Reads the object of the id itself; no link is followed, unlike in GetLinkedDataBool.
bool GetDataObjectBool(DID did)
{
    DBObjectRef holder;
    holder.Attach(did != InvalidDID ? GetDBObject(did, kCollectionType) : nullptr);
    const PropertyCollection* properties = PropertiesOf(holder);
    return properties != nullptr && CollectionBool(*properties, 0x10001B38, false);
}

// The collection may name a player property whose value is shown in place of its own number. If
// the player's value is 7 and the collection's is 3, the result is 7; if the player lacks an Int
// there, it is 3. The bool 0x1000616D forces 0 before either is read.
std::int32_t GetCollectionDisplayValue(const PropertyCollection& collection)
{
    if (CollectionBool(collection, 0x1000616D, false)) return 0;
    PropertyValue named;
    if (collection.Get(0x10004874, named) &&
        (named.GetType() == PropertyType::Enum || named.GetType() == PropertyType::PropertyName)) {
        const PropertyID id = named.GetWord32();
        WorldEntity* player = GetLocalPlayerEntity();
        PropertyValue value;
        std::int32_t number = 0;
        if (id != 0 && player != nullptr && EntityProperties::Inq(player, id, value) &&
            value.GetType() == PropertyType::Int && value.GetInt(number))
            return number;
    }
    std::int32_t number = 0;
    return CollectionInt(collection, 0x1000047A, number) ? number : 0;
}

// A live entity takes precedence over dataId and list, which are used when the entity is ignored,
// the id is invalid or nothing live has it. Returns out, and null only if out is null.
PropertyValue* BuildExamineValue(PropertyValue* out, InstanceID id, DID dataId, const PropertyValue& list,
                                 bool ignoreEntity)
{
    if (out == nullptr) return nullptr;
    if (id != kInvalidEntityInstanceID && !ignoreEntity) {
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) {
            *out = PropertyValue();
            // The live entity settles the result even if no source is installed or the source has
            // nothing; the data id is not tried as a substitute.
            if (ExaminationValueSource* source = GetExaminationValueSource())
                source->GetExaminationValue(entity, *out);
            return out;
        }
        // The script is told of an id that has no live entity, and the value is then still built
        // from dataId.
        InvokeScript_010D_0002(id);
    }
    if (dataId == InvalidDID) {
        *out = PropertyValue();
        return out;
    }
    PropertyValue bag(kExamineBag);
    PropertyValue linked(kLinkedId);
    linked.SetUInt(dataId);
    // The linked id and the list become members of the bag's payload, where HasLinkedDataFlag and
    // FindPropertyInList look for them.
    if (PropertyPayload* members = bag.MakePayloadUnique()) {
        members->SetMember(kLinkedId, linked);
        members->SetMember(kIdList, list);
    }
    *out = bag;
    return out;
}

bool ExamineTargetHasLinkedDataFlag(InstanceID id, DID dataId, const PropertyValue& list, bool ignoreEntity)
{
    PropertyValue value;
    // The dereference relies on BuildExamineValue returning the pointer it was given, which is
    // non-null here.
    return HasLinkedDataFlag(*BuildExamineValue(&value, id, dataId, list, ignoreEntity));
}

// out is reset to InvalidDID first, so a missing client state or property does not leave an old id
// behind.
void GetAccountDataIdProperty(DID* out)
{
    if (out == nullptr) return;
    *out = InvalidDID;
    const LocalPlayerFacts* facts = GetLocalPlayerFacts();
    const PropertyCollection* state = facts != nullptr ? facts->GetClientStateProperties() : nullptr;
    std::uint32_t did = InvalidDID;
    if (state != nullptr && MemberUInt(*state, kAccountDataId, did)) *out = did;
}

// Without a client state the value is dropped and the caller is not told.
void SetAccountDataIdProperty(DID value)
{
    const LocalPlayerFacts* facts = GetLocalPlayerFacts();
    PropertyCollection* state = facts != nullptr ? facts->GetClientStateProperties() : nullptr;
    if (state == nullptr) return;
    PropertyValue did(kAccountDataId);
    if (did.SetUInt(value)) state->Set(did);
}

// The result is positional: the category, then a flag for category 1 only, then one number per
// listed property. Category 1 with three listed properties gives five entries, category 3 with
// three gives four. An invalid id, an unreadable object or a category the table does not know
// leaves the list empty.
void BuildCategoryValueList(std::vector<std::int32_t>& out, DID dataId, const PropertyCollection& values)
{
    out.clear();
    if (dataId == InvalidDID) return;
    DBObjectRef holder;
    LoadCategoryObject(dataId, holder);
    const PropertyCollection* object = PropertiesOf(holder);
    if (object == nullptr) return;
    // Category 3 stands when the object has no category or stores it as another type.
    std::uint32_t category = 3;
    PropertyValue named;
    if (object->Get(kCategory, named) &&
        (named.GetType() == PropertyType::Enum || named.GetType() == PropertyType::PropertyName))
        category = named.GetWord32();
    const StatCategorySource* table = GetStatCategorySource();
    std::vector<PropertyID> listed;
    if (table == nullptr || !table->GetProperties(category, listed)) return;
    out.push_back(static_cast<std::int32_t>(category));
    if (category == 1) {
        std::int32_t count = 0;
        PropertyValue marker;
        // The flag is 0 only with a count of at least 1 and no marker property: count 2 alone
        // gives 0, while count 0, a missing count, or count 2 with the marker gives 1.
        const bool flag = !CollectionInt(values, 0x10001D5F, count) || count < 1 || values.Get(0x100026BC, marker);
        out.push_back(flag ? 1 : 0);
    }
    for (PropertyID id : listed) {
        PropertyValue value;
        // The passed values win over the object's own. A property found in neither still adds a 0,
        // which keeps the later numbers at their positions.
        if (values.Get(id, value) || object->Get(id, value))
            out.push_back(CategoryNumber(value));
        else
            out.push_back(0);
    }
}

// The state is looked up in the element's description first, so an element that lacks it is left
// unchanged and the result is false.
bool SetStateTextArgs(UIElement* element, std::uint32_t stateId, const StringInfo& text)
{
    if (element == nullptr || element->GetDesc().FindState(stateId) == nullptr) return false;
    PropertyValue value(kStateText);
    return value.SetStringInfo(text) && element->SetStateProperty(stateId, value);
}
