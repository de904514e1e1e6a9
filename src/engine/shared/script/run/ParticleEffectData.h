// The particle effect data object (data type 86): a particle effect held as one data block in
// the particle run-time's own format, with the tables that tie the run-time's names for the
// effect's resources to database objects. It extends the script blob, whose stored form (the
// block and the looping flag) is its first part, so a blob stored on its own still reads.
//
// Stored form after the blob's part: the settings record, the dependencies (the prime-indexed
// map form, 32-bit ids to names), and from version 3 on the time value (8 raw bytes) and the
// two bounds. The version is the archive context's answer for the tag 0x46505344; writing
// refuses (E_FAIL) a version below 3. An archive that ends right after the blob's part is an
// effect without tables.
//
// Preparing hands the block to the particle run-time once (the run-time reads it into its own
// records and never relocates it in place), then resolves each dependency: nested effects
// (type 86, prepared in turn), the one held object of type 81, and textures (type 5), which the
// render side turns into render textures. The owners of those steps are reached through
// ParticleEffectServices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/run/DBScriptBlob.h"

// The effect's settings: a name, a transform, properties and a table of texts. Stored with its
// own version (3, declared under "NDCF"); reading takes the version declared under "NDCF" or,
// failing that, under 0, and 3 when neither is.
struct ParticleEffectDataRecord {
    static constexpr std::uint32_t kVersionTag = 0x4643444Eu; // "NDCF" in memory order
    static constexpr std::uint32_t kVersion = 3;

    using TextMap = HashTable<HashMapNode<RefString, RefString>>;

    ParticleEffectDataRecord();

    // Version 3 on: the collection; 2 and lower: a list of values read and dropped. Version 2
    // on: the matrix as a 32-bit length and its bytes (a length other than 64 is refused).
    void Serialize(Archive& archive);

    RefString name;
    std::array<float, 16> matrix;
    PropertyCollection properties;
    TextMap texts;
};

// A render texture the render side made for an effect; the effect's table holds it.
class ParticleEffectTexture {
public:
    virtual ~ParticleEffectTexture() = default;
};

class ParticleEffectData;

// The particle run-time's and the render side's part in preparing an effect.
class ParticleEffectServices {
public:
    virtual ~ParticleEffectServices() = default;
    // The run-time takes the effect's block (it reads it into records of its own); false when it
    // refuses it.
    virtual bool PrepareEffectBlock(ParticleEffectData& effect) = 0;
    // Releases the render objects the run-time attached to the prepared effect's emitters.
    virtual void ReleaseEmitterRenderObjects(ParticleEffectData& effect) = 0;
    // The render texture for a texture object (data type 5): a procedural texture over it,
    // converted first into "<Fork procedural texture>" textures when the device does not use
    // its format; null when it cannot be made.
    virtual std::shared_ptr<ParticleEffectTexture> MakeEffectTexture(DID texture) = 0;
};

void SetParticleEffectServices(ParticleEffectServices* services);
ParticleEffectServices* GetParticleEffectServices();

class ParticleEffectData : public DBScriptBlob {
public:
    static constexpr std::uint32_t kDataType = kScriptBlobDataType;
    static constexpr std::uint32_t kVersionTag = 0x46505344u; // "FPSD" read from the top byte down
    static constexpr std::uint32_t kTextureType = 5;
    static constexpr std::uint32_t kHeldObjectType = 81;

    using Dependencies = HashTable<HashMapNode<std::uint32_t, RefString>>;
    using Textures = HashTable<HashMapNode<RefString, std::shared_ptr<ParticleEffectTexture>>>;
    using NestedEffects = HashTable<HashMapNode<RefString, ParticleEffectData*>>;

    explicit ParticleEffectData(DID did = InvalidDID) noexcept;
    ~ParticleEffectData() override;
    static DBObject* Create() { return new ParticleEffectData(); }

    void Serialize(Archive& archive) override;
    void Reset() override;
    DBObject* CreateNew() const override { return new ParticleEffectData(); }

    // Ready for drawing: true once prepared (also when the first preparation failed); false for
    // an empty block, a block the run-time refused, an effect without dependencies (the first
    // time) or a dependency that could not be resolved (the others are still resolved).
    bool Prepare();
    // One entry of the dependencies, by the data type of its id.
    bool ResolveDependency(DID did);
    // Forgets the prepared block and empties the nested effects and the textures; the prepared
    // flag stays, so a later Prepare answers true at once.
    void ReleaseRuntime();

    bool IsPrepared() const { return m_prepared; }
    const std::uint8_t* GetPreparedData() const { return m_preparedData; }
    const Textures& GetTextures() const { return m_textures; }
    const NestedEffects& GetNestedEffects() const { return m_nested; }
    DBObject* GetHeldObject() const { return m_held; }

    Dependencies dependencies;
    double timeValue = 0.0;
    Vec3 boundsMin;
    Vec3 boundsMax;
    ParticleEffectDataRecord settings;

private:
    void ReleaseHeld();

    bool m_prepared = false;
    const std::uint8_t* m_preparedData = nullptr;
    Textures m_textures;
    DBObject* m_held = nullptr;
    NestedEffects m_nested;
};

// Registers data type 86 with the effect data object as its class.
bool RegisterParticleEffectDataType();
