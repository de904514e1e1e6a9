// EntityBoundPanel (0x100000F5): a plain container that carries one entity InstanceID for its
// owner, which reads and writes it; invalid until set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"

class EntityBoundPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000F5;

    EntityBoundPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~EntityBoundPanel() override = default;

    InstanceID GetBoundId() const { return m_boundId; }
    void SetBoundId(InstanceID id) { m_boundId = id; }

private:
    InstanceID m_boundId = kInvalidEntityInstanceID;
};
