// The interfaces through which received chat messages reach the code that handles them.
//
// A received message is executed against the endpoint that its delivery record names. The
// endpoint (a MessageTarget that also implements ChatEndpoint) tells its own id and hands out
// the objects the messages ask for: the response sink that pairs responses with requests,
// and the handler objects of the user endpoint (0x418) and of a relay endpoint (0x419).
// A null from any getter means the endpoint does not answer that interface. Handler
// operations receive pointers that live only for the call; they copy what they keep.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "platform/base/Result.h"

class ChatObject;
class ChatObjectDetails;
class ChatResponse;

// One property of a request's list as a handler sees it.
struct ChatPropertyBytes {
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
};

// The user endpoint's response handlers (the game's chat handler implements them).
class ChatResponseHandler {
public:
    virtual ~ChatResponseHandler() = default;
    virtual HRESULT OnChannelOption(HRESULT, const ChatAddress*, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x18C
    virtual HRESULT OnPropertyCreated(HRESULT, const ChatAddress*, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    }                                                                                             // 0x17C
    virtual HRESULT OnTargetAnswered(HRESULT, const ChatAddress*, std::uint32_t) { return S_OK; } // 0x166
    virtual HRESULT OnPairObject(HRESULT, const ChatAddress*, const ChatAddress*, ChatObject*, std::uint32_t)
    {
        return S_OK;
    } // 0x195
    virtual HRESULT OnPairAnswered(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t)
    {
        return S_OK;
    } // 0x184
    virtual HRESULT OnEntries(HRESULT, const ChatAddress*, std::uint32_t, const ChatAddress* const*, ChatObject* const*,
                              const std::uint32_t*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x175
    virtual HRESULT OnTargetObjects(HRESULT, const ChatAddress*, ChatObject* const*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x17A
    virtual HRESULT OnTargetObjectsOther(HRESULT, const ChatAddress*, ChatObject* const*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    }                                                                                                     // 0x190
    virtual HRESULT OnObjects(HRESULT, ChatObject* const*, std::uint32_t, std::uint32_t) { return S_OK; } // 0x169
    virtual HRESULT OnValues(HRESULT, std::uint32_t, std::uint32_t, std::uint32_t) { return S_OK; }       // 0x16C
    virtual HRESULT OnTargetValues(HRESULT, const ChatAddress*, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x160
    virtual HRESULT OnPropertiesSet(HRESULT, const ChatAddress*, const std::uint32_t*, const std::uint32_t*,
                                    const ChatPropertyBytes*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x17B
};

// The user endpoint's notification handlers (also given the outcome of a send, 0x194).
class ChatNotificationHandler {
public:
    virtual ~ChatNotificationHandler() = default;
    virtual HRESULT OnSendOutcome(HRESULT, const ChatAddress*, std::uint32_t) { return S_OK; } // 0x194
    virtual HRESULT OnDelivered(const ChatAddress*, const ChatAddress*, std::uint32_t, std::uint32_t,
                                const std::uint8_t*)
    {
        return S_OK;
    }                                                                                                  // 0x179
    virtual HRESULT OnObject(ChatObject*) { return S_OK; }                                             // 0x173
    virtual HRESULT OnAddressValues(const ChatAddress*, std::uint32_t, std::uint32_t) { return S_OK; } // 0x187
    virtual HRESULT OnObjectDetails(ChatObjectDetails*) { return S_OK; }                               // 0x191
    virtual HRESULT OnObjectPair(ChatObject*, ChatObjectDetails*) { return S_OK; }                     // 0x181
    virtual HRESULT OnObjectPairValue(ChatObject*, ChatObjectDetails*, std::uint32_t) { return S_OK; } // 0x192
};

class ChatDirectResponseHandler {
public:
    virtual ~ChatDirectResponseHandler() = default;
    virtual HRESULT OnDirectValues(HRESULT, std::uint32_t, std::uint32_t, std::uint32_t) { return S_OK; } // 0x180
    virtual HRESULT OnDirectEntries(HRESULT, const ChatAddress* const*, const std::uint32_t*, std::uint32_t,
                                    std::uint32_t)
    {
        return S_OK;
    } // 0x18D
};

class ChatDirectNotificationHandler {
public:
    virtual ~ChatDirectNotificationHandler() = default;
    virtual HRESULT OnDirectObject(ChatObject*, std::uint32_t) { return S_OK; } // 0x172
    virtual HRESULT OnDirectAddress(const ChatAddress*) { return S_OK; }        // 0x18B
    virtual HRESULT OnDirectDelivered(const ChatAddress*, const ChatAddress*, const ChatAddress*, std::uint32_t,
                                      std::uint32_t, const std::uint8_t*)
    {
        return S_OK;
    } // 0x186
};

// A relay endpoint's handlers: this client has no relay endpoint, but the messages call them
// for one, with the paired request's sender as well as its other addresses. An address or
// value taken from the request is null or 0 when the response was never paired.
class ChatRelayResponseHandler {
public:
    virtual ~ChatRelayResponseHandler() = default;
    virtual HRESULT OnRelayChannelOption(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t, std::uint32_t,
                                         std::uint32_t)
    {
        return S_OK;
    } // 0x18C
    virtual HRESULT OnRelayPropertyCreated(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t,
                                           std::uint32_t, ChatObject*, std::uint32_t)
    {
        return S_OK;
    } // 0x17C
    virtual HRESULT OnRelayTargetAnswered(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t)
    {
        return S_OK;
    } // 0x166
    virtual HRESULT OnRelayPairObject(HRESULT, const ChatAddress*, const ChatAddress*, const ChatAddress*, ChatObject*,
                                      std::uint32_t)
    {
        return S_OK;
    }                                                                                                // 0x195
    virtual HRESULT OnRelayTextAnswered(HRESULT, const ChatAddress*, std::uint32_t) { return S_OK; } // 0x163
    virtual HRESULT OnRelayPairAnswered(HRESULT, const ChatAddress*, const ChatAddress*, const ChatAddress*,
                                        std::uint32_t)
    {
        return S_OK;
    } // 0x184
    virtual HRESULT OnRelayEntries(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t,
                                   const ChatAddress* const*, ChatObject* const*, const std::uint32_t*, std::uint32_t,
                                   std::uint32_t)
    {
        return S_OK;
    } // 0x175
    virtual HRESULT OnRelayTargetObjects(HRESULT, const ChatAddress*, const ChatAddress*, ChatObject* const*,
                                         std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x17A
    virtual HRESULT OnRelayTargetObjectsOther(HRESULT, const ChatAddress*, const ChatAddress*, ChatObject* const*,
                                              std::uint32_t, std::uint32_t)
    {
        return S_OK;
    }                                                                                                          // 0x190
    virtual HRESULT OnRelayObjects(HRESULT, ChatObject* const*, std::uint32_t, std::uint32_t) { return S_OK; } // 0x169
    virtual HRESULT OnRelayValues(HRESULT, const ChatAddress*, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x16C
    virtual HRESULT OnRelayTargetValues(HRESULT, const ChatAddress*, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x160
    virtual HRESULT OnRelaySenderTargetAnswered(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t)
    {
        return S_OK;
    } // 0x164
    virtual HRESULT OnRelayPropertiesSet(HRESULT, const ChatAddress*, const ChatAddress*, const std::uint32_t*,
                                         const std::uint32_t*, const ChatPropertyBytes*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x17B
    // 0x15E: the text, then each list as its elements and their count.
    virtual HRESULT OnRelayTextLists(HRESULT, const RefWString&, const RefWString*, std::uint32_t, const RefWString*,
                                     std::uint32_t, const RefWString*, std::uint32_t, const std::uint32_t*,
                                     std::uint32_t, const RefWString*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    }
};

class ChatRelayNotificationHandler {
public:
    virtual ~ChatRelayNotificationHandler() = default;
    virtual HRESULT OnRelaySendOutcome(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t)
    {
        return S_OK;
    }                                                                   // 0x194
    virtual HRESULT OnRelayAddress(const ChatAddress*) { return S_OK; } // 0x162
};

class ChatRelayDirectResponseHandler {
public:
    virtual ~ChatRelayDirectResponseHandler() = default;
    virtual HRESULT OnRelayDirectValue(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t, std::uint32_t)
    {
        return S_OK;
    } // 0x18F
    virtual HRESULT OnRelayDirectAnswered(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t)
    {
        return S_OK;
    }                                                                                                          // 0x185
    virtual HRESULT OnRelayDirectValues(HRESULT, std::uint32_t, std::uint32_t, std::uint32_t) { return S_OK; } // 0x180
    // 0x16B: entries {first address, second address, value}.
    virtual HRESULT OnRelayDirectPairEntries(const ChatAddress* const*, const ChatAddress* const*, const std::uint32_t*,
                                             std::uint32_t)
    {
        return S_OK;
    }
    // 0x18D: entries {address, value}.
    virtual HRESULT OnRelayDirectEntries(const ChatAddress* const*, const std::uint32_t*, std::uint32_t)
    {
        return S_OK;
    }
};

// Takes a received response for pairing with its request.
class ChatResponseSink {
public:
    virtual void OnResponse(ChatResponse* response) = 0;

protected:
    ~ChatResponseSink() = default;
};

class ChatEndpoint {
public:
    virtual std::uint64_t GetLocalAddress() const = 0;
    virtual ChatResponseSink* GetResponseSink() { return nullptr; }
    // The endpoint's handler objects; false when it has none at all.
    virtual bool HasEndpointHandlers() const { return false; }
    virtual ChatResponseHandler* GetResponseHandler() { return nullptr; }
    virtual ChatRelayResponseHandler* GetRelayResponseHandler() { return nullptr; }
    virtual ChatNotificationHandler* GetNotificationHandler() { return nullptr; }
    virtual ChatRelayNotificationHandler* GetRelayNotificationHandler() { return nullptr; }
    // The user endpoint's direct handlers, and the relay endpoint's.
    virtual ChatDirectResponseHandler* GetDirectResponseHandler() { return nullptr; }
    virtual ChatDirectNotificationHandler* GetDirectNotificationHandler() { return nullptr; }
    virtual ChatRelayDirectResponseHandler* GetRelayDirectResponseHandler() { return nullptr; }

protected:
    ~ChatEndpoint() = default;
};
