// The waiting form of a reach query: the script call asking is suspended in its native, the
// collision service answers the completion object later, and the answer travels as message
// 0x3000002A to the requesting entity, where executing it resumes the waiting call with true
// or false. Only a call waiting in the reach native can be resumed by the message; any other
// call named by its key is left alone.
//
// Messages read from outside: a compact archive (flag 0x800) is refused with 0x81960005 and
// nothing is read; a reachable byte other than 0 or 1 fails the archive.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "game/client/targeting/ReachQuery.h"
#include "net/message/NetMessage.h"

class ReachQueryRequest;
class WorldEntity;

// A wait key fresh from the factory: kind 2, everything else zero.
InterpCallId DefaultReachWaitKey();

class ReachQueryCallback final : public SerializableObject, public QueryCompletion {
public:
    // {D78649BA-1541-491C-826A-D960429E117D}
    static constexpr CLSID ClassId = MakeGuid(0xD78649BA, 0x1541, 0x491C, 0x826A, 0xD960429E117Dull);
    // {03629F58-14C6-4071-80B4-73CCA84B149B}
    static constexpr IID InterfaceId = MakeGuid(0x03629F58, 0x14C6, 0x4071, 0x80B4, 0x73CCA84B149Bull);

    ReachQueryCallback() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    bool CanSerialize(Archive&) override { return true; }
    void Serialize(Archive&) override {}

    // Sends the answer (the request's clearness under the status) to the requester.
    void OnQueryComplete(std::int32_t status, ReachQueryRequest* request);
    void OnQueryDone(std::uint32_t code, SerializableObject* handler) override;

    InstanceID requester = kInvalidEntityInstanceID;
    InterpCallId waitKey = DefaultReachWaitKey();

private:
    ~ReachQueryCallback() override = default;
    std::atomic<std::uint32_t> m_references{1};
};

class ReachQueryResultMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3000002A;
    ReachQueryResultMessage() : NetMessage(kTypeId) {}

    // E_NOINTERFACE without an entity with a game component; E_UNEXPECTED while the entity
    // is not live here (the call stays suspended); else the waiting call is answered and S_OK.
    HRESULT Execute(MessageTarget* target) override;
    // Base byte, key kind (1 byte), key id (8 bytes), key record (16 bytes), reachable (1 byte).
    void Serialize(Archive& archive) override;

    InterpCallId waitKey = DefaultReachWaitKey();
    bool reachable = false;

private:
    ~ReachQueryResultMessage() override = default;
};

// The collision service seam's waiting query: false for unresolvable endpoints (the waiting
// call answered false at once), true at once for the same place (answered true), else whether
// the service took the query (status 0 or 2).
bool ReachQueryAsync(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, ReachQueryCallback* callback);
// Answers the call waiting on the callback's key, when the callback is of the reach class.
void AnswerReachWait(ReachQueryCallback* callback, bool reachable);
// The waiting form a script native starts: a callback for the requester and the call's key.
bool ReachQueryStart(InterpCallContext* context, WorldEntity* requester, const ReachQueryEndpoint& a,
                     const ReachQueryEndpoint& b);

// Files the callback's class factory and message 0x3000002A (start-up list).
void RegisterReachQueryCallbackFactory();
