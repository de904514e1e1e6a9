// The small world operations that the handlers of the server's entity messages and the game
// layer call instead of reaching into entity components: each finds one component of the
// entity, holds a reference to it for the call and forwards. A null entity or a missing
// component does nothing and answers the stated default (false, E_FAIL).
//
// The physics slots are the cell lists the entity's moves may end in (28 set, 29 clear) and
// may not end in (31 set, 32 clear). Component 22 is the interpolation component, component 24
// the property source, component 33 the target movement. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;
struct AIMoveRequestEx;
struct MoveInput;
struct PathMovementSnapshot;
struct ScriptRunParams;

void PhysicsOp28(WorldEntity* entity, const std::vector<CellLocation>& cells);
void PhysicsOp29(WorldEntity* entity);
void PhysicsOp31(WorldEntity* entity, const std::vector<CellLocation>& cells);
void PhysicsOp32(WorldEntity* entity);

// The orientation override of the entity's interpolation component; the relative form first
// finds the entity the id names.
void Component22Op(WorldEntity* entity, const Quaternion& rotation, double time);
void Component22RelativeOp(InstanceID target, const Quaternion& rotation, double time);

// The property source: whether the entity has one; a value stored, an id removed, a
// collection stored value by value. False without the component or when it refuses.
bool HasPropertySourceComponent(WorldEntity* entity);
// The local player's option object takes an enumerated or boolean value that the record its
// property 2717 selects lists (the client keeps such a value itself); false for any other
// value, any other entity, or without the record's owner installed. A stored value tries it
// first and is forwarded only when it does not apply; a removal carries no value to take.
using LocalPlayerOptionTest = bool (*)(WorldEntity* entity, const PropertyValue& value);
void SetLocalPlayerOptionTest(LocalPlayerOptionTest test) noexcept;
bool HasLocalPlayerOptionTest() noexcept;
bool ApplyLocalPlayerOption(WorldEntity* entity, const PropertyValue& value);
bool ApplyPropertyToEntity(WorldEntity* entity, const PropertyValue& value);
bool ApplyPropertyIdToEntity(WorldEntity* entity, PropertyID id);
bool PropertyComponentOp39(WorldEntity* entity, const PropertyCollection& values);

// The move prediction (component 20): a value handed on to the operation the entity's active
// movement mode implements (true when the component was there); one movement step of the
// frame time and the input (the component's answer: false without a physics shape).
bool SetComponent20Value(WorldEntity* entity, std::uint32_t value);
bool Component20Op22(WorldEntity* entity, float dt, const MoveInput& input);

// The target movement (component 33): a running move stops with the value (one that is not
// running stays as it is, so the server's stop is never answered with a stop request); the
// move starts again from the request with the value as its last argument; a motion snapshot
// joins the path following's queue (taken only while a move runs). False without the
// component.
bool Component33Op1(WorldEntity* entity, std::uint32_t value);
bool Component33Op2(WorldEntity* entity, std::uint32_t value, const AIMoveRequestEx& request);
bool Component33Op3(WorldEntity* entity, const PathMovementSnapshot& snapshot);

// The server's run of the script the data id and value key, with its parameters (the script
// component decides whether it runs); E_FAIL without a script component.
HRESULT RunScriptOp1(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, const ScriptRunParams& params);
// The running script the data id and value key stops at the time; E_FAIL without a script
// component.
HRESULT RunScriptOp2(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, double time);
// The server's timed starts: each entry starts the existing script its data id and value key
// at its time, in list order. The mask the server sends with an entry has no taker in the
// script component and stays here. S_OK once the component was reached (also for an empty
// list), else the last failure; E_FAIL without a script component.
struct TimedScriptStart {
    std::uint32_t dataId = 0;
    std::uint32_t value = 0;
    double time = 0.0;
};
HRESULT RunScriptOpList(WorldEntity* entity, const std::vector<TimedScriptStart>& starts);

// The console, as is and with a line end added.
void PrintToConsole(const RefString& text);
void PrintLineToConsole(const RefString& text);
// The client's system-text notice with the text as a literal.
void ShowSystemText(const char* text);
