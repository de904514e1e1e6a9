// Class 1 reaches the chat connection through the published client's script chat operations
// (one back end per native, answering a script status); class 8 reaches the chat command
// registry.
#include <utility>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

ChatClientPort* g_chatClient = nullptr;
NullChatClientPort g_nullChatClient;
ChatCommandPort* g_chatCommands = nullptr;

} // namespace

ChatCommandPort* GetChatCommandPort() noexcept
{
    return g_chatCommands;
}

void SetChatCommandPort(ChatCommandPort* port) noexcept
{
    g_chatCommands = port;
}

void ClearChatCommandPort(const ChatCommandPort* port) noexcept
{
    if (g_chatCommands == port) g_chatCommands = nullptr;
}

ChatClientPort* GetChatClient() noexcept
{
    return g_chatClient;
}

void SetChatClient(ChatClientPort* client) noexcept
{
    g_chatClient = client;
}

void ClearChatClient(const ChatClientPort* client) noexcept
{
    if (g_chatClient == client) g_chatClient = nullptr;
}

void InstallNullChatClient() noexcept
{
    if (g_chatClient == nullptr) g_chatClient = &g_nullChatClient;
}

std::int32_t ChatResultToStatus(std::uint32_t result) noexcept
{
    switch (result) {
    case 0x0u:
    case 0x41101u:
    case 0x4A017u:
    case 0x4A018u:
    case 0x4A019u:
    case 0x4A01Au: return 0;
    case 0x4A01Bu:
    case 0x8004A003u: return 36;
    case 0x4A01Cu:
    case 0x8004A004u: return 58;
    case 0x80004001u: return 22;
    case 0x80041001u: return 3;
    case 0x8004A001u: return 55;
    case 0x8004A002u: return 37;
    case 0x8004A005u: return 54;
    case 0x8004A006u:
    case 0x8004A008u: return 35;
    case 0x8004A007u: return 1;
    case 0x8004A009u: return 66;
    case 0x8004A00Au: return 12;
    case 0x8004A00Bu: return 42;
    case 0x8004A00Cu: return 24;
    case 0x8004A00Du: return 62;
    case 0x8004A00Eu: return 53;
    case 0x8004A00Fu: return 47;
    case 0x8004A011u: return 40;
    case 0x8004A012u: return 27;
    default: return 15;
    }
}

namespace chat_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using interp_natives::ResolveStringArg;

constexpr std::int32_t kNoChatCode = 3;
constexpr std::uint32_t kPropertyValueType = 39;

// Every class-1 native reads its arguments and calls one back end of the published client;
// without a client the answer is 3.
template <typename Call> NativeStatus CallClient(InterpCallContext* c, Call call)
{
    ChatClientPort* client = GetChatClient();
    return ReturnInt(c, client != nullptr ? call(*client) : kNoChatCode);
}

template <std::int32_t (ChatClientPort::*kBackEnd)(const RefWString&)> NativeStatus OneName(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    return CallClient(c, [&](ChatClientPort& client) { return (client.*kBackEnd)(*name); });
}

template <std::int32_t (ChatClientPort::*kBackEnd)(const RefWString&, const RefWString&)>
NativeStatus TwoNames(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    const RefWString* second = ResolveStringArg(c, 2);
    if (first == nullptr || second == nullptr) return NativeStatus::Error;
    return CallClient(c, [&](ChatClientPort& client) { return (client.*kBackEnd)(*first, *second); });
}

template <std::int32_t (ChatClientPort::*kBackEnd)(std::uint32_t)> NativeStatus OneNumber(InterpCallContext* c)
{
    const std::uint32_t number = InterpArgWord(c, 1);
    return CallClient(c, [&](ChatClientPort& client) { return (client.*kBackEnd)(number); });
}

NativeStatus SendTextToNumber(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    const RefWString* text = ResolveStringArg(c, 3);
    if (name == nullptr || text == nullptr) return NativeStatus::Error;
    const std::uint32_t number = InterpArgWord(c, 2);
    return CallClient(c, [&](ChatClientPort& client) { return client.ChatSendTextToNumber(*name, number, *text); });
}

NativeStatus Request018AById(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    const std::uint64_t id = (std::uint64_t{InterpArgWord(c, 3)} << 32) | InterpArgWord(c, 2);
    return CallClient(c, [&](ChatClientPort& client) { return client.ChatRequest018AById(*name, id); });
}

NativeStatus Request0189ByAnyName(InterpCallContext* c)
{
    return CallClient(c, [](ChatClientPort& client) { return client.ChatRequest0189ByAnyName(); });
}

NativeStatus Request0188ByNumberA(InterpCallContext* c)
{
    const std::uint32_t number = InterpArgWord(c, 1);
    const std::uint32_t context = InterpArgWord(c, 2);
    return CallClient(c, [&](ChatClientPort& client) { return client.ChatRequest0188ByNumberA(number, context); });
}

// Out word in slot 1; without a client it is 0.
template <std::int32_t (ChatClientPort::*kBackEnd)(std::int32_t&), std::int32_t kWithoutClient>
NativeStatus OutWord(InterpCallContext* c)
{
    InterpValue* out = ResolveArgumentReference(c, 1);
    if (out == nullptr) return NativeStatus::Error;
    ChatClientPort* client = GetChatClient();
    std::int32_t value = 0;
    const std::int32_t status = client != nullptr ? (client->*kBackEnd)(value) : kWithoutClient;
    *out = InterpValue::MakeInt(value);
    return ReturnInt(c, status);
}

NativeStatus StaticName(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    *text = RefWString(u"static");
    return ReturnFromNative(c);
}

template <std::int32_t (ChatClientPort::*kBackEnd)(const RefWString&, const PropertyValue&)>
NativeStatus NameAndProperty(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    const PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 2, kPropertyValueType);
    if (name == nullptr || value == nullptr) return NativeStatus::Error;
    return CallClient(c, [&](ChatClientPort& client) { return (client.*kBackEnd)(*name, *value); });
}

NativeStatus SendPropertyIdById(InterpCallContext* c)
{
    const PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 3, kPropertyValueType);
    if (value == nullptr) return NativeStatus::Error;
    const std::uint64_t id = (std::uint64_t{InterpArgWord(c, 2)} << 32) | InterpArgWord(c, 1);
    return CallClient(c, [&](ChatClientPort& client) { return client.ChatSendPropertyIdById(id, *value); });
}

// --- Class 8: the chat command registry ------------------------------------------------

RefWString TokenText(InterpCallContext* c, std::uint32_t slot)
{
    StringInfo info;
    info.SetTokenAndTable(InterpArgWord(c, slot), InterpArgWord(c, slot + 1));
    return info.GetText();
}

NativeStatus ReturnSuccess(InterpCallContext* c, bool ok)
{
    return ReturnInt(c, ok ? 1 : 0);
}

// Registers the names, then (with a help member) gives the same names their help.
NativeStatus AddCommandNames(InterpCallContext* c, const RefWString& names, std::uint32_t executeId,
                             std::uint32_t helpId, bool withHelp, std::int32_t category, bool expand)
{
    ChatCommandPort* port = GetChatCommandPort();
    if (port == nullptr) return ReturnInt(c, 0);
    bool ok = port->AddScriptCommand(names, executeId, category, expand);
    if (ok && withHelp) ok = port->SetHelpFunction(names, helpId);
    return ReturnSuccess(c, ok);
}

NativeStatus AddCommandByToken(InterpCallContext* c)
{
    return AddCommandNames(c, TokenText(c, 1), InterpArgWord(c, 3), 0, false, 0, InterpArgBool(c, 4));
}

NativeStatus AddCommand(InterpCallContext* c)
{
    const RefWString* names = ResolveStringArg(c, 1);
    if (names == nullptr) return NativeStatus::Error;
    return AddCommandNames(c, *names, InterpArgWord(c, 2), 0, false, 0, InterpArgBool(c, 3));
}

NativeStatus SetHelpNames(InterpCallContext* c, const RefWString& names, std::uint32_t helpId)
{
    ChatCommandPort* port = GetChatCommandPort();
    return ReturnSuccess(c, port != nullptr && port->SetHelpFunction(names, helpId));
}

NativeStatus SetHelpByToken(InterpCallContext* c)
{
    return SetHelpNames(c, TokenText(c, 1), InterpArgWord(c, 3));
}

NativeStatus SetHelp(InterpCallContext* c)
{
    const RefWString* names = ResolveStringArg(c, 1);
    if (names == nullptr) return NativeStatus::Error;
    return SetHelpNames(c, *names, InterpArgWord(c, 2));
}

// The help text goes into the string object of the second argument.
NativeStatus GetHelp(InterpCallContext* c)
{
    const RefWString* topic = ResolveStringArg(c, 1);
    RefWString* out = ResolveStringArg(c, 2);
    if (topic == nullptr || out == nullptr) return NativeStatus::Error;
    ChatCommandPort* port = GetChatCommandPort();
    return ReturnSuccess(c, port != nullptr && port->GetHelp(*topic, *out) == 1);
}

NativeStatus ProcessInput(InterpCallContext* c)
{
    const RefWString* line = ResolveStringArg(c, 1);
    const StringInfo* channel = ResolveArgumentHandleAs<StringInfo>(c, 2, interp_natives::kStringInfoType);
    const StringInfo* extra = ResolveArgumentHandleAs<StringInfo>(c, 3, interp_natives::kStringInfoType);
    if (line == nullptr || channel == nullptr || extra == nullptr) return NativeStatus::Error;
    ChatCommandPort* port = GetChatCommandPort();
    return ReturnInt(c, port != nullptr ? port->ProcessInput(*line, *channel, *extra) : 2);
}

NativeStatus AddCommandWithHelpByToken(InterpCallContext* c)
{
    return AddCommandNames(c, TokenText(c, 1), InterpArgWord(c, 3), InterpArgWord(c, 4), true, InterpArgInt(c, 5),
                           InterpArgBool(c, 6));
}

NativeStatus AddCommandWithHelp(InterpCallContext* c)
{
    const RefWString* names = ResolveStringArg(c, 1);
    if (names == nullptr) return NativeStatus::Error;
    return AddCommandNames(c, *names, InterpArgWord(c, 2), InterpArgWord(c, 3), true, InterpArgInt(c, 4),
                           InterpArgBool(c, 5));
}

const NativeRow kChatRows[] = {
    {0x00010001, &Checked<2, &TwoNames<&ChatClientPort::ChatSendTextToName>>},
    {0x00010002, &Checked<3, &SendTextToNumber>},
    {0x00010003, &Checked<1, &OneName<&ChatClientPort::ChatRequest0177ByName3>>},
    {0x00010004, &Checked<1, &OneName<&ChatClientPort::ChatRequest016FByName3>>},
    {0x00010005, &Checked<2, &TwoNames<&ChatClientPort::ChatRequest016EByNames>>},
    {0x00010006, &Checked<3, &Request018AById>},
    {0x00010007, &Checked<2, &TwoNames<&ChatClientPort::ChatRequest018AByNames>>},
    {0x00010008, &Checked<1, &OneName<&ChatClientPort::ChatRequest016AByName3>>},
    {0x00010009, &Checked<1, &OneNumber<&ChatClientPort::ChatRequest016AByNumber>>},
    {0x0001000A, &Checked<1, &OneName<&ChatClientPort::ChatRequest018EByName>>},
    {0x0001000B, &Checked<1, &OneNumber<&ChatClientPort::ChatRequest017FByFlags>>},
    {0x0001000C, &Checked<1, &OneName<&ChatClientPort::ChatRequest0188ByNameA>>},
    {0x0001000D, &Checked<1, &OneName<&ChatClientPort::ChatRequest0188ByNameB>>},
    {0x0001000E, &Checked<0, &Request0189ByAnyName>},
    {0x0001000F, &Checked<2, &Request0188ByNumberA>},
    {0x00010010, &Checked<1, &OneNumber<&ChatClientPort::ChatRequest0188ByNumberB>>},
    {0x00010011, &Checked<2, &OutWord<&ChatClientPort::ChatHasVoice, 0>>},
    {0x00010012, &Checked<1, &StaticName>},
    {0x00010013, &Checked<1, &OneNumber<&ChatClientPort::ChatSetCurrentVoiceChannel>>},
    {0x00010016, &Checked<2, &OutWord<&ChatClientPort::ChatGetCurrentVoiceChannel, kNoChatCode>>},
    {0x00010017, &Checked<1, &OneName<&ChatClientPort::ChatRequest016DByName>>},
    {0x0001001A, &Checked<2, &NameAndProperty<&ChatClientPort::ChatSendPropertyValueByName>>},
    {0x0001001B, &Checked<2, &NameAndProperty<&ChatClientPort::ChatSendPropertyIdByName>>},
    {0x0001001C, &Checked<3, &SendPropertyIdById>},
    {0x00080001, &Checked<4, &AddCommandByToken>},
    {0x00080002, &Checked<3, &AddCommand>},
    {0x00080003, &Checked<3, &SetHelpByToken>},
    {0x00080004, &Checked<2, &SetHelp>},
    {0x00080005, &Checked<2, &GetHelp>},
    {0x00080006, &Checked<3, &ProcessInput>},
    {0x00080009, &Checked<6, &AddCommandWithHelpByToken>},
    {0x0008000A, &Checked<5, &AddCommandWithHelp>},
};

} // namespace chat_natives

namespace interp_natives {

std::vector<NativeRow> ChatServiceNativeRows()
{
    return {std::begin(chat_natives::kChatRows), std::end(chat_natives::kChatRows)};
}

} // namespace interp_natives
