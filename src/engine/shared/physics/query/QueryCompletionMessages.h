// Query completions: how a script runs a ray or detect query and is called back when it is
// done. The script's completion object remembers the entity and the running script's callback
// record; the query service hands it the result code and the handler, and the completion
// sends a message (0x80 detect, 0xC1 ray) to the entity carrying both. Executed there, the
// message has the entity's script host call the script back.
//
// Messages read from outside: a compact archive (flag 0x800) is refused with 0x81960005 and
// nothing is read or written; the handler comes by class id from the handler allow-list of
// its kind only, so an unknown class arrives as an empty holder with E_FAIL recorded. Calling
// into scripts belongs to the interpreter, which installs a QueryCallbackRunner; without one
// a message finds the script host inactive. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "net/message/NetMessage.h"

class WorldEntity;

// Which script function to call back, on behalf of which script.
struct QueryCallbackRecord {
    static constexpr std::uint32_t kScriptCallback = 2;
    std::uint32_t kind = kScriptCallback;
    InstanceID script = kInvalidEntityInstanceID;
    GUID id{};

    // Kind (1 byte), the script's InstanceID, the 16-byte id.
    void Serialize(Archive& archive);
};

// The interpreter's side: whether the entity's script host runs, and the call itself.
class QueryCallbackRunner {
public:
    virtual bool IsHostActive(WorldEntity* entity) = 0;
    // Calls the callback with the result code and the handler as a script object of the class.
    virtual void Invoke(WorldEntity* entity, const QueryCallbackRecord& record, std::uint32_t event,
                        std::uint32_t code, SerializableObject* handler, std::uint32_t objectClass) = 0;
    // The running script's current callback context; false outside a script.
    virtual bool GetCurrentCallback(QueryCallbackRecord& out) = 0;

protected:
    ~QueryCallbackRunner() = default;
};
void SetQueryCallbackRunner(QueryCallbackRunner* runner) noexcept;
QueryCallbackRunner* GetQueryCallbackRunner() noexcept;

template <class HandlerFace> class QueryCompletionMessage : public NetMessage {
public:
    QueryCompletionMessage(std::uint32_t typeId, std::uint32_t event, std::uint32_t objectClass)
        : NetMessage(typeId), m_event(event), m_objectClass(objectClass)
    {
    }
    // E_NOINTERFACE without an entity with a script host; E_UNEXPECTED when the host is not
    // running; otherwise the callback is called (whatever the code) and the answer is 0.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    QueryCallbackRecord record;
    std::uint32_t code = 0;
    InterfaceHolder<HandlerFace> handler;

protected:
    ~QueryCompletionMessage() override = default;

private:
    std::uint32_t m_event;
    std::uint32_t m_objectClass;
};

class DetectCompletionMessage final : public QueryCompletionMessage<DetectHandlerObject> {
public:
    static constexpr std::uint32_t kTypeId = 0x80;
    DetectCompletionMessage() : QueryCompletionMessage(kTypeId, 0x370003, 81) {}

private:
    ~DetectCompletionMessage() override = default;
};

class RaycastCompletionMessage final : public QueryCompletionMessage<RaycastHandlerObject> {
public:
    static constexpr std::uint32_t kTypeId = 0xC1;
    RaycastCompletionMessage() : QueryCompletionMessage(kTypeId, 0x370004, 90) {}

private:
    ~RaycastCompletionMessage() override = default;
};

// The completion objects the script entry points create.
template <class Self, class Message, class HandlerFace> class QueryCompletionObject : public SerializableObject,
                                                                                       public QueryCompletion {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &Self::ClassId; }
    bool CanSerialize(Archive&) override { return true; }
    // The target InstanceID, then the callback record.
    void Serialize(Archive& archive) override;
    // Sends the message with the code and the handler to the target; false when sending failed.
    bool Send(std::uint32_t code, SerializableObject* handler);
    void OnQueryDone(std::uint32_t code, SerializableObject* handler) override { Send(code, handler); }

    InstanceID target = kInvalidEntityInstanceID;
    QueryCallbackRecord record;

protected:
    virtual ~QueryCompletionObject() = default;

private:
    std::atomic<std::uint32_t> m_references{1};
};

class DetectCompletion final
    : public QueryCompletionObject<DetectCompletion, DetectCompletionMessage, DetectHandlerObject> {
public:
    // {8CEE7E88-6644-4D0B-91D3-E6DA6C585A3C}
    static constexpr CLSID ClassId = MakeGuid(0x8CEE7E88, 0x6644, 0x4D0B, 0x91D3, 0xE6DA6C585A3Cull);
    // {03CBE82C-98A0-429E-BDC4-975AA7651B68}
    static constexpr IID InterfaceId = MakeGuid(0x03CBE82C, 0x98A0, 0x429E, 0xBDC4, 0x975AA7651B68ull);
};

class RaycastCompletion final
    : public QueryCompletionObject<RaycastCompletion, RaycastCompletionMessage, RaycastHandlerObject> {
public:
    // {7CCD4110-45A4-423F-93F7-1D253BC071B2}
    static constexpr CLSID ClassId = MakeGuid(0x7CCD4110, 0x45A4, 0x423F, 0x93F7, 0x1D253BC071B2ull);
    // {03629F58-14C6-4071-80B4-73CCA84B149B}
    static constexpr IID InterfaceId = MakeGuid(0x03629F58, 0x14C6, 0x4071, 0x80B4, 0x73CCA84B149Bull);
};

// --- Script entry points (the query service found through the ServiceRegistry) ---------------
// Each answers the query's code, or 1 without the service.
std::uint32_t ScriptRaycast(const PhysicsQuery& query, RaycastHandler* handler);
std::uint32_t ScriptDetect(const DetectRequest& request, DetectHandler* handler);
// The same, calling the running script back on behalf of the entity when done.
std::uint32_t ScriptRaycastWithCallback(WorldEntity* entity, const PhysicsQuery& query, RaycastHandler* handler);
std::uint32_t ScriptDetectWithCallback(WorldEntity* entity, const DetectRequest& request, DetectHandler* handler);

// Files the handler classes, both completion classes and the two message types (start-up list).
void RegisterQueryCompletionClasses();
