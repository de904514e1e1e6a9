// The natives through which scripts reach world entities, their components and properties:
// the waiting natives and their completions, the runtime class, object, world and account
// properties with the world override table, the game component's locks and semaphores, and
// the damage report and instance-id kind tests. Contributed to the engine native table.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> AsyncNativeRows();
std::span<const NativeRow> RuntimeNativeRows();
std::span<const NativeRow> ObjectPropertyNativeRows();
std::span<const NativeRow> ScriptLockNativeRows();
std::span<const NativeRow> ScriptMessageNativeRows();
std::span<const NativeRow> EntityRecordNativeRows();
std::span<const NativeRow> DamageReportNativeRows();
std::span<const NativeRow> EntityComponentNativeRows();
std::span<const NativeRow> RayNativeRows();
std::span<const NativeRow> EntityPhysicsNativeRows();
std::span<const NativeRow> MonitorStateNativeRows();
std::span<const NativeRow> MoveStatusNativeRows();
std::span<const NativeRow> EntityDescNativeRows();
std::span<const NativeRow> EntitySnapshotNativeRows();
std::span<const NativeRow> ObjectRecordNativeRows();
std::span<const NativeRow> EntityLinkNativeRows();
std::span<const NativeRow> EntityContainerNativeRows();
std::span<const NativeRow> EngineObjectRecordNativeRows();
std::span<const NativeRow> PhysicsQueryNativeRows();
std::span<const NativeRow> EntityMovementNativeRows();
std::span<const NativeRow> EntityScriptNativeRows();
std::span<const NativeRow> EntityClassNativeRows();
std::span<const NativeRow> DamageEntryNativeRows();
std::span<const NativeRow> DamageEventNativeRows();
std::span<const NativeRow> WorldEntityNativeRows();
std::span<const NativeRow> QueryFilterNativeRows();
std::span<const NativeRow> ScriptRunParamsNativeRows();
std::span<const NativeRow> QueryObjectNativeRows();

// The damage report value type (50); before the value types are registered.
void RegisterDamageReportValueType();
// The monitor identity value type (126); before the value types are registered.
void RegisterMonitorStateValueType();
// The entity description value type (61), and the creation info's class allowed in saved
// script values; before the value types are registered.
void RegisterEntityDescValueType();
// The placed-entity record value types (62, 63, 130); before the value types are registered.
void RegisterEntitySnapshotValueTypes();
// The ray query, ray hit, detect request, monitor description and detected-entity value
// types (178, 179, 54, 127, 194); before the value types are registered.
void RegisterPhysicsQueryValueTypes();
// Has query completions call their scripts back by resuming the waiting query natives.
void InstallQueryCallbackRunner();
// Lets the detected-entity list hand out its records as values of that type (194).
void InstallDetectedEntityValueBuilder();
// Gives the geometry natives of class 153 the position and physics vector of an entity.
void InstallEntityGeometryReader();
// The damage entry (197) and the damage event (152) that carries entries; before the value
// types are registered.
inline constexpr std::uint32_t kDamageEntryType = 197;
inline constexpr std::uint32_t kDamageEventType = 152;
void RegisterDamageEntryValueType();
void RegisterDamageEventValueType();
// The script run parameters value type (184); before the value types are registered.
void RegisterScriptRunParamsValueType();
// Every value type above and the move status report (129): what the program, the entity native
// tests and the saved-value fuzz targets contribute; before the value types are registered.
void RegisterEntityValueTypes();

// The developer switch that lets scripts run the crash reporter's test (off by default).
void SetScriptCrashTestsAllowed(bool allowed) noexcept;
bool ScriptCrashTestsAllowed() noexcept;

// Has script object properties use the entity layer's property access unless another
// implementation is installed.
void InstallEntityScriptPropertyServices() noexcept;

// Contributes every group and installs the builders its natives hand records to; the number
// of rows the table refused.
std::uint32_t RegisterEntityNatives();

} // namespace interp_natives
