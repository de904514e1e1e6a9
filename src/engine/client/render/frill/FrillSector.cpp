/*
 * Manages the lifetime of sectors and of the sources their records point to. A source carries two
 * counts: references, which decide when it is deleted, and useCount, which tells how many placed
 * records use it. Load starts the entity creation and OnEntityCreated finishes it, possibly before
 * Load has returned.
 */
#include "engine/client/render/frill/FrillSector.h"

#include <algorithm>
#include <cstdio>


FrillSector::FrillSector()
{
    location.blockX = 255;
    location.blockY = 255;
    location.cell = CellInvalid;
}

FrillSector::~FrillSector()
{
    // Records go first because lowering a useCount writes to the source, which must still be alive
    // at this point.
    ClearRecords();
    ReleaseGeometry();
}

void FrillSector::ClearRecords()
{
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        // This frees nothing; it only lets CollectSources see the source as unused once the count
        // reaches 0.
        if (r->source != nullptr) --r->source->useCount;
        r->source = nullptr;
    }
    records.clear();
}

void FrillSector::ReleaseGeometry()
{
    hasGeometry = false;
    vertices.clear();
    // Clearing alone keeps the capacity, so the shrink asks for the memory of an unbuilt sector to
    // be given back.
    vertices.shrink_to_fit();
    indices.clear();
    indices.shrink_to_fit();
    batches.clear();
}

FrillSource::~FrillSource()
{
    // A nonzero handle means the creation is still pending. It is cancelled so that the service
    // does not complete into a destroyed listener.
    if (creationHandle != 0) {
        if (m_entities != nullptr) m_entities->CancelCreation(creationHandle);
        creationHandle = 0;
        loaded = true;
        failed = false;
    }
    mesh.reset();
    if (entity != nullptr && m_entities != nullptr) m_entities->ReturnEntity(entity);
}

void FrillSource::Release()
{
    // The count starts at 1 for the creator, so one Release without any AddRef deletes the source.
    // The pointer must not be touched afterwards.
    if (--m_references == 0) delete this;
}

void FrillSource::Load(std::uint32_t id)
{
    dataId = id;
    const std::uint32_t handle = m_entities != nullptr ? m_entities->CreateEntity(id, this) : 0;
    // A service that completes at once has called OnEntityCreated already: there is no
    // creation left to cancel.
    if (loaded) return;
    creationHandle = handle;
    // A refused creation is marked both loaded and failed, so that pollers stop waiting for it.
    if (creationHandle == 0) {
        loaded = true;
        failed = true;
    }
}

void FrillSource::OnEntityCreated(const FrillSourceEntity* created, int status)
{
    if (status < 0 || created == nullptr) failed = true;
    entity = created;
    if (entity != nullptr) {
        const bool warn = entity->appearanceChangeApplied && entity->createdShared;
        if (warn) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "A frill source entity [%s] has an appearance change applied to it but the frill was "
                          "created as a SHARED entity. This can cause performance problems (synchronous loads) in "
                          "the game client. Either mark this frill entity as UNIQUE or remove the appearance "
                          "change from the frill.",
                          entity->name.c_str());
            (void)text; // the debug trace has no output in this client
        }
        if (m_entities != nullptr) m_entities->ApplyAppearance(entity, warn);
        // Properties the entity lacks fall back to reducible, opaque and no sway.
        reducible = entity->reducible.value_or(true);
        opaquePass = entity->opaquePass.value_or(true);
        sway = std::clamp(entity->sway.value_or(0.0f), 0.0f, 1.0f);
        mesh = entity->mesh;
    }
    creationHandle = 0;
    loaded = true;
}
