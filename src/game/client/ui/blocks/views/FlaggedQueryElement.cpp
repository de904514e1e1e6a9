/*
 * Answers two yes-or-no questions by calling game scripts, treating a failed call or an invalid
 * record as no.
 */
#include "game/client/ui/blocks/views/FlaggedQueryElement.h"

#include "engine/shared/database/DataID.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

bool FlaggedQueryElement::IsOwnPet(WorldEntity* entity, InstanceID pet)
{
    std::uint32_t flags = 0;
    if (!InvokeEntityScript_00FE_0031(entity, pet, flags)) return false;
    // The mask is 0x200, so flags of 0x300 answer yes and 0x1FF no.
    return (flags & kAnswerBit) != 0;
}

bool IsRecordOfKind006F(const DataID& record)
{
    if (!record.IsValid()) return false;
    return InvokeScript_011F_006F(static_cast<std::int32_t>(record.did));
}
