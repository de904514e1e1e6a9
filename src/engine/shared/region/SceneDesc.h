// Scene descriptions (SceneDesc, data type 74) and scene data (SceneData, data type 60).
//
// A SceneDesc lists a region's scenes by id, each with weighted alternatives; PickScene turns a
// scene id and a value in [0, 1) into the DID of one SceneData, the same on every client. A
// SceneData holds a scene's content as groups of variants: objects, placement rules, nested
// scenes and colour records.
//
// Reading refuses counts beyond the bytes left before anything is reserved, variant kinds
// outside 1 to 4 and bool or presence bytes other than 0 and 1 (E_FAIL).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/region/ScenePlacementDesc.h"

using ScenePlacementDescFactory = ScenePlacementDesc* (*)();
// Replaces the maker of stored placement rules (tests install stand-ins); null restores the
// real ScenePlacementDesc.
void SetScenePlacementDescFactory(ScenePlacementDescFactory factory);
ScenePlacementDesc* CreateScenePlacementDesc();

struct SceneChoice {
    DID sceneDataId = InvalidDID;
    float weight = 1.0f;
    bool enabled = true;
};

struct SceneDescEntry {
    std::uint32_t sceneId = 0;
    RefString name;
    std::vector<std::unique_ptr<SceneChoice>> choices;
    float totalWeight = 0.0f;
};

class SceneDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 74;

    SceneDesc() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SceneDesc(); }
    static DBObject* Create() { return new SceneDesc(); }

    const SceneDescEntry* FindEntry(std::uint32_t sceneId) const;
    DID PickScene(std::uint32_t sceneId, float x) const;
    // "<UNKNOWN SCENE %u>", the name under which callers report a scene without an entry.
    static RefString UnknownSceneName(std::uint32_t sceneId);

    std::vector<std::unique_ptr<SceneDescEntry>> entries;
    std::uint32_t leadWord = 0;

protected:
    ~SceneDesc() override = default;
};

struct SceneColorRecord {
    std::uint32_t word = 0;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.0f;
};

struct SceneVariant {
    enum Kind : std::uint32_t { kObject = 1, kPlacement = 2, kNestedScene = 3, kColour = 4 };

    std::uint32_t kind = 0;
    std::unique_ptr<ScenePlacementDesc> placement;
    DID targetId = InvalidDID;
    SceneColorRecord colour;

    DID GetTargetID() const { return kind == kObject || kind == kNestedScene ? targetId : InvalidDID; }
    ScenePlacementDesc* GetPlacement() const { return kind == kPlacement ? placement.get() : nullptr; }
    void Serialize(Archive& archive);
    void CollectDependencies(DataIDSet& set) const;
};

struct SceneGroup {
    std::uint32_t groupId = 0;
    std::vector<std::unique_ptr<SceneVariant>> variants;
};

class SceneData : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 60;

    SceneData() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SceneData(); }
    static DBObject* Create() { return new SceneData(); }

    const SceneGroup* FindGroup(std::uint32_t groupId) const;

    std::vector<std::unique_ptr<SceneGroup>> groups;
    std::uint32_t leadWord = 0;
    bool useDefaultPlacement = true;
    std::unique_ptr<ScenePlacementDesc> defaultPlacement;

protected:
    ~SceneData() override = default;
};
