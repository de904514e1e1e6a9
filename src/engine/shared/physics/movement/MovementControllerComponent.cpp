/*
 * Runs an entity's movement by giving each update to the first controller of a sorted stack, and
 * passes server states, notices and values on to that same controller. Construction binds the
 * component to its entity, subscribes it to entity notices, two properties and the frame clock,
 * then either attaches the controllers read from an archive or starts with the default one. For a
 * restored entity Serialize has to come first, because it only fills the stack and leaves the
 * attaching to construction. Pushes gather in two vectors between updates, and the update zeroes
 * them after the controller has run.
 */
#include "engine/shared/physics/movement/MovementControllerComponent.h"

#include <algorithm>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/movement/LedgeController.h"
#include "engine/shared/physics/movement/MovementMode.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"

namespace movementcomponent_detail {

// One maker serves the whole process. It is read only while an entity is constructed, so changing
// it does not touch entities that already have their controllers.
DefaultMovementControllerMaker g_defaultController = nullptr;

// An entity whose move ended outside the world is told so by a script event to itself.
void PostOutOfBoundsNotice(WorldEntity* entity, std::uint32_t notice)
{
    if (entity == nullptr) return;
    SendScriptEvent(entity->instanceID, entity->instanceID, notice, nullptr, false, 0.0f, false, false);
}

bool VectorField(Archive& archive, Vec3& v)
{
    // The fields go in x, y, z order and the first failure stops the rest, so a false answer can
    // leave the vector partly read.
    return SerializeFloatField(archive, v.x) && SerializeFloatField(archive, v.y) && SerializeFloatField(archive, v.z);
}

} // namespace movementcomponent_detail

using namespace movementcomponent_detail;

HRESULT MovementControllerComponent::CreateMovementControllerComponent(MovementControllerComponent** out)
{
    if (out == nullptr) return E_POINTER;
    *out = new MovementControllerComponent();
    return S_OK;
}

MovementControllerComponent::~MovementControllerComponent()
{
    // The frame clock holds a plain pointer to this object, so it must be dropped before the
    // memory goes. After OnEntityDestruction this does nothing, as m_registered is already false.
    Unregister();
}

HRESULT MovementControllerComponent::QueryInterface(REFIID iid, void** out)
{
    // The clock interface is a separate base class, so the cast is needed to give the caller the
    // right pointer within the object. Other ids, and a null out, are left to the base class.
    if (out != nullptr && iid == EntityOwnClock::InterfaceId) {
        *out = static_cast<EntityOwnClock*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

void MovementControllerComponent::Register()
{
    if (m_registered) return;
    // Without an update service m_registered stays false, so a later call can still register.
    if (UpdateClock* clock = GetEntityFrameUpdateService()) {
        clock->AddClient(this);
        m_registered = true;
    }
}

void MovementControllerComponent::Unregister()
{
    if (!m_registered) return;
    if (UpdateClock* clock = GetEntityFrameUpdateService()) clock->RemoveClient(this);
    m_registered = false;
}

void MovementControllerComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                       const EntityConstructionRequest& request)
{
    // The component accepts only the entity it already belongs to. On a mismatch it returns before
    // any subscription is made, so there is nothing to undo.
    if (entity == nullptr || entity != GetEntity()) {
        result = E_UNEXPECTED;
        return;
    }
    m_owner = entity;
    AddEntityListener(entity, this);
    EntityProperties::AddListener(entity, kWatchedState, this, true);
    EntityProperties::AddListener(entity, kWatchedBool, this, true);
    Register();
    // Restored controllers are already in the stack but have no entity yet, so they are attached
    // here with the restored clock. A restored stack that is empty stays empty; the default
    // controller is only for entities built another way.
    if (request.constructionMode == kRestoredArchive) {
        for (Node& node : m_controllers)
            if (node.controller) node.controller->AttachTo(entity, this, 3, m_clock);
    } else if (m_controllers.empty() && g_defaultController != nullptr) {
        if (MovementController* controller = g_defaultController()) {
            AddController(controller, nullptr, 0, m_clock);
            // AddController keeps its own reference in the stack, so the one that came from the
            // maker is given up here. If attaching failed, no entry was kept and this gives up the
            // maker's reference all the same.
            controller->Release();
        }
    }
    result = S_OK;
}

void MovementControllerComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    // Subscriptions end before the controllers are detached. RemoveAll has to run while m_owner is
    // still set, because Detach is given that pointer; ClearEntity nulls it.
    RemoveEntityListener(entity, this);
    EntityProperties::RemoveAllListeners(entity, this);
    Unregister();
    RemoveAll();
    ResetMotion();
}

HRESULT MovementControllerComponent::AddMotion(std::uint32_t kind, const Vec3& vector)
{
    // Pushes add up until the next update clears them: two of kind 1, (1,0,0) and (0,0,2), leave
    // (1,0,2) in m_vectors[3].
    if (kind == 2)
        m_vectors[2] = m_vectors[2] + vector;
    else if (kind == 1)
        m_vectors[3] = m_vectors[3] + vector;
    return S_OK;
}

void MovementControllerComponent::ResetMotion()
{
    m_vectors[2] = Vec3();
    m_vectors[3] = Vec3();
}

void MovementControllerComponent::Watch(const PropertyValue& value)
{
    // The type is tested before the word is read, so a value of an unexpected type leaves the old
    // copy in place. Removing a property does not reset its copy either.
    const PropertyType type = value.GetType();
    if (value.GetPropertyID() == kWatchedBool && type == PropertyType::Bool)
        m_watchedBool = value.GetWord32() != 0;
    else if (value.GetPropertyID() == kWatchedState && (type == PropertyType::Enum || type == PropertyType::UInt32))
        m_watchedState = value.GetWord32();
}

void MovementControllerComponent::ClearEntity(WorldEntity* entity)
{
    EntityComponentBase::ClearEntity(entity);
    m_owner = nullptr;
}

void MovementControllerComponent::RemoveAll()
{
    while (!m_controllers.empty()) RemoveController(m_controllers.front().id);
}

std::uint32_t MovementControllerComponent::AddController(MovementController* controller,
                                                         MovementControllerCallback* onRemoved, std::uint32_t mode,
                                                         double time)
{
    if (controller == nullptr) return 0;
    Node node;
    node.controller = controller;
    node.onRemoved = onRemoved;
    // Ids count up from 1, which leaves 0 free to mean failure. A controller that refuses to
    // attach still uses up its number, so ids can have gaps.
    node.id = ++m_nextId;
    controller->SetId(node.id);
    // The id and the current input word are set before AttachTo, so the controller can already
    // rely on them while attaching.
    controller->SetInputWord(m_inputWord);
    WorldEntity* owner = m_owner != nullptr ? m_owner : GetEntity();
    if (FAILED(controller->AttachTo(owner, this, mode, time))) return 0;
    const std::int32_t priority = controller->GetPriority();
    // The new entry goes before the first one with a strictly greater priority. With 1, 3, 3, 5 in
    // the stack, another 3 lands just before the 5. The order is settled only here, so a
    // controller whose priority changes later is not moved.
    auto at = std::find_if(m_controllers.begin(), m_controllers.end(),
                           [priority](const Node& n) { return n.controller->GetPriority() > priority; });
    m_controllers.insert(at, std::move(node));
    return m_nextId;
}

bool MovementControllerComponent::RemoveController(std::uint32_t id)
{
    auto at = std::find_if(m_controllers.begin(), m_controllers.end(), [id](const Node& n) { return n.id == id; });
    if (at == m_controllers.end()) return false;
    // This reference keeps the controller alive past the erase, so that Detach runs when the stack
    // no longer lists it. The removal callback is not told on this path; only a controller
    // finishing in Update triggers it.
    InterfaceHolder<MovementController> controller = at->controller;
    m_controllers.erase(at);
    if (controller) controller->Detach(m_owner, true);
    return true;
}

void MovementControllerComponent::ApplyMovementRecord(const MovementStateRecord& record)
{
    // The vectors are taken from the record even when the controller types differ; only the extra
    // words depend on a match.
    m_vectors[1] = Vec3(record.floats[0], record.floats[1], record.floats[2]);
    m_vectors[0] = Vec3(record.floats[3], record.floats[4], record.floats[5]);
    MovementController* active = GetActiveController();
    if (active == nullptr || active->GetControllerType() != record.controllerType) return;
    std::vector<std::uint8_t> bytes(record.extraWords.size() * 4);
    // Each word is laid out lowest byte first, whatever the machine's own order: 0x11223344
    // becomes 44 33 22 11. The active controller then reads these bytes through its ordinary
    // Serialize.
    for (std::size_t i = 0; i < record.extraWords.size(); ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(record.extraWords[i] >> (8 * b));
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    active->Serialize(archive);
}

MovementController* MovementControllerComponent::GetActiveController() const
{
    return m_controllers.empty() ? nullptr : m_controllers.front().controller.Get();
}

std::uint32_t MovementControllerComponent::GetActiveControllerType() const
{
    MovementController* active = GetActiveController();
    return active != nullptr ? active->GetControllerType() : 0;
}

bool MovementControllerComponent::ActiveControllerFlag() const
{
    MovementController* active = GetActiveController();
    return active != nullptr && active->GetActiveFlag();
}

void MovementControllerComponent::ForwardToActive(std::uint32_t value)
{
    if (MovementController* active = GetActiveController()) active->Forward(value);
}

void MovementControllerComponent::SetControllerValue(float value)
{
    if (MovementController* active = GetActiveController()) active->SetControllerValue(value);
}

void MovementControllerComponent::TakeServerState(const MovementServerState& state)
{
    // A state that arrives while suspended is dropped, not kept for later. The other forwarding
    // methods do not test for suspension.
    if (m_suspended != 0) return;
    if (MovementController* active = GetActiveController()) active->TakeServerState(state);
}

void MovementControllerComponent::Notify(void* notice)
{
    if (MovementController* active = GetActiveController()) active->Notify(notice);
}

void MovementControllerComponent::Update(HRESULT& out, float timeStep, const MovementUpdateInput& input,
                                         std::uint32_t mode, double time, bool flag, MovementUpdateState& state)
{
    m_updating = 1;
    // In mode 1 the stored input word stays as it was, and the controller is given that older word
    // below.
    if (mode != 1) m_inputWord = input.inputWord;
    WorldEntity* owner = m_owner != nullptr ? m_owner : GetEntity();
    // The position is saved before anything moves the entity, so it is the one from before this
    // step.
    if (PhysicsComponent* physics = GetPhysicsComponent(owner)) physics->SavePreviousPosition();

    if (m_suspended != 0) {
        for (PropertyID id : kSuspendedFloats) BlendEntityFloatProperty(owner, id, 0.0f, 0.0f);
        SetEntityPhysicsVector(owner, Vec3());
        if (mode == 0) state.values[0] = state.values[1] = 0.0f;
    } else if (!m_controllers.empty()) {
        // The controller may change the stack during its own update, even remove itself. This
        // reference keeps it valid for the checks that follow.
        InterfaceHolder<MovementController> ran = m_controllers.front().controller;
        ran->SetInputWord(m_inputWord);
        ran->Update(timeStep, input, mode, time, flag, state);
        // A finished controller is taken out only while it is still first. If another was put
        // ahead of it during the update, it stays until it is first again and has run once more.
        if (!m_controllers.empty() && m_controllers.front().controller.Get() == ran.Get() && ran->IsFinished()) {
            // The callback is copied out because erasing the entry destroys it. The stack is
            // already without the controller when the callback runs, so the callback may add a
            // successor.
            InterfaceHolder<MovementControllerCallback> onRemoved = m_controllers.front().onRemoved;
            m_controllers.erase(m_controllers.begin());
            ran->Detach(owner, true);
            if (onRemoved) onRemoved->OnControllerRemoved(owner);
        }
    }
    // Cleared in suspended updates too, so pushes do not pile up until movement resumes. Pushes
    // made by the script below come after this and count for the next update.
    m_vectors[2] = Vec3();
    m_vectors[3] = Vec3();
    // Set only after the controller has run, so during its update GetClock still answers the
    // previous time, while the script sees the new one.
    m_clock = time;
    ScriptRunParams params;
    // Clears two bits and keeps the others: flags of 0xF would become 0x5.
    params.flags &= ~(0x2u | 0x8u);
    if (owner != nullptr) RunEntityScript(owner, kUpdateScript, params);
    m_updating = 0;
    out = S_OK;
}

void MovementControllerComponent::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(m_inputWord) == nullptr || archive.SerializeUInt32(m_nextId) == nullptr) return;
    std::uint32_t count = static_cast<std::uint32_t>(m_controllers.size());
    if (archive.IsWriting()) {
        archive.SerializeUInt32(count);
        for (Node& node : m_controllers) {
            archive.SerializeUInt32(node.id);
            SerializeInterface(archive, node.controller);
            SerializeInterface(archive, node.onRemoved);
        }
    } else {
        // The old controllers are detached properly before the archive's entries take their place.
        // Entries are then appended in archive order without sorting, which keeps the order they
        // were written in.
        RemoveAll();
        if (archive.SerializeUInt32(count) == nullptr) return;
        // An entry takes more than one byte, so a count above the bytes left cannot be true: 5000
        // entries with 100 bytes left is refused before the loop starts.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            Node node;
            archive.SerializeUInt32(node.id);
            SerializeInterface(archive, node.controller);
            SerializeInterface(archive, node.onRemoved);
            if (archive.IsInError()) break;
            if (node.controller) node.controller->SetId(node.id);
            m_controllers.push_back(std::move(node));
        }
        if (archive.IsInError()) {
            // These entries were never attached to an entity, so they are dropped without Detach.
            m_controllers.clear();
            return;
        }
    }
    // Reading and writing share this tail, so the order of the fields is the archive format and
    // must stay the same for both.
    for (Vec3& v : m_vectors)
        if (!VectorField(archive, v)) return;
    if (archive.SerializeUInt32(m_spare) == nullptr || !SerializeByteField(archive, m_suspended)) return;
    SerializeDoubleField(archive, m_clock);
}

void SetDefaultMovementController(DefaultMovementControllerMaker maker) noexcept
{
    g_defaultController = maker;
}
bool HasDefaultMovementController() noexcept { return g_defaultController != nullptr; }

MovementControllerComponent* GetMovementControllerComponent(WorldEntity* entity) noexcept
{
    // The cast is unchecked and relies on component type 3 being the number this class reports.
    return entity != nullptr
               ? static_cast<MovementControllerComponent*>(entity->GetComponent(kComponentMovementControllers))
               : nullptr;
}

void RegisterMovementControllerClasses()
{
    RegisterClassFactoryOnce<MovementControllerComponent>(MovementControllerComponent::ClassId);
    EntityComponentClasses::Register(MovementControllerComponent::ClassId);
    RegisterClassFactoryOnce<LedgeController>(LedgeController::ClassId);
    SerializableClassRegistry::RegisterFor(MovementController::InterfaceId, LedgeController::ClassId);
    RegisterClassFactoryOnce<MovementMode>(MovementMode::ClassId);
    RegisterClassFactoryOnce<EventFilterWrapper>(EventFilterWrapper::ClassId);
    SerializableClassRegistry::RegisterFor(MovementEventHandler::InterfaceId, EventFilterWrapper::ClassId);
    // The names are looked up at this moment, so the master property table must be filled
    // beforehand; a name it lacks gets no provider.
    RegisterEntityValueProviders(FindEntityValueProviderIds());
    SetOutOfBoundsNoticeHook(&PostOutOfBoundsNotice);
}
