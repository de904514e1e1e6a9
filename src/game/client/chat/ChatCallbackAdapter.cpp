/*
 * Translates chat callbacks, which describe parties by ChatAddress and ChatObject, into calls on
 * two external sinks that take names, numbers, snapshots, summaries and lists. Answers that carry
 * a cookie go to the response sink; send outcomes, deliveries and object events go to the
 * notification sink. Where a callback can concern several sorts of party, the kind of the address
 * picks the sink method. Objects built for a call are released when it returns, so a sink that
 * keeps one must take its own reference. CreateChatCallbacks ties the parts together: the
 * forwarder holds the adapter, and the adapter holds both sinks.
 */
#include "game/client/chat/ChatCallbackAdapter.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatObject.h"
#include "platform/crt/Utf16.h"

namespace {

const char16_t kNoName[] = u"";

// Gives sinks a usable string even without an address. The pointer is borrowed from the address
// and is good only as long as that is.
const char16_t* NameOf(const ChatAddress* address)
{
    return address != nullptr ? address->text.CStr() : kNoName;
}

std::uint32_t KindOf(const ChatAddress* address)
{
    // A null address and one of kind kNone thus take the same branch in every dispatch below.
    return address != nullptr ? address->kind : ChatAddress::kNone;
}

std::uint32_t NumberOf(const ChatAddress* address)
{
    // Zero also stands for a null address, so callers look at the kind before they trust the
    // number.
    return address != nullptr ? static_cast<std::uint32_t>(address->id) : 0;
}

// Releases a component after the call that it was made for.
template <class T> struct Made {
    explicit Made(T* p) : object(p) {}
    // Null is accepted because the creators can fail; the sink is then called with a null object
    // and nothing is released.
    ~Made()
    {
        if (object != nullptr) object->Release();
    }
    // A copy would release the same object a second time.
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    T* object;
};

ChatPropertySnapshot* SnapshotOf(ChatObject* object, const char16_t* nameWithoutObject)
{
    // Without an object the sink still gets a snapshot, one that carries only the given name.
    if (object != nullptr) return ChatPropertySnapshot::CreateFrom(&object->Details());
    return ChatPropertySnapshot::CreateNamed(RefWString(nameWithoutObject));
}

ChatObjectSummary* SummaryOf(ChatObject* object)
{
    // A missing object becomes an empty summary, so the sink need not treat it as a failed
    // creation.
    return object != nullptr ? ChatObjectSummary::CreateFrom(object) : ChatObjectSummary::CreateEmpty();
}

// Null when any element gives no snapshot.
ChatInterfaceEnumerator* SnapshotEnumerator(ChatObject* const* objects, std::uint32_t count)
{
    std::vector<IUnknown*> items;
    bool complete = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        ChatPropertySnapshot* snapshot =
            objects[i] != nullptr ? ChatPropertySnapshot::CreateFrom(&objects[i]->Details()) : nullptr;
        // One failure rules out the whole list, yet the loop goes on and stores the null; the
        // clean-up loop skips it.
        if (snapshot == nullptr) complete = false;
        items.push_back(snapshot);
    }
    // A count of zero leaves complete true, so the result is an empty enumerator. Null therefore
    // means failure, not an empty list.
    ChatInterfaceEnumerator* enumerator = complete ? new (std::nothrow) ChatInterfaceEnumerator(items) : nullptr;
    // Gives back the creating references whether or not an enumerator was made. It must follow the
    // construction, which reads these items.
    for (IUnknown* item : items)
        if (item != nullptr) item->Release();
    return enumerator;
}

ChatSummaryEnumerator* SummaryEnumerator(ChatObject* const* objects, std::uint32_t count)
{
    std::vector<ChatObjectSummary*> items;
    bool complete = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        ChatObjectSummary* summary = ChatObjectSummary::CreateFrom(objects[i]);
        // Same all-or-nothing rule as for snapshots: a single missing summary means no enumerator.
        if (summary == nullptr) complete = false;
        items.push_back(summary);
    }
    ChatSummaryEnumerator* enumerator = complete ? new (std::nothrow) ChatSummaryEnumerator(items) : nullptr;
    for (ChatObjectSummary* item : items)
        if (item != nullptr) item->Release();
    return enumerator;
}

std::uint32_t WithAllFlag(std::uint32_t flags, std::uint32_t marker)
{
    // An all-ones marker adds bit 2 to the flags: flags 1 become 5. With any other marker they
    // pass unchanged.
    return marker == 0xFFFFFFFFu ? (flags | 4u) : flags;
}

bool IsText(std::uint32_t contentType)
{
    return contentType == kChatContentUtf16Text || contentType == kChatContentUtf8Text;
}

} // namespace

// --- Adapter -------------------------------------------------------------------------------

ChatCallbackAdapter::ChatCallbackAdapter(ChatExternalResponseSink* responses,
                                         ChatExternalNotificationSink* notifications)
    : m_responses(responses), m_notifications(notifications)
{
    // The adapter takes references of its own, so the creator can drop its pair straight after
    // construction. The callbacks use both sinks without a null test, so a working adapter needs
    // the two of them.
    if (m_responses != nullptr) m_responses->AddRef();
    if (m_notifications != nullptr) m_notifications->AddRef();
}

ChatCallbackAdapter::~ChatCallbackAdapter()
{
    if (m_responses != nullptr) m_responses->Release();
    if (m_notifications != nullptr) m_notifications->Release();
}

HRESULT ChatCallbackAdapter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // The object is reached through separate handler bases, whose addresses can differ, so each
    // interface needs its own cast. The adapter's own identifier yields the response side.
    if (iid == IID_ChatCallbackAdapter || iid == IID_ChatAdapterResponses || iid == IID_StandardUnknown) {
        *out = static_cast<ChatResponseHandler*>(this);
        // Replaces the pointer just stored, so that the plain identity request yields the IUnknown
        // address.
        if (iid == IID_StandardUnknown) *out = static_cast<IUnknown*>(this);
    } else if (iid == IID_ChatNotificationHandler || iid == IID_ChatAdapterNotifications) {
        *out = static_cast<ChatNotificationHandler*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t ChatCallbackAdapter::Release()
{
    // Release ordering publishes this thread's writes, and acquire ordering lets the thread that
    // reaches zero see all of them before it deletes. The count is returned from a local because
    // the object may be gone.
    const std::uint32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

HRESULT ChatCallbackAdapter::OnChannelOption(HRESULT result, const ChatAddress* target, std::uint32_t status,
                                             std::uint32_t expected, std::uint32_t extra)
{
    const std::uint32_t kind = KindOf(target);
    // All ones selects the "all" methods and zero the "none" methods. Any other status reaches no
    // sink and is returned as it came.
    if (status == 0xFFFFFFFFu) {
        // Only a plain success that matches what was expected is upgraded. Status all ones with
        // expected 0 stays S_OK, and a failure code is passed on untouched.
        if (result == S_OK && expected == 0xFFFFFFFFu) result = kChatOptionAllConfirmed;
        if (kind == ChatAddress::kName) return m_responses->OnGroupOptionAll(result, NameOf(target), extra);
        if (kind == ChatAddress::kNumeric) return m_responses->OnParticipantOptionAll(result, NumberOf(target), extra);
        // No sink method fits this kind, so nothing is called and the kind itself becomes the
        // return value. The other dispatches on kind that answer requests do the same.
        return static_cast<HRESULT>(kind);
    }
    if (status == 0) {
        // The mirror case: status 0 with expected 0 turns S_OK into the confirmed code, while
        // expected all ones leaves it as S_OK.
        if (result == S_OK && expected == 0) result = kChatOptionNoneConfirmed;
        if (kind == ChatAddress::kName) return m_responses->OnGroupOptionNone(result, NameOf(target), extra);
        if (kind == ChatAddress::kNumeric) return m_responses->OnParticipantOptionNone(result, NumberOf(target), extra);
        return static_cast<HRESULT>(kind);
    }
    return static_cast<HRESULT>(status);
}

HRESULT ChatCallbackAdapter::OnPropertyCreated(HRESULT result, const ChatAddress* address, std::uint32_t, std::uint32_t,
                                               std::uint32_t cookie)
{
    return m_responses->OnAddressCreated(result, NameOf(address), cookie);
}

HRESULT ChatCallbackAdapter::OnTargetAnswered(HRESULT result, const ChatAddress* target, std::uint32_t cookie)
{
    return m_responses->OnTargetAnswered(result, NameOf(target), cookie);
}

HRESULT ChatCallbackAdapter::OnPairObject(HRESULT result, const ChatAddress* first, const ChatAddress*,
                                          ChatObject* object, std::uint32_t cookie)
{
    // The first address names the snapshot when there is no object. The holder keeps it alive
    // until the sink has returned.
    Made<ChatPropertySnapshot> snapshot(SnapshotOf(object, NameOf(first)));
    return m_responses->OnPairObject(result, NameOf(first), snapshot.object, cookie);
}

HRESULT ChatCallbackAdapter::OnPairAnswered(HRESULT result, const ChatAddress* first, const ChatAddress* second,
                                            std::uint32_t cookie)
{
    return m_responses->OnPairAnswered(result, NameOf(first), NameOf(second), cookie);
}

HRESULT ChatCallbackAdapter::OnEntries(HRESULT result, const ChatAddress* target, std::uint32_t value,
                                       const ChatAddress* const*, ChatObject* const* objects, const std::uint32_t*,
                                       std::uint32_t count, std::uint32_t cookie)
{
    const std::uint32_t kind = KindOf(target);
    if (kind == ChatAddress::kName) {
        // If the list cannot be built, the sink is still called with a null list and the original
        // result, so success alone does not promise a list.
        Made<ChatInterfaceEnumerator> list(SnapshotEnumerator(objects, count));
        return m_responses->OnGroupEntries(result, NameOf(target), value, list.object, cookie);
    }
    if (kind == ChatAddress::kNumeric) {
        // Participants get summaries where groups get snapshots, so the two sink methods take
        // different enumerator types.
        Made<ChatSummaryEnumerator> list(SummaryEnumerator(objects, count));
        return m_responses->OnParticipantEntries(result, NumberOf(target), value, list.object, cookie);
    }
    return static_cast<HRESULT>(kind);
}

HRESULT ChatCallbackAdapter::OnTargetObjects(HRESULT result, const ChatAddress* target, ChatObject* const* objects,
                                             std::uint32_t count, std::uint32_t cookie)
{
    const std::uint32_t kind = KindOf(target);
    // Tested before the list is built, so a kind without a sink method costs no allocations.
    if (kind != ChatAddress::kNumeric && kind != ChatAddress::kFromObject) return static_cast<HRESULT>(kind);
    Made<ChatInterfaceEnumerator> list(SnapshotEnumerator(objects, count));
    if (kind == ChatAddress::kNumeric)
        return m_responses->OnParticipantObjects(result, NumberOf(target), list.object, cookie);
    return m_responses->OnNamedObjects(result, NameOf(target), list.object, cookie);
}

HRESULT ChatCallbackAdapter::OnTargetObjectsOther(HRESULT result, const ChatAddress* target, ChatObject* const* objects,
                                                  std::uint32_t count, std::uint32_t cookie)
{
    const std::uint32_t kind = KindOf(target);
    // The named and single-participant branches use only this first object; when count is zero it
    // is null, and SnapshotOf or SummaryOf supplies the substitute.
    ChatObject* first = count != 0 ? objects[0] : nullptr;
    if (kind == ChatAddress::kName) {
        Made<ChatPropertySnapshot> snapshot(SnapshotOf(first, NameOf(target)));
        return m_responses->OnNamedSnapshot(result, NameOf(target), snapshot.object, cookie);
    }
    // Number 0 asks for the whole list and must be tested before the general numeric case. With
    // three objects, number 0 sends an enumerator of three, while number 7 sends a summary of the
    // first and leaves out the rest.
    if (kind == ChatAddress::kNumeric && NumberOf(target) == 0) {
        Made<ChatSummaryEnumerator> list(SummaryEnumerator(objects, count));
        return m_responses->OnSummaries(result, list.object, cookie);
    }
    if (kind == ChatAddress::kNumeric) {
        Made<ChatObjectSummary> summary(SummaryOf(first));
        return m_responses->OnParticipantSummary(result, NumberOf(target), summary.object, cookie);
    }
    return static_cast<HRESULT>(kind);
}

HRESULT ChatCallbackAdapter::OnObjects(HRESULT result, ChatObject* const* objects, std::uint32_t count,
                                       std::uint32_t cookie)
{
    Made<ChatSummaryEnumerator> list(SummaryEnumerator(objects, count));
    return m_responses->OnObjectList(result, list.object, cookie);
}

HRESULT ChatCallbackAdapter::OnValues(HRESULT result, std::uint32_t first, std::uint32_t second, std::uint32_t cookie)
{
    // The second value serves only as the marker for WithAllFlag and is not sent on. Unlike
    // OnTargetValues, the flags go out even with a failed result.
    return m_responses->OnValueFlags(result, WithAllFlag(first, second), cookie);
}

HRESULT ChatCallbackAdapter::OnTargetValues(HRESULT result, const ChatAddress* target, std::uint32_t first,
                                            std::uint32_t second, std::uint32_t cookie)
{
    // Failed results are negative; the flags are then forced to 0 so that the sink gets no values
    // from a request that failed.
    const std::uint32_t flags = result < 0 ? 0 : WithAllFlag(first, second);
    return m_responses->OnTargetFlags(result, NameOf(target), flags, cookie);
}

HRESULT ChatCallbackAdapter::OnSendOutcome(HRESULT result, const ChatAddress* target, std::uint32_t contentType)
{
    // The text methods take no content type, so a sink cannot tell which of the two encodings was
    // sent; the data methods pass the type along.
    const bool text = IsText(contentType);
    switch (KindOf(target)) {
    case ChatAddress::kNumeric:
        return text ? m_notifications->OnParticipantTextSent(result, NumberOf(target))
                    : m_notifications->OnParticipantDataSent(result, NumberOf(target), contentType);
    case ChatAddress::kName:
        return text ? m_notifications->OnGroupTextSent(result, NameOf(target))
                    : m_notifications->OnGroupDataSent(result, NameOf(target), contentType);
    case ChatAddress::kFromObject:
        return text ? m_notifications->OnObjectTextSent(result, NameOf(target))
                    : m_notifications->OnObjectDataSent(result, NameOf(target), contentType);
    // A missing or unlisted kind notifies nobody and returns the kind. OnDelivered differs: it has
    // methods for such targets.
    default: return static_cast<HRESULT>(KindOf(target));
    }
}

HRESULT ChatCallbackAdapter::OnDelivered(const ChatAddress* from, const ChatAddress* to, std::uint32_t contentType,
                                         std::uint32_t size, const std::uint8_t* data)
{
    const char16_t* name = NameOf(from);
    const std::uint32_t kind = KindOf(to);
    if (IsText(contentType)) {
        // Holds the converted text until the sink returns, so the sink must copy what it wants to
        // keep. Null data leaves it empty, and the sink is still told.
        std::u16string text;
        if (data != nullptr && contentType == kChatContentUtf8Text) {
            text = platform::Utf8ToUtf16Lossy(std::string_view(reinterpret_cast<const char*>(data), size));
        } else if (data != nullptr) {
            // Joins byte pairs, low byte first: 0x41 0x00 gives 0x0041. The bound i + 1 < size
            // drops an odd last byte, so size 5 yields two characters.
            for (std::uint32_t i = 0; i + 1 < size; i += 2)
                text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        if (kind == ChatAddress::kNumeric) return m_notifications->OnParticipantText(NumberOf(to), name, text.c_str());
        if (kind == ChatAddress::kName) return m_notifications->OnGroupText(name, text.c_str());
        // Takes every remaining kind, a null target included, so that no delivered text is
        // dropped.
        return m_notifications->OnOtherText(name, text.c_str());
    }
    // Data that is not text goes out unconverted: the sink gets the caller's own pointer and size,
    // valid for this call.
    if (kind == ChatAddress::kNumeric)
        return m_notifications->OnParticipantData(NumberOf(to), name, contentType, size, data);
    if (kind == ChatAddress::kName) return m_notifications->OnGroupData(name, contentType, size, data);
    return m_notifications->OnOtherData(name, contentType, size, data);
}

HRESULT ChatCallbackAdapter::OnObject(ChatObject* object)
{
    Made<ChatPropertySnapshot> snapshot(SnapshotOf(object, kNoName));
    // The name comes from the snapshot, which therefore has to outlive the call. If no snapshot
    // could be made, the sink gets an empty name.
    return m_notifications->OnObjectNamed(snapshot.object != nullptr ? snapshot.object->GetName().CStr() : kNoName);
}

HRESULT ChatCallbackAdapter::OnAddressValues(const ChatAddress* address, std::uint32_t first, std::uint32_t second)
{
    return m_notifications->OnAddressFlags(NameOf(address), WithAllFlag(first, second));
}

HRESULT ChatCallbackAdapter::OnObjectDetails(ChatObjectDetails* details)
{
    // Missing details have a notification of their own, so an empty name is not mistaken for them.
    if (details == nullptr) return m_notifications->OnDetailsMissing();
    return m_notifications->OnDetailsNamed(details->GetName());
}

HRESULT ChatCallbackAdapter::OnObjectPair(ChatObject* first, ChatObjectDetails* second)
{
    // Only an object without second details is reported; a full pair counts as handled and the
    // sink hears nothing.
    if (second != nullptr) return S_OK;
    Made<ChatObjectSummary> summary(SummaryOf(first));
    return m_notifications->OnSingleObject(summary.object);
}

HRESULT ChatCallbackAdapter::OnObjectPairValue(ChatObject* first, ChatObjectDetails* second, std::uint32_t value)
{
    // Same rule as OnObjectPair: the value is passed on only when there are no second details.
    if (second != nullptr) return S_OK;
    Made<ChatObjectSummary> summary(SummaryOf(first));
    return m_notifications->OnSingleObjectValue(summary.object, value);
}

// --- Forwarder -----------------------------------------------------------------------------

ChatCallbackForwarder::ChatCallbackForwarder(ChatCallbackAdapter* adapter) : m_adapter(adapter)
{
    // Keeps the adapter, and through it both sinks, alive for as long as the forwarder exists. The
    // adapter must not be null.
    m_adapter->AddRef();
}

ChatCallbackForwarder::~ChatCallbackForwarder()
{
    m_adapter->Release();
}

HRESULT ChatCallbackForwarder::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // Offers the response side only: a request for a notification interface fails here, although
    // the adapter itself would grant it.
    if (iid == IID_ChatResponseHandler || iid == IID_ChatAdapterResponses) {
        *out = static_cast<ChatResponseHandler*>(this);
    } else if (iid == IID_StandardUnknown) {
        *out = static_cast<IUnknown*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t ChatCallbackForwarder::Release()
{
    const std::uint32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

HRESULT CreateChatCallbacks(IUnknown* responseSinkObject, IUnknown* notificationSinkObject, ChatCallbackForwarder** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The output was cleared just before, so a failure from here on leaves the caller with null
    // and not a stale pointer.
    if (responseSinkObject == nullptr || notificationSinkObject == nullptr) return E_POINTER;
    void* responses = nullptr;
    void* notifications = nullptr;
    // Success with a null pointer is refused as well, since the adapter would call through it.
    if (responseSinkObject->QueryInterface(IID_ChatExternalResponseSink, &responses) < 0 || responses == nullptr)
        return E_NOINTERFACE;
    if (notificationSinkObject->QueryInterface(IID_ChatExternalNotificationSink, &notifications) < 0 ||
        notifications == nullptr) {
        // The first query already succeeded, so its reference has to be given back before leaving.
        static_cast<ChatExternalResponseSink*>(responses)->Release();
        return E_NOINTERFACE;
    }
    auto* adapter = new (std::nothrow) ChatCallbackAdapter(static_cast<ChatExternalResponseSink*>(responses),
                                                           static_cast<ChatExternalNotificationSink*>(notifications));
    // Drops the references gained from the two queries. The adapter took its own by now, and doing
    // this ahead of the null test also covers a failed allocation.
    static_cast<ChatExternalResponseSink*>(responses)->Release();
    static_cast<ChatExternalNotificationSink*>(notifications)->Release();
    if (adapter == nullptr) return E_OUTOFMEMORY;
    *out = new (std::nothrow) ChatCallbackForwarder(adapter);
    // The forwarder now holds its own reference. If it could not be allocated, this is the last
    // one, and the adapter is deleted and lets go of both sinks.
    adapter->Release();
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}
