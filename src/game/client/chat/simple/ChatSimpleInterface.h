// The chat service's simple interface: flat operations over plain numbers and wide C strings
// for callers that do not build address records. Each builds its temporary address (or two),
// calls one operation of the service and returns that result unchanged; it checks nothing
// itself, so every refusal (not connected, for one) is the service's.
#pragma once

#include <cstdint>

#include "game/client/chat/ChatService.h"

namespace chat {

class ChatSimpleInterface {
public:
    explicit ChatSimpleInterface(ChatService& service) : m_service(service) {}

    // The references are the service's.
    std::uint32_t AddRef() { return m_service.AddRef(); }
    std::uint32_t Release() { return m_service.Release(); }
    ChatService& Service() { return m_service; }

    HRESULT SendTextById(std::uint32_t number, const char16_t* text);
    HRESULT SendTextByName(const char16_t* name, const char16_t* text);
    HRESULT SendTextByName3(const char16_t* name, const char16_t* text);
    HRESULT SendDataById(std::uint32_t number, std::uint32_t dataType, std::uint32_t length, const std::uint8_t* bytes);
    HRESULT SendDataByName(const char16_t* name, std::uint32_t dataType, std::uint32_t length,
                           const std::uint8_t* bytes);
    HRESULT SendDataByName3(const char16_t* name, std::uint32_t dataType, std::uint32_t length,
                            const std::uint8_t* bytes);
    HRESULT Request_0177ByName3(const char16_t* name, std::uint32_t context);
    HRESULT Request_016FByName3(const char16_t* name, std::uint32_t context);
    HRESULT Request_016EByNames(const char16_t* name, const char16_t* secondName, std::uint32_t context);
    HRESULT Request_018AByNames(const char16_t* name, const char16_t* secondName, std::uint32_t context);
    HRESULT Request_016AByName3(const char16_t* name, std::uint32_t context);
    HRESULT Request_016DByAnyNumber(std::uint32_t context);
    HRESULT Request_0171(std::uint32_t context);
    HRESULT Request_016DByNamedNumber(const char16_t* name, std::uint32_t context);
    HRESULT Request_016DById(std::uint32_t number, std::uint32_t context);
    HRESULT Request_016AById(std::uint32_t number, std::uint32_t context);
    HRESULT Request_018EByName(const char16_t* name, std::uint32_t context);
    HRESULT Request_016DByName(const char16_t* name, std::uint32_t context);
    HRESULT Request_017FByFlags(std::uint32_t flags, std::uint32_t context);
    HRESULT Reserved(std::uint32_t, std::uint32_t);
    HRESULT Request_0188ByNameA(const char16_t* name, std::uint32_t context);
    HRESULT Request_0188ByNameB(const char16_t* name, std::uint32_t context);
    HRESULT Request_0189ByAnyName(std::uint32_t context);
    HRESULT Request_0188ByIdA(std::uint32_t number, std::uint32_t context);
    HRESULT Request_0188ByIdB(std::uint32_t number, std::uint32_t context);
    HRESULT Request_0189ByAnyNumber(std::uint32_t context);

private:
    HRESULT SendText(const ChatAddress& address, const char16_t* text);

    ChatService& m_service;
};

} // namespace chat
