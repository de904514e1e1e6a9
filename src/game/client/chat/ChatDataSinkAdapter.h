// ChatDataSinkAdapter: lets an object with three plain receive operations serve as the chat
// service's data sink. Deliver routes received data by the kind of the second address: a
// participant (kind 1, with its number), a named group (kind 2), or no address (kind 0);
// any other kind calls nothing and is returned as the result.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"

constexpr IID IID_ChatDataSink = MakeGuid(0x44EA19F0, 0x8FB2, 0x4BD4, 0xA8E9, 0x6338C29C6C3Aull);
constexpr IID IID_ChatDataSinkAlias = MakeGuid(0xCFBF7697, 0xE6C5, 0x4C76, 0xAE42, 0x4EC1039D248Bull);

// The three receive operations (flags, byte count and bytes are passed on unchanged).
class ChatDataReceiver : public IUnknown {
public:
    virtual std::int32_t ReceiveFromParticipant(std::uint32_t number, const char16_t* name, std::uint32_t flags,
                                                std::uint32_t size, const std::uint8_t* data) = 0;
    virtual std::int32_t ReceiveFromGroup(const char16_t* name, std::uint32_t flags, std::uint32_t size,
                                          const std::uint8_t* data) = 0;
    virtual std::int32_t ReceiveUnaddressed(const char16_t* name, std::uint32_t flags, std::uint32_t size,
                                            const std::uint8_t* data) = 0;

protected:
    ~ChatDataReceiver() = default;
};

class ChatDataSinkAdapter final : public IUnknown {
public:
    // Holds a reference to the receiver (null allowed).
    explicit ChatDataSinkAdapter(ChatDataReceiver* receiver);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // Of the first address only the name is used. Without a receiver: E_POINTER.
    std::int32_t Deliver(const ChatAddress& first, const ChatAddress& second, std::uint32_t flags, std::uint32_t size,
                         const std::uint8_t* data);

private:
    ~ChatDataSinkAdapter();
    std::atomic<std::uint32_t> m_count{1};
    ChatDataReceiver* m_receiver;
};
