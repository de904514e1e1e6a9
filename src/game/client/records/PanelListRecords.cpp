/*
 * Saves and loads the panel lists and their elements, and gives index-checked access to some of
 * them. Each element type sets its own field order, which is the saved format because the same
 * calls read and write.
 */
#include "game/client/records/PanelListRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

template <class T> void PanelRecordArray<T>::Serialize(Archive& archive)
{
    SerializeBuffer(archive, items);
}

// The template's Serialize is defined here and not in the header, so each element type needs an
// instantiation here; a new one without it fails to link.
template class PanelRecordArray<NamedValue>;
template class PanelRecordArray<NamedTriple>;
template class PanelRecordArray<NamedCounterTable>;
template class PanelRecordArray<ValuePair>;
template class PanelRecordArray<PropertyEntry>;

void NamedValue::Serialize(Archive& archive)
{
    name.Serialize(archive);
    archive.SerializeUInt32(value);
}

void NamedValueArray::SetName(std::uint32_t index, const StringInfo& name)
{
    if (NamedValue* item = At(index)) item->name = name;
}

std::uint32_t NamedValueArray::GetValue(std::uint32_t index) const
{
    // A stored 0 and a bad index look the same to the caller.
    return index < items.Count() ? items[index].value : 0;
}

void NamedTriple::Serialize(Archive& archive)
{
    name.Serialize(archive);
    archive.SerializeUInt32(key);
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
    archive.SerializeUInt32(third);
}

void NamedTripleList::Reset()
{
    // The title is not replaced, only its variables are cleared.
    title.ClearVariables();
    Clear();
}

void NamedTripleList::Serialize(Archive& archive)
{
    // The title comes ahead of the array, so this form cannot be read as a plain PanelRecordArray.
    title.Serialize(archive);
    SerializeBuffer(archive, items);
}

void NamedCounterTableList::Reset()
{
    title.ClearVariables();
    Clear();
}

void NamedCounterTableList::Serialize(Archive& archive)
{
    title.Serialize(archive);
    SerializeBuffer(archive, items);
}

// Takes 8 bytes; reading leaves the pair's id as it was.
void ValuePair::Serialize(Archive& archive)
{
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
}

bool ValuePairArray::Get(std::uint32_t index, ValuePair& out) const
{
    if (index >= items.Count()) return false;
    out = items[index];
    return true;
}

void PropertyEntry::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, sourceId);
    value.Serialize(archive);
    SerializeDoubleField(archive, number);
    SerializeUInt64Field(archive, targetId);
}

// The fields are interleaved, not grouped by type, so the order matters: four words, three doubles
// and two flags make 16 + 24 + 2 = 42 bytes.
void TimedEntryRecord::Serialize(Archive& archive)
{
    archive.SerializeUInt32(a);
    SerializeDoubleField(archive, t1);
    SerializeDoubleField(archive, t2);
    archive.SerializeUInt32(b);
    archive.SerializeUInt32(c);
    archive.SerializeUInt32(d);
    SerializeDoubleField(archive, t3);
    archive.SerializeBool(f1);
    archive.SerializeBool(f2);
}
