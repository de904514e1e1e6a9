/*
 * Converts list properties into hash tables or flat buffers through two shared templates, one for
 * each kind of result. The public functions choose the accepted property types and pass the work
 * on. The table template skips rows that do not fit, while the buffer template keeps a slot for
 * every element, so positions still match the list. Both refuse a value that is no list before
 * touching the output.
 */
#include "game/client/state/data/DefinitionTables.h"

#include "engine/shared/property/PropertyCollection.h"

namespace {

enum class Accept : std::uint8_t { UInt, Enum, Int };

// Types must match exactly: a UInt32 property is not accepted as Int, nor the reverse. Only Enum
// takes two types.
bool Accepts(const PropertyValue& v, Accept kind)
{
    const PropertyType type = v.GetType();
    switch (kind) {
    case Accept::UInt: return type == PropertyType::UInt32;
    case Accept::Enum: return type == PropertyType::Enum || type == PropertyType::PropertyName;
    case Accept::Int: return type == PropertyType::Int;
    }
    return false;
}

bool IsList(const PropertyValue& v)
{
    return v.GetType() == PropertyType::Array;
}

template <class Value>
bool ListToTable(const PropertyValue& list, PropertyID keyId, Accept keyKind, PropertyID valueId, Accept valueKind,
                 HashTable<HashMapNode<std::uint32_t, Value>>& out)
{
    if (!IsList(list)) return false;
    // Cleared only once the value is known to be a list. A list without usable rows therefore
    // empties the table and answers false, while a non-list answers false and keeps the old
    // entries.
    out.Clear();
    ForEachListRow(list, [&](const PropertyCollection& members) {
        PropertyValue key, value;
        if (!members.Get(keyId, key) || !Accepts(key, keyKind)) return;
        if (!members.Get(valueId, value) || !Accepts(value, valueKind)) return;
        std::int32_t number = 0;
        // Int values go through the signed getter, the other kinds through the raw 32-bit word.
        // Rows 5 to 7 and then 5 to 9 store 7, but if the first row's value has the wrong type, 9
        // is stored.
        const Value stored = valueKind == Accept::Int && value.GetInt(number) ? static_cast<Value>(number)
                                                                              : static_cast<Value>(value.GetWord32());
        out.Insert(key.GetWord32(), stored); // a key already there keeps its first row
    });
    // Done last because skipped and repeated rows can make the count smaller than the list's.
    out.Rehash(out.Count());
    return out.Count() > 0;
}

} // namespace

bool ListToTableUIntUInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out)
{
    return ListToTable(list, keyId, Accept::UInt, valueId, Accept::UInt, out);
}

bool ListToTableEnumInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionIntTable& out)
{
    return ListToTable(list, keyId, Accept::Enum, valueId, Accept::Int, out);
}

bool ListToTableEnumEnum(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out)
{
    return ListToTable(list, keyId, Accept::Enum, valueId, Accept::Enum, out);
}

bool ListToTableEnumUInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionWordTable& out)
{
    return ListToTable(list, keyId, Accept::Enum, valueId, Accept::UInt, out);
}

bool ListToTableUIntInt(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionIntTable& out)
{
    return ListToTable(list, keyId, Accept::UInt, valueId, Accept::Int, out);
}

namespace {

// One slot per element: what read takes from it, or the empty value when it takes nothing.
template <class T, class Read> bool ListToBuffer(const PropertyValue& list, Buffer<T>& out, const T& empty, Read read)
{
    if (!IsList(list)) return false;
    out.Clear();
    std::uint32_t count = 0;
    list.GetArraySize(count);
    bool all = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        T value = empty;
        const bool ok = list.GetArrayElement(i, element) && read(element, value);
        // A failure does not stop the loop: Enum 4, Int 9, Enum 6 read as enumerations give 4, 0,
        // 6 and the answer false. An empty list gives an empty buffer and true.
        all = ok && all;
        // Uses empty rather than value on failure, so nothing a failed read wrote gets into the
        // buffer.
        out.Add(ok ? value : empty);
    }
    return all;
}

} // namespace

bool ListToEnumBuffer(const PropertyValue& list, Buffer<std::uint32_t>& out)
{
    return ListToBuffer(list, out, 0u, [](const PropertyValue& element, std::uint32_t& value) {
        if (!Accepts(element, Accept::Enum)) return false;
        value = element.GetWord32();
        return true;
    });
}

bool ListToVectorBuffer(const PropertyValue& list, Buffer<Vec3>& out)
{
    // No type test here: the answer of GetVector3 decides whether the element counts.
    return ListToBuffer(list, out, Vec3(0.0f, 0.0f, 0.0f),
                        [](const PropertyValue& element, Vec3& value) { return element.GetVector3(value); });
}
