// QuantityDialogScripts: what the quantity dialog asks of the game scripts before it opens: the
// two limits of an item's count, the prompt for an item and the prompt for a stored item's
// description. The default calls the scripts by id; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

class QuantityDialogScripts {
public:
    virtual ~QuantityDialogScripts() = default;

    // 0x0170000B and 0x01700009 of the item.
    virtual std::uint32_t FirstLimit(WorldEntity* item);
    virtual std::uint32_t SecondLimit(WorldEntity* item);
    // 0x01D60033 (item, count): the text the item's own script gives for the count.
    virtual StringInfo ItemPrompt(WorldEntity* item, std::uint32_t count);
    // 0x0199000B (description, count).
    virtual StringInfo DescriptionPrompt(DID description, std::uint32_t count);
    // The description's int 0x1000082D (0 when it has none).
    virtual std::int32_t DescriptionLimit(DID description);

    static QuantityDialogScripts& Get();
    // Null restores the default.
    static void Set(QuantityDialogScripts* scripts);
};
