// Move and path requests of scripts and game code, and the callback objects that report how a
// move ended: they tell the entity's script and wake a script that waits for the result.
//
// Entities without an AI movement component cannot be moved this way: MoveTo answers 1 and
// tells the request's callback status 17. A callback that answers such a refusal with another
// refused MoveTo is cut off after six nested reports, so a script cannot loop the client.
// The callbacks are archived by class id and read only from the move-callback allow-list.
// The interpreter side (status objects, waking a suspended native, the entity's game script
// functions) is reached through MoveScriptHooks. Main thread only.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/ScriptWaitRecord.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

class WorldEntity;

namespace move_natives {
inline constexpr std::uint32_t kWaitForMove = 0x00160001;
inline constexpr std::uint32_t kWaitForPath = 0x00990018;
inline constexpr std::uint32_t kWaitForMoveOnly = 0x09C00004;
inline constexpr std::uint32_t kEntityMoveFinished = 0x00140001;
inline constexpr std::uint32_t kEntityPathFinished = 0x009E0001;
} // namespace move_natives

inline constexpr std::uint32_t kMoveWaitingProperty = 2273;
inline constexpr std::uint32_t kComponentPathFollowing = 33;

// What the requests need of the interpreter and the entity's game component.
struct MoveScriptHooks {
    // Calls the entity's game script function with a status object made from the status;
    // 3 without the entity or its game component.
    std::uint32_t (*callEntityFunction)(WorldEntity* entity, std::uint32_t function, const MoveStatusReport& status);
    // Wakes the script suspended in the native with a status object; false when none waits there.
    bool (*wakeScript)(const ScriptWaitRecord& record, std::uint32_t native, const MoveStatusReport& status);
    // The debug trace of refused requests (discarded by the client).
    void (*trace)(const char* text);

    static MoveScriptHooks& Get() noexcept;
    static void Reset() noexcept;
};

// The path-following component (type 33) as the requests see it.
class PathFollowingControl : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0033}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0033ull);
    virtual bool IsPathActive() = 0;
    virtual std::uint32_t GetPathId() = 0;
    virtual void StopPath(std::uint32_t status) = 0;
    virtual bool StartPath(const AIMoveRequestEx& request, std::uint32_t extra) = 0;

protected:
    ~PathFollowingControl() override = default;
};

// The common form of the three script callbacks: a plain reference count and the wait record
// of the script to wake.
class ScriptMoveCallback : public MoveCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    bool CanSerialize(Archive&) override { return true; }
    void Serialize(Archive& archive) override { waitRecord.Serialize(archive); }
    bool IsWaiting() const { return waitRecord.bytes != ScriptWaitRecord().bytes; }

    ScriptWaitRecord waitRecord;

protected:
    ScriptMoveCallback() = default;
    explicit ScriptMoveCallback(const ScriptWaitRecord& record) : waitRecord(record) {}
    ~ScriptMoveCallback() override = default;

private:
    std::uint32_t m_refCount = 1;
};

class MoveToCallback final : public ScriptMoveCallback {
public:
    // {FF50F098-D1C0-4AB1-9A50-4D51EFB17C37}
    static constexpr CLSID ClassId = MakeGuid(0xFF50F098, 0xD1C0, 0x4AB1, 0x9A50, 0x4D51EFB17C37ull);
    MoveToCallback() = default;
    MoveToCallback(const ScriptWaitRecord& record, bool onCode18, bool onCode15)
        : ScriptMoveCallback(record), wakeOnCode18(onCode18), wakeOnCode15(onCode15)
    {
    }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status) override;

    bool wakeOnCode18 = false;
    bool wakeOnCode15 = false;
};

class PathCallback final : public ScriptMoveCallback {
public:
    // {A576F84E-73DD-4114-A732-03346E9BC5EC}
    static constexpr CLSID ClassId = MakeGuid(0xA576F84E, 0x73DD, 0x4114, 0xA732, 0x03346E9BC5ECull);
    PathCallback() = default;
    explicit PathCallback(const ScriptWaitRecord& record) : ScriptMoveCallback(record) {}
    const GUID* GetClassID() override { return &ClassId; }
    bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status) override;
};

class MoveWaitCallback final : public ScriptMoveCallback {
public:
    // {E39EEA84-B1C6-4AEC-9AC8-F2C834C13607}
    static constexpr CLSID ClassId = MakeGuid(0xE39EEA84, 0xB1C6, 0x4AEC, 0x9AC8, 0xF2C834C13607ull);
    MoveWaitCallback() = default;
    const GUID* GetClassID() override { return &ClassId; }
    bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status) override;
};

// The entity's AI movement component's MoveTo (0 begun, 1 refused); without the component 1,
// and the request's callback hears status 17.
std::uint32_t MoveTo(WorldEntity* entity, const AIMoveRequest& request);
void MoveToFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, const AIMoveRequest& request);
// True unless the result was a failure code (a refusal is not one).
bool MoveToNoWait(WorldEntity* entity, const AIMoveRequest& request);
// The request of a plain move toward a position: the speed, clamped to 0 to 50, becomes the
// move's speed factor, and persist keeps the move going when the entity gets there instead of
// ending it (move_flags kPersistent).
AIMoveRequest TowardPositionRequest(const Position& target, float speed, bool persist);
// Starts that move on the entity's AI movement component; true when the move began (an
// entity without the component, or one the component refuses, gives false).
bool MoveTowardPosition(WorldEntity* entity, const Position& target, float speed, bool persist);
// Plans where a move with the request would head from the entity: the target object's
// position, the target position, or the first waypoint of its segment list (walked with a
// PathPlan); a request without a target gives false. The plan holds only when the entity is
// placed and the goal is a valid location in the entity's region and instance; the goal goes
// to out then.
bool PlanPathToTarget(WorldEntity* entity, const AIMoveRequest& request, Position& out);
void FollowPathFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, const AIMoveRequestEx& request);
bool FollowPathNoWait(WorldEntity* entity, const AIMoveRequestEx& request, std::uint32_t extra);
bool StartPath(WorldEntity* entity, const AIMoveRequestEx& request, std::uint32_t extra);
bool StopPathIf(WorldEntity* entity, std::uint32_t pathId);
void StopPath(WorldEntity* entity);
// The codes a waiting script hears: 1, 2, 3, 4, 6, 9, 10, 12, 14, 15, 17, 25, 26.
bool IsMoveStatusForScript(std::uint32_t status);

// Files the three callback factories and allow-lists them for the move-callback interface.
void RegisterMoveCallbackClasses();
