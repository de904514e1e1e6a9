// The two messages the logon and session handling sends: the remote console command
// (0xA3) and the Steam user id (0x19E). The client only sends them; executing one on the
// client reports E_NOTIMPL.
//
// Wire forms (after the message header byte, little-endian):
//   0xA3: the argument count (32-bit), each argument as a RefString (archive string form),
//         then the server id (64-bit).
//   0x19E: the Steam user id (64-bit).
// Reading checks the count against the bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "net/message/NetMessage.h"

inline constexpr std::uint32_t kMsgRemoteCommand = 0xA3;
inline constexpr std::uint32_t kMsgSteamUserId = 0x19E;

// Recipients (high word 0x06000000).
inline constexpr std::uint64_t kRemoteCommandRecipient = 0x060000000000040Bull;
inline constexpr std::uint64_t kSteamUserIdRecipient = 0x0600000000000401ull;

class RemoteCommandMessage : public NetMessage {
public:
    RemoteCommandMessage() : NetMessage(kMsgRemoteCommand) {}
    RemoteCommandMessage(std::vector<RefString> arguments, std::uint64_t serverId)
        : NetMessage(kMsgRemoteCommand), arguments(std::move(arguments)), serverId(serverId)
    {
    }
    void Serialize(Archive& archive) override;
    HRESULT Execute(MessageTarget*) override { return E_NOTIMPL; }

    std::vector<RefString> arguments;
    std::uint64_t serverId = 0;
};

class SteamUserIdMessage : public NetMessage {
public:
    explicit SteamUserIdMessage(std::uint64_t id = 0) : NetMessage(kMsgSteamUserId), id(id) {}
    void Serialize(Archive& archive) override;
    HRESULT Execute(MessageTarget*) override { return E_NOTIMPL; }

    std::uint64_t id;
};
