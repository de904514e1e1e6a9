// The item list of an opened world object's container window: fills the window's list element
// with item slots for the object's contents and tells its listener when the contents change. The
// container window owns one; the gameplay panels' own list object is reached through this.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/entity/InstanceID.h"

class UIElement;

class ContainerItemListListener {
public:
    virtual void OnContainerContentsChanged() = 0;
    virtual void OnContainerItemChanged(InstanceID object) = 0;

protected:
    ~ContainerItemListListener() = default;
};

class ContainerItemList {
public:
    virtual ~ContainerItemList() = default;
    virtual void SetListener(ContainerItemListListener* listener) = 0;
    // Fills list `listId` of window with the object's items.
    virtual bool Open(InstanceID object, std::uint32_t flags, UIElement* window, UIElementID listId,
                      std::uint32_t unused, std::int32_t kind) = 0;
    virtual void CollectItemIds(std::vector<InstanceID>& out) const = 0;
    virtual void CollectNonEmptyItemIds(std::vector<InstanceID>& out) const = 0;
    // Forgets the object and empties the list.
    virtual void Reset() = 0;
    virtual InstanceID GetObject() const = 0;
    virtual std::int32_t GetKind() const = 0;
};
