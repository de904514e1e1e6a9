// EntityWaitHandler: waits until two world entities (say an actor and a target) exist on
// the client, then runs its actions.
//
// Start(first, second) asks for the first entity: when the client already knows it, the
// handler proceeds at once; otherwise it sends an EntityRequestMessage (type 28) carrying
// itself, and is told later (OnAvailable / OnUnavailable) how that went. Then the same for
// the second entity. Concrete handlers derive from this class, give their class id and
// their extra fields, and implement the four actions; to travel in a message their class
// must be entered as an entity-wait-handler class (EntityWaitHandlerClasses) and its
// factory registered in the ServiceRegistry.
//
// Reference counting is plain (main thread only). Interfaces answered: IEntityWaitHandler
// (and IID_Base, for identity), the handler base id, and SerializableObject.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/object/SerializableObject.h"

class Archive;
class WorldEntity;
class MessageSendOptions;

// The interface a request message holds its handler by.
class IEntityWaitHandler : public IUnknown {
public:
    // {81E34217-5F8C-4C74-A117-F9381266B004}
    static constexpr IID InterfaceId = MakeGuid(0x81E34217, 0x5F8C, 0x4C74, 0xA117, 0xF9381266B004ull);

    // The requested entity became available / could not be had.
    virtual void OnAvailable() = 0;
    virtual void OnUnavailable() = 0;

protected:
    ~IEntityWaitHandler() override = default;
};

class EntityWaitHandler : public IEntityWaitHandler, public SerializableObject {
public:
    // {8E523A98-2751-469B-A9E9-8F1F6EDB3175}
    static constexpr IID kHandlerBaseId = MakeGuid(0x8E523A98, 0x2751, 0x469B, 0xA9E9, 0x8F1F6EDB3175ull);
    // The option bit a request is sent with when asked for.
    static constexpr std::uint32_t kRequestOptionBit = 0x800;

    // Both ids invalid, both flags clear, one reference (the creator's).
    EntityWaitHandler();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // SerializableObject: the concrete class id; the base fields (first id, second id,
    // stage flag, failed flag; derived classes add theirs after calling this).
    const GUID* GetClassID() override = 0;
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive& archive) override;

    // Stores both ids, clears both flags and requests the first entity.
    void Start(std::uint64_t firstId, std::uint64_t secondId);
    // False for the invalid id. A known entity: OnAvailable and true. Otherwise a request
    // message holding this handler is sent (option bit 0x800 as asked); true when sent.
    bool Request(std::uint64_t instanceId, bool withOptionBit);
    // As Request, sending with a copy of the caller's options whose bit 0x800 is set or
    // cleared as asked.
    bool RequestWithOptions(std::uint64_t instanceId, const MessageSendOptions& options, bool withOptionBit);
    // Stage flag set: both ready. Otherwise first ready, stage flag set, second requested.
    void OnAvailable() override;
    // Stage flag set: second failed. Otherwise failed flag set, first failed.
    void OnUnavailable() override;
    // Skips to the second entity: stage flag set, second requested.
    void ContinueWithSecond();

    WorldEntity* GetFirstEntity() const;
    WorldEntity* GetSecondEntity() const;
    std::uint64_t GetFirstId() const noexcept { return m_firstId; }
    std::uint64_t GetSecondId() const noexcept { return m_secondId; }
    bool IsStageSet() const noexcept { return m_stage; }
    bool IsFailed() const noexcept { return m_failed; }

protected:
    virtual ~EntityWaitHandler() = default;

    // The concrete handler's actions.
    virtual void OnFirstEntityReady() = 0;
    virtual void OnBothEntitiesReady() = 0;
    virtual void OnFirstEntityFailed() = 0;
    virtual void OnSecondEntityFailed() = 0;

private:
    bool SendRequest(const MessageSendOptions& options);

    std::uint32_t m_refCount = 1;
    std::uint64_t m_firstId;
    std::uint64_t m_secondId;
    bool m_stage = false;
    bool m_failed = false;
};
