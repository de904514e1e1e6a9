// EntityIdBadgeElement (0x10000036): the badge of EntityBadgeElement whose tooltip the game
// scripts word from the entity's id and the badge value, and whose two state tables come from
// its own layout ids. Main thread only.
#pragma once

#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"

class EntityIdBadgeElement : public EntityBadgeElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000036;
    static constexpr PropertyID kIdStateTable = 0x10000C17;
    static constexpr PropertyID kIdFlaggedStateTable = 0x100005ED;

    EntityIdBadgeElement(LayoutDesc* layout, const ElementDesc& desc)
        : EntityBadgeElement(layout, desc, kIdStateTable, kIdFlaggedStateTable)
    {
    }

    void UpdateTooltip() override;
};
