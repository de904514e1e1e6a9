// The chat connection as the script natives see it (one back end per native) and the chat
// command registry the command natives use.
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

class PropertyValue;

// The script chat operations: one back end per chat native, each answering a script status
// (ChatResultToStatus of the chat service's result). Without a started chat service every
// one answers 3 and sends nothing, except ChatHasVoice (out 0, result 0 without a client).
class ChatClientPort {
public:
    virtual ~ChatClientPort() = default;
    virtual std::int32_t ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text) = 0;
    virtual std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text) = 0;
    virtual std::int32_t ChatRequest0177ByName3(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest016FByName3(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest016EByNames(const RefWString& name, const RefWString& second) = 0;
    virtual std::int32_t ChatRequest018AById(const RefWString& name, std::uint64_t id) = 0;
    virtual std::int32_t ChatRequest018AByNames(const RefWString& name, const RefWString& second) = 0;
    virtual std::int32_t ChatRequest016AByName3(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest016AByNumber(std::uint32_t number) = 0;
    virtual std::int32_t ChatRequest016DByName(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest018EByName(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest0188ByNameA(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest0188ByNameB(const RefWString& name) = 0;
    virtual std::int32_t ChatRequest0189ByAnyName() = 0;
    virtual std::int32_t ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context) = 0;
    virtual std::int32_t ChatRequest0188ByNumberB(std::uint32_t number) = 0;
    virtual std::int32_t ChatRequest017FByFlags(std::uint32_t flags) = 0;
    virtual std::int32_t ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value) = 0;
    virtual std::int32_t ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value) = 0;
    virtual std::int32_t ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value) = 0;
    virtual std::int32_t ChatHasVoice(std::int32_t& out) = 0;
    virtual std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out) = 0;
    virtual std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t number) = 0;
};

// The client before the chat service exists: every back end answers 3.
class NullChatClientPort final : public ChatClientPort {
public:
    static constexpr std::int32_t kNoService = 3;
    std::int32_t ChatSendTextToNumber(const RefWString&, std::uint32_t, const RefWString&) override
    {
        return kNoService;
    }
    std::int32_t ChatSendTextToName(const RefWString&, const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest0177ByName3(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest016FByName3(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest016EByNames(const RefWString&, const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest018AById(const RefWString&, std::uint64_t) override { return kNoService; }
    std::int32_t ChatRequest018AByNames(const RefWString&, const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest016AByName3(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest016AByNumber(std::uint32_t) override { return kNoService; }
    std::int32_t ChatRequest016DByName(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest018EByName(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest0188ByNameA(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest0188ByNameB(const RefWString&) override { return kNoService; }
    std::int32_t ChatRequest0189ByAnyName() override { return kNoService; }
    std::int32_t ChatRequest0188ByNumberA(std::uint32_t, std::uint32_t) override { return kNoService; }
    std::int32_t ChatRequest0188ByNumberB(std::uint32_t) override { return kNoService; }
    std::int32_t ChatRequest017FByFlags(std::uint32_t) override { return kNoService; }
    std::int32_t ChatSendPropertyIdById(std::uint64_t, const PropertyValue&) override { return kNoService; }
    std::int32_t ChatSendPropertyValueByName(const RefWString&, const PropertyValue&) override { return kNoService; }
    std::int32_t ChatSendPropertyIdByName(const RefWString&, const PropertyValue&) override { return kNoService; }
    std::int32_t ChatHasVoice(std::int32_t& out) override
    {
        out = 0;
        return 0;
    }
    std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out) override
    {
        out = 0;
        return kNoService;
    }
    std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t) override { return kNoService; }
};

ChatClientPort* GetChatClient() noexcept;
void SetChatClient(ChatClientPort* client) noexcept;
// Clears the slot only when it names client.
void ClearChatClient(const ChatClientPort* client) noexcept;
// Installs the process's null chat client (start-up, until the chat service exists).
void InstallNullChatClient() noexcept;

// The code a chat native pushes for the chat service's result.
std::int32_t ChatResultToStatus(std::uint32_t result) noexcept;
