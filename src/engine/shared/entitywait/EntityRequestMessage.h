// EntityRequestMessage (message type 28): asks for an entity on behalf of a waiting
// EntityWaitHandler, and carries the handler itself so the answer can reach it.
//
// Wire form after the message base's fields: present (bool byte); when present, the
// handler's class id (32-bit, 16-bit, 16-bit, 8 bytes, little-endian) and, unless that id
// is all zero, the handler's own data.
//
// A received message names the class to create. Only classes entered in
// EntityWaitHandlerClasses are created (through the ServiceRegistry's factory); any other
// class id records E_FAIL and the message holds no handler. Whenever reading fails, the
// message is left without a handler.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entitywait/EntityWaitHandler.h"
#include "net/message/NetMessage.h"

class EntityRequestMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 28;

    // No handler, result 0.
    EntityRequestMessage() : NetMessage(kTypeId) {}
    // Holds the handler (a reference is added).
    explicit EntityRequestMessage(IEntityWaitHandler* handler);

    // With a handler and a result that is not negative: the handler's OnAvailable and S_OK;
    // otherwise E_FAIL, leaving the handler untouched.
    HRESULT Execute(MessageTarget* target) override;
    // The entity could not be had: the handler's OnUnavailable (nothing without one).
    void ExecuteUnavailable();
    // An archive in compact mode (0x800) is refused with 0x81960005.
    void Serialize(Archive& archive) override;

    IEntityWaitHandler* GetHandler() const noexcept { return m_handler.Get(); }
    HRESULT GetResult() const noexcept { return m_result; }
    void SetResult(HRESULT result) noexcept { m_result = result; }

protected:
    ~EntityRequestMessage() override = default;

private:
    void WriteHandler(Archive& archive);
    void ReadHandler(Archive& archive);

    InterfaceHolder<IEntityWaitHandler> m_handler;
    HRESULT m_result = 0;
};

// The handler classes a received message may create. Entries are made at start-up, next to
// the class's factory registration in the ServiceRegistry.
class EntityWaitHandlerClasses {
public:
    static void Register(REFCLSID classId);
    static void Unregister(REFCLSID classId);
    static bool IsRegistered(REFCLSID classId);
    // Tests only.
    static void ResetForTesting();
};

// Registers the type-28 factory with the MessageFactory (start-up list).
void RegisterEntityWaitMessages();
