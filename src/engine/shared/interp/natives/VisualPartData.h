// VisualPartData: how the visual description natives read and fill the script objects that
// carry a part's data (an appearance table's modifiers) and a whole part set. The value type
// of those objects belongs to the appearance records; until it is installed here the natives
// that need it answer false.
#pragma once

#include <cstdint>

#include "engine/shared/objdesc/VisualDesc.h"

struct ScriptObject;

class VisualPartData {
public:
    // The part data the object holds; false when the object is not one.
    virtual bool Read(const ScriptObject& object, AppearanceInfo& out) const = 0;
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
