// StopEntityScriptMsg: network message 0x2F, which stops scripts running on its recipient
// entity through the entity's script component. It has no compact form.
#pragma once

#include <cstdint>

#include "net/message/NetMessage.h"

class StopEntityScriptMsg final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x2F;

    StopEntityScriptMsg() : NetMessage(kTypeId) {}
    StopEntityScriptMsg(std::uint32_t key, std::uint32_t id, std::uint8_t stopAtOnce)
        : NetMessage(kTypeId), scriptKey(key), scriptId(id), immediate(stopAtOnce)
    {
    }

    // S_OK after handing the stop to the entity's scripts; E_FAIL without an endpoint.
    HRESULT Execute(MessageTarget* target) override;
    // Flags byte, key (4), id (4), immediate (1).
    void Serialize(Archive& archive) override;

    std::uint32_t scriptKey = 0;
    std::uint32_t scriptId = 0;
    std::uint8_t immediate = 0;

private:
    ~StopEntityScriptMsg() override = default;
};

void RegisterStopEntityScriptMsg();
