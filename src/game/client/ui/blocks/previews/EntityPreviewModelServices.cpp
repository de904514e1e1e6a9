/*
 * Keeps one watch per preview element, each listening to the properties of one world entity and
 * passing every change on to its element. A watch lives exactly as long as its map entry, so
 * erasing the entry is what ends the listening. Measuring is separate from the watches: it takes
 * the entity from the preview's port and asks the installed metrics.
 */
#include "game/client/ui/blocks/previews/EntityPreviewModelServices.h"

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

// Adds its listeners on construction and removes them on destruction. The entity is given this
// object's address, which is why copying is deleted. Owner and element are held by reference and
// must outlive the watch.
class EntityPreviewModelServices::SourceWatch final : public PropertyObserver {
public:
    SourceWatch(EntityPreviewModelServices& owner, ModelPreviewElement& element, InstanceID entity)
        : m_owner(owner), m_element(element), m_entity(entity)
    {
        WorldEntity* source = GetLiveEntityByInstanceID(entity);
        // With no live entity the watch still exists and is counted, but it hears nothing.
        if (source == nullptr) return;
        PropertyCollection properties;
        EntityProperties::CollectFirstSource(source, properties);
        for (std::uint32_t group : {ModelPreviewElement::kWornGroup, ModelPreviewElement::kLookGroup}) {
            Buffer<PropertyValue> values;
            properties.FindAll(group, values, false);
            for (const PropertyValue& value : values)
                if (!EntityProperties::IsListening(source, this, value.GetPropertyID()))
                    EntityProperties::AddListener(source, value.GetPropertyID(), this, false);
        }
    }
    ~SourceWatch() override
    {
        // The entity is looked up again by id because it may have gone since the watch began; a
        // stored pointer could dangle.
        if (WorldEntity* source = GetEntityByInstanceID(m_entity)) EntityProperties::RemoveAllListeners(source, this);
    }
    SourceWatch(const SourceWatch&) = delete;
    SourceWatch& operator=(const SourceWatch&) = delete;

    void OnPropertyAdded(void*, const PropertyValue&) override { Changed(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Changed(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Changed(); }

private:
    void Changed()
    {
        ++m_owner.m_changes;
        m_element.OnSourceChanged(m_entity);
    }

    EntityPreviewModelServices& m_owner;
    ModelPreviewElement& m_element;
    InstanceID m_entity;
};

EntityPreviewModelServices::EntityPreviewModelServices() = default;

EntityPreviewModelServices::~EntityPreviewModelServices()
{
    // Uninstalls itself only if it is still the installed one, so services set later by someone
    // else stay in place.
    if (&GetPreviewModelServices() == this) SetPreviewModelServices(nullptr);
}

void EntityPreviewModelServices::Watch(ModelPreviewElement& element, InstanceID entity)
{
    // The old watch must go first: emplace does not replace an existing key, so the new watch
    // would be discarded. An invalid id therefore just ends the watching.
    m_watches.erase(&element);
    if (entity == kInvalidEntityInstanceID) return;
    m_watches.emplace(&element, std::make_unique<SourceWatch>(*this, element, entity));
}

void EntityPreviewModelServices::Unwatch(ModelPreviewElement& element)
{
    m_watches.erase(&element);
}

bool EntityPreviewModelServices::MeasureModel(UIEntityPort& previewed, Vec3& extent, float& firstFactor,
                                              float& secondFactor)
{
    // The outputs are cleared before any check, so a caller reads zeros when there is no entity or
    // no metrics.
    extent = Vec3();
    firstFactor = secondFactor = 0.0f;
    // A port of another kind gives null here and the measurement answers false.
    auto* port = dynamic_cast<PreviewEntityPort*>(&previewed);
    WorldEntity* entity = port != nullptr ? port->GetEntity() : nullptr;
    EntityModelMetrics* metrics = GetEntityModelMetrics();
    return entity != nullptr && metrics != nullptr && metrics->GetViewExtent(entity, extent, firstFactor, secondFactor);
}
