// EntityConstructionRequest: the value one entity construction works on, handed through the
// factory's steps to every component's OnEntityConstruction and to the lifecycle observers.
//
// Built from a creation info and the entity descriptions: the creation type, the merged
// initial properties (creation info's over description's over its parents'), the
// description's DataID, and the elements of a server object record when the entity comes
// from one. Copies share the creation info and the elements (each gains a reference).
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class WorldEntity;

// How an entity comes into being.
enum EntityConstructionMode : std::int32_t {
    kConstructedByCode = 1,
    kRestoredCompatArchive = 2, // an archive with flag 0x4000
    kRestoredArchive = 3,
};

class EntityConstructionRequest {
public:
    // Element objects of a server object record, keyed by element type.
    using ElementMap = HashTable<HashMapNode<std::uint32_t, IUnknown*>>;

    EntityConstructionRequest() : elements(23) {}
    EntityConstructionRequest(const EntityConstructionRequest& other);
    EntityConstructionRequest& operator=(const EntityConstructionRequest& other);
    ~EntityConstructionRequest();

    // Adds every property of source that the request lacks (its own values win); takes
    // property 1150 of source as the creation type while that is still 0.
    void MergeProperties(const PropertyCollection& source);
    // Files an element (a reference is taken); an element of that type is replaced.
    void SetElement(std::uint32_t type, IUnknown* element);

    WorldEntity* entity = nullptr;
    std::int32_t creationType = 0;
    InterfaceHolder<EntityCreationInfo> creationInfo;
    std::int32_t constructionMode = kConstructedByCode;
    InstanceID instanceID = kInvalidEntityInstanceID;
    PropertyCollection initialProperties;
    DID dataID = InvalidDID;
    ElementMap elements;

private:
    void ReleaseElements() noexcept;
    void CopyElementsFrom(const ElementMap& other);
};
