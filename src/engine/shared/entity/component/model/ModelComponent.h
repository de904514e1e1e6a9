// ModelComponent: the shared part of the entity's model component (component type 8).
//
// It keeps a private visual description whose parent is the entity's loaded description,
// the entity's physics data (the skeleton description, data type 11, loaded once per id),
// the model's scale, the part items waiting for the next apply and the observers that want
// the effective (flattened) description whenever it changes. Every operation that edits the
// private description ends with Apply: flatten and resolve, configure the physics data and
// scale, run each pending part item once, then hand a flattened copy to the observers.
//
// The physics-data accessors answer safely without physics data (counts 0, null arrays,
// floats 0) and null for an index at or past the count. The class is abstract: the client
// model component supplies the identity operations and drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"

class EntityDesc;

// Work queued with a description change, run once at the next apply with the component's
// context word.
class ModelPartItem : public IUnknown {
public:
    virtual void Run(std::uint32_t context) = 0;

protected:
    ~ModelPartItem() = default;
};

class VisualDescObserver {
public:
    virtual void OnVisualDescChanged(const VisualDesc& flattened) = 0;

protected:
    ~VisualDescObserver() = default;
};

class ModelComponent : public EntityComponentBase {
public:
    static constexpr std::uint32_t kComponentType = 8;

    // The private description (its parent is the entity's description) is written when the
    // archive is not in the compatibility form; reading it applies it.
    void Serialize(Archive& archive) override;

    void Apply(HRESULT& out, std::uint32_t flag);
    void Configure(HRESULT& out, const VisualDesc& flattened);
    void SetVisualDesc(HRESULT& out, const VisualDesc& desc, ModelPartItem* item);
    // SetVisualDesc with a copy of desc into which the description the model's own one derives
    // from (its base, loaded by the parent id) has been merged, so a description without a
    // parent of its own keeps what the base gives.
    void SetVisualDescOverBase(HRESULT& out, const VisualDesc& desc, ModelPartItem* item);
    void SetPartSlotValue(HRESULT& out, std::uint32_t tableId, std::uint32_t key, float value, ModelPartItem* item);
    void RemovePartSlotValue(HRESULT& out, std::uint32_t tableId, std::uint32_t key, float value, ModelPartItem* item);
    void LoadPhysicsData(HRESULT& out, DID id);
    void InitializeFromVisualDesc(HRESULT& out, const EntityDesc& desc);
    void ReleasePhysicsData();
    DID GetPhysicsDataID() const noexcept;
    void GetFlattenedVisualDesc(HRESULT& out, VisualDesc& flattened) const;
    HRESULT AddVisualObserver(VisualDescObserver* observer);
    // E_FAIL when the observer was not added.
    HRESULT RemoveVisualObserver(VisualDescObserver* observer);
    // Told before the physics data is replaced or released.
    virtual void OnPhysicsDataReleasing() {}
    // The model's link query: the first word receives the description (data type 57) the model
    // was made from, the invalid id before it was made from one; the second word is left as it is.
    virtual void QueryModelLink(std::uint32_t (&link)[2]) const { link[0] = m_sourceDescDID; }

    // --- Physics data ------------------------------------------------------------------------
    std::uint32_t GetSizeCount() const noexcept;
    std::uint32_t GetSizePairCount() const noexcept;
    const SkeletonSizeRecord* GetSizes() const noexcept;
    const SkeletonSizeRecord* GetSize(std::uint32_t index) const noexcept;
    const SkeletonSizePairRecord* GetSizePair(std::uint32_t index) const noexcept;
    const SkeletonTransform* GetFrameRecord(std::uint32_t index) const noexcept;
    float GetFirstFloat() const noexcept;
    // The first of the physics data's two vectors: the model's extent (zero while none is loaded).
    Vec3 GetFirstVector() const noexcept;
    float GetSecondFloat() const noexcept;
    bool HasShapes() const noexcept;
    const SkeletonDesc* GetPhysicsData() const noexcept { return m_physicsData; }

    float GetScaleFactor2() const noexcept { return m_scaleFactor2; }
    float GetScaleFactor1() const noexcept { return m_scaleFactor1; }
    const Vec3& GetScale() const noexcept { return m_scale; }
    // What the model gives its children: the same factor for all of them.
    float GetChildFactor() const noexcept { return m_scaleFactor2; }
    const VisualDesc& GetPrivateVisualDesc() const noexcept { return *m_visualDesc; }
    bool IsInitializedFromVisualDesc() const noexcept { return m_initializedFromVisualDesc; }
    void SetContextWord(std::uint32_t word) noexcept { m_contextWord = word; }

protected:
    ModelComponent();
    ~ModelComponent() override;

private:
    struct PendingItem {
        ModelPartItem* item;
        std::uint32_t word;
    };
    void Queue(ModelPartItem* item);

    bool m_initializedFromVisualDesc = false;
    DID m_sourceDescDID = InvalidDID;
    std::uint32_t m_contextWord = 0;
    SkeletonDesc* m_physicsData = nullptr;
    std::unique_ptr<VisualDesc> m_visualDesc;
    float m_scaleFactor1 = 1.0f;
    float m_scaleFactor2 = 1.0f;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    std::vector<VisualDescObserver*> m_visualObservers;
    std::vector<PendingItem> m_pendingPartItems;
};
