// Small value objects the chat client hands the game's chat handlers in place of the chat
// service's own interfaces: a party entry (a name and three values), a party's properties
// (a name, an id, a value and property blobs by key), and lists of each. They are copies, so
// a handler may keep them after the callback that delivered the source has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "core/string/RefString.h"
#include "platform/base/Result.h"

class PropertyCollection;

namespace chat {

// What the chat service's entry object answers.
class ChatEntrySource {
public:
    virtual ~ChatEntrySource() = default;
    virtual const char16_t* GetName() = 0;
    virtual std::uint32_t GetValueA() = 0;
    virtual std::uint32_t GetValueB() = 0;
    virtual std::uint32_t GetValueC() = 0;
};

// What the chat service's property object answers. NextProperty returns 0 while it yielded a
// property; flag is 1 before the first call.
class ChatPropertySource {
public:
    virtual ~ChatPropertySource() = default;
    virtual const char16_t* GetName() = 0;
    virtual std::uint64_t GetId() = 0;
    virtual std::uint32_t GetValue() = 0;
    virtual void RewindProperties() = 0;
    virtual int NextProperty(std::uint32_t& key, std::uint32_t& unused, std::uint32_t& length,
                             const std::uint8_t*& bytes, int& flag) = 0;
};

class ChatInfoRefCounted {
public:
    std::int32_t AddRef() noexcept { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::int32_t Release() noexcept
    {
        const std::int32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }
    std::int32_t RefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
    ChatInfoRefCounted() = default;
    virtual ~ChatInfoRefCounted() = default;

private:
    std::atomic<std::int32_t> m_refCount{1};
};

class ChatEntryInfo final : public ChatInfoRefCounted {
public:
    ChatEntryInfo() = default;
    const char16_t* GetName() const { return m_name.CStr(); }
    std::uint32_t GetValueA() const { return m_a; }
    std::uint32_t GetValueB() const { return m_b; }
    std::uint32_t GetValueC() const { return m_c; }
    bool HasValueA() const { return m_a != 0; }
    HRESULT LoadFrom(ChatEntrySource* source);
    void SetName(const RefWString& name) { m_name = name; }
    void SetValueA(std::uint32_t v) { m_a = v; }
    void SetValueB(std::uint32_t v) { m_b = v; }
    void SetValueC(std::uint32_t v) { m_c = v; }

private:
    RefWString m_name;
    std::uint32_t m_a = 0;
    std::uint32_t m_b = 0;
    std::uint32_t m_c = 0;
};

class ChatPropertyInfo final : public ChatInfoRefCounted {
public:
    explicit ChatPropertyInfo(ChatPropertySource& source);
    const RefWString& GetName() const { return m_name; }
    std::uint64_t GetId() const { return m_id; }
    std::uint32_t GetValue() const { return m_value; }
    // The blobs by key; each is this object's own copy of the source's bytes.
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& Properties() const { return m_properties; }

private:
    RefWString m_name;
    std::uint32_t m_value = 0;
    std::uint64_t m_id = 0;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_properties;
};

template <class Item> class ChatInfoList final : public ChatInfoRefCounted {
public:
    explicit ChatInfoList(std::vector<Item*> items) : m_items(std::move(items))
    {
        for (Item* item : m_items)
            item->AddRef();
    }
    ~ChatInfoList() override
    {
        for (Item* item : m_items)
            item->Release();
    }
    std::size_t Count() const { return m_items.size(); }
    // Up to count items from the cursor, each with a reference for the caller; 1 when fewer
    // than count were delivered.
    HRESULT Next(std::uint32_t count, Item** out, std::uint32_t* fetched)
    {
        if (out == nullptr || fetched == nullptr) return E_POINTER;
        *fetched = 0;
        if (count == 0) return 0;
        while (*fetched < count && m_cursor < m_items.size()) {
            Item* item = m_items[m_cursor++];
            item->AddRef();
            out[(*fetched)++] = item;
        }
        return *fetched < count ? 1 : 0;
    }

private:
    std::vector<Item*> m_items;
    std::size_t m_cursor = 0;
};

using ChatEntryInfoList = ChatInfoList<ChatEntryInfo>;
using ChatPropertyInfoList = ChatInfoList<ChatPropertyInfo>;

// Null for a null source.
ChatEntryInfo* MakeChatEntryInfo(ChatEntrySource* source);
ChatPropertyInfo* MakeChatPropertyInfo(ChatPropertySource* source);
// A null source anywhere gives an empty list.
ChatEntryInfoList* MakeChatEntryInfoList(ChatEntrySource* const* sources, std::uint32_t count);
ChatPropertyInfoList* MakeChatPropertyInfoList(ChatPropertySource* const* sources, std::uint32_t count);

// Reads every blob as a property value into the collection under the value's own id. A blob
// that does not read whole is left out: a half-read value would pass for a good one. The
// number of blobs left out.
std::uint32_t CopyChatPropertiesToCollection(const ChatPropertyInfo* info, PropertyCollection& collection);

} // namespace chat
