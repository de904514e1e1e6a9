/*
 * Answers interface queries for the chat boundary objects and fills them with values copied from
 * live chat objects or from each other. The QueryInterface methods pass a small table to one
 * shared lookup, which adds the reference the caller must later release. The Create functions
 * return null when allocation fails; otherwise the new object starts with a count of one that
 * belongs to the caller. The enumerators supply only the delivery step here, while the cursor and
 * the stop rule sit in their shared template base.
 */
#include "game/client/chat/ChatComponents.h"

#include <new>

#include "game/client/chat/ChatObject.h"

HRESULT QueryInterfaceMap(const InterfaceMapEntry* map, std::size_t count, REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    for (std::size_t i = 0; i < count; ++i) {
        if (*map[i].iid == iid) {
            // The reference is added before the pointer is handed out, so a successful query
            // always costs the caller one Release. Both failure paths leave the count untouched.
            map[i].itf->AddRef();
            *out = map[i].itf;
            return S_OK;
        }
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// --- Service descriptor --------------------------------------------------------------------

ServiceDescriptor& ServiceDescriptor::Instance()
{
    static ServiceDescriptor descriptor;
    return descriptor;
}

HRESULT ServiceDescriptor::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {{&IID_ServiceDescriptor, this}};
    return QueryInterfaceMap(map, 1, iid, out);
}

HRESULT ServiceDescriptor::Encode(const BufferSlice& in, BufferSlice& out) const
{
    // The result is a clone of the input, so the codec changes no bytes in either direction.
    out = in.Clone();
    return S_OK;
}

HRESULT ServiceDescriptor::Decode(const BufferSlice& in, BufferSlice& out) const
{
    out = in.Clone();
    return S_OK;
}

std::uint32_t ChatComponent::Release()
{
    // fetch_sub returns the count before the subtraction, so a count of 1 gives 0 here and deletes
    // the object. The decision uses this local value because another holder may free the object
    // once our reference is gone; the member must not be read again.
    const std::uint32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

// --- Summary -------------------------------------------------------------------------------

ChatObjectSummary* ChatObjectSummary::CreateEmpty()
{
    return new (std::nothrow) ChatObjectSummary();
}

ChatObjectSummary* ChatObjectSummary::CreateCopy(const ChatObjectSummary& other)
{
    ChatObjectSummary* copy = CreateEmpty();
    if (copy != nullptr) copy->CopyFrom(&other);
    return copy;
}

ChatObjectSummary* ChatObjectSummary::CreateFrom(ChatObject* object)
{
    if (object == nullptr) return nullptr;
    ChatObjectSummary* summary = CreateEmpty();
    if (summary == nullptr) return nullptr;
    summary->m_name = RefWString(object->GetName());
    // Only the low 32 bits survive: an id of 0x100000005 is stored as 5.
    summary->m_id = static_cast<std::uint32_t>(object->GetId());
    summary->m_firstAttribute = object->GetFirstAttribute();
    summary->m_linkCount = object->GetLinkCount();
    return summary;
}

HRESULT ChatObjectSummary::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {{&IID_ChatObjectSummary, this}, {&IID_StandardUnknown, this}};
    return QueryInterfaceMap(map, 2, iid, out);
}

HRESULT ChatObjectSummary::CopyFrom(const ChatObjectSummary* other)
{
    if (other == nullptr) return E_POINTER;
    m_name = other->m_name;
    m_id = other->m_id;
    m_firstAttribute = other->m_firstAttribute;
    m_linkCount = other->m_linkCount;
    return S_OK;
}

// --- Property snapshot ---------------------------------------------------------------------

ChatPropertySnapshot* ChatPropertySnapshot::CreateNamed(const RefWString& name)
{
    auto* snapshot = new (std::nothrow) ChatPropertySnapshot();
    if (snapshot != nullptr) snapshot->m_name = name;
    return snapshot;
}

ChatPropertySnapshot* ChatPropertySnapshot::CreateFrom(ChatObjectDetails* details)
{
    if (details == nullptr) return nullptr;
    ChatPropertySnapshot* snapshot = CreateNamed(RefWString(details->GetName()));
    if (snapshot == nullptr) return nullptr;
    snapshot->m_firstAttribute = details->GetFirstAttribute();
    // Rewinds the details first, so that the walk starts at the first property wherever an earlier
    // reader stopped. This moves the cursor of the caller's object.
    details->ResetProperties();
    for (;;) {
        std::uint32_t key = 0;
        BufferSlice value;
        std::uint32_t count = 1;
        // Any result but S_OK, or a count of zero, ends the walk; what was gathered until then is
        // kept. A key reported twice keeps its later value.
        if (details->NextProperty(&key, nullptr, &value, &count) != S_OK || count == 0) break;
        snapshot->m_properties[key] = value;
    }
    return snapshot;
}

HRESULT ChatPropertySnapshot::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {{&IID_ChatPropertySnapshot, this}, {&IID_StandardUnknown, this}};
    return QueryInterfaceMap(map, 2, iid, out);
}

HRESULT ChatPropertySnapshot::Next(std::uint32_t* key, BufferSlice* value)
{
    // The cursor is a position in ascending key order, not a key. With keys 7 and 3 stored, the
    // calls yield 3, then 7, then E_FAIL until Reset.
    if (m_cursor >= m_properties.size()) return E_FAIL;
    auto it = m_properties.begin();
    std::advance(it, m_cursor);
    ++m_cursor;
    if (key != nullptr) *key = it->first;
    if (value != nullptr) *value = it->second;
    return S_OK;
}

HRESULT ChatPropertySnapshot::CopyFrom(ChatPropertySnapshot* other)
{
    if (other == nullptr) return E_POINTER;
    // Without this check a self copy would clear the very map it is about to read.
    if (other == this) return S_OK;
    m_name = other->m_name;
    m_firstAttribute = other->m_firstAttribute;
    m_properties.clear();
    m_cursor = 0;
    // The copy reads through the source's own cursor, so the source is left at its end and needs a
    // Reset before it is enumerated again.
    other->Reset();
    std::uint32_t key = 0;
    BufferSlice value;
    while (other->Next(&key, &value) == S_OK)
        m_properties[key] = value;
    return S_OK;
}

// --- Enumerators ---------------------------------------------------------------------------

HRESULT ChatInterfaceEnumerator::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {{&IID_ChatInterfaceEnumerator, this}, {&IID_StandardUnknown, this}};
    return QueryInterfaceMap(map, 2, iid, out);
}

bool ChatInterfaceEnumerator::Deliver(IUnknown* item, IUnknown*& delivered)
{
    // Null entries are kept in this list, so a null is delivered as a counted item and only real
    // items gain a reference.
    if (item != nullptr) item->AddRef();
    delivered = item;
    return true;
}

HRESULT ChatSummaryEnumerator::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {{&IID_ChatSummaryEnumerator, this}, {&IID_StandardUnknown, this}};
    return QueryInterfaceMap(map, 2, iid, out);
}

bool ChatSummaryEnumerator::Deliver(ChatObjectSummary* item, ChatObjectSummary*& delivered)
{
    // The dereference relies on the constructor leaving null summaries out. A failed copy returns
    // false, which stops Next without moving past the item, so a later call tries it again.
    delivered = ChatObjectSummary::CreateCopy(*item);
    return delivered != nullptr;
}
