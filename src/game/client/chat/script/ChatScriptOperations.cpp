/*
 * Runs chat operations for scripts against whichever chat client is published at the moment of the
 * call. Sends and requests build a ChatAddress on the stack and pass a callable to
 * OnScriptService, which finds the service, runs the callable and turns its HRESULT into a script
 * status. The voice functions speak to the client itself and pick their status directly. No state
 * is kept here between calls, so a client that is published or withdrawn takes effect at the next
 * operation.
 */
#include "game/client/chat/script/ChatScriptOperations.h"

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/chat/ChatService.h"

namespace chat {

namespace {

// Already a script status: it is returned as it stands and does not pass through
// ChatResultToStatus.
constexpr std::int32_t kScriptNoService = 3;
constexpr std::uint16_t kScriptUtf8CodePage = 65001;
constexpr std::uint32_t kScriptPropertyValueWord = 2;
// A service-style result, not a status: it leaves the callable in SendScriptProperty and is
// converted by OnScriptService like any result of the service.
constexpr HRESULT kScriptWriteFailed = static_cast<HRESULT>(0x80004005u);

// Null covers three cases that callers treat alike: no client published, a client of another type,
// or a client without a service.
ChatService* ScriptPublishedService()
{
    ChatClient* client = PublishedChatClient();
    return client != nullptr ? client->GetService() : nullptr;
}

// The service's result of call as a script status; 3 without a service.
template <typename Call> std::int32_t OnScriptService(Call call)
{
    // The check comes before the callable runs, so the callable can take a reference, and the text
    // conversion or serialising inside it is skipped when there is no service.
    ChatService* service = ScriptPublishedService();
    if (service == nullptr) return kScriptNoService;
    return ChatResultToStatus(static_cast<std::uint32_t>(call(*service)));
}

// The kind says how the address is to be read; id and text are both filled in, whichever of them
// the kind relies on.
ChatAddress ScriptAddress(std::uint32_t kind, InstanceID id, const RefWString& name)
{
    ChatAddress address;
    address.kind = kind;
    address.id = id;
    address.text = name;
    return address;
}

// The number travels in the id field, widened to InstanceID, and the name may go along in the text
// field.
ChatAddress ScriptNumberAddress(std::uint32_t number, const RefWString& name = RefWString())
{
    return ScriptAddress(ChatAddress::kNumeric, number, name);
}

ChatAddress ScriptNameAddress(const RefWString& name)
{
    return ScriptAddress(ChatAddress::kName, kInvalidEntityInstanceID, name);
}

// Differs from ScriptNameAddress in the kind alone: the id is invalid and the name is in the text
// in both.
ChatAddress ScriptName3Address(const RefWString& name)
{
    return ScriptAddress(ChatAddress::kFromObject, kInvalidEntityInstanceID, name);
}

// The callable captures by reference, which holds because OnScriptService runs it before
// returning.
std::int32_t SendScriptText(const ChatAddress& address, const RefWString& text)
{
    return OnScriptService([&](ChatService& service) {
        // The length is taken after conversion, in bytes and not in characters: u"né" becomes
        // three UTF-8 bytes and is sent with length 4. The string must stay a local of the
        // callable so that its bytes live through SendData.
        const RefString utf8 = RefString::FromWide(text, kScriptUtf8CodePage);
        // The terminator travels too: an empty text is one byte.
        return service.SendData(&address, ChatService::kTextDataType, utf8.Length() + 1,
                                reinterpret_cast<const std::uint8_t*>(utf8.CStr()));
    });
}

// Sends one property as parallel arrays of a single element: key, word and item are passed by
// address with a count of 1. Without the value, the key alone tells the receiver which property is
// meant.
std::int32_t SendScriptProperty(const ChatAddress& address, const PropertyValue& value, std::uint32_t word,
                                bool withValue)
{
    return OnScriptService([&](ChatService& service) {
        const std::uint32_t key = value.GetPropertyID();
        // Declared outside the branch below because item.bytes points at the data the archive
        // wrote; the archive has to live until SendDataMulti returns.
        MemoryArchive archive;
        ChatDataItem item; // empty unless the value travels
        if (withValue) {
            // Serialize also fills a value when its archive reads, as
            // CopyChatPropertiesToCollection uses it, so it runs on a copy of the const value.
            PropertyValue copy(value);
            archive.InitForWrite();
            copy.Serialize(archive);
            // This return and the one at the end must both be HRESULT, since the callable's return
            // type is deduced from them.
            if (archive.IsInError()) return kScriptWriteFailed;
            const BufferSlice written = archive.GetWrittenSlice();
            item.length = written.GetLength();
            item.bytes = written.GetData();
        }
        return service.SendDataMulti(&address, &key, &word, &item, 1, 0);
    });
}

} // namespace

ChatClient* PublishedChatClient()
{
    // The cast gives null for a published client of another type as well as for none, so callers
    // need just one null test.
    return dynamic_cast<ChatClient*>(GetChatClient());
}

std::int32_t ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text)
{
    return SendScriptText(ScriptNumberAddress(number, name), text);
}

std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text)
{
    return SendScriptText(ScriptNameAddress(name), text);
}

std::int32_t ChatRequest0177ByName3(const RefWString& name)
{
    const ChatAddress a = ScriptName3Address(name);
    return OnScriptService([&](ChatService& s) { return s.Request_0177(&a, 0, 0); });
}

std::int32_t ChatRequest016FByName3(const RefWString& name)
{
    const ChatAddress a = ScriptName3Address(name);
    return OnScriptService([&](ChatService& s) { return s.Request_016F(&a, 0); });
}

std::int32_t ChatRequest016EByNames(const RefWString& name, const RefWString& second)
{
    // The two addresses differ in kind and their order matters: the first name goes as
    // kFromObject, the second as kName.
    const ChatAddress a = ScriptName3Address(name);
    const ChatAddress b = ScriptNameAddress(second);
    return OnScriptService([&](ChatService& s) { return s.Request_016E(&a, &b, 0); });
}

std::int32_t ChatRequest018AById(const RefWString& name, std::uint64_t id)
{
    const ChatAddress a = ScriptName3Address(name);
    // Same request as ChatRequest018AByNames, but the second party is given by its id: the kind
    // stays kName while the text is left empty.
    const ChatAddress b = ScriptAddress(ChatAddress::kName, id, RefWString());
    return OnScriptService([&](ChatService& s) { return s.Request_018A(&a, &b, 0); });
}

std::int32_t ChatRequest018AByNames(const RefWString& name, const RefWString& second)
{
    const ChatAddress a = ScriptName3Address(name);
    const ChatAddress b = ScriptNameAddress(second);
    return OnScriptService([&](ChatService& s) { return s.Request_018A(&a, &b, 0); });
}

std::int32_t ChatRequest016AByName3(const RefWString& name)
{
    const ChatAddress a = ScriptName3Address(name);
    return OnScriptService([&](ChatService& s) { return s.Request_016A(&a, 0); });
}

std::int32_t ChatRequest016AByNumber(std::uint32_t number)
{
    const ChatAddress a = ScriptNumberAddress(number);
    return OnScriptService([&](ChatService& s) { return s.Request_016A(&a, 0); });
}

std::int32_t ChatRequest016DByName(const RefWString& name)
{
    const ChatAddress a = ScriptNameAddress(name);
    return OnScriptService([&](ChatService& s) { return s.Request_016D(&a, 0); });
}

std::int32_t ChatRequest018EByName(const RefWString& name)
{
    const ChatAddress a = ScriptNameAddress(name);
    return OnScriptService([&](ChatService& s) { return s.Request_018E(&a, 0); });
}

std::int32_t ChatRequest0188ByNameA(const RefWString& name)
{
    const ChatAddress a = ScriptNameAddress(name);
    // The A and B forms send the same request to the same address; they differ in which of the two
    // middle arguments is -1 and which is 0.
    return OnScriptService([&](ChatService& s) { return s.Request_0188(&a, -1, 0, 0); });
}

std::int32_t ChatRequest0188ByNameB(const RefWString& name)
{
    const ChatAddress a = ScriptNameAddress(name);
    return OnScriptService([&](ChatService& s) { return s.Request_0188(&a, 0, -1, 0); });
}

std::int32_t ChatRequest0189ByAnyName()
{
    const ChatAddress a = ScriptNameAddress(RefWString());
    return OnScriptService([&](ChatService& s) { return s.Request_0189(&a, -1, 0); });
}

std::int32_t ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context)
{
    const ChatAddress a = ScriptNumberAddress(number);
    // The caller's context goes through as the last argument here, where the other 0188 operations
    // in this group pass 0.
    return OnScriptService([&](ChatService& s) { return s.Request_0188(&a, -1, 0, context); });
}

std::int32_t ChatRequest0188ByNumberB(std::uint32_t number)
{
    const ChatAddress a = ScriptNumberAddress(number);
    return OnScriptService([&](ChatService& s) { return s.Request_0188(&a, 0, -1, 0); });
}

std::int32_t ChatRequest017FByFlags(std::uint32_t flags)
{
    // Flags 5 has the bit of value 4 set and gives 0xFFFFFFFF; flags 3 has not and gives
    // 0x08FFFFFF.
    const std::uint32_t third = (flags & 4u) != 0 ? 0xFFFFFFFFu : 0x08FFFFFFu;
    return OnScriptService([&](ChatService& s) { return s.Request_017F(flags, 0xFFFFFFFFu, third, 0xFFFFFFFFu, 0); });
}

std::int32_t ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value)
{
    return SendScriptProperty(ScriptAddress(ChatAddress::kName, id, RefWString()), value, 0, false);
}

std::int32_t ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value)
{
    // The word 2 accompanies a serialised value; the two id-only operations send 0 with an empty
    // item.
    return SendScriptProperty(ScriptNameAddress(name), value, kScriptPropertyValueWord, true);
}

std::int32_t ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value)
{
    return SendScriptProperty(ScriptNameAddress(name), value, 0, false);
}

std::int32_t ChatHasVoice(std::int32_t& out)
{
    ChatClient* client = PublishedChatClient();
    // The conjunction binds tighter than the conditional, so a missing client gives 0 and is not
    // dereferenced.
    out = client != nullptr && client->HasVoiceObject() ? 1 : 0;
    return 0;
}

std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out)
{
    // Cleared before the checks so that the early return leaves a defined value; the status tells
    // that 0 from a channel reported as 0.
    out = 0;
    ChatClient* client = PublishedChatClient();
    if (client == nullptr || client->GetService() == nullptr) return kScriptNoService;
    out = static_cast<std::int32_t>(client->GetCurrentVoiceChannel());
    return 0;
}

std::int32_t ChatAddVoiceChannel(std::uint32_t number)
{
    ChatClient* client = PublishedChatClient();
    // The service is only tested for, while the work goes to the client. A status of 0 means the
    // number was handed on; nothing that comes of it is reported. Removing and setting a channel
    // follow the same pattern.
    if (client == nullptr || client->GetService() == nullptr) return kScriptNoService;
    client->AddVoiceChannel(number);
    return 0;
}

std::int32_t ChatRemoveVoiceChannel(std::uint32_t number)
{
    ChatClient* client = PublishedChatClient();
    if (client == nullptr || client->GetService() == nullptr) return kScriptNoService;
    client->RemoveVoiceChannel(number);
    return 0;
}

std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t number)
{
    ChatClient* client = PublishedChatClient();
    if (client == nullptr || client->GetService() == nullptr) return kScriptNoService;
    client->SetCurrentVoiceChannel(number);
    return 0;
}

void ChatStaticName(RefWString& out)
{
    out = RefWString(u"static");
}

} // namespace chat
