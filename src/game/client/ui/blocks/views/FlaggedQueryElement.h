// FlaggedQueryElement (0x10000204): the pet portrait (0x10000052) whose question about an entity
// and a pet is answered by the entity's script 0x00FE0031: bit 9 of the flags it returns. A failed
// call answers no.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"

class FlaggedQueryElement : public PetPortraitElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000204;
    static constexpr std::uint32_t kAnswerBit = 1u << 9;

    FlaggedQueryElement(LayoutDesc* layout, const ElementDesc& desc) : PetPortraitElement(layout, desc) {}
    ~FlaggedQueryElement() override = default;

    bool QueryFlag(WorldEntity* entity, InstanceID pet) { return IsOwnPet(entity, pet); }
    bool IsOwnPet(WorldEntity* entity, InstanceID pet) override;
};

// Whether a record is of the kind script 0x011F006F tells; false for the invalid DataID.
bool IsRecordOfKind006F(const DataID& record);
