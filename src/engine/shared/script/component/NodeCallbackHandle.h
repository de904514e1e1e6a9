// The handle a game callback keeps of the node instance that made it. It names the instance
// by the entity that runs it (or, for a script shared by every entity of a description, by
// that description's data id) and its key, so that it can be archived and still find the
// instance. The instance found is cached with a reference: a callback that completes after its
// instance stopped must not reach freed memory.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptRef.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

class NodeCallbackHandle final : public ScriptStateObjectBase<NodeCallbackHandle> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x6E1CC747, 0x381F, 0x4776, 0x97C8, 0xFB6D7F32F97Cull);
    // The node callback handle interface.
    static constexpr bool IsOwnInterface(REFIID iid)
    {
        return iid == MakeGuid(0x6C9E770E, 0x8DF7, 0x458D, 0x8DDD, 0x07DBF158E624ull);
    }
    static constexpr std::uint32_t kInvalidDataId = 0;

    NodeCallbackHandle() = default;
    // The instance's run-context entity and key; without an entity, the data id its shared
    // script component is filed under.
    explicit NodeCallbackHandle(ScriptNodeInstance& instance);

    // The entity (two words), the data id, then the key; reading forgets the cached instance.
    void Serialize(Archive& archive) override;

    // The instance, cached after the first lookup; null when the entity, the script component
    // or the instance is gone.
    ScriptNodeInstance* Resolve();
    // The callback waits with this waiter: the pending byte is cleared, and unless a stop was
    // asked or the instance stopped the waiter is kept and, with resume, the instance resumes.
    void Wait(const void* waiter, bool resume);
    // Only the kept waiter completes: it is forgotten, and unless the instance stopped in the
    // meantime the post-callback step runs (when the kind has one) and the instance moves on
    // one step.
    void Complete(const void* waiter);

    InstanceID target = kInvalidEntityInstanceID;
    std::uint32_t dataId = kInvalidDataId;
    ScriptNodeKey key;

private:
    ScriptRef<ScriptNodeInstance> m_cached;
};

// Its class factory and allow-list entry; whether both are in place.
void RegisterNodeCallbackHandleClass();
bool IsNodeCallbackHandleClassRegistered();
