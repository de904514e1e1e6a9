// GlobalEventHandler: the process-wide handler of the server's global events.
//
// It owns the global notice source (through its base): from its creation at start-up until
// its last Release at shutdown, global subscriptions and global notices work. The newest
// one constructed is the current one; destroying a handler clears the process-wide pointer
// only when it names that handler, so a second handler made and dropped after start-up
// (a failed factory query, a test) never cuts the global subscriptions of the first off.
// Destroying the current one forgets every global subscription in its listeners.
//
// The global event messages reach it through IGlobalEventSink: its RecvEvt_ operations log
// on channel 0 at level 3 and fire the client notices; the account ones hand their data to
// the account property provider. The game class gmGlobalEventHandler is what the class
// factory makes; the engine class is the fallback when no factory is registered.
//
// Main thread only; the reference count is atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/eventmsg/GameEventSink.h"
#include "game/client/eventmsg/GlobalEventSink.h"
#include "net/message/MessageDispatcher.h"

// The class ids of the handler and of the common service base it answers.
inline constexpr CLSID CLSID_GlobalEventHandler = MakeGuid(0x8BBAEB6C, 0x067E, 0x4C13, 0x90D5, 0x82DE5533F6E0ull);
inline constexpr IID IID_ServiceBaseFirst = MakeGuid(0x2D20768B, 0xD0AE, 0x4122, 0x803A, 0x79330CC0A05Bull);
inline constexpr IID IID_ServiceBase = MakeGuid(0x3A8C7792, 0x154A, 0x4EF1, 0xA537, 0x814A79BF33DDull);

class GlobalEventHandler : public GlobalNoticeSource, public IGlobalEventSink {
public:
    GlobalEventHandler() noexcept = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // The handler is not a world object.
    InstanceID GetObjectId() const { return kInvalidEntityInstanceID; }

    bool RecvEvt_AccountBooted(std::uint32_t reason, StringInfo text) override;
    bool RecvEvt_CharacterDeletedResult(std::uint32_t idLow, std::uint32_t idHigh, std::int32_t result) override;
    bool RecvEvt_CharError(std::uint32_t errorCode) override;
    bool RecvEvt_CharGenSuccess(CharacterDesc& character) override;
    bool RecvEvt_CharGenError(std::uint32_t errorCode, std::uint32_t detail) override;
    bool RecvEvt_PlayerSessionStart_ServerToClient(std::uint32_t idLow, std::uint32_t idHigh,
                                                   PropertyCollection& properties) override;
    bool RecvEvt_DisplayStringInfo(std::uint32_t first, std::uint32_t second, StringInfo text) override;
    bool RecvEvt_ServerLastWords(StringInfo text) override;
    bool RecvEvt_WorldName(StringInfo name) override;
    bool RecvEvt_CharSet(NoticeCharacterSet& characters, PropertyCollection& accountProperties) override;
    bool RecvEvt_AccountPropertyValue(PropertyValue& value) override;
    bool RecvEvt_AccountPropertyId(PropertyID id) override;

protected:
    ~GlobalEventHandler() override = default;

private:
    std::atomic<std::uint32_t> m_refCount{1};
};

// The game's handler, made by the class factory.
// The game's handler also answers IGameEventSink, through which the game-level messages fire
// their notices; every other interface id goes to the engine handler.
class gmGlobalEventHandler : public GlobalEventHandler, public IGameEventSink {
public:
    gmGlobalEventHandler() noexcept = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return GlobalEventHandler::AddRef(); }
    std::uint32_t Release() override { return GlobalEventHandler::Release(); }

    void Notify_100003CD(std::uint32_t value) override;
    void Notify_100003CE(CharacterDesc& character) override;
    void Notify_100004ED(RefString& text) override;
    void Notify_100004F3() override;
    void Notify_000000CF(std::uint8_t flag) override;
    void Notify_100003CC() override;

protected:
    ~gmGlobalEventHandler() override = default;
};

// The current handler without an added reference, or null: use it at once and keep nothing.
GlobalEventHandler* GetGlobalEventHandler() noexcept;

// Registers the factory of gmGlobalEventHandler under CLSID_GlobalEventHandler (nothing when
// something is registered there already).
void RegisterGlobalEventHandlerFactory();

// The message target through which the server's client-wide event messages reach the current
// handler: it answers every interface id as the handler does, so a message finds the handler
// that exists when it runs (none: E_NOINTERFACE, nothing changes). One reference for the caller.
MessageTarget* CreateGlobalEventTarget(MessageAddressValue address);

// Start-up: the handler made through the registry for IID_ServiceBase, else the engine
// class; the caller owns the one reference. Null only when memory runs out.
GlobalEventHandler* CreateGlobalEventHandler();
