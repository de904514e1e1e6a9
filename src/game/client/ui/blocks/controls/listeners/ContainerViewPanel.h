// ContainerViewPanel (0x100000F2): a panel that shows one container through its container slot
// list child (0x10001256). The child is looked up at every child update and again when a
// container is shown, so a layout without it leaves the panel doing nothing. Made before the
// player exists it waits for LoginFinished; made in the world it subscribes to nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class ContainerSlotList;
class Entity;
class Listener;

class ContainerViewPanel : public UIElement, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100000F2;
    static constexpr UIElementID kContainerListChild = 0x10001256;
    // The item kind and the list mode a container view binds its slots with.
    static constexpr std::uint32_t kShownKind = 0x40000000;
    static constexpr std::uint32_t kShownMode = 4;

    ContainerViewPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ContainerViewPanel() override;

    void UpdateChildren() override;
    // Binds the slot list child to the container; nothing without the child.
    void ShowContainer(InstanceID container);
    // Stops the panel's listener base hearing the source (nothing without one).
    void StopListeningTo(Entity* source);

    ContainerSlotList* GetContainerList() const { return m_containerList; }

private:
    ContainerSlotList* FindContainerList();

    ContainerSlotList* m_containerList = nullptr;
};
