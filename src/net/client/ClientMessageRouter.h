// ClientMessageRouter: the router the client's network components hand received messages
// to when nothing more particular is installed.
//
// A received record names the object it is for in its address words (the fragments' id,
// which the server fills as the client fills it for its own sends) and carries the rest of
// its send options in their wire form (the routing data). Both go into the options the
// dispatcher routes by; the channel is the record's recipient word. Routing data that does
// not parse drops the record rather than delivering it with options that were not sent.
#pragma once

#include <utility>
#include <vector>

#include "net/message/WireMessage.h"

class ClientMessageRouter final : public MessageRouter {
public:
    bool ResolveChannel(WireMessage& record, std::uint16_t& channel, MessageAddressValue& sender) override;
    bool BuildSendOptions(WireMessage& record, MessageSendOptions& options) override;
    int ShouldDeliver(WireMessage& record, const MessageSendOptions& options) override;
    NetMessage* SubstituteMessage(WireMessage& record, int createResult) override;
    // The client has no local delivery queue of its own: received messages go straight to
    // their targets.
    bool HasLocalDelivery() const override { return false; }

    // Delivered records and records dropped because their routing data did not parse.
    std::uint32_t GetDeliveredCount() const { return m_delivered; }
    std::uint32_t GetUnroutableCount() const { return m_unroutable; }
    // Types the server sends on its own schedule whether or not anything changed (a verdict
    // on each move report, say): delivered and counted as the others, but left out of the
    // news count, which tells an idle client that something happened.
    void SetRoutineTypes(std::vector<std::uint32_t> types) { m_routineTypes = std::move(types); }
    std::uint32_t GetNewsCount() const { return m_news; }

private:
    std::vector<std::uint32_t> m_routineTypes;
    std::uint32_t m_news = 0;
    std::uint32_t m_delivered = 0;
    std::uint32_t m_unroutable = 0;
};
