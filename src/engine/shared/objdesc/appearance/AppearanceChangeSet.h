// AppearanceChangeSet: one bundle of changes to how an object looks.
//
// The same class plays two roles: inside an appearance table it is one variant of a key,
// chosen by its threshold; during appearance resolution an empty one is the collection
// target into which every chosen variant is applied (ApplyTo), and the model code then reads
// its five lists. The target operations keep the target's invariants: material overrides in
// ascending priority, at most one modifier value, at most one mesh override per part
// selector, one part per id.
//
// Stored form: threshold, then the five lists, each a 32-bit count and its records. Every
// count is checked against the bytes left before anything is allocated; a damaged list stops
// reading with E_FAIL and the records read so far stay.
#pragma once

#include <cstdint>
#include <list>

#include "engine/shared/objdesc/VisualDesc.h"

class Archive;
class DataIDSet;

struct MaterialOverride {
    float priority = 1.0f;           // higher is applied later
    std::uint32_t materialProperty = 0;
    std::uint32_t material = 0;
    std::uint32_t meshSelector = 0;  // 2: every mesh
    std::uint32_t batchSelector = 0; // 2: every batch
};

struct ModifierValue {
    // In a variant, the default stands for the modifier value the variant is applied with.
    static constexpr float kFromCaller = -999.0f;
    float value = kFromCaller;
};

struct MeshOverride {
    float priority = 1.0f;          // the higher priority wins for one part selector
    std::uint32_t mesh = 0;
    std::uint32_t partSelector = 0; // 2: every part
};

class AppearanceChangeSet {
public:
    static constexpr float kNoThreshold = -999.0f;
    // ApplyTo modes.
    static constexpr std::uint32_t kChangeMode = 0;
    static constexpr std::uint32_t kPartMode = 1;

    AppearanceChangeSet() = default;
    AppearanceChangeSet(const AppearanceChangeSet& other) { Assign(other); }
    AppearanceChangeSet& operator=(const AppearanceChangeSet& other)
    {
        Assign(other);
        return *this;
    }

    void Reset();
    // Copies every list; the threshold only when it lies in [0, 1] (else it stays unset).
    void Assign(const AppearanceChangeSet& other);
    void Serialize(Archive& archive);
    void CollectDependencies(DataIDSet& set) const;

    // Part mode applies the parts only; change mode everything else. Stops at the first
    // failing record (those applied so far stay in target).
    bool ApplyTo(AppearanceChangeSet& target, std::uint32_t mode, float modifierValue) const;

    bool AddMaterialOverride(const MaterialOverride& record);
    bool AddModifierValue(const ModifierValue& record);
    bool AddMeshOverride(const MeshOverride& record);
    bool AddPart(const VisualPart& part);
    bool AddLayer(const VisualLayer& layer);

    float threshold = kNoThreshold;
    std::list<MaterialOverride> materialOverrides;
    std::list<ModifierValue> modifierValues;
    std::list<MeshOverride> meshOverrides;
    std::list<VisualPart> parts;
    std::list<VisualLayer> layers;
};
