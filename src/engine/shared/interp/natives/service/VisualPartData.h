// VisualPartData: how the visual description natives read and fill the script objects that
// carry a part's data (an appearance table's modifiers) and a whole part set. Start-up installs
// the appearance modifier map (value type 33) as those objects; while nothing is installed the
// natives that need it answer false.
#pragma once

#include <cstdint>

#include "engine/shared/objdesc/VisualDesc.h"

struct ScriptObject;

class VisualPartData {
public:
    // The part data the object holds for tableId; false when the object is not one or holds
    // nothing for that table.
    virtual bool Read(const ScriptObject& object, std::uint32_t tableId, AppearanceInfo& out) const = 0;
    // Fills the object with the data kept for tableId; false when the object is not one.
    virtual bool Write(ScriptObject& object, std::uint32_t tableId, const AppearanceInfo& data) const = 0;
    // Fills the object with a whole part set (its tables and their data).
    virtual bool WriteSet(ScriptObject& object, const VisualPart& set) const = 0;

protected:
    ~VisualPartData() = default;
};

// The installed access (null: none); the caller keeps the object alive while installed.
void SetVisualPartData(const VisualPartData* access) noexcept;
const VisualPartData* GetVisualPartData() noexcept;

// Installs the appearance modifier maps (value type 33) as the part data: a map keeps, per
// appearance table, the key chosen in it and its weight.
void InstallAppearanceMapPartData() noexcept;
