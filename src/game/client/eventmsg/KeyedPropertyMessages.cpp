/*
 * Carries keyed property values from the archive into the process-wide store. Serialize fills a
 * message's entries, then Execute checks that the recipient answers for IGlobalEventSink and hands
 * them to ApplyEntries, which forwards them to the store set by SetCurrent. The sink serves purely
 * as a gate here: none of its operations is called.
 */
#include "game/client/eventmsg/KeyedPropertyMessages.h"

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/GlobalEventSink.h"

namespace keyed_property_detail {

// Not owned. A store has to be replaced or set to null here before it is destroyed, or
// ApplyEntries would call a dead object.
KeyedPropertyStore* g_keyedPropertyStore = nullptr;

bool AnswersGlobalEventSink(MessageTarget* target)
{
    InterfaceHolder<IGlobalEventSink> sink;
    return SUCCEEDED(QueryRecipient(target, sink)) && sink.Get() != nullptr;
}

} // namespace keyed_property_detail

using namespace keyed_property_detail;

void KeyedPropertyStore::SetCurrent(KeyedPropertyStore* store) noexcept
{
    g_keyedPropertyStore = store;
}

KeyedPropertyStore* KeyedPropertyStore::GetCurrent() noexcept
{
    return g_keyedPropertyStore;
}

void KeyedPropertyTable::InsertOrMerge(std::uint32_t key, std::uint32_t subkey, const PropertyValue& value)
{
    // Nothing is merged in this table: storing A and then B under (5, 1) leaves one value, B.
    m_values.insert_or_assign({key, subkey}, value);
}

bool KeyedPropertyTable::Find(std::uint32_t key, std::uint32_t subkey, PropertyValue& out) const
{
    const auto found = m_values.find({key, subkey});
    if (found == m_values.end()) return false;
    out = found->second;
    return true;
}

void KeyedPropertyStore::ApplyEntries(const std::vector<KeyedValueEntry>& entries)
{
    // Read once, so the whole batch goes to one store even if the current one is changed
    // meanwhile.
    KeyedPropertyStore* store = g_keyedPropertyStore;
    if (store == nullptr)
        return;
    for (const KeyedValueEntry& entry : entries)
        store->InsertOrMerge(entry.key, entry.subkey, entry.value);
}

template <std::uint32_t TypeId> HRESULT KeyedEntriesMessage<TypeId>::Execute(MessageTarget* target)
{
    if (!AnswersGlobalEventSink(target))
        return E_NOINTERFACE;
    KeyedPropertyStore::ApplyEntries(entries);
    return S_OK;
}

template <std::uint32_t TypeId> void KeyedEntriesMessage<TypeId>::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The minimum of 9 bytes is two 4-byte keys and at least one byte of value. With 90 bytes
    // left, a count of 10 can pass and 11 is refused.
    if (!archive.IsInError())
        SerializeCountedList(archive, entries, kMinKeyedValueEntryBytes,
                             [](Archive& a, KeyedValueEntry& entry) { entry.Serialize(a); });
}

// The template's members are defined in this source file, so another type id needs its own
// instantiation here to link.
template class KeyedEntriesMessage<0xFC>;
template class KeyedEntriesMessage<0xFB>;

HRESULT Msg_0054::Execute(MessageTarget* target)
{
    return AnswersGlobalEventSink(target) ? S_OK : E_NOINTERFACE;
}

void Msg_0054::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(word1);
    archive.SerializeWString(text);
    if (archive.IsInError())
        return;
    // A text takes at least its length byte; a pair eight bytes.
    SerializeCountedList(archive, texts, 1, [](Archive& a, RefWString& value) { a.SerializeWString(value); });
    if (archive.IsInError())
        return;
    SerializeCountedList(archive, pairs, 8, [](Archive& a, std::pair<std::uint32_t, std::uint32_t>& pair) {
        a.SerializeUInt32(pair.first);
        a.SerializeUInt32(pair.second);
    });
    // Stored after both lists, so its place depends on their lengths.
    archive.SerializeUInt32(word2);
}
