// A panel bound to a container lets go of what the container holds: each contained entity stops
// telling the panel of its properties, and the panel refreshes its list. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"

// The panel as the drop sees it: the listener part it gave the contained entities, and the
// refresh of its list part.
class ContainerListenerPanel {
public:
    virtual ~ContainerListenerPanel() = default;
    virtual PropertyObserver& ContentsListener() = 0;
    virtual void RefreshList() = 0;
};

struct ContainerListeners {
    static constexpr PropertyID kSlotProperty = 0x34E, kItemProperty = 0x10000C8A;
};

// The panel refreshes in every case, also when the container is gone. Answers how many
// contained entities were let go.
std::uint32_t DropContainerListeners(ContainerListenerPanel& panel, InstanceID container);
