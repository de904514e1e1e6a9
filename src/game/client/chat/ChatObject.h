// ChatObject: one addressable thing of the chat service (a participant or a channel) as the
// service describes it in its messages: an address, two attributes and three keyed tables —
// links (participants, address kind 1), properties and members (channels, kind 2).
//
// Guarantees: once frozen, every setter refuses with E_UNEXPECTED and changes nothing; each
// change to a table rewinds that table's enumeration; name lookups ignore letter case; the
// reader of the wire form checks every count against the bytes left and refuses a repeated
// id, keeping what it read before. The count is atomic; everything else is main-thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"

class Archive;

// {148E28EF-BEEA-42FA-9472-0C6795DF8C28}: the public interface of a chat object.
constexpr IID IID_ChatObject = MakeGuid(0x148E28EF, 0xBEEA, 0x42FA, 0x9472, 0x0C6795DF8C28ull);
// {0ED9DC86-E0FB-4024-A58A-C3D6FAD884EE}: answered with the public interface as well.
constexpr IID IID_ChatObjectAlias = MakeGuid(0x0ED9DC86, 0xE0FB, 0x4024, 0xA58A, 0xC3D6FAD884EEull);
// {8EC044C1-B75B-424C-8115-138FFF84B253}: the details interface (tables).
constexpr IID IID_ChatObjectDetails = MakeGuid(0x8EC044C1, 0xB75B, 0x424C, 0x8115, 0x138FFF84B253ull);

struct ChatProperty {
    std::uint32_t type = 0;
    BufferSlice value;
};

struct ChatLinkEntry {
    ChatAddress link;
    std::uint32_t value = 0;
};

using ChatPropertyTable = HashTable<HashMapNode<std::uint32_t, ChatProperty>>;
using ChatMemberTable = HashTable<HashMapNode<std::uint64_t, ChatAddress>>;
using ChatLinkTable = HashTable<HashMapNode<std::uint64_t, ChatLinkEntry>>;

// The second interface: the accessors again, and the property and member tables.
class ChatObjectDetails : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ChatObjectDetails;

    virtual const char16_t* GetName() const = 0;
    virtual std::uint64_t GetId() const = 0;
    virtual std::uint32_t GetFirstAttribute() const = 0;
    virtual const ChatAddress& GetAddress() const = 0;
    virtual std::uint32_t GetSecondAttribute() const = 0;
    virtual std::uint32_t GetPropertyCount() const = 0;
    // E_POINTER for a null output, E_FAIL (outputs zeroed) when the key is absent.
    virtual HRESULT FindProperty(std::uint32_t key, std::uint32_t* type, std::uint32_t* size,
                                 const std::uint8_t** data) const = 0;
    // count: the room on entry, the number delivered on return. S_FALSE when none was.
    virtual HRESULT NextProperty(std::uint32_t* keys, std::uint32_t* types, BufferSlice* values,
                                 std::uint32_t* count) = 0;
    virtual void ResetProperties() = 0;
    virtual std::uint32_t GetMemberCount() const = 0;
    virtual HRESULT NextMember(ChatAddress* addresses, std::uint32_t* count) = 0;
    virtual std::uint64_t FindMemberId(const char16_t* name) const = 0;
    virtual const char16_t* FindMemberName(std::uint64_t id) const = 0;
    virtual void ResetMembers() = 0;

protected:
    ~ChatObjectDetails() = default;
};

class ChatObject final : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ChatObject;
    static constexpr std::int32_t kNoLinkValue = -1;

    // A new object holding one reference, or null when memory runs out.
    static ChatObject* Create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    const char16_t* GetName() const { return m_address.text.CStr(); }
    std::uint64_t GetId() const { return m_address.id; }
    std::uint32_t GetFirstAttribute() const { return m_firstAttribute; }
    const ChatAddress& GetAddress() const { return m_address; }
    std::uint32_t GetSecondAttribute() const { return m_secondAttribute; }

    std::uint32_t GetLinkCount() const { return m_links.Count(); }
    const char16_t* FindLinkName(std::uint64_t id);
    std::int32_t FindLinkValue(std::uint64_t id);
    std::uint64_t FindLinkId(const char16_t* name);
    HRESULT NextLink(ChatAddress* links, std::uint32_t* values, std::uint32_t* count);
    void ResetLinks() { m_linkCursor = 0; }

    void Freeze() { m_frozen = true; }
    bool IsFrozen() const { return m_frozen; }

    // The record of the wire form; archive flag 0x4000 selects the reduced form.
    void Serialize(Archive& archive);

    HRESULT SetName(const RefWString& name);
    HRESULT SetId(std::uint64_t id);
    HRESULT SetAddress(const ChatAddress& address);
    HRESULT SetFirstAttribute(std::uint32_t value);
    HRESULT SetSecondAttribute(std::uint32_t value);
    HRESULT SetProperty(std::uint32_t key, std::uint32_t type, const BufferSlice& value);
    HRESULT RemoveProperty(std::uint32_t key);
    HRESULT AssignProperties(const ChatPropertyTable& other);
    const ChatPropertyTable& GetProperties() const { return m_properties; }
    HRESULT AddMember(const ChatAddress& member);
    HRESULT RemoveMember(const ChatAddress& member);
    HRESULT AssignMembers(const ChatMemberTable& other);
    const ChatMemberTable& GetMembers() const { return m_members; }
    HRESULT AddLink(const ChatAddress& link, std::uint32_t value);
    HRESULT RemoveLink(const ChatAddress& link);
    HRESULT AssignLinks(const ChatLinkTable& other);
    const ChatLinkTable& GetLinks() const { return m_links; }

    ChatObjectDetails& Details() { return m_details; }

private:
    class DetailsView final : public ChatObjectDetails {
    public:
        explicit DetailsView(ChatObject& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override { return m_owner.QueryInterface(iid, out); }
        std::uint32_t AddRef() override { return m_owner.AddRef(); }
        std::uint32_t Release() override { return m_owner.Release(); }
        const char16_t* GetName() const override { return m_owner.GetName(); }
        std::uint64_t GetId() const override { return m_owner.GetId(); }
        std::uint32_t GetFirstAttribute() const override { return m_owner.GetFirstAttribute(); }
        const ChatAddress& GetAddress() const override { return m_owner.GetAddress(); }
        std::uint32_t GetSecondAttribute() const override { return m_owner.GetSecondAttribute(); }
        std::uint32_t GetPropertyCount() const override { return m_owner.m_properties.Count(); }
        HRESULT FindProperty(std::uint32_t key, std::uint32_t* type, std::uint32_t* size,
                             const std::uint8_t** data) const override;
        HRESULT NextProperty(std::uint32_t* keys, std::uint32_t* types, BufferSlice* values,
                             std::uint32_t* count) override;
        void ResetProperties() override { m_owner.m_propertyCursor = 0; }
        std::uint32_t GetMemberCount() const override { return m_owner.m_members.Count(); }
        HRESULT NextMember(ChatAddress* addresses, std::uint32_t* count) override;
        std::uint64_t FindMemberId(const char16_t* name) const override;
        const char16_t* FindMemberName(std::uint64_t id) const override;
        void ResetMembers() override { m_owner.m_memberCursor = 0; }

    private:
        ChatObject& m_owner;
    };

    ChatObject() : m_details(*this), m_properties(0), m_members(0), m_links(0) {}
    ~ChatObject() = default;

    void ClearLinkCache();
    void SerializeLinks(Archive& archive);
    void SerializeProperties(Archive& archive);
    void SerializeMembers(Archive& archive);

    DetailsView m_details;
    std::atomic<std::uint32_t> m_refCount{1};
    bool m_frozen = false;
    ChatAddress m_address{ChatAddress::kNone, kInvalidEntityInstanceID, RefWString()};
    std::uint32_t m_firstAttribute = 0;
    std::uint32_t m_secondAttribute = 0;
    ChatPropertyTable m_properties;
    std::uint32_t m_propertyCursor = 0;
    ChatMemberTable m_members;
    std::uint32_t m_memberCursor = 0;
    // The bucket counts the last read named for the member and link tables (0: none read):
    // written back as their size class while the tables themselves stay small.
    std::uint32_t m_memberStatedBuckets = 0;
    ChatLinkTable m_links;
    std::uint32_t m_linkCursor = 0;
    std::uint32_t m_linkStatedBuckets = 0;
    std::uint64_t m_cachedLinkId = kInvalidEntityInstanceID;
    ChatLinkEntry m_cachedLink;
};

// A counted reference to a chat object (copies share the object).
class ChatObjectRef {
public:
    ChatObjectRef() = default;
    ChatObjectRef(const ChatObjectRef& other) : m_object(other.m_object) { Retain(); }
    ChatObjectRef& operator=(const ChatObjectRef& other)
    {
        if (other.m_object != nullptr) other.m_object->AddRef();
        Reset();
        m_object = other.m_object;
        return *this;
    }
    ~ChatObjectRef() { Reset(); }
    // Takes over a new object's creation reference.
    void Adopt(ChatObject* object)
    {
        Reset();
        m_object = object;
    }
    void Reset()
    {
        if (m_object != nullptr) m_object->Release();
        m_object = nullptr;
    }
    ChatObject* Get() const { return m_object; }
    ChatObject* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Retain()
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    ChatObject* m_object = nullptr;
};

// A message field that holds a chat object: a null field is written as an empty object's
// record; reading fills a new object and drops it again when its address has kind 0.
void SerializeChatObjectField(Archive& archive, ChatObjectRef& field);
// The fewest bytes one object record takes in this archive's mode.
std::uint32_t MinChatObjectRecordBytes(const Archive& archive);
