// EntityDistanceList: what the map panel hands the engine's entity queries to collect the
// entities found, each with its distance from the local player. Also the small value records
// the game layer copies around with entity ids. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"

class WorldObjectRef;

// One entity found: its distance (-1 when not measured), a word and its InstanceID.
struct DistanceEntry {
    float distance = -1.0f;
    std::uint32_t word = 0;
    InstanceID id = kInvalidEntityInstanceID;
};

// An element of the sound tune reader's timed lists, as its arrays are initialised.
struct TimedEntityRecord {
    double time = -1.0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    InstanceID id = kInvalidEntityInstanceID;
    std::uint8_t bytes[10] = {};
};

class EntityDistanceList final : public SerializableObject {
public:
    // {672DD5D4-8CFD-43B3-8111-FEF3261DEF8C}
    static constexpr CLSID ClassId = MakeGuid(0x672DD5D4, 0x8CFD, 0x43B3, 0x8111, 0xFEF3261DEF8Cull);
    // {2C85B597-15CC-4DD6-9A95-0624A2595E8B}
    static constexpr IID InterfaceId = MakeGuid(0x2C85B597, 0x15CC, 0x4DD6, 0x9A95, 0x0624A2595E8Bull);
    static constexpr std::uint32_t kTypeWord = 1;

    EntityDistanceList() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }

    void Begin() {}
    bool Accepts() const { return true; }
    // Appends the object's InstanceID with its distance from the local player, measured
    // between their shapes (-1 without a local player or an entity behind the object).
    void AddEntity(const WorldObjectRef& object);
    // Room for n entries; fewer than the list holds is refused, 0 empties the list.
    bool Reserve(std::size_t n);
    const std::vector<DistanceEntry>& Entries() const { return m_entries; }

private:
    ~EntityDistanceList() override = default;
    std::atomic<std::uint32_t> m_references{1};
    std::vector<DistanceEntry> m_entries;
};
