/*
 * Holds one chat entity: its address, two attributes and tables of links, members and properties,
 * with reference counting, lookup, enumeration and a wire form. Setters refuse with E_UNEXPECTED
 * once m_frozen is set, and those that change a table first rewind its cursor. Enumeration cursors
 * and the cache of the last link found live in the object, so its users share them and even
 * lookups change state. Serialize lets the address kind choose the tables: links for a numeric
 * address, properties and members for a named one.
 */
#include "game/client/chat/ChatObject.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/chat/ChatWire.h"
#include "platform/crt/Utf16.h"

namespace {

const char16_t kUnknownName[] = u"[Unknown]";

// Fewest bytes of a link entry (id, empty address, value) and of a member entry (id, empty
// address): they bound an entry count before anything is allocated.
constexpr std::uint32_t kMinLinkEntryBytes = 8 + 4 + 4;
constexpr std::uint32_t kMinMemberEntryBytes = 8 + 4;
// Key, property type and the length word of the value.
constexpr std::uint32_t kMinPropertyBytes = 12;

// Ignores case, so where two entries differ only in case, a search by name gives the first in
// table order.
bool NamesMatch(const RefWString& stored, const char16_t* name)
{
    return platform::WcsICmp(stored.CStr(), name) == 0;
}

template <class Table> typename Table::NodeType* NthNode(Table& table, std::uint32_t n)
{
    for (auto it = table.Begin(); it != table.End(); ++it) {
        if (n-- == 0) return it.GetNode();
    }
    return nullptr;
}

// The cursor counts entries already delivered, and each call walks from the start past that many.
// With 5 entries and room for 2, the calls deliver 2, 2 and 1, then 0 with S_FALSE, while the
// cursor goes 2, 4, 5, 5. It stays at the end until a setter or a serialization rewinds it.
template <class Table, class Copy>
HRESULT NextEntries(Table& table, std::uint32_t& cursor, std::uint32_t* count, Copy&& copy)
{
    if (count == nullptr) return E_POINTER;
    const std::uint32_t room = *count;
    std::uint32_t delivered = 0;
    std::uint32_t skipped = 0;
    for (auto it = table.Begin(); it != table.End() && delivered < room; ++it) {
        if (skipped < cursor) {
            ++skipped;
            continue;
        }
        copy(*it.GetNode(), delivered);
        ++delivered;
    }
    cursor += delivered;
    *count = delivered;
    return delivered != 0 ? S_OK : S_FALSE;
}

// Removal by address: by a valid id (the name, when given, must agree), else by name.
template <class Table, class NameOf> HRESULT RemoveByAddress(Table& table, const ChatAddress& address, NameOf&& nameOf)
{
    std::uint64_t id = address.id;
    if (id == kInvalidEntityInstanceID) {
        if (address.text.IsEmpty()) return E_INVALIDARG;
        for (auto it = table.Begin(); it != table.End(); ++it) {
            if (NamesMatch(nameOf(*it.GetNode()), address.text.CStr())) {
                id = it.GetNode()->key;
                break;
            }
        }
        if (id == kInvalidEntityInstanceID) return S_FALSE;
    }
    auto* node = table.FindNode(id);
    if (node == nullptr) return S_FALSE;
    // A mismatch removes nothing, so an outdated id cannot delete an entry that now has another
    // name.
    if (!address.text.IsEmpty() && !NamesMatch(nameOf(*node), address.text.CStr())) return E_INVALIDARG;
    table.RemoveAndDelete(id);
    return S_OK;
}

} // namespace

ChatObject* ChatObject::Create()
{
    return new (std::nothrow) ChatObject();
}

HRESULT ChatObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_ChatObject || iid == IID_ChatObjectAlias || iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
    } else if (iid == IID_ChatObjectDetails) {
        *out = static_cast<ChatObjectDetails*>(&m_details);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The details view is a member of this object, so the reference is counted here for both kinds
    // of pointer, and a details pointer keeps the whole object alive.
    AddRef();
    return S_OK;
}

std::uint32_t ChatObject::AddRef()
{
    // Relaxed order is enough: the caller already holds a reference, and no other data is
    // published through this increment.
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t ChatObject::Release()
{
    // The release half publishes this thread's last use, and the acquire half lets the deleting
    // thread see the others' before the destructor runs. The local count is what gets returned,
    // since the member is gone after the delete.
    const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

// --- Links ---------------------------------------------------------------------------------

void ChatObject::ClearLinkCache()
{
    m_cachedLinkId = kInvalidEntityInstanceID;
    m_cachedLink = ChatLinkEntry();
}

// Keeps a copy of the last link found, and the returned text belongs to that copy: a lookup of
// another id, a link setter or a read can replace it.
const char16_t* ChatObject::FindLinkName(std::uint64_t id)
{
    // An empty cache holds the invalid id, so that id must not count as a hit; it goes to the
    // table instead.
    if (id != m_cachedLinkId || id == kInvalidEntityInstanceID) {
        const auto* node = m_links.FindNode(id);
        if (node == nullptr) {
            ClearLinkCache();
            return nullptr;
        }
        m_cachedLinkId = id;
        m_cachedLink = node->value;
    }
    return m_cachedLink.link.text.CStr();
}

std::int32_t ChatObject::FindLinkValue(std::uint64_t id)
{
    // The name lookup is called for its effect: on success m_cachedLink holds the entry, and the
    // value is taken from there. The stored word becomes signed, so 0xFFFFFFFF comes back as -1.
    return FindLinkName(id) != nullptr ? static_cast<std::int32_t>(m_cachedLink.value) : kNoLinkValue;
}

std::uint64_t ChatObject::FindLinkId(const char16_t* name)
{
    if (name == nullptr) return kInvalidEntityInstanceID;
    // The shortcut compares with case, the scan below without: after "Guild" is cached, a search
    // for "guild" misses here and is settled by the scan.
    if (m_cachedLinkId != kInvalidEntityInstanceID && platform::WcsCmp(m_cachedLink.link.text.CStr(), name) == 0)
        return m_cachedLinkId;
    for (auto it = m_links.Begin(); it != m_links.End(); ++it) {
        const auto& node = *it.GetNode();
        if (NamesMatch(node.value.link.text, name)) {
            m_cachedLinkId = node.key;
            m_cachedLink = node.value;
            return node.key;
        }
    }
    ClearLinkCache();
    return kInvalidEntityInstanceID;
}

// Either array may be null to leave it out; one that is given needs room for *count entries.
HRESULT ChatObject::NextLink(ChatAddress* links, std::uint32_t* values, std::uint32_t* count)
{
    return NextEntries(m_links, m_linkCursor, count, [&](const auto& node, std::uint32_t i) {
        if (links != nullptr) links[i] = node.value.link;
        if (values != nullptr) values[i] = node.value.value;
    });
}

// --- Setters -------------------------------------------------------------------------------

HRESULT ChatObject::SetName(const RefWString& name)
{
    if (m_frozen) return E_UNEXPECTED;
    m_address.SetName(name);
    return S_OK;
}

HRESULT ChatObject::SetId(std::uint64_t id)
{
    if (m_frozen) return E_UNEXPECTED;
    m_address.id = id;
    return S_OK;
}

HRESULT ChatObject::SetAddress(const ChatAddress& address)
{
    if (m_frozen) return E_UNEXPECTED;
    m_address = address;
    return S_OK;
}

HRESULT ChatObject::SetFirstAttribute(std::uint32_t value)
{
    if (m_frozen) return E_UNEXPECTED;
    m_firstAttribute = value;
    return S_OK;
}

HRESULT ChatObject::SetSecondAttribute(std::uint32_t value)
{
    if (m_frozen) return E_UNEXPECTED;
    m_secondAttribute = value;
    return S_OK;
}

HRESULT ChatObject::SetProperty(std::uint32_t key, std::uint32_t type, const BufferSlice& value)
{
    if (m_frozen) return E_UNEXPECTED;
    // A change can shift which entries the cursor's count covers, so enumeration starts over, even
    // when storing then fails.
    m_propertyCursor = 0;
    if (!m_properties.Set(key, ChatProperty{type, value})) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT ChatObject::RemoveProperty(std::uint32_t key)
{
    if (m_frozen) return E_UNEXPECTED;
    m_propertyCursor = 0;
    // A missing key is not reported: the answer is S_OK either way.
    m_properties.RemoveAndDelete(key);
    return S_OK;
}

HRESULT ChatObject::AssignProperties(const ChatPropertyTable& other)
{
    if (m_frozen) return E_UNEXPECTED;
    m_propertyCursor = 0;
    if (&other != &m_properties) m_properties = other;
    return S_OK;
}

HRESULT ChatObject::AddMember(const ChatAddress& member)
{
    if (m_frozen) return E_UNEXPECTED;
    m_memberCursor = 0;
    if (!m_members.Set(member.id, member)) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT ChatObject::RemoveMember(const ChatAddress& member)
{
    if (m_frozen) return E_UNEXPECTED;
    m_memberCursor = 0;
    return RemoveByAddress(m_members, member, [](const auto& node) -> const RefWString& { return node.value.text; });
}

HRESULT ChatObject::AssignMembers(const ChatMemberTable& other)
{
    if (m_frozen) return E_UNEXPECTED;
    m_memberCursor = 0;
    if (&other != &m_members) {
        m_members = other;
        // The remembered bucket count came with the entries just replaced, so it goes with them;
        // self-assignment keeps both.
        m_memberStatedBuckets = 0;
    }
    return S_OK;
}

HRESULT ChatObject::AddLink(const ChatAddress& link, std::uint32_t value)
{
    if (m_frozen) return E_UNEXPECTED;
    m_linkCursor = 0;
    // The cache is a copy, so without this a lookup could go on giving the link's former name or
    // value.
    ClearLinkCache();
    if (!m_links.Set(link.id, ChatLinkEntry{link, value})) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT ChatObject::RemoveLink(const ChatAddress& link)
{
    if (m_frozen) return E_UNEXPECTED;
    m_linkCursor = 0;
    ClearLinkCache();
    return RemoveByAddress(m_links, link, [](const auto& node) -> const RefWString& { return node.value.link.text; });
}

HRESULT ChatObject::AssignLinks(const ChatLinkTable& other)
{
    if (m_frozen) return E_UNEXPECTED;
    m_linkCursor = 0;
    ClearLinkCache();
    if (&other != &m_links) {
        m_links = other;
        m_linkStatedBuckets = 0;
    }
    return S_OK;
}

// --- Details -------------------------------------------------------------------------------

HRESULT ChatObject::DetailsView::FindProperty(std::uint32_t key, std::uint32_t* type, std::uint32_t* size,
                                              const std::uint8_t** data) const
{
    if (type == nullptr || size == nullptr || data == nullptr) return E_POINTER;
    const auto* node = m_owner.m_properties.FindNode(key);
    if (node == nullptr) {
        *type = 0;
        *size = 0;
        *data = nullptr;
        return E_FAIL;
    }
    *type = node->value.type;
    *size = node->value.value.GetLength();
    *data = node->value.value.GetData();
    // The data pointer refers to the stored value, not to a copy made for the caller, so it must
    // not be relied on once the property is replaced or removed.
    return S_OK;
}

HRESULT ChatObject::DetailsView::NextProperty(std::uint32_t* keys, std::uint32_t* types, BufferSlice* values,
                                              std::uint32_t* count)
{
    // The cursor belongs to the owner, so every caller enumerating this object's properties
    // advances the same one.
    return NextEntries(m_owner.m_properties, m_owner.m_propertyCursor, count, [&](const auto& node, std::uint32_t i) {
        if (keys != nullptr) keys[i] = node.key;
        if (types != nullptr) types[i] = node.value.type;
        if (values != nullptr) values[i] = node.value.value;
    });
}

HRESULT ChatObject::DetailsView::NextMember(ChatAddress* addresses, std::uint32_t* count)
{
    return NextEntries(m_owner.m_members, m_owner.m_memberCursor, count, [&](const auto& node, std::uint32_t i) {
        if (addresses != nullptr) addresses[i] = node.value;
    });
}

std::uint64_t ChatObject::DetailsView::FindMemberId(const char16_t* name) const
{
    if (name == nullptr) return kInvalidEntityInstanceID;
    for (auto it = m_owner.m_members.Begin(); it != m_owner.m_members.End(); ++it) {
        if (NamesMatch(it.GetNode()->value.text, name)) return it.GetNode()->key;
    }
    return kInvalidEntityInstanceID;
}

const char16_t* ChatObject::DetailsView::FindMemberName(std::uint64_t id) const
{
    const auto* node = m_owner.m_members.FindNode(id);
    return node != nullptr ? node->value.text.CStr() : nullptr;
}

// --- Wire form -----------------------------------------------------------------------------

namespace {

void SerializeId(Archive& archive, std::uint64_t& id)
{
    SerializeUInt64Field(archive, id);
}

// The shared reader accepts a stated table of up to 49,139 buckets over any entries; one
// message can carry thousands of objects, so each read table keeps only the room its entries
// need. The size the stream named is kept beside the table and written back, so a table
// travels on with the size class it came with.
template <class Table> void FitReadTable(const Archive& archive, Table& table)
{
    if (archive.IsReading() && table.BucketCount() > PrimeBucketCountFor(table.Count()))
        table.Rehash(PrimeBucketCountFor(table.Count()));
}

} // namespace

void ChatObject::SerializeLinks(Archive& archive)
{
    if (archive.IsReading()) ClearLinkCache();
    // Rewound on writing as well, so sending an object restarts an enumeration in progress.
    m_linkCursor = 0;
    SerializePrimeIndexedMap(
        archive, m_links, [](Archive& a, auto& node) { SerializeId(a, node.key); },
        [this](Archive& a, auto& node) {
            node.value.link.Serialize(a);
            a.SerializeUInt32(node.value.value);
            // A repeated id is refused; the entries before it stay.
            return a.IsWriting() || !m_links.Contains(node.key);
        },
        kMinLinkEntryBytes, &m_linkStatedBuckets);
    FitReadTable(archive, m_links);
}

void ChatObject::SerializeMembers(Archive& archive)
{
    m_memberCursor = 0;
    SerializePrimeIndexedMap(
        archive, m_members, [](Archive& a, auto& node) { SerializeId(a, node.key); },
        [this](Archive& a, auto& node) {
            node.value.Serialize(a);
            return a.IsWriting() || !m_members.Contains(node.key);
        },
        kMinMemberEntryBytes, &m_memberStatedBuckets);
    FitReadTable(archive, m_members);
}

void ChatObject::SerializeProperties(Archive& archive)
{
    m_propertyCursor = 0;
    if (archive.IsWriting()) {
        std::uint32_t count = m_properties.Count();
        archive.SerializeUInt32(count);
        for (auto it = m_properties.Begin(); it != m_properties.End() && !archive.IsInError(); ++it) {
            auto& node = *it.GetNode();
            // The archive takes its argument by reference; the copy keeps it away from the key the
            // table files the node under.
            std::uint32_t key = node.key;
            archive.SerializeUInt32(key);
            archive.SerializeUInt32(node.value.type);
            SerializeChatBytes(archive, node.value.value);
        }
        return;
    }
    std::uint32_t count = 0;
    // A failed count leaves the old properties in place. Past the checks they are cleared, and a
    // later failure leaves those read so far.
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The count has no bound of its own: no more properties than the bytes left can hold.
    if (std::uint64_t{count} * kMinPropertyBytes > archive.GetBytesLeft()) {
        // The product is taken in 64 bits: a count of 357,913,942 needs 4,294,967,304 bytes, which
        // 32 bits would cut to 8 and let through.
        archive.SetError(E_FAIL);
        return;
    }
    m_properties.Clear();
    m_properties.Rehash(PrimeBucketCountFor(count));
    // Each property goes after the one read before it when both share a bucket, so the
    // properties are written back in the order they came.
    ChatPropertyTable::NodeType* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        ChatProperty property;
        archive.SerializeUInt32(key);
        archive.SerializeUInt32(property.type);
        SerializeChatBytes(archive, property.value);
        if (archive.IsInError()) return;
        // A repeated key and a failed allocation both end as null, so either one sets E_FAIL.
        auto* node = m_properties.Contains(key) ? nullptr
                                                : new (std::nothrow)
                                                      ChatPropertyTable::NodeType(key, std::move(property));
        if (node == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        m_properties.InsertNode(node, previous);
        previous = node;
    }
}

void ChatObject::Serialize(Archive& archive)
{
    const bool reduced = archive.HasFlag4000();
    if (reduced && archive.IsWriting()) {
        // The substitute name goes onto a copy, so the object's own name survives a reduced write.
        ChatAddress copy = m_address;
        copy.SetName(RefWString(kUnknownName));
        copy.Serialize(archive);
    } else {
        m_address.Serialize(archive);
        if (reduced) m_address.SetName(RefWString(kUnknownName));
    }
    if (!reduced) {
        archive.SerializeUInt32(m_firstAttribute);
        archive.SerializeUInt32(m_secondAttribute);
    }
    if (archive.IsInError()) return;
    // The kind decides which tables follow, which is why the address comes first and an archive
    // error must stop before this point. For other kinds the record ends here, and the reduced
    // form leaves out members as well as attributes.
    if (m_address.kind == ChatAddress::kNumeric) {
        SerializeLinks(archive);
    } else if (m_address.kind == ChatAddress::kName) {
        SerializeProperties(archive);
        if (!reduced && !archive.IsInError()) SerializeMembers(archive);
    }
}

std::uint32_t MinChatObjectRecordBytes(const Archive& archive)
{
    // An empty address takes 4 bytes and the two attributes 4 each. List readers bound their
    // counts with this, so it must follow a change to the fixed part of ChatObject::Serialize.
    return archive.HasFlag4000() ? 4 : 12;
}

void SerializeChatObjectField(Archive& archive, ChatObjectRef& field)
{
    // A field that already holds an object is read into in place, so others sharing that object
    // see the new contents.
    if (!field) {
        ChatObject* object = ChatObject::Create();
        if (object == nullptr) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
        field.Adopt(object);
        // Writing a null field sends a new object's record and then restores the null, so the
        // message is unchanged.
        if (archive.IsWriting()) {
            field->Serialize(archive);
            field.Reset();
            return;
        }
    }
    field->Serialize(archive);
    // Absence is told by the address kind here, whereas ChatShapeR3 goes by the invalid id.
    if (archive.IsReading() && field->GetAddress().kind == ChatAddress::kNone) field.Reset();
}
