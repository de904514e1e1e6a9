/*
 * Changes one owner's override values by reading the whole world override table, editing it as a
 * private copy and storing it back. The store is written once at the end, after every earlier step
 * has succeeded, so an early return leaves the stored table alone. Adding a value edits the
 * owner's element or appends a new one; removing a value also drops whatever it leaves empty, from
 * the element up to the world property. Both operations reach the store through a single
 * replaceable set of functions that all callers share.
 */
#include "engine/shared/interp/natives/entity/OwnerProperties.h"

#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

WorldPropertyAccess DefaultWorldPropertyAccess()
{
    return {&WorldProperties::Inq, &WorldProperties::Set, &WorldProperties::Remove};
}

WorldPropertyAccess g_worldAccess = DefaultWorldPropertyAccess();

// The elements of the table, made private to this value; null when it is not an array.
Buffer<PropertyValue>* ElementsOf(PropertyValue& table)
{
    if (table.GetType() != PropertyType::Array) return nullptr;
    // The payload is made unique before its elements are handed out, because callers write through
    // the returned pointer and other values may share the payload.
    PropertyPayload* payload = table.MakePayloadUnique();
    return payload != nullptr ? payload->GetElements() : nullptr;
}

// The members of a structure value, made private to it; null when it is not a structure.
PropertyCollection* MembersOf(PropertyValue& value)
{
    return value.GetWritableSubCollection();
}

// The index of the owner's element; -1 when none. Elements without an unsigned owner member
// belong to the reserved word.
std::int64_t FindOwner(const Buffer<PropertyValue>& elements, std::uint32_t owner)
{
    for (std::uint32_t i = 0; i < elements.Count(); ++i) {
        const PropertyCollection* members = elements[i].GetSubCollection();
        const PropertyValue* ownerMember = members != nullptr ? members->Find(kOverrideTargetDID) : nullptr;
        std::uint32_t word = kReservedOwnerWord;
        if (ownerMember != nullptr && ownerMember->GetType() == PropertyType::UInt32) ownerMember->GetUInt(word);
        // The first match wins, so a second element with the same owner would be neither updated
        // nor removed.
        if (word == owner) return i;
    }
    return -1;
}

} // namespace

WorldPropertyAccess& WorldPropertyAccess::Get() noexcept
{
    return g_worldAccess;
}

void WorldPropertyAccess::Reset() noexcept
{
    g_worldAccess = DefaultWorldPropertyAccess();
}

namespace OwnerProperties {

void Set(std::uint32_t owner, const PropertyValue& value)
{
    if (owner == kReservedOwnerWord || !value.IsBound()) return;
    PropertyValue table;
    const bool hadTable = g_worldAccess.inq(kWorldOverrideTable, table);
    // Without a stored table the edit starts from a fresh value bound to the table's property.
    if (!hadTable && !table.InitForProperty(kWorldOverrideTable)) return;
    Buffer<PropertyValue>* elements = ElementsOf(table);
    if (elements == nullptr) return;

    const std::int64_t index = hadTable ? FindOwner(*elements, owner) : -1;
    if (index >= 0) {
        PropertyValue& element = (*elements)[static_cast<std::uint32_t>(index)];
        PropertyCollection* members = MembersOf(element);
        if (members == nullptr) return;
        PropertyValue overrides;
        // The override values are edited in a local value, so they have to be put back with
        // members->Set below, or the element would keep its old ones.
        if (!members->Get(kOverrideValues, overrides)) overrides.InitForProperty(kOverrideValues);
        PropertyCollection* values = MembersOf(overrides);
        if (values == nullptr || !values->Set(value) || !members->Set(overrides)) return;
    } else {
        PropertyValue overrides(kOverrideValues);
        PropertyValue ownerValue(kOverrideTargetDID);
        PropertyValue element(kOverrideElement);
        PropertyCollection* values = MembersOf(overrides);
        PropertyCollection* members = MembersOf(element);
        // The order is inside out: the value goes into the overrides, then owner and overrides
        // into the element, and only a complete element is appended.
        if (values == nullptr || members == nullptr || !ownerValue.SetUInt(owner) || !values->Set(value) ||
            !members->Set(ownerValue) || !members->Set(overrides) || !table.Append(element)) {
            return;
        }
    }
    g_worldAccess.set(table);
}

void Remove(std::uint32_t owner, PropertyID id)
{
    if (owner == kReservedOwnerWord) return;
    PropertyValue table;
    if (!g_worldAccess.inq(kWorldOverrideTable, table)) return;
    Buffer<PropertyValue>* elements = ElementsOf(table);
    if (elements == nullptr) return;
    const std::int64_t index = FindOwner(*elements, owner);
    if (index < 0) return;

    PropertyValue& element = (*elements)[static_cast<std::uint32_t>(index)];
    PropertyCollection* members = MembersOf(element);
    PropertyValue overrides;
    if (members == nullptr || !members->Get(kOverrideValues, overrides)) return;
    PropertyCollection* values = MembersOf(overrides);
    if (values == nullptr) return;
    // An ID the owner lacks is not told apart here: if other values remain, the same content is
    // simply stored again.
    values->Remove(id);
    if (values->Count() != 0) {
        if (members->Set(overrides)) g_worldAccess.set(table);
        return;
    }
    // For example, an owner with one value loses its element here when that value goes; if it was
    // also the table's last element, the world property itself is removed.
    elements->RemoveAt(static_cast<std::uint32_t>(index));
    if (elements->Count() != 0)
        g_worldAccess.set(table);
    else
        g_worldAccess.remove(kWorldOverrideTable);
}

} // namespace OwnerProperties
