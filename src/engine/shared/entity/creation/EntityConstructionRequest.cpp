/*
 * Copies and merges construction requests and keeps the reference counts of their elements right.
 * The map holds raw pointers, and each non-null one stands for one reference owned by this
 * request, taken in SetElement or CopyElementsFrom and given back in ReleaseElements.
 */
#include "engine/shared/entity/creation/EntityConstructionRequest.h"

EntityConstructionRequest::EntityConstructionRequest(const EntityConstructionRequest& other)
    : entity(other.entity), creationType(other.creationType), creationInfo(other.creationInfo),
      constructionMode(other.constructionMode), instanceID(other.instanceID),
      initialProperties(other.initialProperties), dataID(other.dataID), elements(23)
{
    CopyElementsFrom(other.elements);
}

EntityConstructionRequest& EntityConstructionRequest::operator=(const EntityConstructionRequest& other)
{
    if (this == &other) return *this;
    entity = other.entity;
    creationType = other.creationType;
    creationInfo = other.creationInfo;
    constructionMode = other.constructionMode;
    instanceID = other.instanceID;
    initialProperties = other.initialProperties;
    dataID = other.dataID;
    ReleaseElements();
    CopyElementsFrom(other.elements);
    return *this;
}

EntityConstructionRequest::~EntityConstructionRequest()
{
    ReleaseElements();
}

void EntityConstructionRequest::MergeProperties(const PropertyCollection& source)
{
    initialProperties.AddMissingFrom(source);
    // A type already chosen wins: 5 stays 5, while 0 becomes 3 if the source says 3.
    if (creationType == 0) {
        std::uint32_t type = 0;
        if (source.GetEnum(kPropertyCreationType, type)) creationType = static_cast<std::int32_t>(type);
    }
}

void EntityConstructionRequest::SetElement(std::uint32_t type, IUnknown* element)
{
    // Taken before the old element is released, so setting the same element again cannot destroy
    // it in between. A null element empties the slot but keeps its key, hence the null tests in
    // the loops below.
    if (element != nullptr) element->AddRef();
    if (IUnknown** slot = elements.FindValue(type)) {
        if (*slot != nullptr) (*slot)->Release();
        *slot = element;
        return;
    }
    if (!elements.Insert(type, element) && element != nullptr) element->Release();
}

void EntityConstructionRequest::ReleaseElements() noexcept
{
    for (auto it = elements.Begin(); it != elements.End(); ++it)
        if (it->value != nullptr) it->value->Release();
    elements.Clear();
}

void EntityConstructionRequest::CopyElementsFrom(const ElementMap& other)
{
    // Overwrites the map without releasing anything, so earlier elements must already have been
    // released, as operator= does.
    elements.Assign(other);
    for (auto it = elements.Begin(); it != elements.End(); ++it)
        if (it->value != nullptr) it->value->AddRef();
}
