// Natives of the local player (class 74), the kinds of instance ids (class 85; the kind is the
// top byte of the 64-bit id, given in two slots with the high word in slot 1), the entity's
// identity (223.1), the damage-free placeholders of class 53 and the crash test request
// (3848.7), which only logs unless a developer setting allows crash tests; the two global flag
// sets (222.3, 222.4, 222.7, 222.8) and the time of day (class 75).
#include "core/container/BitSet.h"
#include "core/log/LogSystem.h"
#include "engine/shared/entity/access/CrashTest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"

namespace interp_natives {

namespace entity_record_natives {

// Read by CrashTestRequest at each call and written only by SetScriptCrashTestsAllowed. It starts
// false, so a process that never calls the setter only logs such requests.
bool g_scriptCrashTests = false;

// One body serves the eight class 85 rows, with the predicate as a template argument. The id is
// read from slots 1 and 2 and only its kind is tested; no entity is looked up, so an id whose
// entity is gone still gets an answer. Example: 0x0200000000000005 has kind 2, so the player,
// character and world tests are true and the object test is false.
template <bool (*Test)(std::uint8_t)> NativeStatus KindTest(InterpCallContext* c)
{
    return ReturnBool(c, Test(InstanceIDKind(InterpArgBits64(c, 1))));
}

bool IsPlayerKind(std::uint8_t k) { return k == 2; }
bool IsClientOnlyKind(std::uint8_t k) { return k == 0x81; }
bool IsCharacterKind(std::uint8_t k) { return k == 2 || k == 3 || k == 4 || k == 11; }
bool IsObjectKind(std::uint8_t k) { return k == 1 || k == 5; }
bool IsKind11(std::uint8_t k) { return k == 11; }
// Accepts the union of the five tests above: 2, 0x81, 2-4 with 11, 1 with 5, and 11. Kinds 0, 8
// and 12 fail. A kind added to one of those tests has to be added here too if the union is to
// hold.
bool IsWorldKind(std::uint8_t k) { return (k >= 1 && k <= 5) || k == 11 || k == 0x81; }
bool IsKind8(std::uint8_t k) { return k == 8; }
bool IsKind12(std::uint8_t k) { return k == 12; }

// Gives null when the handle in slot 1 does not resolve; callers turn that into an Error status
// before they touch the entity. The cast checks nothing at run time.
WorldEntity* EntityArg(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

NativeStatus IsLocalPlayerNative(InterpCallContext* c)
{
    WorldEntity* entity = EntityArg(c);
    if (entity == nullptr) return NativeStatus::Error;
    return ReturnBool(c, IsLocalPlayer(entity));
}

// Takes an entity handle where 85.3 takes a bare id, so a handle that does not resolve is an Error
// here and not a false answer.
NativeStatus IsPlayerEntity(InterpCallContext* c)
{
    WorldEntity* entity = EntityArg(c);
    if (entity == nullptr) return NativeStatus::Error;
    return ReturnBool(c, IsKind2InstanceID(entity->instanceID));
}

NativeStatus LocalPlayerId(InterpCallContext* c)
{
    // Set before the call because nothing is checked after it: if no id is filled in, the script
    // receives the invalid id and not an undefined value.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return ReturnInt64(c, static_cast<std::int64_t>(id));
}

NativeStatus InstanceIdOf(InterpCallContext* c)
{
    WorldEntity* entity = EntityArg(c);
    if (entity == nullptr) return NativeStatus::Error;
    // The cast keeps all 64 bits. An id of kind 0x81 has its top bit set and so reads as a
    // negative number in signed form.
    return ReturnInt64(c, static_cast<std::int64_t>(entity->instanceID));
}

// Reads no slot and returns no value; the four class 53 rows share it.
NativeStatus Nothing(InterpCallContext* c) { return ReturnFromNative(c); }

// Game data must not be able to crash a player's client: the request is logged and carried
// out only where a developer has switched crash tests on.
NativeStatus CrashTestRequest(InterpCallContext* c)
{
    // Only the low 16 bits count: 0x10001 is logged and passed on as 1.
    const auto code = static_cast<std::uint16_t>(InterpArgWord(c, 1));
    LogPrintf(LogCategory{}, "Script asked for crash test 2 with code %u; script crash tests are %s",
              static_cast<unsigned>(code), g_scriptCrashTests ? "on" : "off");
    // Tested after the log call, so the request is logged first even when the crash test then ends
    // the process.
    if (g_scriptCrashTests) {
        std::int32_t ignored = 0;
        CrashTestFromScript(&ignored, code);
    }
    return ReturnFromNative(c);
}

// Flag numbers name bits directly; flag 0 does nothing.
template <BitSet& (*Set)(), bool kValue> NativeStatus SetFlag(InterpCallContext* c)
{
    // Flag 5 changes bit 5, with no shift by one, so bit 0 cannot be changed through these
    // natives. The set is fetched through its accessor at each call, and kValue decides between
    // setting and clearing.
    const std::uint32_t flag = InterpArgWord(c, 1);
    if (flag != 0) Set().SetBit(flag, kValue);
    return ReturnFromNative(c);
}

// The null test has to come first: without a GameTime the answer is false and GameTime::IsNight is
// not called.
NativeStatus IsNight(InterpCallContext* c) { return ReturnBool(c, GameTime::Get() != nullptr && GameTime::IsNight()); }

NativeStatus TimeOfDay(InterpCallContext* c)
{
    // Without a GameTime the result is 0.0, which a script cannot tell from a real time of day of
    // 0.
    return ReturnTime(c, GameTime::Get() != nullptr ? static_cast<double>(GameTime::GetTimeOfDay()) : 0.0);
}

// A lies in the span of the unit day from B to C, which wraps past 1 when B > C.
NativeStatus InCyclicSpan(InterpCallContext* c)
{
    // Each double fills two slots, so the three values start at slots 1, 3 and 5 and the row asks
    // for 6.
    const double a = InterpArgDouble(c, 1);
    const double b = InterpArgDouble(c, 3);
    const double e = InterpArgDouble(c, 5);
    // Both ends belong to the span. With B 0.25 and C 0.5, an A of 0.3 must pass both comparisons.
    // With B 0.9 and C 0.1, one is enough: 0.95 passes the first, 0.05 the second, and 0.5
    // neither. When B equals C only that exact value is inside.
    return ReturnBool(c, b <= e ? (a >= b && a <= e) : (a >= b || a <= e));
}

// The upper half of a key is the class and the lower half the number within it: 0x00DE0003 is
// 222.3. The number given to Checked is the last slot the native reads, so it must grow when a
// native reads further; natives that read no slot stand without it.
constexpr NativeRow kEntityRecordRows[] = {
    {0x00DE0003, Checked<1, SetFlag<FirstDiagnosticCategorySet, true>>},
    {0x00DE0004, Checked<1, SetFlag<SecondDiagnosticCategorySet, true>>},
    {0x00DE0007, Checked<1, SetFlag<FirstDiagnosticCategorySet, false>>},
    {0x00DE0008, Checked<1, SetFlag<SecondDiagnosticCategorySet, false>>},
    {0x004B0001, IsNight},
    {0x004B0002, TimeOfDay},
    {0x004B0003, Checked<6, InCyclicSpan>},
    {0x004A0002, Checked<1, IsLocalPlayerNative>},
    {0x004A0003, Checked<1, IsPlayerEntity>},
    {0x004A0004, LocalPlayerId},
    {0x00550003, Checked<2, KindTest<IsPlayerKind>>},
    {0x00550004, Checked<2, KindTest<IsClientOnlyKind>>},
    {0x00550005, Checked<2, KindTest<IsCharacterKind>>},
    {0x00550006, Checked<2, KindTest<IsObjectKind>>},
    {0x00550007, Checked<2, KindTest<IsKind11>>},
    {0x00550008, Checked<2, KindTest<IsWorldKind>>},
    {0x00550009, Checked<2, KindTest<IsKind8>>},
    {0x0055000A, Checked<2, KindTest<IsKind12>>},
    {0x00DF0001, Checked<1, InstanceIdOf>},
    {0x00350001, Nothing},
    {0x00350002, Nothing},
    {0x00350003, Nothing},
    {0x00350004, Nothing},
    {0x0F080007, Checked<1, CrashTestRequest>},
};

} // namespace entity_record_natives

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const NativeRow> EntityRecordNativeRows() { return entity_record_natives::kEntityRecordRows; }

// Takes effect with the next request, since the flag is read at call time and not when the natives
// are registered.
void SetScriptCrashTestsAllowed(bool allowed) noexcept { entity_record_natives::g_scriptCrashTests = allowed; }
bool ScriptCrashTestsAllowed() noexcept { return entity_record_natives::g_scriptCrashTests; }

// RegisterEntityNatives does not call this, so start-up has to run both. The snapshot call
// contributes types 62, 63 and 130, the numbers its natives resolve their record handles by.
void RegisterEntityValueTypes()
{
    RegisterDamageReportValueType();
    RegisterMonitorStateValueType();
    RegisterEntityDescValueType();
    RegisterEntitySnapshotValueTypes();
    RegisterPhysicsQueryValueTypes();
    RegisterDamageEntryValueType();
    RegisterDamageEventValueType();
    RegisterMoveStatusValueType();
    RegisterScriptRunParamsValueType();
}

std::uint32_t RegisterEntityNatives()
{
    // The four installs come before the rows, so that no native contributed below is registered
    // ahead of them.
    InstallEntityLayerRequests();
    InstallDetectedEntityValueBuilder();
    InstallQueryCallbackRunner();
    InstallEntityGeometryReader();
    std::uint32_t refused = 0;
    // Goes through every table even after a refusal and adds up the results: 2 from one table and
    // 1 from another give 3, and 0 means nothing was refused. A new table of entity natives must
    // be named here to be contributed by this function.
    for (const auto rows : {AsyncNativeRows(), RuntimeNativeRows(), ObjectPropertyNativeRows(), ScriptLockNativeRows(), ScriptMessageNativeRows(),
                            EntityRecordNativeRows(), DamageReportNativeRows(),
                            EntityComponentNativeRows(), RayNativeRows(), EntityPhysicsNativeRows(),
                            MonitorStateNativeRows(), MoveStatusNativeRows(), ScriptRunParamsNativeRows(), QueryFilterNativeRows(),
                            EntityDescNativeRows(), EntitySnapshotNativeRows(), ObjectRecordNativeRows(),
                            EntityLinkNativeRows(), EntityContainerNativeRows(), EngineObjectRecordNativeRows(),
                            PhysicsQueryNativeRows(),
                            EntityMovementNativeRows(), EntityScriptNativeRows(), EntityClassNativeRows(),
                            DamageEntryNativeRows(), DamageEventNativeRows(), WorldEntityNativeRows(),
                            QueryObjectNativeRows()})
        refused += ContributeNativeRows(rows);
    return refused;
}

} // namespace interp_natives
