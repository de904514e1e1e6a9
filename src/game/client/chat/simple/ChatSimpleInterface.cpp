/*
 * Adapts plain numbers and C strings to the service's address-based calls. The helpers at the top
 * decide the address kind and which fields are filled; each request then picks a helper, fixes the
 * arguments its caller does not supply and passes a pointer to the address on. Those addresses are
 * locals or temporaries, so the pointers hold only for the duration of the call. The object has a
 * plain reference to the service and takes no count on it when constructed, so the service must
 * outlive it unless the caller holds a reference.
 */
#include "game/client/chat/simple/ChatSimpleInterface.h"

namespace chat {

namespace {

constexpr std::uint16_t kUtf8CodePage = 65001;

// Builds an address that is identified by text: the id is set to the invalid one, so the kind and
// the name are all that tell such addresses apart.
ChatAddress Make(std::uint32_t kind, const char16_t* name)
{
    ChatAddress address;
    address.kind = kind;
    address.id = kInvalidEntityInstanceID;
    address.text = RefWString(name);
    return address;
}

// The helper for callers that have an actual number; the other numeric helpers below leave the id
// invalid.
ChatAddress Number(std::uint32_t number)
{
    return ChatAddress::Numeric(number);
}
// Numeric in kind but identified by its name, for callers that know the name and not the number.
ChatAddress NamedNumber(const char16_t* name)
{
    return Make(ChatAddress::kNumeric, name);
}
// Gives neither a number nor a name, so the kind is all the service has to go by. AnyName does the
// same for the name kind.
ChatAddress AnyNumber()
{
    return Make(ChatAddress::kNumeric, nullptr);
}
ChatAddress Name(const char16_t* name)
{
    return Make(ChatAddress::kName, name);
}
ChatAddress AnyName()
{
    return Make(ChatAddress::kName, nullptr);
}
// Uses the kFromObject kind; the two-name requests need it for their first address and Name for
// their second.
ChatAddress Name3(const char16_t* name)
{
    return Make(ChatAddress::kFromObject, name);
}

} // namespace

// The shared end of the three text sends. Their address is a temporary in the return expression,
// which lives until this call has finished.
HRESULT ChatSimpleInterface::SendText(const ChatAddress& address, const char16_t* text)
{
    // Kept in a local so that the bytes outlive the SendData call. A text of one euro sign is
    // three bytes in UTF-8 and goes out with length 4.
    const RefString utf8 = RefString::FromWide(RefWString(text), kUtf8CodePage);
    // The length counts the terminator: the bytes travel with one trailing zero.
    return m_service.SendData(&address, ChatService::kTextDataType, utf8.Length() + 1,
                              reinterpret_cast<const std::uint8_t*>(utf8.CStr()));
}

HRESULT ChatSimpleInterface::SendTextById(std::uint32_t number, const char16_t* text)
{
    return SendText(Number(number), text);
}
HRESULT ChatSimpleInterface::SendTextByName(const char16_t* name, const char16_t* text)
{
    return SendText(Name(name), text);
}
HRESULT ChatSimpleInterface::SendTextByName3(const char16_t* name, const char16_t* text)
{
    return SendText(Name3(name), text);
}

// Unlike the text sends, the three data sends pass type, length and bytes exactly as given:
// nothing is converted and no terminator is added, so a caller sending a string must count its
// own.
HRESULT ChatSimpleInterface::SendDataById(std::uint32_t number, std::uint32_t dataType, std::uint32_t length,
                                          const std::uint8_t* bytes)
{
    const ChatAddress a = Number(number);
    return m_service.SendData(&a, dataType, length, bytes);
}
HRESULT ChatSimpleInterface::SendDataByName(const char16_t* name, std::uint32_t dataType, std::uint32_t length,
                                            const std::uint8_t* bytes)
{
    const ChatAddress a = Name(name);
    return m_service.SendData(&a, dataType, length, bytes);
}
HRESULT ChatSimpleInterface::SendDataByName3(const char16_t* name, std::uint32_t dataType, std::uint32_t length,
                                             const std::uint8_t* bytes)
{
    const ChatAddress a = Name3(name);
    return m_service.SendData(&a, dataType, length, bytes);
}

HRESULT ChatSimpleInterface::Request_0177ByName3(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name3(name);
    // The middle argument is fixed at 0 and is not open to the caller; context goes last, as in
    // the other requests.
    return m_service.Request_0177(&a, 0, context);
}
HRESULT ChatSimpleInterface::Request_016FByName3(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name3(name);
    return m_service.Request_016F(&a, context);
}
HRESULT ChatSimpleInterface::Request_016EByNames(const char16_t* name, const char16_t* secondName,
                                                 std::uint32_t context)
{
    // Swapping the two would change their kinds as well as their order, since the first is built
    // by Name3 and the second by Name.
    const ChatAddress first = Name3(name);
    const ChatAddress second = Name(secondName);
    return m_service.Request_016E(&first, &second, context);
}
HRESULT ChatSimpleInterface::Request_018AByNames(const char16_t* name, const char16_t* secondName,
                                                 std::uint32_t context)
{
    const ChatAddress first = Name3(name);
    const ChatAddress second = Name(secondName);
    return m_service.Request_018A(&first, &second, context);
}
HRESULT ChatSimpleInterface::Request_016AByName3(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name3(name);
    return m_service.Request_016A(&a, context);
}
// One of four ways into Request_016D, which differ only in the address: any number, a named
// number, a given number or a name.
HRESULT ChatSimpleInterface::Request_016DByAnyNumber(std::uint32_t context)
{
    const ChatAddress a = AnyNumber();
    return m_service.Request_016D(&a, context);
}
HRESULT ChatSimpleInterface::Request_0171(std::uint32_t context)
{
    return m_service.Request_0171(context);
}
HRESULT ChatSimpleInterface::Request_016DByNamedNumber(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = NamedNumber(name);
    return m_service.Request_016D(&a, context);
}
HRESULT ChatSimpleInterface::Request_016DById(std::uint32_t number, std::uint32_t context)
{
    const ChatAddress a = Number(number);
    return m_service.Request_016D(&a, context);
}
HRESULT ChatSimpleInterface::Request_016AById(std::uint32_t number, std::uint32_t context)
{
    const ChatAddress a = Number(number);
    return m_service.Request_016A(&a, context);
}
HRESULT ChatSimpleInterface::Request_018EByName(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name(name);
    return m_service.Request_018E(&a, context);
}
HRESULT ChatSimpleInterface::Request_016DByName(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name(name);
    return m_service.Request_016D(&a, context);
}
HRESULT ChatSimpleInterface::Request_017FByFlags(std::uint32_t flags, std::uint32_t context)
{
    // The bit of value 4 is meant for this function: it chooses the third word and is cleared
    // before the flags go on. Flags 5 sends 1 with 0xFFFFFFFF, and flags 1 sends 1 with
    // 0x08FFFFFF.
    const bool wide = (flags & 4u) != 0;
    return m_service.Request_017F(flags & ~4u, 0xFFFFFFFFu, wide ? 0xFFFFFFFFu : 0x08FFFFFFu, 0xFFFFFFFFu, context);
}
HRESULT ChatSimpleInterface::Reserved(std::uint32_t, std::uint32_t)
{
    // Answers without reaching the service, whatever the arguments.
    return E_NOTIMPL;
}
HRESULT ChatSimpleInterface::Request_0188ByNameA(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name(name);
    // The A forms put -1 in the first of the two middle arguments and the B forms in the second,
    // with 0 in the other; this holds for names and for numbers.
    return m_service.Request_0188(&a, -1, 0, context);
}
HRESULT ChatSimpleInterface::Request_0188ByNameB(const char16_t* name, std::uint32_t context)
{
    const ChatAddress a = Name(name);
    return m_service.Request_0188(&a, 0, -1, context);
}
HRESULT ChatSimpleInterface::Request_0189ByAnyName(std::uint32_t context)
{
    const ChatAddress a = AnyName();
    return m_service.Request_0189(&a, -1, context);
}
HRESULT ChatSimpleInterface::Request_0188ByIdA(std::uint32_t number, std::uint32_t context)
{
    const ChatAddress a = Number(number);
    return m_service.Request_0188(&a, -1, 0, context);
}
HRESULT ChatSimpleInterface::Request_0188ByIdB(std::uint32_t number, std::uint32_t context)
{
    const ChatAddress a = Number(number);
    return m_service.Request_0188(&a, 0, -1, context);
}
HRESULT ChatSimpleInterface::Request_0189ByAnyNumber(std::uint32_t context)
{
    const ChatAddress a = AnyNumber();
    // Request_0189 has one such argument, not two, so there is no A and B pair; its two forms
    // differ in the address kind alone.
    return m_service.Request_0189(&a, -1, context);
}

} // namespace chat
