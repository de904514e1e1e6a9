// AppearanceEntryList: the look of an entity description without building the entity — its
// appearance entries (appearance data id with an enumeration value and a float), in property
// order, and its tint.
//
// The entries come from the description's properties 1731 and 1359 (arrays of nested
// collections; 1359's elements follow 1731's when both are arrays). ReadAppearanceElement is
// the one reader of such an element, shared by every consumer; each consumer keeps its own rule
// for which elements it skips. Elements of the wrong shape are skipped, never trusted.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DataID.h"

class EntityDesc;
class PropertyValue;

// The members of one appearance element as found (present flags and values).
struct AppearanceElement {
    bool hasDataID = false;        // 164, an unsigned 32-bit value
    std::uint32_t dataID = 0;
    bool hasValue = false;         // 10, an enumeration or data id value
    std::uint32_t value = 0;
    bool hasWeight = false;        // 649 present (of any type)
    float weight = 0.0f;           // 649 as a float, else 0
    bool hasFirstExtra = false;    // 2840
    std::uint32_t firstExtra = 0;
    bool hasSecondExtra = false;   // 2841
    std::uint32_t secondExtra = 0;
};
// False when the element is not a nested collection.
bool ReadAppearanceElement(const PropertyValue& element, AppearanceElement& out);

struct DescAppearanceEntry {
    std::uint32_t appearanceDataID = 0;
    std::uint32_t enumValue = 0;
    float weight = 0.0f;
};

class AppearanceEntryList {
public:
    AppearanceEntryList() = default;
    explicit AppearanceEntryList(const EntityDesc& desc);

    // Builds from the description's properties (1731, 1359, 579).
    void Build(const PropertyValue* first, const PropertyValue* second, const PropertyValue* tint);

    DID firstDataID = InvalidDID;
    DID secondDataID = InvalidDID;
    std::vector<DescAppearanceEntry> entries;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void AddElements(const PropertyValue& list);
};
