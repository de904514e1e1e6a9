// How received chat messages find their handlers: the rules of each family and, per message,
// the handler operation and its arguments.
#include <algorithm>
#include <vector>

#include "game/client/chat/ChatHandlers.h"
#include "game/client/chat/ChatMessages.h"
#include "net/message/MessageDispatcher.h"

namespace {

// Gives null both for a null target and for a target that is no chat endpoint; the callers below
// turn that null into E_NOINTERFACE or skip the sink.
ChatEndpoint* EndpointOf(MessageTarget* target)
{
    return dynamic_cast<ChatEndpoint*>(target);
}

// An unchecked cast: the caller must already have matched the message's type id, as the switch
// cases below do.
template <class T> T& As(ChatMessage& message)
{
    return static_cast<T&>(message);
}

// The paired request of a response as its type, or null (a response that was never paired,
// or paired with a request of another type).
template <class T> const T* RequestOf(const ChatResponse& response)
{
    ChatRequest* request = response.GetRequest();
    // The type id comparison is what makes the static_cast valid. A request of another type is
    // treated just like a missing one, so callers have a single null case to deal with.
    return request != nullptr && request->GetTypeId() == T::kTypeId ? static_cast<const T*>(request) : nullptr;
}

// Points into the paired request, not to a copy, so the address is good while the response keeps
// that request. T needs a target in its payload; requests with two addresses are read through
// RequestOf instead.
template <class T> const ChatAddress* TargetOf(const ChatResponse& response)
{
    const T* request = RequestOf<T>(response);
    return request != nullptr ? &request->payload.target : nullptr;
}

// The sender is a field of the request itself, not of its payload, so this works for request types
// that have no target, such as 0x17F.
template <class T> const ChatAddress* SenderOf(const ChatResponse& response)
{
    const T* request = RequestOf<T>(response);
    return request != nullptr ? &request->sender : nullptr;
}

// Borrows the objects without taking references: the refs passed in must outlive the result. The
// order is kept and no ref is skipped, so index i means the same in both lists.
std::vector<ChatObject*> ObjectPointers(const std::vector<ChatObjectRef>& objects)
{
    std::vector<ChatObject*> out;
    out.reserve(objects.size());
    for (const ChatObjectRef& object : objects)
        out.push_back(object.Get());
    return out;
}

// data() of an empty vector need not be null, so the empty case is made explicit and handlers see
// a null pointer together with a count of 0.
template <class T> const T* DataOrNull(const std::vector<T>& values)
{
    return values.empty() ? nullptr : values.data();
}

// Details() is reached through the object, so an empty ref has to be caught before the call; the
// handler then gets null.
ChatObjectDetails* DetailsOf(const ChatObjectRef& object)
{
    return object ? &object->Details() : nullptr;
}

std::vector<const ChatAddress*> AddressPointers(const std::vector<ChatAddress>& addresses)
{
    std::vector<const ChatAddress*> out;
    out.reserve(addresses.size());
    // The loop variable has to be a reference: the pointers must lead to the vector's own elements
    // and not to a temporary. They hold as long as that vector is neither changed nor destroyed.
    for (const ChatAddress& address : addresses)
        out.push_back(&address);
    return out;
}

template <class T> std::uint32_t Count(const std::vector<T>& values)
{
    return static_cast<std::uint32_t>(values.size());
}

// The property list of a 0x176 as its handlers see it; all empty without a request.
struct PropertyArguments {
    // Keeps pointers into the request's keys, types and bytes, so an instance must not outlive the
    // request. Just the list of length and pointer pairs is stored here.
    explicit PropertyArguments(const ChatMessage_0176* request)
    {
        if (request == nullptr) return;
        for (const BufferSlice& v : request->payload.values)
            values.push_back({v.GetLength(), v.GetData()});
        // The three lists come from separate fields and may differ in length, so the shortest one
        // sets the count. With 3 keys, 2 types and 3 values the count is 2 and no handler is led
        // past the end of a list.
        count = static_cast<std::uint32_t>(
            std::min({request->payload.keys.size(), request->payload.types.size(), values.size()}));
        keys = DataOrNull(request->payload.keys);
        types = DataOrNull(request->payload.types);
    }
    std::vector<ChatPropertyBytes> values;
    const std::uint32_t* keys = nullptr;
    const std::uint32_t* types = nullptr;
    std::uint32_t count = 0;
};

// A failed 0x188 reports the value it asked for, not the empty response's.
std::uint32_t OptionValue(const ChatMessage_018C& response)
{
    // Example: a request asks for 5. If the response fails, the handler is told 5; if it succeeds
    // with 7 in its payload, the handler is told 7. A failed response without a matching request
    // falls back to its own payload.
    const auto* request = RequestOf<ChatMessage_0188>(response);
    return response.GetResult() < 0 && request != nullptr ? request->payload.firstValue : response.payload.firstValue;
}

// The callers below fill in one of these pointers, according to the endpoint and the message's
// rule. The switch cases use their pointer without a test, so a message's rule must lead to the
// handler that its case calls. Keep the two in step when adding a message.
struct Handlers {
    ChatResponseHandler* response = nullptr;
    ChatNotificationHandler* notification = nullptr;
    ChatDirectResponseHandler* directResponse = nullptr;
    ChatDirectNotificationHandler* directNotification = nullptr;
    ChatRelayResponseHandler* relayResponse = nullptr;
    ChatRelayNotificationHandler* relayNotification = nullptr;
    ChatRelayDirectResponseHandler* relayDirectResponse = nullptr;
};

// The user endpoint's handler operation of a message; nothing for the messages without one.
void CallUserHandler(ChatMessage& message, const Handlers& h)
{
    // One switch serves responses and notifications. A message that is no response gets S_OK and
    // cookie 0, which the notification cases do not pass on.
    const std::uint32_t id = message.GetTypeId();
    auto* response = dynamic_cast<ChatResponse*>(&message);
    const HRESULT result = response != nullptr ? response->GetResult() : S_OK;
    const std::uint32_t cookie = response != nullptr ? response->GetCookie() : 0;
    switch (id) {
    case 0x160: {
        auto& r = As<ChatMessage_0160>(message);
        // The values come from the response and the target from the request it answers. If it is
        // not paired with a 0x18E, the target is null while the values are still delivered, so
        // handlers must accept a null target.
        h.response->OnTargetValues(result, TargetOf<ChatMessage_018E>(r), r.payload.firstValue, r.payload.secondValue,
                                   cookie);
        break;
    }
    case 0x166: h.response->OnTargetAnswered(result, TargetOf<ChatMessage_016F>(*response), cookie); break;
    case 0x169: {
        auto& r = As<ChatMessage_0169>(message);
        // The pointer list is a local, so the array given to the handler is gone once this case
        // ends. A handler that wants to keep an object has to take its own reference during the
        // call.
        const auto objects = ObjectPointers(r.payload.objects);
        h.response->OnObjects(result, DataOrNull(objects), static_cast<std::uint32_t>(objects.size()), cookie);
        break;
    }
    case 0x16C: {
        auto& r = As<ChatMessage_016C>(message);
        h.response->OnValues(result, r.payload.firstValue, r.payload.secondValue, cookie);
        break;
    }
    case 0x175: {
        auto& r = As<ChatMessage_0175>(message);
        // The response does not repeat what was asked, so target and value are read from the 0x189
        // request; without it they are null and 0.
        const auto* request = RequestOf<ChatMessage_0189>(r);
        const auto addresses = AddressPointers(r.payload.addresses);
        const auto objects = ObjectPointers(r.payload.objects);
        h.response->OnEntries(result, request != nullptr ? &request->payload.target : nullptr,
                              request != nullptr ? request->payload.value : 0, DataOrNull(addresses),
                              DataOrNull(objects), DataOrNull(r.payload.values),
                              static_cast<std::uint32_t>(r.payload.values.size()), cookie);
        break;
    }
    case 0x17A:
    case 0x190: {
        // Both payloads hold the same list type, so the conditional yields a reference and copies
        // nothing. The two ids part again below, because each answers a different request: 0x17A
        // goes with 0x16A, and 0x190 with 0x16D.
        auto& objectsOf =
            id == 0x17A ? As<ChatMessage_017A>(message).payload.objects : As<ChatMessage_0190>(message).payload.objects;
        const auto objects = ObjectPointers(objectsOf);
        const auto count = static_cast<std::uint32_t>(objects.size());
        if (id == 0x17A)
            h.response->OnTargetObjects(result, TargetOf<ChatMessage_016A>(*response), DataOrNull(objects), count,
                                        cookie);
        else
            h.response->OnTargetObjectsOther(result, TargetOf<ChatMessage_016D>(*response), DataOrNull(objects), count,
                                             cookie);
        break;
    }
    case 0x17B: {
        // The keys, types and values reported are those of the request; from the response come the
        // result and the cookie. The local must stay in scope through the call because it owns the
        // list of values passed on.
        const PropertyArguments properties(RequestOf<ChatMessage_0176>(*response));
        h.response->OnPropertiesSet(result, TargetOf<ChatMessage_0176>(*response), properties.keys, properties.types,
                                    DataOrNull(properties.values), properties.count, cookie);
        break;
    }
    case 0x17C: {
        auto& r = As<ChatMessage_017C>(message);
        const auto* request = RequestOf<ChatMessage_0177>(r);
        h.response->OnPropertyCreated(result, &r.payload.address, request != nullptr ? request->payload.firstValue : 0,
                                      0, cookie);
        break;
    }
    case 0x184: {
        // This request names two addresses and has no single target, hence RequestOf here. Both
        // pointers are null together if the request is missing.
        const auto* request = RequestOf<ChatMessage_018A>(*response);
        h.response->OnPairAnswered(result, request != nullptr ? &request->payload.first : nullptr,
                                   request != nullptr ? &request->payload.second : nullptr, cookie);
        break;
    }
    case 0x18C: {
        auto& r = As<ChatMessage_018C>(message);
        h.response->OnChannelOption(result, TargetOf<ChatMessage_0188>(r), OptionValue(r), r.payload.secondValue,
                                    cookie);
        break;
    }
    case 0x195: {
        auto& r = As<ChatMessage_0195>(message);
        // The two addresses are those that were asked about and come from the request, whereas the
        // object comes from the response and may be null.
        const auto* request = RequestOf<ChatMessage_016E>(r);
        h.response->OnPairObject(result, request != nullptr ? &request->payload.first : nullptr,
                                 request != nullptr ? &request->payload.second : nullptr, r.payload.object.Get(),
                                 cookie);
        break;
    }
    case 0x194: {
        auto& r = As<ChatMessage_0194>(message);
        // Goes to the notification handler, with a result but without a cookie. The user endpoint
        // is told the second address alone; the relay's case passes both.
        h.notification->OnSendOutcome(result, &r.payload.second, r.payload.value);
        break;
    }
    case 0x180: {
        auto& r = As<ChatMessage_0180>(message);
        // The direct response handler is filled in by the kF branch of ChatResponse::Execute, so
        // this case relies on 0x180 having that rule.
        h.directResponse->OnDirectValues(result, r.payload.firstValue, r.payload.secondValue, cookie);
        break;
    }
    case 0x18D: {
        auto& r = As<ChatMessage_018D>(message);
        const auto addresses = AddressPointers(r.payload.addresses);
        h.directResponse->OnDirectEntries(result, DataOrNull(addresses), DataOrNull(r.payload.values),
                                          static_cast<std::uint32_t>(r.payload.values.size()), cookie);
        break;
    }
    case 0x172: {
        auto& n = As<ChatMessage_0172>(message);
        // This case and the next two use the direct notification handler, which the kE branch of
        // ChatNotification::Execute sets.
        h.directNotification->OnDirectObject(n.payload.object.Get(), n.payload.value);
        break;
    }
    case 0x18B: h.directNotification->OnDirectAddress(&As<ChatMessage_018B>(message).payload.address); break;
    case 0x186: {
        auto& n = As<ChatMessage_0186>(message);
        // Addresses and bytes point into the message's payload, so a handler must copy whatever it
        // needs after it returns.
        h.directNotification->OnDirectDelivered(&n.payload.first, &n.payload.second, &n.payload.third, n.payload.value,
                                                n.payload.bytes.GetLength(), n.payload.bytes.GetData());
        break;
    }
    case 0x173: h.notification->OnObject(As<ChatMessage_0173>(message).payload.object.Get()); break;
    case 0x179: {
        auto& n = As<ChatMessage_0179>(message);
        h.notification->OnDelivered(&n.payload.first, &n.payload.second, n.payload.value, n.payload.bytes.GetLength(),
                                    n.payload.bytes.GetData());
        break;
    }
    case 0x181: {
        auto& n = As<ChatMessage_0181>(message);
        // The first object is passed as itself and the second as its details; either pointer can
        // be null if the ref is empty.
        h.notification->OnObjectPair(n.payload.first.Get(), DetailsOf(n.payload.second));
        break;
    }
    case 0x187: {
        auto& n = As<ChatMessage_0187>(message);
        h.notification->OnAddressValues(&n.payload.address, n.payload.firstValue, n.payload.secondValue);
        break;
    }
    case 0x191: h.notification->OnObjectDetails(DetailsOf(As<ChatMessage_0191>(message).payload.object)); break;
    case 0x192: {
        auto& n = As<ChatMessage_0192>(message);
        h.notification->OnObjectPairValue(n.payload.first.Get(), DetailsOf(n.payload.second), n.payload.value);
        break;
    }
    default: break; // no user handler operation
    }
}

// A relay endpoint's handler operation of a message.
void CallRelayHandler(ChatMessage& message, const Handlers& h)
{
    // Built like CallUserHandler, but several operations here also pass the sender of the paired
    // request. That sender is null under the same conditions as the target: no request, or one of
    // another type.
    const std::uint32_t id = message.GetTypeId();
    auto* response = dynamic_cast<ChatResponse*>(&message);
    const HRESULT result = response != nullptr ? response->GetResult() : S_OK;
    const std::uint32_t cookie = response != nullptr ? response->GetCookie() : 0;
    switch (id) {
    case 0x162: h.relayNotification->OnRelayAddress(&As<ChatMessage_0162>(message).payload.address); break;
    case 0x194: {
        auto& r = As<ChatMessage_0194>(message);
        h.relayNotification->OnRelaySendOutcome(result, &r.payload.first, &r.payload.second, r.payload.value);
        break;
    }
    case 0x15E: {
        // The five lists have separate counts, so their lengths may differ, and an empty one
        // arrives as null with 0.
        auto& p = As<ChatMessage_015E>(message).payload;
        h.relayResponse->OnRelayTextLists(result, p.text, DataOrNull(p.firstTexts), Count(p.firstTexts),
                                          DataOrNull(p.secondTexts), Count(p.secondTexts), DataOrNull(p.thirdTexts),
                                          Count(p.thirdTexts), DataOrNull(p.numbers), Count(p.numbers),
                                          DataOrNull(p.fourthTexts), Count(p.fourthTexts), cookie);
        break;
    }
    case 0x160: {
        auto& r = As<ChatMessage_0160>(message);
        h.relayResponse->OnRelayTargetValues(result, TargetOf<ChatMessage_018E>(r), r.payload.firstValue,
                                             r.payload.secondValue, cookie);
        break;
    }
    case 0x163: h.relayResponse->OnRelayTextAnswered(result, TargetOf<ChatMessage_0161>(*response), cookie); break;
    case 0x164:
        // Differs from 0x166 below in the request it looks for: this one answers 0x168, the other
        // 0x16F. Looking for the wrong one would give null addresses, not an error.
        h.relayResponse->OnRelaySenderTargetAnswered(result, SenderOf<ChatMessage_0168>(*response),
                                                     TargetOf<ChatMessage_0168>(*response), cookie);
        break;
    case 0x166:
        h.relayResponse->OnRelayTargetAnswered(result, SenderOf<ChatMessage_016F>(*response),
                                               TargetOf<ChatMessage_016F>(*response), cookie);
        break;
    case 0x169: {
        const auto objects = ObjectPointers(As<ChatMessage_0169>(message).payload.objects);
        h.relayResponse->OnRelayObjects(result, DataOrNull(objects), Count(objects), cookie);
        break;
    }
    case 0x16C: {
        auto& r = As<ChatMessage_016C>(message);
        // The 0x17F request is looked up for its sender alone; the user's case for this message
        // passes no address at all.
        h.relayResponse->OnRelayValues(result, SenderOf<ChatMessage_017F>(r), r.payload.firstValue,
                                       r.payload.secondValue, cookie);
        break;
    }
    case 0x175: {
        auto& r = As<ChatMessage_0175>(message);
        const auto* request = RequestOf<ChatMessage_0189>(r);
        const auto addresses = AddressPointers(r.payload.addresses);
        const auto objects = ObjectPointers(r.payload.objects);
        // Sender, target and value are looked up separately but depend on the same 0x189 request,
        // so they are either all taken from it or are null, null and 0.
        h.relayResponse->OnRelayEntries(result, SenderOf<ChatMessage_0189>(r), TargetOf<ChatMessage_0189>(r),
                                        request != nullptr ? request->payload.value : 0, DataOrNull(addresses),
                                        DataOrNull(objects), DataOrNull(r.payload.values), Count(r.payload.values),
                                        cookie);
        break;
    }
    case 0x17A: {
        const auto objects = ObjectPointers(As<ChatMessage_017A>(message).payload.objects);
        h.relayResponse->OnRelayTargetObjects(result, SenderOf<ChatMessage_016A>(*response),
                                              TargetOf<ChatMessage_016A>(*response), DataOrNull(objects),
                                              Count(objects), cookie);
        break;
    }
    case 0x190: {
        const auto objects = ObjectPointers(As<ChatMessage_0190>(message).payload.objects);
        h.relayResponse->OnRelayTargetObjectsOther(result, SenderOf<ChatMessage_016D>(*response),
                                                   TargetOf<ChatMessage_016D>(*response), DataOrNull(objects),
                                                   Count(objects), cookie);
        break;
    }
    case 0x17B: {
        // Looked up once and given to PropertyArguments, which accepts null and then reports empty
        // lists with a count of 0.
        const auto* request = RequestOf<ChatMessage_0176>(*response);
        const PropertyArguments properties(request);
        h.relayResponse->OnRelayPropertiesSet(result, SenderOf<ChatMessage_0176>(*response),
                                              TargetOf<ChatMessage_0176>(*response), properties.keys, properties.types,
                                              DataOrNull(properties.values), properties.count, cookie);
        break;
    }
    case 0x17C: {
        auto& r = As<ChatMessage_017C>(message);
        const auto* request = RequestOf<ChatMessage_0177>(r);
        // The relay gets both values of the request and the object from the response, where the
        // user's case passes the response's address.
        h.relayResponse->OnRelayPropertyCreated(result, SenderOf<ChatMessage_0177>(r), TargetOf<ChatMessage_0177>(r),
                                                request != nullptr ? request->payload.firstValue : 0,
                                                request != nullptr ? request->payload.secondValue : 0,
                                                r.payload.object.Get(), cookie);
        break;
    }
    case 0x184: {
        // As in the user's case, the request holds a pair of addresses, so they are taken from its
        // payload directly and the sender is added.
        const auto* request = RequestOf<ChatMessage_018A>(*response);
        h.relayResponse->OnRelayPairAnswered(result, SenderOf<ChatMessage_018A>(*response),
                                             request != nullptr ? &request->payload.first : nullptr,
                                             request != nullptr ? &request->payload.second : nullptr, cookie);
        break;
    }
    case 0x18C: {
        auto& r = As<ChatMessage_018C>(message);
        // The option value follows the same choice as for the user: on failure the requested one,
        // otherwise the one in the response.
        h.relayResponse->OnRelayChannelOption(result, SenderOf<ChatMessage_0188>(r), TargetOf<ChatMessage_0188>(r),
                                              OptionValue(r), r.payload.secondValue, cookie);
        break;
    }
    case 0x195: {
        auto& r = As<ChatMessage_0195>(message);
        const auto* request = RequestOf<ChatMessage_016E>(r);
        h.relayResponse->OnRelayPairObject(
            result, SenderOf<ChatMessage_016E>(r), request != nullptr ? &request->payload.first : nullptr,
            request != nullptr ? &request->payload.second : nullptr, r.payload.object.Get(), cookie);
        break;
    }
    case 0x16B: {
        auto& p = As<ChatMessage_016B>(message).payload;
        const auto first = AddressPointers(p.firstAddresses);
        const auto second = AddressPointers(p.secondAddresses);
        // No result or cookie is passed here, so the handler sees just the two address lists and
        // the values.
        h.relayDirectResponse->OnRelayDirectPairEntries(DataOrNull(first), DataOrNull(second), DataOrNull(p.values),
                                                        Count(p.values));
        break;
    }
    case 0x180: {
        auto& r = As<ChatMessage_0180>(message);
        h.relayDirectResponse->OnRelayDirectValues(result, r.payload.firstValue, r.payload.secondValue, cookie);
        break;
    }
    case 0x185:
        h.relayDirectResponse->OnRelayDirectAnswered(result, SenderOf<ChatMessage_0178>(*response),
                                                     TargetOf<ChatMessage_0178>(*response), cookie);
        break;
    case 0x18D: {
        auto& p = As<ChatMessage_018D>(message).payload;
        const auto addresses = AddressPointers(p.addresses);
        // Unlike the user's case for 0x18D, this one passes neither result nor cookie, so a relay
        // handler cannot tell a failed response from an empty one by its arguments.
        h.relayDirectResponse->OnRelayDirectEntries(DataOrNull(addresses), DataOrNull(p.values), Count(p.values));
        break;
    }
    case 0x18F: {
        // Example: paired with a 0x167 holding 4, the handler gets that request's sender and
        // target and the value 4; unpaired, it gets null, null and 0.
        const auto* request = RequestOf<ChatMessage_0167>(*response);
        h.relayDirectResponse->OnRelayDirectValue(result, SenderOf<ChatMessage_0167>(*response),
                                                  TargetOf<ChatMessage_0167>(*response),
                                                  request != nullptr ? request->payload.value : 0, cookie);
        break;
    }
    default: break; // no relay handler operation (0x15F, 0x174 and the notices other than 0x162)
    }
}

// Rule B's step 3 and rule C: the endpoint's handler objects by its id.
HRESULT CallEndpointHandlers(ChatMessage& message, ChatEndpoint* endpoint, bool notificationSide)
{
    // The endpoint is tested first, so callers may pass the result of EndpointOf unchecked.
    if (endpoint == nullptr || !endpoint->HasEndpointHandlers()) return E_NOINTERFACE;
    const std::uint64_t id = endpoint->GetLocalAddress();
    Handlers h;
    if (id == kChatRelayEndpointId) {
        if (notificationSide)
            h.relayNotification = endpoint->GetRelayNotificationHandler();
        else
            h.relayResponse = endpoint->GetRelayResponseHandler();
        // One of the two pointers was asked for and the other is still null, so both being null
        // means that the wanted handler is not set. Without this test the switch would call
        // through null.
        if (h.relayNotification == nullptr && h.relayResponse == nullptr) return E_NOINTERFACE;
        CallRelayHandler(message, h);
        return S_OK;
    }
    if (id == kChatUserEndpointId) {
        if (notificationSide)
            h.notification = endpoint->GetNotificationHandler();
        else
            h.response = endpoint->GetResponseHandler();
        // The same test as for the relay: the side that was not asked for is null anyway, so this
        // catches a missing handler before the switch uses it.
        if (h.notification == nullptr && h.response == nullptr) return E_NOINTERFACE;
        CallUserHandler(message, h);
        return S_OK;
    }
    // An endpoint with any other id has no handler operations here, even if it reports endpoint
    // handlers.
    return E_NOINTERFACE;
}

void HandToSink(ChatResponse& response, ChatEndpoint* endpoint)
{
    if (endpoint == nullptr) return;
    // A missing sink is not reported back, so callers cannot tell whether the response was taken.
    if (ChatResponseSink* sink = endpoint->GetResponseSink()) sink->OnResponse(&response);
}

} // namespace

HRESULT ChatResponse::Execute(MessageTarget* target)
{
    ChatEndpoint* endpoint = EndpointOf(target);
    switch (GetRule()) {
    // These responses go to the notification handler and skip the sink, which is how 0x194 can
    // reach OnSendOutcome.
    case ChatRule::kC: return CallEndpointHandlers(*this, endpoint, true);
    case ChatRule::kF: {
        // The sink comes first and gets the response even when no direct handler is found, so
        // E_NOINTERFACE below does not mean that nobody saw it. HandToSink accepts null, which is
        // why the endpoint is tested after it.
        HandToSink(*this, endpoint);
        if (endpoint == nullptr) return E_NOINTERFACE;
        Handlers h;
        const std::uint64_t id = endpoint->GetLocalAddress();
        // The assignment inside the condition is intended: it fetches the handler once the id
        // matches and tests it for null. If it is null, the id check below fails too and the
        // result is E_NOINTERFACE.
        if (id == kChatRelayEndpointId && (h.relayDirectResponse = endpoint->GetRelayDirectResponseHandler())) {
            CallRelayHandler(*this, h);
            return S_OK;
        }
        if (id == kChatUserEndpointId && (h.directResponse = endpoint->GetDirectResponseHandler())) {
            CallUserHandler(*this, h);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Rule kB lands here as well: Execute does no more than feed the sink, and the handler is
    // reached by a separate call to Dispatch.
    default:
        // A response whose endpoint has no sink is dropped; it still counts as handled.
        HandToSink(*this, endpoint);
        return S_OK;
    }
}

HRESULT ChatResponse::Dispatch(MessageTarget* target)
{
    // Other rules are refused because Execute already deals with them in full; letting them
    // through could call a handler for the wrong side.
    if (GetRule() != ChatRule::kB) return E_UNEXPECTED;
    // false selects the response side, the counterpart of the true that Execute passes for kC.
    return CallEndpointHandlers(*this, EndpointOf(target), false);
}

HRESULT ChatNotification::Execute(MessageTarget* target)
{
    ChatEndpoint* endpoint = EndpointOf(target);
    switch (GetRule()) {
    // Returned before the endpoint is looked at, so the answer is the same for any target, null
    // included.
    case ChatRule::kG: return E_NOTIMPL;
    case ChatRule::kE: {
        // Direct notifications are for the user endpoint alone; a relay gets E_NOINTERFACE here
        // even if it has handlers. HasEndpointHandlers is not asked on this path.
        if (endpoint == nullptr || endpoint->GetLocalAddress() != kChatUserEndpointId) return E_NOINTERFACE;
        Handlers h;
        h.directNotification = endpoint->GetDirectNotificationHandler();
        if (h.directNotification == nullptr) return E_NOINTERFACE;
        CallUserHandler(*this, h);
        return S_OK;
    }
    // The remaining notifications use the notification side of whichever endpoint it is, user or
    // relay, and share the checks in CallEndpointHandlers.
    default: return CallEndpointHandlers(*this, endpoint, true);
    }
}
