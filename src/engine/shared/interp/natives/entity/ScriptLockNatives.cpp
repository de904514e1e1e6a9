// Natives of the script locks and semaphores an entity's game component keeps for the calls
// that run against it (class 220), its counter takes (class 219) and the sleep of a call. Lock hand-overs and semaphore answers travel as messages
// to the entity, so a waiting call is resumed through the message dispatcher; an answer that
// the component gives inside the native (a free lock, a lock the caller holds) lets the call
// go on at once. An entity without a game component answers false (locks) or 1, "no such
// semaphore" (waits), so that no call waits for an answer nobody will send.
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace script_lock_natives {

GameComponent* ComponentOf(InterpCallContext* c, bool& resolved)
{
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    resolved = entity != nullptr;
    return resolved ? FindGameComponent(entity) : nullptr;
}

// 220.2: take the lock, waiting until it is handed over.
NativeStatus LockMutexNative(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    if (component == nullptr) return ReturnBool(c, false);
    const std::uint32_t key = InterpArgWord(c, 2);
    return RunWaitingNative(c, kNativeLockMutex, [&](InterpCallContext* call) { component->LockMutex(call, key); });
}

// 220.11: wait on the semaphore; the answer is the status the component sends.
NativeStatus AcquireSemaphoreNative(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    if (component == nullptr) return ReturnInt(c, static_cast<std::int32_t>(kSemaphoreMissing));
    const std::uint32_t key = InterpArgWord(c, 2);
    const float timeout = InterpArgFloat(c, 3);
    return RunWaitingNative(c, kNativeAcquireSemaphore,
                            [&](InterpCallContext* call) { component->AcquireSemaphore(call, key, timeout); });
}

// 220.1: the call sleeps for the seconds; its wake message resumes it.
NativeStatus SleepNative(InterpCallContext* c)
{
    if (ResolveArgumentEntity(c, 1) == nullptr) return NativeStatus::Error;
    const float seconds = InterpArgFloat(c, 2);
    return RunWaitingNative(c, kNativeSleep, [&](InterpCallContext* call) { SleepScriptCall(call, seconds); });
}

bool WriteOutInt(InterpCallContext* c, std::uint32_t slot, std::uint32_t value)
{
    InterpValue* out = ResolveArgumentReference(c, slot);
    if (out == nullptr) return false;
    *out = InterpValue::MakeInt(static_cast<std::int32_t>(value));
    return true;
}

// 220.6: a new semaphore (count, maximum); its id goes through the reference in slots 4-5.
NativeStatus CreateSemaphoreNative(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    std::uint32_t id = 0;
    if (component == nullptr || !component->CreateSemaphore(InterpArgWord(c, 2), InterpArgWord(c, 3), &id))
        return ReturnBool(c, false);
    if (!WriteOutInt(c, 4, id)) return NativeStatus::Error;
    return ReturnBool(c, true);
}

// 220.8: the semaphore's count through the reference in slots 3-4.
NativeStatus SemaphoreCountNative(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    std::uint32_t count = 0;
    if (component == nullptr || !component->GetSemaphoreCount(InterpArgWord(c, 2), &count)) return ReturnBool(c, false);
    if (!WriteOutInt(c, 3, count)) return NativeStatus::Error;
    return ReturnBool(c, true);
}

// 219.4 and 219.5: take or give back a performance counter for the entity.
template <bool Take> NativeStatus CounterNative(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    if (component != nullptr) {
        if constexpr (Take) {
            component->TakeCounter(InterpArgWord(c, 2));
        } else {
            component->GiveBackCounter(InterpArgWord(c, 2));
        }
    }
    return ReturnFromNative(c);
}

// The bool operations of one key; Op sees the call (the lock natives test the caller).
template <bool (*Op)(GameComponent&, InterpCallContext*, std::uint32_t)> NativeStatus KeyTest(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = ComponentOf(c, resolved);
    if (!resolved) return NativeStatus::Error;
    return ReturnBool(c, component != nullptr && Op(*component, c, InterpArgWord(c, 2)));
}

bool Unlock(GameComponent& g, InterpCallContext* c, std::uint32_t key) { return g.UnlockMutex(c, key); }
bool IsLocked(GameComponent& g, InterpCallContext*, std::uint32_t key) { return g.IsMutexLocked(key); }
bool Owns(GameComponent& g, InterpCallContext* c, std::uint32_t key) { return g.OwnsMutex(c, key); }
bool Destroy(GameComponent& g, InterpCallContext*, std::uint32_t key) { return g.DestroySemaphore(key); }
bool HasWaiters(GameComponent& g, InterpCallContext*, std::uint32_t key) { return g.HasSemaphoreWaiters(key); }
bool Signal(GameComponent& g, InterpCallContext*, std::uint32_t key) { return g.ReleaseSemaphore(key); }

constexpr NativeRow kLockRows[] = {
    {0x00DB0004, Checked<2, CounterNative<true>>},
    {0x00DB0005, Checked<2, CounterNative<false>>},
    {0x00DC0001, Checked<2, SleepNative>},
    {0x00DC0002, Checked<2, LockMutexNative>},
    {0x00DC0003, Checked<2, KeyTest<Unlock>>},
    {0x00DC0004, Checked<2, KeyTest<IsLocked>>},
    {0x00DC0005, Checked<2, KeyTest<Owns>>},
    {0x00DC0006, Checked<5, CreateSemaphoreNative>},
    {0x00DC0007, Checked<2, KeyTest<Destroy>>},
    {0x00DC0008, Checked<4, SemaphoreCountNative>},
    {0x00DC0009, Checked<2, KeyTest<HasWaiters>>},
    {0x00DC000A, Checked<2, KeyTest<Signal>>},
    {0x00DC000B, Checked<3, AcquireSemaphoreNative>},
};

} // namespace script_lock_natives

std::span<const NativeRow> ScriptLockNativeRows() { return script_lock_natives::kLockRows; }

} // namespace interp_natives
