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

} // namespace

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

// --- Class 8: the chat text component ---------------------------------------------------

ChatTextComponent* TextComponent()
{
    ChatClientPort* client = GetChatClient();
    return client != nullptr ? client->GetTextComponent() : nullptr;
}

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

NativeStatus ShowTokenText(InterpCallContext* c)
{
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowText(TokenText(c, 1), InterpArgInt(c, 3), InterpArgBool(c, 4)));
}

NativeStatus ShowText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowText(*text, InterpArgInt(c, 2), InterpArgBool(c, 3)));
}

NativeStatus ShowPlainTokenText(InterpCallContext* c)
{
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowPlainText(TokenText(c, 1), InterpArgInt(c, 3)));
}

NativeStatus ShowPlainText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowPlainText(*text, InterpArgInt(c, 2)));
}

NativeStatus ShowSpeech(InterpCallContext* c)
{
    const RefWString* speaker = ResolveStringArg(c, 1);
    const RefWString* text = ResolveStringArg(c, 2);
    if (speaker == nullptr || text == nullptr) return NativeStatus::Error;
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowSpeech(*speaker, *text));
}

NativeStatus ShowObjectText(InterpCallContext* c)
{
    const RefWString* first = ResolveStringArg(c, 1);
    const RefWString* second = ResolveStringArg(c, 3);
    if (first == nullptr || second == nullptr || ResolveArgumentHandle(c, 2) == nullptr) return NativeStatus::Error;
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 2);
    return ReturnSuccess(c, component->ShowObjectText(*first, InterpArgHandle(c, 2), *second));
}

NativeStatus ShowStyledTokenText(InterpCallContext* c)
{
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowStyledText(TokenText(c, 1), InterpArgInt(c, 3), InterpArgInt(c, 4),
                                                      InterpArgInt(c, 5), InterpArgBool(c, 6)));
}

NativeStatus ShowStyledText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    ChatTextComponent* component = TextComponent();
    if (component == nullptr) return ReturnInt(c, 0);
    return ReturnSuccess(c, component->ShowStyledText(*text, InterpArgInt(c, 2), InterpArgInt(c, 3),
                                                      InterpArgInt(c, 4), InterpArgBool(c, 5)));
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
    {0x00080001, &Checked<4, &ShowTokenText>},
    {0x00080002, &Checked<3, &ShowText>},
    {0x00080003, &Checked<3, &ShowPlainTokenText>},
    {0x00080004, &Checked<2, &ShowPlainText>},
    {0x00080005, &Checked<2, &ShowSpeech>},
    {0x00080006, &Checked<3, &ShowObjectText>},
    {0x00080009, &Checked<6, &ShowStyledTokenText>},
    {0x0008000A, &Checked<5, &ShowStyledText>},
};

} // namespace chat_natives

namespace interp_natives {

std::vector<NativeRow> ChatServiceNativeRows()
{
    return {std::begin(chat_natives::kChatRows), std::end(chat_natives::kChatRows)};
}

} // namespace interp_natives
