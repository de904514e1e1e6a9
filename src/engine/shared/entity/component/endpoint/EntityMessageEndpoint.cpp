/*
 * Ties a world entity to the message dispatcher through a separately reference-counted target that
 * messages execute against. The target is created on first use, the sink registers and unregisters
 * it with the dispatcher, and it reaches the entity through its owner pointer until the endpoint's
 * destructor cuts that link. When the entity is destroyed, the deliveries still pending on the
 * target are walked so that script requests among them are answered. The rest computes scale and
 * component-presence properties on demand from the entity's components, and
 * RegisterEntityMessageEndpoint installs all of it.
 */
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"

EntityMessageEndpoint::~EntityMessageEndpoint()
{
    // Others may still hold references to the target, so its owner pointer is cleared before this
    // reference is dropped. From then on GetHeldEntity answers null instead of reaching through a
    // dead endpoint.
    if (m_target != nullptr) {
        m_target->Detach();
        m_target->Release();
    }
}

HRESULT EntityMessageEndpoint::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_EntityEndpoint || iid == IID_EntityMessageEndpoint) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

HRESULT EntityMessageEndpoint::Target::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // Target has several bases, so the cast picks one of them. Both ids answer the same
    // IWorldEntity pointer, which keeps the identity seen through IID_Base stable.
    if (iid == IID_WorldEntity || iid == IID_Base) {
        *out = static_cast<IWorldEntity*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

InstanceID EntityMessageEndpoint::Target::GetInstanceID()
{
    // After the endpoint is detached, or while it has no entity, the address given at construction
    // still answers.
    WorldEntity* entity = GetHeldEntity();
    return entity != nullptr ? entity->instanceID : GetAddress();
}

bool EntityMessageEndpoint::Target::SetBoolProperty(std::uint32_t propertyId, bool value)
{
    WorldEntity* entity = GetHeldEntity();
    PropertyValue property(propertyId);
    // Evaluation stops at the first failure, so nothing is written without an entity or when the
    // value refuses a bool for this property id.
    return entity != nullptr && property.SetBool(value) && EntityProperties::Set(entity, property, 0);
}

void EntityMessageEndpoint::Target::BlendFloatProperty(std::uint32_t propertyId, float target, float duration)
{
    if (WorldEntity* entity = GetHeldEntity()) BlendEntityFloatProperty(entity, propertyId, target, duration);
}

bool EntityMessageEndpoint::Target::FinishComponent(std::uint32_t, bool& allFinished)
{
    allFinished = false;
    return false;
}

EntityMessageEndpoint::Target* EntityMessageEndpoint::GetTarget()
{
    // The address is taken once. A target made before the entity is known gets 0 and is not
    // rebuilt later, so the first call must come after the entity has its instance id. The
    // reference from new belongs to the endpoint and is dropped in the destructor.
    if (m_target == nullptr) m_target = new Target(this, GetEntity() != nullptr ? GetEntity()->instanceID : 0);
    return m_target;
}

void EntityMessageEndpoint::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    // m_target is read directly instead of through GetTarget, so no target is created just to find
    // an empty queue.
    if (reason == 5 || m_target == nullptr || entity != GetEntity()) return;
    // Copied first: telling a message may queue others.
    std::vector<DeliveryRecord*> pending(m_target->GetPending().begin(), m_target->GetPending().end());
    // All records are retained before the first callback, because handling one may drop another
    // from the target's queue. Each is released after its turn.
    for (DeliveryRecord* record : pending) record->AddRef();
    for (DeliveryRecord* record : pending) {
        NetMessage* message = record->GetMessage();
        if ((message->GetFlags() & NetMessage::kFlagRestrictedOk) == 0) {
            // Only a script request has a caller waiting for an answer, so other message types are
            // passed over.
            if (auto* request = dynamic_cast<ScriptRequestMessage*>(message)) {
                MessageSendOptions options;
                // Any overlap with kScriptSendFlags restores the whole mask; otherwise the flags
                // are 0, and OnUndelivered then sends no answer.
                options.flags = (record->GetOptions().flags & kScriptSendFlags) != 0 ? kScriptSendFlags : 0;
                options.source = record->GetOptions().source;
                options.destination = MessageAddress::Single(entity->instanceID);
                // Code 2 lets OnUndelivered skip a request that this entity sent to itself, whose
                // caller goes away with it.
                request->OnUndelivered(options, 2);
            }
        }
        record->Release();
    }
}

namespace {

EntityMessageEndpoint* EndpointOf(IUnknown* object)
{
    // A null object casts to null, so callers handle null and a foreign class by the same check.
    return dynamic_cast<EntityMessageEndpoint*>(object);
}

} // namespace

HRESULT DispatcherEndpointSink::RegisterEndpoint(IUnknown* endpoint)
{
    EntityMessageEndpoint* component = EndpointOf(endpoint);
    if (component == nullptr) return E_INVALIDARG;
    MessageDispatcher* dispatcher = GetMessageSink();
    // A missing dispatcher counts as success, so endpoints can be built in a process that has
    // none. Only an object of the wrong class is an error.
    if (dispatcher == nullptr) return S_OK;
    const HRESULT result = dispatcher->RegisterTarget(component->GetTarget());
    return result < 0 ? result : S_OK;
}

HRESULT DispatcherEndpointSink::RemoveEndpoint(IUnknown* endpoint)
{
    EntityMessageEndpoint* component = EndpointOf(endpoint);
    MessageDispatcher* dispatcher = GetMessageSink();
    if (component == nullptr || dispatcher == nullptr) return S_OK;
    dispatcher->UnregisterTarget(component->GetTarget());
    return S_OK;
}

// --- Computed properties -------------------------------------------------------------------

namespace {

enum class ScaleKind { ParentScale1, Scale2, Scale, HasGameComponent };

ModelComponent* ModelOf(const WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<ModelComponent*>(entity->GetComponent(8)) : nullptr;
}

// Holder and handler are the same object. It keeps nothing about an entity, only the id and kind
// fixed at construction, so one instance serves all entities.
class ComputedScaleProperty final : public ComputedPropertyHolder, public ComputedPropertyHandler {
public:
    ComputedScaleProperty(PropertyID id, ScaleKind kind) : m_id(id), m_kind(kind) {}
    PropertyID GetPropertyID() const override { return m_id; }
    ComputedPropertyHandler* GetHandler(void*) override { return this; }

    bool Compute(void* owner, PropertyValue& out) override
    {
        const auto* entity = static_cast<const WorldEntity*>(owner);
        PropertyValue value(m_id);
        bool stored = false;
        switch (m_kind) {
        case ScaleKind::ParentScale1: {
            const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
            const WorldEntity* parent = hierarchy != nullptr ? hierarchy->GetParent() : nullptr;
            // An entity that is its own parent counts as having none and gets 1.0, so its own
            // scale is not reported as its parent's.
            const ModelComponent* model = parent != entity ? ModelOf(parent) : nullptr;
            stored = value.SetFloat(model != nullptr ? model->GetScaleFactor1() : 1.0f);
            break;
        }
        case ScaleKind::Scale2: {
            const ModelComponent* model = ModelOf(entity);
            stored = value.SetFloat(model != nullptr ? model->GetScaleFactor2() : 1.0f);
            break;
        }
        case ScaleKind::Scale: {
            const ModelComponent* model = ModelOf(entity);
            stored = value.SetVector3(model != nullptr ? model->GetScale() : Vec3{1.0f, 1.0f, 1.0f});
            break;
        }
        case ScaleKind::HasGameComponent:
            stored = value.SetBool(entity != nullptr && entity->GetComponent(18) != nullptr);
            break;
        }
        // The result is built in a local first, so out stays untouched when the value refuses the
        // type.
        if (!stored) return false;
        out = value;
        return true;
    }

private:
    PropertyID m_id;
    ScaleKind m_kind;
};

DispatcherEndpointSink& EndpointSink()
{
    static DispatcherEndpointSink sink;
    return sink;
}

} // namespace

void RegisterEntityScaleProperties()
{
    RegisterComputedProperty(new ComputedScaleProperty(274, ScaleKind::ParentScale1), false);
    RegisterComputedProperty(new ComputedScaleProperty(1440, ScaleKind::Scale2), false);
    RegisterComputedProperty(new ComputedScaleProperty(963, ScaleKind::Scale), false);
    RegisterComputedProperty(new ComputedScaleProperty(1148, ScaleKind::HasGameComponent), false);
}

void RegisterEntityMessageEndpoint()
{
    RegisterClassFactoryOnce<EntityMessageEndpoint>(CLSID_EntityMessageEndpoint);
    SetEntityEndpointSink(&EndpointSink());
    RegisterEntityScaleProperties();
}
