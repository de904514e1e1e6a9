#include "game/client/records/containers/RecordArrays.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/containers/ValueListForm.h"

void IdValueEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(value);
    SerializeUInt64Field(archive, id);
}

bool IdValueArray::Resize(std::uint32_t n)
{
    if (n >= entries.Count()) return entries.Resize(n, true);
    entries.Resize(n);
    entries.Compact();
    return true;
}

void IdValueArray::Set(std::uint32_t index, std::uint32_t value, InstanceID id)
{
    if (index < entries.Count()) entries[index] = IdValueEntry{value, id};
}

bool IdValueArray::Get(std::uint32_t index, std::uint32_t& value, InstanceID& id) const
{
    if (index >= entries.Count()) return false;
    value = entries[index].value;
    id = entries[index].id;
    return true;
}

void IdValueArray::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}

void KeyedListEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(key);
    std::uint32_t count = lists.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading() && (std::uint64_t{count} * 4 > archive.GetBytesLeft() || !lists.Resize(count, true))) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) SerializeValueList(archive, lists[i]);
}

bool KeyedListArray::Append(std::uint32_t key, std::uint32_t tag, const Buffer<List<std::uint32_t>>& lists)
{
    KeyedListEntry entry;
    entry.key = key;
    entry.tag = tag;
    entry.lists = lists;
    return entries.Add(entry);
}

void KeyedListArray::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}
