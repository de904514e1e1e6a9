// Class 1 drives the chat connection (each native one request, its result mapped to a small
// code); class 8 hands texts to the chat text component.
#include <utility>

#include "core/serialize/Archive.h"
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
constexpr std::uint32_t kTextFlags = 0x8040000u;
constexpr std::uint32_t kPropertyValueType = 39;

// The client when it exists and is connected; null otherwise (the natives then push 3).
ChatClientPort* Connected()
{
    ChatClientPort* client = GetChatClient();
    return client != nullptr && client->HasConnection() ? client : nullptr;
}

NativeStatus SendOrRefuse(InterpCallContext* c, ChatNativeRequest request)
{
    ChatClientPort* client = Connected();
    if (client == nullptr) return ReturnInt(c, kNoChatCode);
    return ReturnInt(c, ChatResultToStatus(client->Send(request)));
}

RefString Utf8(const RefWString& text)
{
    return RefString::FromWide(text, 65001);
}

// The text in slot 1 names one address of the given kind; the request carries nothing else.
template <std::uint32_t kType, ChatAddress::Kind kKind> NativeStatus ToTextAddress(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {kType, {{kKind, kInvalidEntityInstanceID, *text}}, {}, 0, {}});
}

template <std::uint32_t kType> NativeStatus ToNumberAddress(InterpCallContext* c)
{
    return SendOrRefuse(c, {kType, {ChatAddress::Numeric(InterpArgWord(c, 1))}, {}, 0, {}});
}

NativeStatus SayToNamed(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    const RefWString* text = ResolveStringArg(c, 2);
    if (name == nullptr || text == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {0x15C, {ChatAddress::Named(*name)}, Utf8(*text), kTextFlags, {}});
}

NativeStatus SayToNumbered(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    const RefWString* text = ResolveStringArg(c, 3);
    if (first == nullptr || text == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {0x15C, {ChatAddress::Numeric(InterpArgWord(c, 2))}, Utf8(*text), kTextFlags, {}});
}

NativeStatus JoinNamed(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    const RefWString* second = ResolveStringArg(c, 2);
    if (first == nullptr || second == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {0x16E, {ChatAddress::FromObject(*first), ChatAddress::Named(*second)}, {}, 0, {}});
}

NativeStatus InviteByNumbers(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    if (first == nullptr) return NativeStatus::Error;
    ChatAddress numbers = ChatAddress::Named(RefWString());
    numbers.id = (InstanceID{InterpArgWord(c, 3)} << 32) | InterpArgWord(c, 2);
    return SendOrRefuse(c, {0x18A, {ChatAddress::FromObject(*first), numbers}, {}, 0, {}});
}

NativeStatus InviteByName(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    const RefWString* second = ResolveStringArg(c, 2);
    if (first == nullptr || second == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {0x18A, {ChatAddress::FromObject(*first), ChatAddress::Named(*second)}, {}, 0, {}});
}

NativeStatus SetListenFlags(InterpCallContext* c)
{
    ChatClientPort* client = Connected();
    if (client == nullptr) return ReturnInt(c, kNoChatCode);
    const std::int32_t flags = InterpArgInt(c, 1);
    const std::int32_t mask = (flags & 0x4) != 0 ? -1 : 0x8FFFFFF;
    return ReturnInt(c, ChatResultToStatus(client->SetListenFlags(flags, -1, mask, -1, 0)));
}

template <std::int32_t kFirst, std::int32_t kSecond> NativeStatus ModerateNamed(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    return SendOrRefuse(c, {0x188, {ChatAddress::Named(*name)}, {}, 0, {kFirst, kSecond}});
}

NativeStatus ModerateAll(InterpCallContext* c)
{
    return SendOrRefuse(c, {0x189, {ChatAddress::Named(RefWString())}, {}, 0, {-1}});
}

NativeStatus ModerateNumberedWithValue(InterpCallContext* c)
{
    return SendOrRefuse(c, {0x188, {ChatAddress::Numeric(InterpArgWord(c, 1))}, {}, 0, {-1, 0, InterpArgInt(c, 2)}});
}

NativeStatus ModerateNumbered(InterpCallContext* c)
{
    return SendOrRefuse(c, {0x188, {ChatAddress::Numeric(InterpArgWord(c, 1))}, {}, 0, {0, -1}});
}

NativeStatus HasSession(InterpCallContext* c)
{
    InterpValue* out = ResolveArgumentReference(c, 1);
    if (out == nullptr) return NativeStatus::Error;
    ChatClientPort* client = GetChatClient();
    *out = InterpValue::MakeInt(client != nullptr && client->HasSession() ? 1 : 0);
    return ReturnInt(c, client != nullptr ? 0 : kNoChatCode);
}

NativeStatus MakeStatic(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    *text = RefWString(u"static");
    return ReturnFromNative(c);
}

NativeStatus SetOption(InterpCallContext* c)
{
    ChatClientPort* client = Connected();
    if (client == nullptr) return ReturnInt(c, kNoChatCode);
    client->SetOption(InterpArgInt(c, 1));
    return ReturnInt(c, 0);
}

NativeStatus QueryValue(InterpCallContext* c)
{
    InterpValue* out = ResolveArgumentReference(c, 1);
    if (out == nullptr) return NativeStatus::Error;
    ChatClientPort* client = Connected();
    *out = InterpValue::MakeInt(client != nullptr ? client->QueryValue() : 0);
    return ReturnInt(c, client != nullptr ? 0 : kNoChatCode);
}

NativeStatus SendProperty(InterpCallContext* c, const ChatPropertyRequest& request)
{
    ChatClientPort* client = Connected();
    if (client == nullptr) return ReturnInt(c, kNoChatCode);
    return ReturnInt(c, ChatResultToStatus(client->SendProperty(request)));
}

NativeStatus SendPropertyValue(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 2, kPropertyValueType);
    if (name == nullptr || value == nullptr) return NativeStatus::Error;
    if (Connected() == nullptr) return ReturnInt(c, kNoChatCode);
    MemoryArchive archive;
    archive.InitForWrite();
    value->Serialize(archive);
    if (archive.IsInError()) return ReturnInt(c, ChatResultToStatus(0x80004005u));
    const BufferSlice written = archive.GetWrittenSlice();
    ChatPropertyRequest request;
    request.address = ChatAddress::Named(*name);
    request.serializedValue.assign(written.GetData(), written.GetData() + written.GetLength());
    request.propertyID = value->GetPropertyID();
    return SendProperty(c, request);
}

NativeStatus SendObjectProperty(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr || ResolveArgumentHandle(c, 2) == nullptr) return NativeStatus::Error;
    ChatPropertyRequest request;
    request.address = ChatAddress::Named(*name);
    request.objectHandle = InterpArgHandle(c, 2);
    return SendProperty(c, request);
}

NativeStatus SendNumberedProperty(InterpCallContext* c)
{
    const PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 3, kPropertyValueType);
    if (value == nullptr) return NativeStatus::Error;
    ChatPropertyRequest request;
    request.first = InterpArgInt(c, 1);
    request.second = InterpArgInt(c, 2);
    request.propertyID = value->GetPropertyID();
    return SendProperty(c, request);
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
    {0x00010001, &Checked<2, &SayToNamed>},
    {0x00010002, &Checked<3, &SayToNumbered>},
    {0x00010003, &Checked<1, &ToTextAddress<0x177, ChatAddress::kFromObject>>},
    {0x00010004, &Checked<1, &ToTextAddress<0x16F, ChatAddress::kFromObject>>},
    {0x00010005, &Checked<2, &JoinNamed>},
    {0x00010006, &Checked<3, &InviteByNumbers>},
    {0x00010007, &Checked<2, &InviteByName>},
    {0x00010008, &Checked<1, &ToTextAddress<0x16A, ChatAddress::kFromObject>>},
    {0x00010009, &Checked<1, &ToNumberAddress<0x16A>>},
    {0x0001000A, &Checked<1, &ToTextAddress<0x18E, ChatAddress::kName>>},
    {0x0001000B, &Checked<1, &SetListenFlags>},
    {0x0001000C, &Checked<1, &ModerateNamed<-1, 0>>},
    {0x0001000D, &Checked<1, &ModerateNamed<0, -1>>},
    {0x0001000E, &Checked<0, &ModerateAll>},
    {0x0001000F, &Checked<2, &ModerateNumberedWithValue>},
    {0x00010010, &Checked<1, &ModerateNumbered>},
    {0x00010011, &Checked<2, &HasSession>},
    {0x00010012, &Checked<1, &MakeStatic>},
    {0x00010013, &Checked<1, &SetOption>},
    {0x00010016, &Checked<2, &QueryValue>},
    {0x00010017, &Checked<1, &ToTextAddress<0x16D, ChatAddress::kName>>},
    {0x0001001A, &Checked<2, &SendPropertyValue>},
    {0x0001001B, &Checked<2, &SendObjectProperty>},
    {0x0001001C, &Checked<3, &SendNumberedProperty>},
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
