// The chat connection as the script natives see it: one request per native, each answered by
// the chat service's 32-bit result, and the chat command registry the command natives use.
// The client installs its chat client at start-up (a null one until the chat service exists,
// which reports no connection); tests install a recording double.
//
// Guarantees: a client that goes away calls ClearChatClient, which empties the slot only when
// that client is the one installed, so a later client is never dropped by an earlier one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "engine/shared/stringtable/StringInfo.h"

// One request of the chat service: its message type id, the addresses it names in order,
// and what it carries.
struct ChatNativeRequest {
    std::uint32_t type = 0;
    std::vector<ChatAddress> addresses;
    RefString utf8Text;
    std::uint32_t flags = 0;
    std::vector<std::int32_t> values;
};

// A property request: the serialized value, or the property of a script object (its handle),
// or two numbers with a property id.
struct ChatPropertyRequest {
    ChatAddress address;
    std::vector<std::uint8_t> serializedValue;
    std::int32_t objectHandle = -1;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint32_t propertyID = 0;
};

// The chat command registry as the script natives see it. The game side installs it when the
// registry exists; without one every command native answers false (ProcessInput: 2).
class ChatCommandPort {
public:
    virtual ~ChatCommandPort() = default;
    virtual bool AddScriptCommand(const RefWString& names, std::uint32_t executeId, std::int32_t category,
                                  bool expandVariables) = 0;
    virtual bool SetHelpFunction(const RefWString& names, std::uint32_t helpId) = 0;
    // 1 done, 2 no player or no category names, 3 no such command.
    virtual std::int32_t GetHelp(const RefWString& topic, RefWString& out) = 0;
    virtual std::int32_t ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo& extra) = 0;
};

ChatCommandPort* GetChatCommandPort() noexcept;
void SetChatCommandPort(ChatCommandPort* port) noexcept;
// Clears the slot only when it names port.
void ClearChatCommandPort(const ChatCommandPort* port) noexcept;

class ChatClientPort {
public:
    // The result a request refused for want of a ready connection gets.
    static constexpr std::uint32_t kNoConnection = 0x80041001u;

    virtual ~ChatClientPort() = default;
    virtual bool HasConnection() const = 0;
    virtual bool HasSession() const = 0;
    virtual std::uint32_t Send(const ChatNativeRequest& request) = 0;
    virtual std::uint32_t SendProperty(const ChatPropertyRequest& request) = 0;
    virtual std::uint32_t SetListenFlags(std::int32_t flags, std::int32_t a, std::int32_t b, std::int32_t c,
                                         std::int32_t d) = 0;
    virtual std::uint32_t SetOption(std::int32_t value) = 0;
    virtual std::int32_t QueryValue() = 0;
};

// The client that answers every request with "no connection".
class NullChatClientPort final : public ChatClientPort {
public:
    bool HasConnection() const override { return false; }
    bool HasSession() const override { return false; }
    std::uint32_t Send(const ChatNativeRequest&) override { return kNoConnection; }
    std::uint32_t SendProperty(const ChatPropertyRequest&) override { return kNoConnection; }
    std::uint32_t SetListenFlags(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override
    {
        return kNoConnection;
    }
    std::uint32_t SetOption(std::int32_t) override { return kNoConnection; }
    std::int32_t QueryValue() override { return 0; }
};

ChatClientPort* GetChatClient() noexcept;
void SetChatClient(ChatClientPort* client) noexcept;
// Clears the slot only when it names client.
void ClearChatClient(const ChatClientPort* client) noexcept;
// Installs the process's null chat client (start-up, until the chat service exists).
void InstallNullChatClient() noexcept;

// The code a chat native pushes for the chat service's result.
std::int32_t ChatResultToStatus(std::uint32_t result) noexcept;
