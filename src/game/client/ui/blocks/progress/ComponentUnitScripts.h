// What the pip counter, the record slot button and the category list ask of the game scripts,
// in one narrow seam: the defaults call the generated script stubs, tests install doubles. A
// failed call answers the stated default. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"

class GameInfoBlock;
class WorldEntity;

// The pool a pip counter shows (0x0E0A0004): all 0 when the call fails.
struct PipPool {
    std::int32_t pool = 0, firstKind = 0, filled = 0, pips = 0;
};

// What the record slot's fill (0x01250002) answers besides the block: the two flags (visible,
// enabled) and the two words; false and 0 when the call fails.
struct RecordSlotFill {
    bool visible = false, enabled = false;
    std::int32_t wordC = 0, wordD = 0;
};

// The record key of a record slot button: a value and an index.
struct RecordSlotKey {
    std::uint32_t value = 0;
    std::int32_t index = -1;
    bool operator==(const RecordSlotKey&) const = default;
};

class ComponentUnitScripts {
public:
    virtual ~ComponentUnitScripts() = default;
    virtual PipPool PoolOfPips();
    virtual RecordSlotFill FillRecordSlot(WorldEntity* player, const RecordSlotKey& key, GameInfoBlock& block);
    virtual void UseRecord(DID record);
    // The data objects of a collection kind (0x01250041); empty when the call fails.
    virtual std::vector<DID> Collection(std::uint32_t kind);
};

// Null puts the default back.
void SetComponentUnitScripts(ComponentUnitScripts* scripts);
ComponentUnitScripts& GetComponentUnitScripts();
