/*
 * Copies the chat service's entry and property objects into reference-counted objects of the
 * game's own, singly or as lists, and later decodes a property object's blobs into a collection. A
 * non-null result of a Make function carries one reference, which its caller must release. The
 * blobs stay undecoded bytes until CopyChatPropertiesToCollection reads them.
 */
#include "game/client/chat/info/ChatInfo.h"

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace chat {

HRESULT ChatEntryInfo::LoadFrom(ChatEntrySource* source)
{
    if (source == nullptr) return E_POINTER;
    m_name = RefWString(source->GetName());
    m_a = source->GetValueA();
    m_b = source->GetValueB();
    m_c = source->GetValueC();
    return S_OK;
}

ChatPropertyInfo::ChatPropertyInfo(ChatPropertySource& source)
{
    m_id = source.GetId();
    m_name = RefWString(source.GetName());
    m_value = source.GetValue();
    source.RewindProperties();
    std::uint32_t key = 0, unused = 0, length = 0;
    const std::uint8_t* bytes = nullptr;
    int flag = 1;
    while (source.NextProperty(key, unused, length, bytes, flag) == 0) {
        // A later pair for the same key replaces the earlier one.
        if (bytes == nullptr) length = 0;
        // For a null bytes the length is 0 by now, so the range is empty and the key is still
        // kept, with an empty blob.
        m_properties[key].assign(bytes, bytes + length);
    }
}

ChatEntryInfo* MakeChatEntryInfo(ChatEntrySource* source)
{
    if (source == nullptr) return nullptr;
    auto* info = new ChatEntryInfo();
    info->LoadFrom(source);
    return info;
}

ChatPropertyInfo* MakeChatPropertyInfo(ChatPropertySource* source)
{
    return source != nullptr ? new ChatPropertyInfo(*source) : nullptr;
}

namespace {

template <class Item, class Source, class Maker>
ChatInfoList<Item>* MakeList(Source* const* sources, std::uint32_t count, Maker make)
{
    std::vector<Item*> items;
    for (std::uint32_t i = 0; sources != nullptr && i < count; ++i) {
        Item* item = make(sources[i]);
        // One null source empties the whole list: for {x, null, y} the copy of x is released, y is
        // not visited and the list has no items.
        if (item == nullptr) {
            for (Item* held : items)
                held->Release();
            items.clear();
            break;
        }
        items.push_back(item);
    }
    auto* list = new ChatInfoList<Item>(items);
    // The list's constructor took its own references, so each item goes from 2 back to 1 here.
    // Releasing before the list exists would delete the items.
    for (Item* held : items)
        held->Release();
    return list;
}

} // namespace

ChatEntryInfoList* MakeChatEntryInfoList(ChatEntrySource* const* sources, std::uint32_t count)
{
    return MakeList<ChatEntryInfo>(sources, count, &MakeChatEntryInfo);
}

ChatPropertyInfoList* MakeChatPropertyInfoList(ChatPropertySource* const* sources, std::uint32_t count)
{
    return MakeList<ChatPropertyInfo>(sources, count, &MakeChatPropertyInfo);
}

std::uint32_t CopyChatPropertiesToCollection(const ChatPropertyInfo* info, PropertyCollection& collection)
{
    if (info == nullptr) return 0;
    std::uint32_t dropped = 0;
    for (const auto& [key, bytes] : info->Properties()) {
        (void)key;
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        PropertyValue value;
        // A failed blob is only counted and the rest are still read: three blobs with one
        // unreadable give two inserts and a result of 1.
        if (!value.Serialize(archive) || archive.IsInError()) {
            ++dropped;
            continue;
        }
        collection.Insert(value.GetPropertyID(), value);
    }
    return dropped;
}

} // namespace chat
