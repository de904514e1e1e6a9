// The small component objects of the chat service's boundary: the service descriptor that
// the service engine client keeps, value snapshots of chat objects (what the service hands
// out instead of its live objects), and enumerators over lists of them.
//
// Each class answers its interface ids through one interface map; a null out pointer gives
// E_POINTER, an unknown id E_NOINTERFACE. Reference counts are atomic; the objects are used
// on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "core/object/Interface.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class ChatObject;
class ChatObjectDetails;

constexpr IID IID_StandardUnknown = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC000, 0x000000000046ull);
constexpr IID IID_ServiceDescriptor = MakeGuid(0xD95AEF6E, 0x1FD2, 0x41CB, 0xBE0F, 0x4F35E86A615Bull);
constexpr IID IID_ServiceDescriptorType = MakeGuid(0x7F30D70D, 0x7383, 0x499D, 0x8231, 0x61A5BB5EB8FDull);
constexpr IID IID_ChatObjectSummary = MakeGuid(0x26F5BB2D, 0x8684, 0x4EE8, 0x9D81, 0xA6C50A155E71ull);
constexpr IID IID_ChatPropertySnapshot = MakeGuid(0x73E6DAD0, 0xB1D5, 0x4218, 0x947A, 0xA57B2ED42BFCull);
constexpr IID IID_ChatInterfaceEnumerator = MakeGuid(0x62E91593, 0x569C, 0x4A3C, 0x97CF, 0x0DE79F5BCB38ull);
constexpr IID IID_ChatSummaryEnumerator = MakeGuid(0xD94E4D00, 0xEB02, 0x4F5B, 0xA2A3, 0x7057CA2ED52Eull);

struct InterfaceMapEntry {
    const IID* iid;
    IUnknown* itf;
};

// The first entry whose id equals iid: a reference added through it, *out set.
HRESULT QueryInterfaceMap(const InterfaceMapEntry* map, std::size_t count, REFIID iid, void** out);

// The payload codec of a service connection: the identity (bytes pass unchanged). One
// process-wide object that counting never frees.
class ServiceDescriptor final : public IUnknown {
public:
    static ServiceDescriptor& Instance();
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    const IID& GetTypeId() const { return IID_ServiceDescriptorType; }
    HRESULT Encode(const BufferSlice& in, BufferSlice& out) const;
    HRESULT Decode(const BufferSlice& in, BufferSlice& out) const;
};

// Base of the counted component objects.
class ChatComponent : public IUnknown {
public:
    std::uint32_t AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

protected:
    virtual ~ChatComponent() = default;

private:
    std::atomic<std::uint32_t> m_count{1};
};

// The values of one chat object: name, the low word of its id, first attribute, link count.
class ChatObjectSummary final : public ChatComponent {
public:
    static ChatObjectSummary* CreateEmpty();
    static ChatObjectSummary* CreateCopy(const ChatObjectSummary& other);
    // Null for a null object.
    static ChatObjectSummary* CreateFrom(ChatObject* object);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const RefWString& GetName() const { return m_name; }
    std::uint32_t GetId() const { return m_id; }
    std::uint32_t GetFirstAttribute() const { return m_firstAttribute; }
    std::uint32_t GetLinkCount() const { return m_linkCount; }
    bool HasId() const { return m_id != 0; }
    HRESULT CopyFrom(const ChatObjectSummary* other);
    void SetName(const RefWString& name) { m_name = name; }
    void SetId(std::uint32_t id) { m_id = id; }
    void SetFirstAttribute(std::uint32_t value) { m_firstAttribute = value; }
    void SetLinkCount(std::uint32_t count) { m_linkCount = count; }

private:
    RefWString m_name;
    std::uint32_t m_id = 0;
    std::uint32_t m_firstAttribute = 0;
    std::uint32_t m_linkCount = 0;
};

// A chat object's name, first attribute and properties (key to bytes), copied.
class ChatPropertySnapshot final : public ChatComponent {
public:
    // Null for null details.
    static ChatPropertySnapshot* CreateFrom(ChatObjectDetails* details);
    static ChatPropertySnapshot* CreateNamed(const RefWString& name);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const RefWString& GetName() const { return m_name; }
    std::uint32_t GetFirstAttribute() const { return m_firstAttribute; }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_properties.size()); }
    // The entry at the cursor (the cursor moves on), or E_FAIL at the end.
    HRESULT Next(std::uint32_t* key, BufferSlice* value);
    void Reset() { m_cursor = 0; }
    HRESULT CopyFrom(ChatPropertySnapshot* other);

private:
    RefWString m_name;
    std::uint32_t m_firstAttribute = 0;
    std::map<std::uint32_t, BufferSlice> m_properties;
    std::uint32_t m_cursor = 0;
};

// The items, the cursor and the moves the enumerators share. Next(count, out, fetched) hands
// out the items from the cursor on, each the way the class delivers it, and answers S_FALSE
// when it delivers fewer than asked. Each item is held with a reference.
template <class Item> class ChatListEnumerator : public ChatComponent {
public:
    HRESULT Next(std::uint32_t count, Item** out, std::uint32_t* fetched)
    {
        if (out == nullptr || fetched == nullptr) return E_POINTER;
        *fetched = 0;
        if (count == 0) return S_OK;
        while (*fetched < count && m_cursor < m_items.size()) {
            Item* delivered = nullptr;
            if (!Deliver(m_items[m_cursor], delivered)) break;
            ++m_cursor;
            out[(*fetched)++] = delivered;
        }
        return *fetched < count ? S_FALSE : S_OK;
    }
    // Moves the cursor on by up to count items, stopping at the end.
    HRESULT Skip(std::uint32_t count)
    {
        const std::uint32_t left = GetCount() - m_cursor;
        m_cursor += count < left ? count : left;
        return S_OK;
    }
    HRESULT Reset()
    {
        m_cursor = 0;
        return S_OK;
    }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_items.size()); }

protected:
    // keepNull: a null item is an item of its own (else it is left out).
    ChatListEnumerator(const std::vector<Item*>& items, bool keepNull)
    {
        for (Item* item : items) {
            if (item == nullptr && !keepNull) continue;
            if (item != nullptr) item->AddRef();
            m_items.push_back(item);
        }
    }
    ~ChatListEnumerator() override
    {
        for (Item* item : m_items)
            if (item != nullptr) item->Release();
    }
    // What the caller receives for an item; false when it cannot be made.
    virtual bool Deliver(Item* item, Item*& delivered) = 0;

private:
    std::deque<Item*> m_items;
    std::uint32_t m_cursor = 0;
};

class ChatInterfaceEnumerator final : public ChatListEnumerator<IUnknown> {
public:
    explicit ChatInterfaceEnumerator(const std::vector<IUnknown*>& items) : ChatListEnumerator(items, true) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;

private:
    ~ChatInterfaceEnumerator() override = default;
    // The item itself, with an added reference.
    bool Deliver(IUnknown* item, IUnknown*& delivered) override;
};

class ChatSummaryEnumerator final : public ChatListEnumerator<ChatObjectSummary> {
public:
    explicit ChatSummaryEnumerator(const std::vector<ChatObjectSummary*>& items) : ChatListEnumerator(items, false) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;

private:
    ~ChatSummaryEnumerator() override = default;
    // A new copy of the summary, owned by the caller.
    bool Deliver(ChatObjectSummary* item, ChatObjectSummary*& delivered) override;
};
