/*
 * Receives the server's client-wide events and turns them into client notices, storing account
 * properties on the way. Messages arrive through GlobalEventTarget, which looks up the current
 * handler at query time and hands back that handler's own interface. The game class adds the
 * Notify_ operations behind a further interface id, on the same reference count as its base. Its
 * factory has to be registered before CreateGlobalEventHandler runs; with nothing registered,
 * creation falls back to the engine class, which does not answer IID_GameEventSink.
 */
#include "game/client/notice/GlobalEventHandler.h"

#include <new>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace global_event_handler_detail {

constexpr std::uint32_t kEventLogChannel = 0;

template <class... Args> void EventLog(const char* format, Args... args)
{
    LogPrintfChannel(kLogLevelInfo, kEventLogChannel, format, args...);
}

void EventLogText(const char* format, const StringInfo& text)
{
    // The local keeps the rendered text alive while the log call reads its characters.
    const RefWString rendered = text.GetText();
    EventLog(format, rendered.CStr());
}

std::uint64_t Join(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. Low 0x00000002 with high 0x50000000 gives 0x5000000000000002.
    return (std::uint64_t{high} << 32) | low;
}

} // namespace global_event_handler_detail

using namespace global_event_handler_detail;

HRESULT GlobalEventHandler::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // The four ids share one pointer, the IGlobalEventSink base. CreateGlobalEventHandler relies
    // on that when it casts the result for IID_ServiceBase back to the class.
    if (iid == IID_GlobalEventSink || iid == IID_ServiceBaseFirst || iid == IID_ServiceBase || iid == IID_Base) {
        *out = static_cast<IGlobalEventSink*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t GlobalEventHandler::Release()
{
    // fetch_sub returns the count before the decrement, hence the extra - 1. The count is kept in
    // a local because no member may be read once the object is deleted.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

bool GlobalEventHandler::RecvEvt_AccountBooted(std::uint32_t reason, StringInfo text)
{
    EventLog("GlobalEventHandler::RecvEvt_AccountBooted: called.\n");
    // The notice gets the address of this call's own parameter, so a receiver that wants the text
    // later has to copy it.
    ECM_Session::SendNotice_0000001D(reason, &text);
    return true;
}

bool GlobalEventHandler::RecvEvt_CharacterDeletedResult(std::uint32_t idLow, std::uint32_t idHigh, std::int32_t result)
{
    EventLog("GlobalEventHandler::RecvEvt_CharacterDeletedResult: called.\n");
    const std::uint64_t id = Join(idLow, idHigh);
    // A result of 0 or more sends two notices, first the one with the id alone and then the one
    // with the result. A negative result such as -1 sends only the second.
    if (result >= 0)
        ECM_Session::SendNotice_00000007(id);
    ECM_Session::SendNotice_00000025(id, result);
    return true;
}

bool GlobalEventHandler::RecvEvt_CharError(std::uint32_t errorCode)
{
    EventLog("GlobalEventHandler::RecvEvt_CharError: called.\n");
    ClientNetService* service = ClientNetService::GetCurrent();
    // Without a current network service the event counts as unhandled: false is returned and no
    // notice goes out.
    if (service == nullptr)
        return false;
    service->RequestStop();
    StringInfo empty;
    ECM_Session::SendNotice_0000001D(errorCode, &empty);
    return true;
}

bool GlobalEventHandler::RecvEvt_CharGenSuccess(CharacterDesc& character)
{
    EventLog("GlobalEventHandler::RecvEvt_CharGenSuccess: called.\n");
    // RecvEvt_CharGenError sends this same notice with its error code in place of the first 0, an
    // empty CharacterDesc and the detail last.
    ECM_Session::SendNotice_00000008(0, &character, 0);
    return true;
}

bool GlobalEventHandler::RecvEvt_CharGenError(std::uint32_t errorCode, std::uint32_t detail)
{
    EventLog("GlobalEventHandler::RecvEvt_CharGenError: called.\n");
    CharacterDesc empty;
    ECM_Session::SendNotice_00000008(errorCode, &empty, detail);
    return true;
}

bool GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient(std::uint32_t idLow, std::uint32_t idHigh,
                                                                   PropertyCollection& properties)
{
    const std::uint64_t player = Join(idLow, idHigh);
    EventLog("GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient: player: 0x%016I64X\n", player);
    ECM_Physics::SendNotice_SetPlayerID(player, &properties);
    return true;
}

bool GlobalEventHandler::RecvEvt_DisplayStringInfo(std::uint32_t first, std::uint32_t second, StringInfo text)
{
    EventLogText("GlobalEventHandler::RecvEvt_DisplayStringInfo: %ls\n", text);
    // The notice's own result is returned here, as in RecvEvt_ServerLastWords, where the other
    // operations return true once they have sent theirs.
    return ECM_Text::SendNotice_00000005(first, second, &text);
}

bool GlobalEventHandler::RecvEvt_ServerLastWords(StringInfo text)
{
    EventLogText("GlobalEventHandler::RecvEvt_ServerLastWords: %ls\n", text);
    return ECM_Text::SendNotice_0000002A(&text);
}

bool GlobalEventHandler::RecvEvt_WorldName(StringInfo name)
{
    EventLogText("GlobalEventHandler::RecvEvt_WorldName: %ls\n", name);
    ECM_Session::SendNotice_00000018(&name);
    return true;
}

bool GlobalEventHandler::RecvEvt_CharSet(NoticeCharacterSet& characters, PropertyCollection& accountProperties)
{
    EventLog("GlobalEventHandler::RecvEvt_CharSet: called.\n");
    // Receivers get a copy, so what they do to the set does not touch the caller's.
    NoticeCharacterSet copy(characters);
    // The properties are stored before the notice goes out, so a receiver that reads the store
    // finds the new ones. Without a store they are dropped and the notice is still sent.
    if (InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore())
        store->SetProperties(accountProperties);
    ECM_Session::SendNotice_0000002C(&copy);
    return true;
}

bool GlobalEventHandler::RecvEvt_AccountPropertyValue(PropertyValue& value)
{
    // With no store the value is dropped, yet the event still counts as handled.
    if (InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore())
        store->SetProperty(value);
    return true;
}

bool GlobalEventHandler::RecvEvt_AccountPropertyId(PropertyID id)
{
    if (InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore())
        store->RemoveProperty(id);
    return true;
}

GlobalEventHandler* GetGlobalEventHandler() noexcept
{
    // The cast gives null both when there is no global source and when the source is not a
    // GlobalEventHandler.
    return dynamic_cast<GlobalEventHandler*>(GetGlobalNoticeSource());
}

namespace {

// Stands in for the handler in message dispatch. A successful query returns the handler's
// interface and adds a reference to the handler, not to this target, so the caller releases the
// two separately.
class GlobalEventTarget final : public MessageTarget, public IUnknown {
public:
    explicit GlobalEventTarget(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // The out pointer is cleared before the lookup, so a caller never sees a stale value when
        // no handler exists.
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        GlobalEventHandler* handler = GetGlobalEventHandler();
        return handler != nullptr ? handler->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    // Both bases share the one count that MessageTarget keeps.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }

private:
    ~GlobalEventTarget() override = default;
};

} // namespace

MessageTarget* CreateGlobalEventTarget(MessageAddressValue address)
{
    return new (std::nothrow) GlobalEventTarget(address);
}

void RegisterGlobalEventHandlerFactory()
{
    RegisterClassFactoryOnce<gmGlobalEventHandler>(CLSID_GlobalEventHandler);
}

GlobalEventHandler* CreateGlobalEventHandler()
{
    if (ServiceRegistry* registry = ServiceRegistry::Get()) {
        void* object = nullptr;
        // QueryInterface stored an IGlobalEventSink pointer, which is not the handler's first
        // base, so the way back goes through that interface to get the address adjusted. The last
        // cast is unchecked: whatever is registered under this class id must derive from
        // GlobalEventHandler.
        if (SUCCEEDED(registry->CreateInstance(CLSID_GlobalEventHandler, IID_ServiceBase, nullptr, &object)) &&
            object != nullptr)
            return static_cast<GlobalEventHandler*>(static_cast<IGlobalEventSink*>(static_cast<IUnknown*>(object)));
    }
    // The count starts at 1, and that reference becomes the caller's.
    return new (std::nothrow) GlobalEventHandler();
}

HRESULT gmGlobalEventHandler::QueryInterface(REFIID iid, void** out)
{
    // A null out fails this test and falls through to the base, which answers E_POINTER.
    if (out != nullptr && iid == IID_GameEventSink) {
        *out = static_cast<IGameEventSink*>(this);
        AddRef();
        return S_OK;
    }
    return GlobalEventHandler::QueryInterface(iid, out);
}

void gmGlobalEventHandler::Notify_100003CD(std::uint32_t value)
{
    ECM_Game85::SendNotice_100003CD(value);
}

void gmGlobalEventHandler::Notify_100003CE(CharacterDesc& character)
{
    // The cast changes only the pointer's type; the receiver is handed the address of the caller's
    // CharacterDesc.
    ECM_Game85::SendNotice_100003CE(reinterpret_cast<NoticeRecord*>(&character));
}

void gmGlobalEventHandler::Notify_100004ED(RefString& text)
{
    ECM_Game104::SendNotice_100004ED(&text);
}

void gmGlobalEventHandler::Notify_100004F3()
{
    ECM_Game104::SendNotice_100004F3();
}

void gmGlobalEventHandler::Notify_000000CF(std::uint8_t flag)
{
    // Any non-zero flag sends the notice, which does not carry the value; zero does nothing.
    if (flag != 0)
        ECM_Session::SendNotice_000000CF();
}

void gmGlobalEventHandler::Notify_100003CC()
{
    // The notice takes a string by address, and this one lives only until the call returns.
    RefWString empty;
    ECM_Game15::SendNotice_100003CC(&empty);
}
