// Tables and buffers made from the list properties of definition objects: each row of a list
// is a nested collection, and a key property and a value property of the accepted types make
// one entry. The first row of a key wins; rows of the wrong shape or types are skipped. Every
// converter answers false for a value that is not a list. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/math/Vec3.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

// Calls visit(members) with the nested collection of every row of a list (elements that are no
// rows are passed over); false when the value is not a list.
template <class Visit> bool ForEachListRow(const PropertyValue& list, Visit visit)
{
    if (list.GetType() != PropertyType::Array) return false;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue row;
        if (!list.GetArrayElement(i, row) || row.GetType() != PropertyType::Struct) continue;
        if (const PropertyCollection* members = row.GetSubCollection()) visit(*members);
    }
    return true;
}

using DefinitionWordTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
using DefinitionIntTable = HashTable<HashMapNode<std::uint32_t, std::int32_t>>;

// Filled afresh (every old entry goes), then sized to the first prime not below its count;
// true when it holds any entry.
bool ListToTableUIntUInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out);
bool ListToTableEnumInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionIntTable& out);
bool ListToTableEnumEnum(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out);
bool ListToTableEnumUInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out);
bool ListToTableUIntInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionIntTable& out);

// One slot per element: an enumeration's value (0 for any other element, which makes the
// answer false).
bool ListToEnumBuffer(const PropertyValue& list, Buffer<std::uint32_t>& out);
// One slot per element: a vector's three floats (zero for any other element, which makes the
// answer false).
bool ListToVectorBuffer(const PropertyValue& list, Buffer<Vec3>& out);
