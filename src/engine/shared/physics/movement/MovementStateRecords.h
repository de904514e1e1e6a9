// The compact saved forms that carry movement and entity state between processes: the
// movement state record (with the bool and enumeration properties of its controller type),
// the four-slot state record and the map-visualisation part payload.
//
// All three are read from outside data. Every count is checked against the bytes left
// before anything is allocated; a bad or short record leaves the archive in error (E_FAIL
// where the record itself is impossible), and the reader's record is only partly filled then,
// so callers apply a record only when the archive has no error. Presence bits that are clear
// read as the default value. Main thread only (the controller-type registry is process-wide).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class WorldEntity;

// --- Controller-type property registry ----------------------------------------------------

struct ControllerTypeEntry {
    std::uint32_t type = 0;
    std::vector<PropertyID> boolIds;
    std::vector<PropertyID> enumIds;
};

// Lists the properties a controller type carries (the owner's description answers it); false
// when the type is unknown there.
using ControllerTypePropertySource = bool (*)(WorldEntity* owner, std::uint32_t type, std::vector<PropertyID>& ids);
void SetControllerTypePropertySource(ControllerTypePropertySource source) noexcept;
bool HasControllerTypePropertySource() noexcept;
// The source the client installs: the properties of the owner's description chain (the
// description its creation names) whose source kind is 2; false without one.
bool ListDescriptionControllerTypeProperties(WorldEntity* owner, std::uint32_t type, std::vector<PropertyID>& ids);
// Sorts one property into the entry: bool (type 21) or enumeration (type 8) by the master
// property table; anything else is skipped. Always false, so an enumeration goes on.
bool CollectMonitoredObjects(PropertyID id, ControllerTypeEntry& entry);
// The entry of the type, filled on demand from the property source; null when neither the
// registry nor the source knows the type.
const ControllerTypeEntry* LookUpControllerTypeProperties(std::uint32_t type, WorldEntity* owner);
// Enters a type's lists directly (start-up code and tests); an existing entry is replaced.
void AddControllerTypeProperties(const ControllerTypeEntry& entry);
void ResetControllerTypeRegistryForTesting();

// --- Movement state record ---------------------------------------------------------------

struct MovementStateRecord {
    struct EnumValue {
        PropertyID id = 0;
        PropertyType type = PropertyType::Enum;
        std::uint32_t value = 0;
    };

    std::uint32_t word = 0;
    Position position;
    std::uint8_t byte = 0;
    float floats[6] = {};
    std::vector<std::uint32_t> extraWords;
    bool flag = false;
    std::uint32_t controllerType = 12;
    std::vector<std::pair<PropertyID, bool>> boolValues;
    std::vector<EnumValue> enumValues;
    // The trailing record: a counted list of words.
    std::vector<std::uint32_t> trailing;
};

// Reads or writes the record; the owner names whose description answers an unknown
// controller type (may be null).
void SerializeMovementState(MovementStateRecord& record, Archive& archive, WorldEntity* owner = nullptr);

// --- Four-slot state record --------------------------------------------------------------

struct ScriptRunEntry {
    std::vector<std::uint8_t> data;
    ScriptRunParams params;
};

struct FourSlotState {
    struct Slot {
        static constexpr std::uint8_t kHasScripts = 0x01;
        static constexpr std::uint8_t kHasProperties = 0x10;
        std::uint32_t counter = 0;
        std::uint8_t flags[2] = {0, 0};
        Vec3 vectors[3];
        std::vector<ScriptRunEntry> scripts;
        std::shared_ptr<PropertyCollection> properties;
    };

    std::uint64_t word = 0;
    std::uint8_t byte = 0;
    Slot slots[4];
    std::uint32_t trailing = 0;
};

void SerializeFourSlotState(FourSlotState& record, Archive& archive);

// --- Map-visualisation part --------------------------------------------------------------

// The optional shape a part may carry; no class is registered for it in this client, so a
// part naming one is refused.
class MapVisualizationShape : public SerializableObject {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004A}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Aull);

protected:
    ~MapVisualizationShape() override = default;
};

struct MapVisualizationPart {
    static constexpr std::uint8_t kOptionObject = 0x04;
    static constexpr std::uint8_t kOptionFullPosition = 0x10;
    static constexpr std::uint8_t kDefaultSecondToLast = 5;
    static constexpr std::uint8_t kDefaultLast = 2;

    float values[2] = {0.0f, 0.0f};
    std::uint8_t options = 0;
    std::uint8_t optionByte = 0; // defaults to GetMapVisualizationDefaultByte()
    std::uint32_t words[3] = {0, 0, 0};
    std::uint32_t id = 0;
    std::uint64_t objectId = 0;
    std::uint32_t count = 0;
    InterfaceHolder<MapVisualizationShape> shape;
    Position position;
    std::uint8_t secondToLast = kDefaultSecondToLast;
    std::uint8_t last = kDefaultLast;

    MapVisualizationPart();
};

std::uint8_t GetMapVisualizationDefaultByte() noexcept;
void SerializeMapVisualizationPart(MapVisualizationPart& part, Archive& archive);
// "Rendering map visualization part %u of %u".
RefString DescribeMapVisualizationPart(std::uint32_t index, std::uint32_t total);
