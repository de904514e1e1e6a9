// The neighbours the running client answers the application object's own operations with:
// "-safe" reaches the display device and the render front end, the logon's version text takes
// the compatibility version and the open data files' version stamp, and a ticket taken from
// the registry is published as account property 394 and told to the session listeners; the logon
// record carries the network manager's object.
//
// The program's services own it and hand it to the application object when it is made
// (ClientServices::GetClientNeighbours). Main thread only.
#pragma once

#include "shell/client/ClientNeighbours.h"

class ProgramClientServices;

class ProgramClientNeighbours final : public ClientNeighbours {
public:
    // The account property that holds the session ticket.
    static constexpr std::uint32_t kTicketProperty = 394;

    explicit ProgramClientNeighbours(ProgramClientServices& services) : m_services(services) {}

    void SetDisplaySafeSettings() override;
    void SetRenderSafeSettings() override;
    RefString GetNetworkCompatibilityVersion() override;
    bool GetCacheVersionStamp(RefString& guidText, std::uint32_t& number) override;
    // The network dictionary mapped under id, as a compressor whose identifier is its
    // dictionary id (it answers IID_DictionaryCompressor); null when the data has none.
    IGameDataObject* FindMappedObject(std::uint32_t id) override;
    // The network manager's object, for the logon record.
    INetworkObject* GetNetworkObject() override;
    bool SetAccountTicketProperty(const RefString& ticket) override;
    void FireTicketChanged(const RefWString& account, const RefString& ticket) override;
    void RegisterInputMethodFlag() override;

private:
    ProgramClientServices& m_services;
};
