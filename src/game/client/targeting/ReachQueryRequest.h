// The request object of a reachability query (script value type 398): the collision service
// reports every blocking hit to it; it keeps the nearest hit and notes whether the target
// itself was hit. Reference counted (atomic: the collision service may keep it across
// frames) and saved by class id.
//
// Saved form: start and end (position form), reached (one byte, 0 or 1), target (8 bytes),
// hit (position form), nearest distance (4 bytes).
//
// ShapeFromEntity: the placed shape of an entity for range and reach checks: the entity's
// shape record, whose radius becomes the positive float property 1682 (times the x scale of
// vector property 827 when the entity has one), read from the entity or, with useRoot, its
// topmost ancestor.
#pragma once

#include <atomic>
#include <cfloat>
#include <cstdint>

#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/position/Position.h"

class WorldEntity;

class ReachQueryRequest final : public SerializableObject {
public:
    // {AFA0DC4B-8F12-4F68-8396-F6367F1A8814}
    static constexpr CLSID ClassId = MakeGuid(0xAFA0DC4B, 0x8F12, 0x4F68, 0x8396, 0xF6367F1A8814ull);
    // {4B8D400A-3283-4A92-824D-2FB6A4A088D3}
    static constexpr IID InterfaceId = MakeGuid(0x4B8D400A, 0x3283, 0x4A92, 0x824D, 0x2FB6A4A088D3ull);
    static constexpr float kNoHit = FLT_MAX;

    ReachQueryRequest() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }

    // One blocking hit: the target hit marks the request reached; a strictly nearer hit
    // replaces the nearest one.
    void OnHit(InstanceID hitId, float distance, const Position& where);
    // Reached, or nothing was hit.
    bool IsClear() const noexcept { return reached || nearestDistance == kNoHit; }
    // The end when nothing was hit, else the nearest hit.
    const Position& ResultPosition() const noexcept { return nearestDistance == kNoHit ? end : hit; }

    Position start;
    Position end;
    bool reached = false;
    InstanceID target = kInvalidEntityInstanceID;
    Position hit;
    float nearestDistance = kNoHit;

private:
    ~ReachQueryRequest() override = default;

    std::atomic<std::uint32_t> m_refCount{1};
};

PlacedObject ShapeFromEntity(WorldEntity* entity, bool useRoot, double time);
