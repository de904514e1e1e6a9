/*
 * Forwards entity operations to single components. The lookup helpers wrap the component in a Held
 * guard, whose reference lasts until the operation's scope ends, and an empty guard turns the call
 * into a no-op or a false result. Property values take an extra path: the installed local-player
 * test may claim one before the ordinary store. Script operations go through the entity script
 * functions instead, and the console and notice calls need no entity.
 */
#include "engine/client/objmaint/EntityOperations.h"

#include "core/console/Console.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

constexpr std::uint32_t kComponentPropertySource = 24;
// Null until SetLocalPlayerOptionTest installs a test, and null again if it is passed null;
// meanwhile ApplyLocalPlayerOption refuses every value and the ordinary store is used.
LocalPlayerOptionTest g_localPlayerOptionTest = nullptr;

// Holds one component of the entity for the length of one call.
template <class T> class Held {
public:
    // The reference keeps the component alive if the forwarded call makes the entity drop it. Null
    // is allowed and held as empty, so callers must test the guard before using the arrow
    // operator, which does not check.
    explicit Held(T* component) : m_component(component)
    {
        if (m_component != nullptr) m_component->AddRef();
    }
    ~Held()
    {
        if (m_component != nullptr) m_component->Release();
    }
    // A copied guard would release one reference twice. The helpers below can still return a guard
    // by value because they return a temporary, which is built directly in the caller's variable;
    // returning a named guard would not compile.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_component; }
    explicit operator bool() const { return m_component != nullptr; }

private:
    T* m_component;
};

template <class T> T* ComponentOf(WorldEntity* entity, std::uint32_t type)
{
    // A component of another class under this type number casts to null, the same result as a
    // missing one or a null entity.
    return entity != nullptr ? dynamic_cast<T*>(entity->GetComponent(type)) : nullptr;
}

Held<PhysicsComponent> PhysicsOf(WorldEntity* entity)
{
    return Held<PhysicsComponent>(GetPhysicsComponent(entity));
}

Held<CTargetMovementComponent> TargetMovementOf(WorldEntity* entity)
{
    return Held<CTargetMovementComponent>(ComponentOf<CTargetMovementComponent>(entity, kComponentPathFollowing));
}

Held<EntityPropertySource> PropertySourceOf(WorldEntity* entity)
{
    return Held<EntityPropertySource>(ComponentOf<EntityPropertySource>(entity, kComponentPropertySource));
}

} // namespace

void PhysicsOp28(WorldEntity* entity, const std::vector<CellLocation>& cells)
{
    if (auto physics = PhysicsOf(entity)) physics->SetAllowedCells(cells);
}

void PhysicsOp29(WorldEntity* entity)
{
    if (auto physics = PhysicsOf(entity)) physics->ClearAllowedCells();
}

void PhysicsOp31(WorldEntity* entity, const std::vector<CellLocation>& cells)
{
    if (auto physics = PhysicsOf(entity)) physics->SetForbiddenCells(cells);
}

void PhysicsOp32(WorldEntity* entity)
{
    if (auto physics = PhysicsOf(entity)) physics->ClearForbiddenCells();
}

void Component22Op(WorldEntity* entity, const Quaternion& rotation, double time)
{
    Held<CInterpolationComponent> interpolation(
        ComponentOf<CInterpolationComponent>(entity, CInterpolationComponent::kComponentType));
    if (interpolation) interpolation->SetOrientationOverride(rotation, time);
}

void Component22RelativeOp(InstanceID target, const Quaternion& rotation, double time)
{
    Component22Op(GetEntityByInstanceID(target), rotation, time);
}

bool HasPropertySourceComponent(WorldEntity* entity)
{
    return static_cast<bool>(PropertySourceOf(entity));
}

void SetLocalPlayerOptionTest(LocalPlayerOptionTest test) noexcept
{
    g_localPlayerOptionTest = test;
}
bool HasLocalPlayerOptionTest() noexcept { return g_localPlayerOptionTest != nullptr; }

bool ApplyLocalPlayerOption(WorldEntity* entity, const PropertyValue& value)
{
    if (g_localPlayerOptionTest == nullptr || entity == nullptr || !IsLocalPlayer(entity)) return false;
    const PropertyType type = value.GetType();
    if (type != PropertyType::Enum && type != PropertyType::Bool) return false;
    if (!g_localPlayerOptionTest(entity, value)) return false;
    // The option's slot is the player's own value, stored as the client's (no prediction).
    auto source = PropertySourceOf(entity);
    // The qualified name runs EntityPropertySource's own Set even when the component is of a
    // derived class that overrides it; a plain call would run the override.
    return source && source->EntityPropertySource::Set(value);
}

bool ApplyPropertyToEntity(WorldEntity* entity, const PropertyValue& value)
{
    // False also covers an option whose store was refused, so such a value gets a second try
    // through the ordinary Set.
    if (ApplyLocalPlayerOption(entity, value)) return true;
    auto source = PropertySourceOf(entity);
    return source && source->Set(value);
}

bool ApplyPropertyIdToEntity(WorldEntity* entity, PropertyID id)
{
    auto source = PropertySourceOf(entity);
    return source && source->Remove(id);
}

bool PropertyComponentOp39(WorldEntity* entity, const PropertyCollection& values)
{
    auto source = PropertySourceOf(entity);
    return source && source->SetAll(values);
}

bool SetComponent20Value(WorldEntity* entity, std::uint32_t value)
{
    // Runs before the lookup, so this call is made even when the entity turns out to have no
    // prediction component.
    RegisterIgnorePositionsVariable();
    Held<CMovePredictionComponent> prediction(
        ComponentOf<CMovePredictionComponent>(entity, CMovePredictionComponent::kComponentType));
    if (!prediction) return false;
    prediction->ForwardToMovement(value);
    return true;
}

bool Component20Op22(WorldEntity* entity, float dt, const MoveInput& input)
{
    Held<CMovePredictionComponent> prediction(
        ComponentOf<CMovePredictionComponent>(entity, CMovePredictionComponent::kComponentType));
    return prediction && prediction->RecordMove(dt, input);
}

bool Component33Op1(WorldEntity* entity, std::uint32_t value)
{
    auto target = TargetMovementOf(entity);
    if (!target) return false;
    target->StopIfActive(value);
    return true;
}

bool Component33Op2(WorldEntity* entity, std::uint32_t value, const AIMoveRequestEx& request)
{
    auto target = TargetMovementOf(entity);
    return target && target->Restart(request, value);
}

bool Component33Op3(WorldEntity* entity, const PathMovementSnapshot& snapshot)
{
    auto target = TargetMovementOf(entity);
    if (!target) return false;
    target->AddSnapshot(snapshot);
    return true;
}

HRESULT RunScriptOp1(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, const ScriptRunParams& params)
{
    return StartEntityScript(entity, dataId, static_cast<std::int32_t>(value), params, 0);
}

HRESULT RunScriptOp2(WorldEntity* entity, std::uint32_t dataId, std::uint32_t value, double time)
{
    return StopEntityScriptAtTime(entity, dataId, static_cast<std::int32_t>(value), time);
}

HRESULT RunScriptOpList(WorldEntity* entity, const std::vector<TimedScriptStart>& starts)
{
    // Checked before the loop so that an empty list still tells a missing script component
    // (E_FAIL) from a reached one (S_OK).
    if (entity == nullptr || entity->GetComponent(kComponentScript) == nullptr) return E_FAIL;
    HRESULT result = S_OK;
    for (const TimedScriptStart& start : starts) {
        const HRESULT started =
            StartEntityScriptAt(entity, start.dataId, static_cast<std::int32_t>(start.value), nullptr, start.time);
        // One failure does not stop the later starts, and a later success does not clear it: S_OK,
        // E_FAIL, S_OK in list order gives E_FAIL.
        if (started < 0) result = started;
    }
    return result;
}

void PrintToConsole(const RefString& text)
{
    Console::Print(text);
}

void PrintLineToConsole(const RefString& text)
{
    Console::PrintLine(text);
}

void ShowSystemText(const char* text)
{
    StringInfo info;
    info.SetRawLiteral(RefWString::FromAnsi(text));
    // The notice gets the address of a local, which is valid only until SendNotice returns.
    ECM_Text::SendNotice_00000005(4, 0, &info);
}
