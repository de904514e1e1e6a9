/*
 * Runs one chat connection for the service engine client: Open gets it from the derived class,
 * joins it to the message sink and registers a route, Pump drives it, and Close undoes those
 * steps. Sink and route are reached through a ChatSinkHost, by default one backed by object
 * maintenance. Until Open succeeds, Pump has nothing to work on. Close is what leaves the sink and
 * the route; the destructor just deletes an owned connection and drops the credentials.
 */
#include "game/client/chat/ChatConnectionBase.h"

#include <cstring>

#include "core/file/FileSystem.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/objmaint/ObjectMaintNeighbours.h"
#include "net/client/NetAuthenticator.h"
#include "net/settings/NetworkSettingsFile.h"

std::uint32_t ServiceEngineId(const char* name)
{
    // A null name ends in the shared channel, and so does a name in another case: "chat" is not
    // "Chat".
    if (name != nullptr) {
        if (std::strcmp(name, "GLS") == 0) return ServiceEngineGLS;
        if (std::strcmp(name, "Patch") == 0) return ServiceEnginePatch;
        if (std::strcmp(name, "Chat") == 0) return ServiceEngineChat;
    }
    return ServiceEngineShared;
}

namespace {

// Object maintenance services its routes each frame; the chat connection is pumped by the
// chat service's tick instead, so its route entry only names it.
class ChatRoutePeer final : public ObjectMaintPeer {
public:
    void Service(std::uint32_t) override {}
    void ResetSequence() override {}
    void ResetFirstSequence() override {}
    std::uint16_t GetRouteStamp() const override { return 0; }
};

class ObjectMaintHost final : public ChatSinkHost {
public:
    MessageDispatcher* AcquireSink() override
    {
        CObjectMaint* maint = CObjectMaint::Get();
        // The reference is taken on behalf of the caller, which has to release it.
        if (maint != nullptr) maint->AddRef();
        return maint;
    }
    void SetRoute(ChatConnection* connection, std::uint64_t route) override
    {
        // The connection is tested for null and nothing more: what gets registered is the host's
        // own peer. Without object maintenance the call does nothing.
        if (CObjectMaint* maint = CObjectMaint::Get())
            maint->SetRoute(connection != nullptr ? &m_peer : nullptr, route);
    }

private:
    ChatRoutePeer m_peer;
};

} // namespace

ChatSinkHost& ObjectMaintSinkHost()
{
    // Object maintenance is given the address of the peer inside this object, so the host has to
    // outlive the routes; a function static does.
    static ObjectMaintHost host;
    return host;
}

ChatConnectionBase::ChatConnectionBase(MessageAddressValue localAddress, MessageAddressValue destination)
    : ServiceEngineClient(localAddress, destination), m_sinkHost(&ObjectMaintSinkHost())
{
}

ChatConnectionBase::~ChatConnectionBase()
{
    // The derived service has closed already; this only covers a base that never was.
    if (m_ownsConnection) delete m_chatConnection;
    m_chatConnection = nullptr;
    SetCredentialsObject(nullptr);
}

void ChatConnectionBase::SetCredentialsObject(NetAuthenticator* credentials)
{
    if (credentials == m_credentials) return;
    // Taking the new reference before dropping the old one keeps the new object alive even if the
    // old one held its last reference.
    if (credentials != nullptr) credentials->AddRef();
    if (m_credentials != nullptr) m_credentials->Release();
    m_credentials = credentials;
}

bool ChatConnectionBase::Pump()
{
    if (m_chatConnection == nullptr) return false;
    return m_chatConnection->Pump(50);
}

HRESULT ChatConnectionBase::Open()
{
    bool owned = false;
    ChatConnection* connection = CreateConnection(owned);
    MessageDispatcher* sink = m_sinkHost != nullptr ? m_sinkHost->AcquireSink() : nullptr;
    if (sink == nullptr || connection == nullptr) {
        // Nothing to attach to: the connection just made is not kept (nor leaked).
        if (owned) delete connection;
        if (sink != nullptr) sink->Release();
        return E_FAIL;
    }
    // Members change from here on, past the failure exit, so a failed Open leaves them as they
    // were.
    m_chatConnection = connection;
    m_ownsConnection = owned;
    SetConnection(connection);
    connection->AttachSink(sink);
    sink->RegisterTarget(this);
    m_sinkHost->SetRoute(connection, kChatServerRoute);
    sink->Release();
    return S_OK;
}

void ChatConnectionBase::Close()
{
    // A second Close ends here, since the first one cleared the pointer.
    if (m_chatConnection == nullptr) return;
    MessageDispatcher* sink = m_sinkHost != nullptr ? m_sinkHost->AcquireSink() : nullptr;
    if (sink == nullptr) return;
    m_chatConnection->DetachSink();
    sink->UnregisterTarget(this);
    m_sinkHost->SetRoute(nullptr, kChatServerRoute);
    SetCredentialsObject(nullptr);
    if (m_ownsConnection) {
        m_chatConnection->Close();
        delete m_chatConnection;
    }
    m_chatConnection = nullptr;
    m_ownsConnection = false;
    SetConnection(nullptr);
    sink->Release();
}

void ChatConnectionBase::ReadChatEndpoint(RefWString& path, const RefWString& section, RefString& host,
                                          std::uint32_t& port)
{
    host = RefString();
    port = 0;
    if (section.IsEmpty()) return;
    NetworkSettingsFile settings;
    if (!path.IsEmpty()) settings.SetFileName(path);
    settings.SetSection(section);
    const RefWString used = settings.ResolvePath();
    // path is the output, so the resolved name is kept apart from it; if no absolute form can be
    // made, that name is returned as it is.
    if (!GetFullPath(used, path)) path = used;
    host = RefString::FromWideAnsi(settings.ReadString(u"serveraddress", RefWString()).CStr());
    port = static_cast<std::uint32_t>(settings.ReadInt(u"serverport", 0));
}
