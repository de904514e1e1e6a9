// Movement modes and the small objects of the movement layer that sit beside the controllers.
//
// MovementMode marks an entity's active movement modes in its bitfield property 105: attaching
// a mode whose mask has none of its bits set there adds them, detaching clears them again (a
// mask partly present already leaves the property as it is). EventFilterWrapper passes events
// to a wrapped handler by its filter flags. CollisionFilterHolder hands out one collision
// filter, made on first use. The entity value providers answer four computed entity values
// (position, reference position, physics scale, physics vector). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyType.h"

class WorldEntity;

// --- Movement modes ------------------------------------------------------------------------

struct MovementModeParameters {
    std::uint32_t modeMask = 0;
    std::uint32_t words[3] = {0, 0, 0};
};

// What a mode hands two of its operations to.
class MovementModeWorker {
public:
    virtual ~MovementModeWorker() = default;
    virtual bool First(std::uint32_t argument) = 0;
    virtual bool Second(std::uint32_t argument) = 0;
};

class MovementMode final : public SerializableObject, public EntityNoticeListener {
public:
    // {8B4784A3-C701-4616-889C-99D6592C4920}
    static constexpr CLSID ClassId = MakeGuid(0x8B4784A3, 0xC701, 0x4616, 0x889C, 0x99D6592C4920ull);
    static constexpr PropertyID kModesProperty = 105;

    MovementMode() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    // A mode carries no state of its own across an archive.
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }

    // E_UNEXPECTED without entity or parameters.
    HRESULT Attach(WorldEntity* entity, MovementModeParameters* parameters);
    void Detach();
    void SetController(IUnknown* controller) { m_controller = controller; }
    void SetWorker(std::unique_ptr<MovementModeWorker> worker) { m_worker = std::move(worker); }
    float GetFloat() const noexcept { return m_value; }
    void SetFloat(float value) noexcept { m_value = value; }
    // S_OK when the worker answers true, else E_FAIL (also without a worker).
    HRESULT ForwardFirst(std::uint32_t argument);
    HRESULT ForwardSecond(std::uint32_t argument);
    void SetFlag(bool on) noexcept { m_flags[0] = on; }
    bool GetFlag() const noexcept { return m_flags[0]; }
    double GetTime() const noexcept { return m_time; }
    WorldEntity* GetEntity() const noexcept { return m_entity; }

private:
    ~MovementMode() override;
    std::uint32_t m_refCount = 1;
    WorldEntity* m_entity = nullptr;
    float m_value = 0.0f;
    bool m_flags[2] = {false, false};
    double m_time = -1.0;
    MovementModeParameters* m_parameters = nullptr;
    std::unique_ptr<MovementModeWorker> m_worker;
    InterfaceHolder<IUnknown> m_controller;
};

// --- Event filter wrapper ----------------------------------------------------------------------

// The object an event concerns; its handler, when it has one, is told ids it sees pass.
class MovementEventTarget {
public:
    virtual void NoteEventId(std::uint32_t) {}
    virtual bool HasHandler() const { return false; }

protected:
    ~MovementEventTarget() = default;
};

class MovementEventHandler : public SerializableObject {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004C}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Cull);
    virtual std::uint32_t HandleEvent(MovementEventTarget* object, std::uint32_t eventId) = 0;

protected:
    ~MovementEventHandler() override = default;
};

class EventFilterWrapper final : public MovementEventHandler {
public:
    // {A719ED2E-0D9E-45A8-9FB0-D167222E7A7D}
    static constexpr CLSID ClassId = MakeGuid(0xA719ED2E, 0x0D9E, 0x45A8, 0x9FB0, 0xD167222E7A7Dull);
    static constexpr std::uint32_t kPassEvent13 = 0x1;
    static constexpr std::uint32_t kPassEvent7 = 0x2;
    static constexpr std::uint32_t kBlockEvent15 = 0x4;

    EventFilterWrapper() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    bool CanSerialize(Archive&) override { return true; }
    // The wrapped handler by class id (its allow-list only), then the flags word.
    void Serialize(Archive& archive) override;
    // The wrapped handler's answer for a passing event, 0 for a blocked one.
    std::uint32_t HandleEvent(MovementEventTarget* object, std::uint32_t eventId) override;

    InterfaceHolder<MovementEventHandler> wrapped;
    std::uint32_t flags = 0;

private:
    ~EventFilterWrapper() override = default;
    std::uint32_t m_refCount = 1;
};

// --- Collision filter holder ---------------------------------------------------------------

class CollisionFilterHolder {
public:
    // The held filter, or a new monitor filter that also takes static geometry.
    ObjectFilter* GetOrCreateFilter();
    void Set(ObjectFilter* filter, HRESULT result)
    {
        m_filter = filter;
        m_result = result;
    }

    Position position;
    std::uint32_t word = 0;

private:
    InterfaceHolder<ObjectFilter> m_filter;
    HRESULT m_result = E_FAIL;
};

// --- Entity value providers ----------------------------------------------------------------

enum class EntityValueKind { Position, ReferencePosition, PhysicsScale, PhysicsVector };

// The value of the kind for the entity, bound to the id; false when the id's type is not the
// kind's (position or vector) or there is no entity.
bool ComputeEntityValue(EntityValueKind kind, PropertyID id, WorldEntity* entity, class PropertyValue& out);

struct EntityValueProviderIds {
    PropertyID position = 0;
    PropertyID referencePosition = 0;
    PropertyID physicsScale = 0;
    PropertyID physicsVector = 0;
};
// Registers one computed property per non-zero id (the first registration of an id wins).
void RegisterEntityValueProviders(const EntityValueProviderIds& ids);
// The ids the master property table gives the names "EntityPosition",
// "EntityReferencePosition", "EntityPhysicsScale" and "EntityPhysicsVector" (0 for a name it lacks).
EntityValueProviderIds FindEntityValueProviderIds();
