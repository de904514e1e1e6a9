/*
 * Captures world objects into cells of shared atlas textures, so that they can be drawn as flat
 * imposters. A request turns a description into a source with captured-object slots, and into
 * instance records that point at those slots. The atlas code then gives each record's data a
 * texture, row and column. Once a frame PrepareCaptures gathers the records that want a new
 * capture into captureList, and DrawQueued renders them and empties the list. Group records live
 * in instances and take cells from batches, while single records live in secondaryInstances and
 * take cells from levelTargets. captureList holds raw pointers into both record lists, so neither
 * list may be resized while it is filled.
 */
#include "engine/client/render/scene/manager/ImposterManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/shared/random/Random.h"

namespace {

constexpr std::int32_t kImposterOk = 0;
// The value is the usual E_FAIL code; as a signed number it is negative, which is why callers test
// the result with "< 0".
constexpr std::int32_t kImposterFail = static_cast<std::int32_t>(0x80004005u);
constexpr float kImposterTolerance = 0.0002f;

// Set by Install and cleared by the destructor of the manager it points to, so it does not outlive
// that object.
ImposterManager* g_imposterManager = nullptr;
bool g_imposterDebugDraw = false;
bool g_imposterDebugDrawRegistered = false;

void ReleaseTexture(ImposterTexture*& texture)
{
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
}

} // namespace

// Drops one reference. The last one also gives back the atlas reference taken in FillTextureBatch
// and deletes the object, so a caller must not touch the data after giving up its own reference.
void ImposterData::Release()
{
    if (--references == 0) {
        if (texture != nullptr) texture->Release();
        delete this;
    }
}

bool& ImposterDebugDraw()
{
    return g_imposterDebugDraw;
}

void RegisterImposterDebugOption()
{
    if (g_imposterDebugDrawRegistered) return;
    Console::RegisterVariable(&g_imposterDebugDraw, "DynamicImposters.DebugDraw",
                              "Draws the imposter atlases and groups for debugging.");
    g_imposterDebugDrawRegistered = true;
}

void UnregisterImposterDebugOption();
void UnregisterImposterDebugOption()
{
    if (!g_imposterDebugDrawRegistered) return;
    Console::UnregisterVariable("DynamicImposters.DebugDraw");
    g_imposterDebugDrawRegistered = false;
}

// Creates and installs the manager on the first call; later calls keep the existing one and just
// replace its render port. False means that creation failed and nothing was installed.
bool StartImposterManager(ImposterRenderPort* render)
{
    if (g_imposterManager == nullptr) {
        ImposterManager* manager = nullptr;
        if (ImposterManager::Create(manager) < 0) return false;
        ImposterManager::Install(manager);
    }
    g_imposterManager->SetRenderPort(render);
    return true;
}

void StopImposterManager()
{
    delete g_imposterManager; // the destructor clears the global pointer
}

ImposterManager* ImposterManager::Get()
{
    return g_imposterManager;
}

void ImposterManager::Install(ImposterManager* manager)
{
    g_imposterManager = manager;
}

std::int32_t ImposterManager::Create(ImposterManager*& manager)
{
    manager = new (std::nothrow) ImposterManager();
    return manager != nullptr ? kImposterOk : kImposterFail;
}

// Works out the cell grid of each level: the cell side is the atlas side divided by 16 at level 0,
// 8 at level 1, 4 at level 2 and 2 at level 3. An atlas 1024 wide at level 2 has cells of 1024 >>
// 2 = 256, so 4 per row and 16 in all. A higher level therefore means fewer, larger cells.
ImposterManager::ImposterManager()
{
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        cellSize[level] = atlasSize[level] >> (4 - level);
        const std::uint32_t perRow = atlasSize[level] / cellSize[level];
        cellsPerAtlas[level] = perRow * perRow;
    }
    Console::RegisterVariable(&debugCapture, "DynamicImposters.DebugCapture",
                              "Draws debug graphics used for debugging imposter capture.");
}

ImposterManager::~ImposterManager()
{
    Console::UnregisterVariable("DynamicImposters.DebugCapture");
    ReleaseResources();
    captureList.Clear();
    pending.Clear();
    // The check leaves the global alone when the manager being destroyed was not the installed
    // one.
    if (g_imposterManager == this) g_imposterManager = nullptr;
}

// ---- reset and release --------------------------------------------------------------------

void ImposterManager::ClearInstances()
{
    // The list points into the record vectors that are emptied below, so it has to go first.
    captureList.Clear();
    for (std::vector<ImposterInstance>* list : {&instances, &secondaryInstances}) {
        for (ImposterInstance& record : *list) {
            if (record.source != nullptr) {
                // Others may still hold references to this data after the record gives up its own,
                // so the entity pointer and the callback are cut here and cannot be used through
                // the surviving object.
                record.source->singleEntity = nullptr;
                record.source->boundsCallback = nullptr;
                record.source->Release();
            }
            record.MarkFree();
        }
        list->clear();
    }
}

void ImposterManager::ReleaseSlots()
{
    for (ImposterGroupSource& source : groupSources) {
        for (std::vector<ImposterSlot>& slots : source.slots) {
            for (ImposterSlot& slot : slots) ReleaseSlot(slot);
            slots.clear();
        }
        source.id = kImposterInvalidDataId;
        source.entries.clear();
    }
    for (ImposterSingleSource& source : singleSources) {
        ReleaseSlot(source.slot);
        source.id = kImposterInvalidDataId;
        source.entries.clear();
        source.taken = false;
    }
    groupSources.clear();
    singleSources.clear();
}

// Returns to a state without instances, sources or batches. Instances go before the slots they
// refer to. The textures in levelTargets stay and merely lose their indices; ReleaseResources is
// what frees them.
void ImposterManager::Reset()
{
    ClearInstances();
    ReleaseSlots();
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        for (ImposterTextureBatch& batch : batches[level]) {
            ReleaseTexture(batch.texture);
            batch.indices.Clear();
        }
        batches[level].clear();
        levelTargets[level].indices.Clear();
    }
}

void ImposterManager::ReleaseResources()
{
    // Must come before the scene is released: ReleaseSlotDrawData takes captured objects out of
    // imposterScene, and needs the scene to be alive for that.
    Reset();
    if (materialLoaded && m_render != nullptr) m_render->ReleaseImposterMaterial();
    materialLoaded = false;
    for (ImposterTextureBatch& target : levelTargets) ReleaseTexture(target.texture);
    if (imposterScene != nullptr) {
        imposterScene->Release();
        imposterScene = nullptr;
    }
}

// Starts from nothing, so calling it again drops all existing instances and sources. Success
// depends on the scene alone: without a render port the atlas textures stay null and the material
// stays unloaded, yet the result can still be true.
bool ImposterManager::CreateResources()
{
    ReleaseResources();
    if (imposterScene == nullptr) {
        Scene* scene = nullptr;
        if (Scene::Create(scene) >= 0) imposterScene = scene;
    }
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        if (levelTargets[level].texture == nullptr) levelTargets[level].texture = CreateAtlasTexture(level);
    }
    if (!materialLoaded && m_render != nullptr) materialLoaded = m_render->LoadImposterMaterial();
    return imposterScene != nullptr;
}

ImposterTexture* ImposterManager::CreateAtlasTexture(std::uint32_t level)
{
    if (m_render == nullptr || level >= kLevels) return nullptr;
    return m_render->CreateAtlasTexture(atlasSize[level]);
}

// ---- cells ----------------------------------------------------------------------------------

void ImposterManager::AssignPending()
{
    // A level outside the valid range falls back to level 0, the one with the most cells.
    if (pendingLevel < 0 || pendingLevel >= static_cast<std::int32_t>(kLevels)) pendingLevel = 0;
    std::uint32_t level = static_cast<std::uint32_t>(pendingLevel);
    const std::uint32_t count = pending.Count();
    while (level > 0 && cellsPerAtlas[level] < count) --level;

    std::vector<ImposterTextureBatch>& list = batches[level];
    ImposterTextureBatch* chosen = nullptr;
    for (ImposterTextureBatch& batch : list) {
        // The pending instances are never split over two batches: a batch qualifies when all of
        // them fit. With 16 cells and 10 in use, 6 more fit but 7 move on to the next batch.
        if (batch.indices.Count() + count <= cellsPerAtlas[level]) {
            chosen = &batch;
            break;
        }
    }
    if (chosen == nullptr) {
        list.emplace_back();
        // Taken after the insertion, because growing the vector can move the batches and would
        // leave an earlier pointer dangling.
        chosen = &list.back();
        chosen->texture = CreateAtlasTexture(level);
    }
    FillTextureBatch(*chosen, level, instances, pending);
    pending.Clear();
    assignmentPending = false;
}

// Gives each new index a free cell of the batch. Occupied cells are not stored anywhere; they are
// worked out anew from the row and column of the data already in the batch. The indices refer to
// the list passed in, so a batch must always be filled with the same record list.
void ImposterManager::FillTextureBatch(ImposterTextureBatch& batch, std::uint32_t level,
                                       std::vector<ImposterInstance>& list, const Buffer<std::uint32_t>& newIndices)
{
    if (level >= kLevels) return;
    const std::uint32_t cells = cellsPerAtlas[level];
    const std::uint32_t perRow = atlasSize[level] / cellSize[level];
    std::vector<std::int32_t> work(cells);
    for (std::uint32_t i = 0; i < cells; ++i) work[i] = static_cast<std::int32_t>(i);

    auto dataOf = [&list](std::uint32_t index) -> ImposterData* {
        return index < list.size() ? list[index].source : nullptr;
    };
    for (std::uint32_t i = 0; i < batch.indices.Count(); ++i) {
        const ImposterData* data = dataOf(batch.indices[i]);
        if (data == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ImposterManager::FillTextureBatch missing imposter data for texture batch source index %d.\n",
                             static_cast<int>(i));
            continue;
        }
        // Computed in 64 bits so that an odd row or column cannot wrap round to a valid cell; the
        // range check then catches it.
        const std::uint64_t cell = std::uint64_t{data->row} * perRow + data->column;
        if (cell < cells) {
            work[static_cast<std::size_t>(cell)] = -1;
        } else {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ImposterManager::FillTextureBatch: attempt to index cell %d of %d\n",
                             static_cast<int>(cell), static_cast<int>(cells));
        }
    }
    // Free cells to the front, in ascending order, as many as are wanted.
    std::uint32_t free = 0;
    for (std::uint32_t i = 0; i < cells && free < newIndices.Count(); ++i) {
        // Compacts in place, which works because the write position never passes the read
        // position. If cells 0 and 2 of 4 are occupied, work is -1, 1, -1, 3; for two new indices
        // it becomes 1, 3, and they get cells 1 and 3.
        if (work[i] >= 0) work[free++] = work[i];
    }

    for (std::uint32_t k = 0; k < newIndices.Count(); ++k) {
        batch.indices.Add(newIndices[k]);
        const std::uint32_t cell = k < cells ? static_cast<std::uint32_t>(std::max(work[k], 0)) : 0u;
        ImposterData* data = dataOf(newIndices[k]);
        if (data == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ImposterManager::FillTextureBatch missing imposter data for texture batch source index %d.\n",
                             static_cast<int>(k));
            continue;
        }
        // The new reference is taken before the old one is dropped. If both are the same texture,
        // the reverse order could destroy it in between.
        if (batch.texture != nullptr) batch.texture->AddRef();
        if (data->texture != nullptr) data->texture->Release();
        data->texture = batch.texture;
        data->level = static_cast<std::int32_t>(level);
        // Cells are numbered row by row: with 4 per row, cell 6 is row 1, column 2. The occupancy
        // pass above uses the inverse of this.
        data->row = cell / perRow;
        data->column = cell % perRow;
    }
}

// Removes the first index whose record holds this data by moving the last index into its place, so
// order is not kept: removing the first of 4, 7, 9 leaves 9, 7. The match goes through the
// record's source, so it has to run before the record is freed.
void ImposterManager::RemoveInstanceIndex(Buffer<std::uint32_t>& indices, const std::vector<ImposterInstance>& records,
                                          const ImposterData* data)
{
    for (std::uint32_t i = 0; i < indices.Count(); ++i) {
        const std::uint32_t index = indices[i];
        if (index < records.size() && records[index].source == data) {
            const std::uint32_t last = indices.Count() - 1;
            indices[i] = indices[last];
            indices[last] = 0;
            indices.Resize(last);
            return;
        }
    }
}

// Takes the data out of its atlas and its record. Two references can go here: the one held by the
// record and, at the end, the one the caller hands over. The data must not be used afterwards.
void ImposterManager::RemoveImposter(ImposterData* data)
{
    if (data == nullptr) return;
    if (data->level > 3) return;
    // A negative level means no cell was assigned, so there is no index to remove.
    if (data->level >= 0) {
        const auto level = static_cast<std::uint32_t>(data->level);
        bool removed = false;
        for (ImposterTextureBatch& batch : batches[level]) {
            // The texture tells which container the data is in: if no group batch of the level
            // uses it, the index is looked for among the single records of levelTargets.
            if (batch.texture == data->texture) {
                RemoveInstanceIndex(batch.indices, instances, data);
                removed = true;
                break;
            }
        }
        if (!removed) RemoveInstanceIndex(levelTargets[level].indices, secondaryInstances, data);
    }
    bool found = false;
    for (ImposterInstance& record : instances) {
        if (record.source == data) {
            data->singleEntity = nullptr;
            data->boundsCallback = nullptr;
            record.source->Release();
            record.MarkFree();
            found = true;
            break;
        }
    }
    if (!found) {
        for (ImposterInstance& record : secondaryInstances) {
            if (record.source == data) {
                // Has to precede the clearing of singleEntity, since FindSlot uses that pointer to
                // choose between single and group sources.
                if (ImposterSlot* slot = FindSlot(record)) slot->owner = nullptr;
                data->singleEntity = nullptr;
                data->boundsCallback = nullptr;
                record.source->Release();
                record.MarkFree();
                break;
            }
        }
    }
    data->Release();
}

// ---- sources and captured objects -----------------------------------------------------------

void ImposterManager::MakeCreationRecord(const ImposterSourceDescriptor& descriptor, ImposterCreationRecord& record)
{
    record = ImposterCreationRecord{};
    record.dataId = descriptor.id;
    record.sourceProperty = descriptor.entries;
}

// Finds or creates the source for single records. A source is reused when its description matches,
// its entity has arrived and no record has taken it; one still waiting for its entity is passed
// over.
std::uint32_t ImposterManager::AddSingleSource(const ImposterSourceDescriptor& descriptor, bool async)
{
    for (std::uint32_t i = 0; i < singleSources.size(); ++i) {
        ImposterSingleSource& source = singleSources[i];
        if (source.id == descriptor.id && source.entries == descriptor.entries && source.slot.entity != nullptr &&
            !source.taken) {
            source.slot.entity->NotifyRenderObject(source.slot.key);
            return i;
        }
    }
    ImposterSingleSource fresh;
    fresh.id = descriptor.id;
    fresh.entries = descriptor.entries;
    singleSources.push_back(std::move(fresh));
    const auto index = static_cast<std::uint32_t>(singleSources.size() - 1);
    // The slot is filled after the source is in the vector, and is reached by index, because the
    // insertion may have moved earlier sources.
    RequestCapturedObject(descriptor, async, 0.0f, singleSources[index].slot);
    return index;
}

// Shares one source among all requests with the same id and entries, and grows it until it has the
// wanted number of slots; it never shrinks. Both variants grow by the same amount, which is why
// the size of variant 0 is enough to find the shortfall.
std::uint32_t ImposterManager::AddGroupSource(const ImposterSourceDescriptor& descriptor, std::uint32_t wanted,
                                              bool async)
{
    std::int32_t found = -1;
    for (std::uint32_t i = 0; i < groupSources.size(); ++i) {
        if (groupSources[i].id == descriptor.id && groupSources[i].entries == descriptor.entries) {
            found = static_cast<std::int32_t>(i);
            break;
        }
    }
    // Signed, because the source may already have more slots than wanted; a negative remainder
    // then simply adds nothing.
    std::int64_t remaining = wanted;
    if (found >= 0) remaining -= static_cast<std::int64_t>(groupSources[static_cast<std::size_t>(found)].slots[0].size());
    if (remaining > 0) {
        if (found < 0) {
            ImposterGroupSource fresh;
            fresh.id = descriptor.id;
            fresh.entries = descriptor.entries;
            groupSources.push_back(std::move(fresh));
            found = static_cast<std::int32_t>(groupSources.size() - 1);
        }
        float phase = RandomFloatInRange(0.01f, 0.1f);
        for (std::uint32_t variant = 0; variant < 2; ++variant) {
            std::vector<ImposterSlot>& slots = groupSources[static_cast<std::size_t>(found)].slots[variant];
            const auto n = static_cast<std::uint32_t>(slots.size());
            slots.resize(n + static_cast<std::size_t>(remaining));
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(remaining); ++i) {
                // Spreads the keys over the wanted count, with an offset that changes sign from
                // slot to slot. For 4 wanted, none present and a phase of 0.05, the first variant
                // gets 0.05, 0.20, 0.55 and 0.70.
                const float key = phase + static_cast<float>(n + i) / static_cast<float>(wanted);
                RequestCapturedObject(descriptor, async, key,
                                      groupSources[static_cast<std::size_t>(found)].slots[variant][n + i]);
                phase = -phase;
            }
        }
    }
    return found < 0 ? 0u : static_cast<std::uint32_t>(found);
}

// Resets the slot and asks the service for its entity. An asynchronous request leaves just its id
// in the slot, and OnCapturedObjectReady finds the slot by that id later; a synchronous one is
// attached at once. Without a service the slot keeps its key and nothing else.
void ImposterManager::RequestCapturedObject(const ImposterSourceDescriptor& descriptor, bool async, float key,
                                            ImposterSlot& slot)
{
    slot = ImposterSlot{};
    slot.key = key;
    if (m_service == nullptr) return;
    ImposterCreationRecord record;
    MakeCreationRecord(descriptor, record);
    if (async) {
        slot.requestId = m_service->CreateAsync(record);
        return;
    }
    if (ImposterEntity* entity = m_service->Create(record)) AttachCapturedObject(slot, entity);
}

void ImposterManager::AttachCapturedObject(ImposterSlot& slot, ImposterEntity* entity)
{
    if (entity == nullptr) return;
    if (EntitySceneObject* object = EntitySceneObject::Create(entity->RenderComponent(), 0)) {
        if (object->description != nullptr) object->description->groupIndex = -2;
        entity->NotifyRenderObject(slot.key);
        object->captured = true;
        slot.captured = object;
        if (imposterScene != nullptr) {
            imposterScene->AddObject(object, captureAttachArgument);
        }
    }
    // The entity is recorded even if no render object could be created, so that ReleaseSlot can
    // still hand it back. A request id of 0 marks that nothing is outstanding.
    slot.entity = entity;
    slot.requestId = 0;
    slot.captureValue = 0.0f;
    float value = 0.0f;
    if (entity->ReadFloatProperty(kImposterCaptureProperty, value)) slot.captureValue = value;
    if (m_service != nullptr) m_service->Subscribe(*entity);
}

// Finishes an asynchronous request: the first slot with this id receives the entity. An id that no
// slot holds any more is ignored.
void ImposterManager::OnCapturedObjectReady(ImposterEntity* entity, std::int32_t requestId)
{
    if (requestId < 0 || entity == nullptr) return;
    ImposterSlot* match = nullptr;
    for (ImposterGroupSource& source : groupSources) {
        for (std::vector<ImposterSlot>& slots : source.slots) {
            for (ImposterSlot& slot : slots) {
                if (match == nullptr && slot.requestId == requestId) match = &slot;
            }
        }
    }
    for (ImposterSingleSource& source : singleSources) {
        if (match == nullptr && source.slot.requestId == requestId) match = &source.slot;
    }
    if (match == nullptr) return;
    AttachCapturedObject(*match, entity);
    // ApplyInstance does nothing while a slot is empty, so records allocated before the entity
    // arrived get their bounds here.
    for (ImposterInstance& record : instances) ApplyInstance(record);
}

void ImposterManager::ReleaseSlotDrawData(ImposterSlot& slot)
{
    if (slot.captured == nullptr) return;
    // An object in the imposter scene leaves through that scene; one that never got there belongs
    // to the slot alone and is deleted directly.
    if (imposterScene != nullptr && slot.captured->scene == imposterScene) {
        imposterScene->RemoveObject(slot.captured);
    } else {
        delete slot.captured;
    }
    slot.captured = nullptr;
}

ImposterSlot* ImposterManager::FindCaptureSlot(const EntitySceneObject* object, const ImposterEntity* entity)
{
    const auto matches = [&](const ImposterSlot& slot) {
        // The null checks matter because empty slots hold null pointers: without them a search by
        // object alone would match the first slot that has no entity.
        return (object != nullptr && slot.captured == object) || (entity != nullptr && slot.entity == entity);
    };
    for (ImposterGroupSource& source : groupSources)
        for (std::vector<ImposterSlot>& slots : source.slots)
            for (ImposterSlot& slot : slots)
                if (matches(slot)) return &slot;
    for (ImposterSingleSource& source : singleSources)
        if (matches(source.slot)) return &source.slot;
    return nullptr;
}

void ImposterManager::ForgetSlotCapture(ImposterSlot& slot)
{
    if (m_service != nullptr && slot.entity != nullptr) m_service->StopReports(*slot.entity);
    ReleaseSlotDrawData(slot);
    // The entity is gone with its object: a later release of the slot must not hand it back.
    slot.entity = nullptr;
}

void ImposterManager::ForgetCapturedObject(EntitySceneObject* object)
{
    if (object == nullptr) return;
    if (ImposterSlot* slot = FindCaptureSlot(object, nullptr)) ForgetSlotCapture(*slot);
}

void ImposterManager::ForgetCapturedEntity(ImposterEntity* entity)
{
    if (entity == nullptr) return;
    if (ImposterSlot* slot = FindCaptureSlot(nullptr, entity)) ForgetSlotCapture(*slot);
}

void ImposterManager::ReleaseSlot(ImposterSlot& slot)
{
    if (m_service != nullptr && slot.requestId != 0) m_service->Unregister(slot.requestId);
    slot.requestId = 0;
    // The render object was built from the entity's render component, so it goes before the entity
    // is handed back.
    ReleaseSlotDrawData(slot);
    if (slot.entity != nullptr) {
        if (m_service != nullptr) {
            m_service->StopReports(*slot.entity);
            m_service->ReleaseEntity(slot.entity);
        }
        slot.entity = nullptr;
    }
}

// Looks for the group slot with this request id and clears its owner if it is the one given. The
// result is the index of the source holding the slot, whether or not the owner matched, or the
// number of group sources if there is none.
std::int32_t ImposterManager::ClearOwnerMark(std::int32_t slotId, void* owner)
{
    std::int32_t index = 0;
    for (ImposterGroupSource& source : groupSources) {
        for (std::vector<ImposterSlot>& slots : source.slots) {
            for (ImposterSlot& slot : slots) {
                if (slot.requestId == slotId) {
                    if (slot.owner == owner) slot.owner = nullptr;
                    return index;
                }
            }
        }
        ++index;
    }
    return index;
}

// Creates data for up to count records and ties each to a slot of its source. The address of the
// list decides the kind: secondaryInstances means single, any other list means group. Fewer
// records than asked for may result, so callers must go by what is put in the output lists.
void ImposterManager::AllocateInstances(std::vector<ImposterInstance>& list, const ImposterSourceDescriptor& descriptor,
                                        std::uint32_t count, const std::function<void(ImposterData&)>& callback,
                                        bool async, std::vector<ImposterData*>* dataOut,
                                        Buffer<std::uint32_t>* indicesOut)
{
    const bool single = &list == &secondaryInstances;
    const std::uint32_t sourceIndex =
        single ? AddSingleSource(descriptor, async) : AddGroupSource(descriptor, count, async);

    std::vector<std::uint32_t> taken;
    for (std::uint32_t i = 0; i < list.size() && taken.size() < count; ++i) {
        if (list[i].IsFree()) taken.push_back(i);
    }
    // Growing the vector would move the records that captureList points to, so it happens only
    // while that list is empty. For 5 records with 2 free, 3 are appended; with captures queued,
    // just the 2 free ones are used.
    if (taken.size() < count && captureList.IsEmpty()) {
        const auto start = static_cast<std::uint32_t>(list.size());
        const std::uint32_t shortfall = count - static_cast<std::uint32_t>(taken.size());
        list.resize(list.size() + shortfall);
        for (std::uint32_t i = 0; i < shortfall; ++i) taken.push_back(start + i);
    }
    for (std::uint32_t order = 0; order < taken.size(); ++order) {
        const std::uint32_t index = taken[order];
        auto* data = new ImposterData();
        data->instanceIndex = static_cast<std::int32_t>(index);
        data->boundsCallback = callback;
        if (single) {
            data->singleEntity = singleSources[sourceIndex].slot.entity;
            singleSources[sourceIndex].taken = true;
        }
        ImposterInstance& record = list[index];
        record.source = data;
        // Group records take slots in order from 0, so a second request for the same source shares
        // the captured objects of the first.
        record.slot = single ? 0 : static_cast<std::int32_t>(order);
        record.record = static_cast<std::int32_t>(sourceIndex);
        record.variant = 0;
        record.value = 3;
        // If the entity is already there, this runs the caller's callback at once, before the
        // index and the data reach the output lists.
        ApplyInstance(record);
        if (indicesOut != nullptr) indicesOut->Add(index);
        if (dataOut != nullptr) {
            // The reference put in dataOut belongs to the caller, separate from the one the record
            // holds.
            data->AddRef();
            dataOut->push_back(data);
        }
    }
}

bool ImposterManager::RequestImposters(const ImposterSourceDescriptor& descriptor, std::uint32_t count,
                                       std::int32_t level, const std::function<void(ImposterData&)>& callback,
                                       Buffer<std::uint32_t>& indicesOut)
{
    if (level < 0) level = 0;
    if (level >= static_cast<std::int32_t>(kLevels)) return false;
    const auto l = static_cast<std::uint32_t>(level);
    // Refuses the whole request when it does not fit, before anything is created: with 16 cells
    // and 14 in use, a count of 3 fails.
    if (cellsPerAtlas[l] < count + levelTargets[l].indices.Count()) return false;
    // Kept apart from indicesOut, which may already have entries from earlier requests; those must
    // not be given cells a second time.
    Buffer<std::uint32_t> fresh;
    AllocateInstances(secondaryInstances, descriptor, count, callback, false, nullptr, &fresh);
    FillTextureBatch(levelTargets[l], l, secondaryInstances, fresh);
    for (std::uint32_t index : fresh) indicesOut.Add(index);
    return !indicesOut.IsEmpty();
}

// ---- instances and capture ------------------------------------------------------------------

ImposterSlot* ImposterManager::FindSlot(const ImposterInstance& instance)
{
    if (instance.record < 0) return nullptr;
    const auto record = static_cast<std::size_t>(instance.record);
    if (instance.source != nullptr && instance.source->singleEntity != nullptr) {
        return record < singleSources.size() ? &singleSources[record].slot : nullptr;
    }
    if (record >= groupSources.size() || instance.slot < 0 || instance.variant > 1) return nullptr;
    std::vector<ImposterSlot>& slots = groupSources[record].slots[instance.variant];
    const auto slot = static_cast<std::size_t>(instance.slot);
    return slot < slots.size() ? &slots[slot] : nullptr;
}

void ImposterManager::CollectCaptures(std::vector<ImposterInstance>& list, Buffer<ImposterSlot*>& slots,
                                      Buffer<ImposterInstance*>& records)
{
    for (ImposterInstance& record : list) {
        if (record.source == nullptr || !record.source->captureWanted) continue;
        ImposterSlot* slot = FindSlot(record);
        if (slot != nullptr && slot->captured != nullptr) {
            // Several records can share one slot; the slot is listed once so that its object is
            // prepared once, while each record is still captured into its own cell.
            if (!slots.Contains(slot)) slots.Add(slot);
            records.Add(&record);
        }
        // The wish is used up even if the object was not ready, so such a record is captured only
        // after captureWanted is set again.
        record.source->captureWanted = false;
    }
}

void ImposterManager::PrepareCaptures(std::uint32_t frameCounter)
{
    // Further calls with the same frame counter do nothing, so several callers in a frame do not
    // repeat the work.
    if (lastPreparedFrame == frameCounter) return;
    lastPreparedFrame = frameCounter;
    // Captured objects whose creation finished since the last frame reach their slots first.
    if (m_service != nullptr) m_service->DeliverFinished();
    if (instances.empty() && secondaryInstances.empty()) return;
    captureList.Clear();
    Buffer<ImposterSlot*> slots;
    CollectCaptures(instances, slots, captureList);
    CollectCaptures(secondaryInstances, slots, captureList);
    for (ImposterSlot* slot : slots) slot->captured->PrepareToDraw(true);
    for (ImposterInstance* record : captureList) {
        // Comes after PrepareToDraw, so that records using the object's own bounds read them once
        // the object is up to date for this frame.
        if (record->source != nullptr && record->source->useOwnBounds) ApplyInstance(*record);
    }
}

void ImposterManager::RenderCaptures(const Buffer<ImposterInstance*>& list, std::uint32_t pass, const Vec3& camera)
{
    if (list.IsEmpty() || m_render == nullptr) return;
    const float tileColour[4] = {debugCapture ? 1.0f : 0.0f, 0.0f, 0.0f, debugCapture ? 0.2f : 0.0f};
    ImposterTexture* bound = nullptr;
    std::uint32_t tile = 0;
    for (ImposterInstance* instance : list) {
        if (instance == nullptr || instance->source == nullptr) continue;
        ImposterSlot* slot = FindSlot(*instance);
        if (slot == nullptr || slot->captured == nullptr) continue;
        EntitySceneObject& object = *slot->captured;
        const float fade = object.views[GetSceneCullStamps().viewIndex & 3u].fade;
        if (fade < 0.5f) continue;
        ImposterData& data = *instance->source;
        if (data.texture == nullptr || data.level < 0 || data.level >= static_cast<std::int32_t>(kLevels)) continue;
        // Records that follow each other in the same atlas share one BeginAtlas. The tile size can
        // be kept along with it, because each texture is created for a single level.
        if (data.texture != bound) {
            bound = data.texture;
            m_render->BeginAtlas(*bound);
            tile = cellSize[data.level];
        }
        m_render->SetViewport(data.column * tile, data.row * tile, tile, tile);
        m_render->FillTile(tileColour);

        const Vec3 centre = data.captureMatrix.TransformPointProjective(data.captureBounds.Center());
        Vec3 forward = centre - camera;
        float length = std::sqrt(forward.Dot(forward));
        forward = length > 1e-6f ? forward / length : Vec3{0.0f, 1.0f, 0.0f};
        auto perpendicular = [&forward](const Vec3& v, Vec3& out) {
            Vec3 p = v - forward * v.Dot(forward);
            const float l = std::sqrt(p.Dot(p));
            // Written as a negated comparison so that a NaN length is rejected too.
            if (!(l > 1e-6f)) return false;
            out = p / l;
            return true;
        };
        Matrix4 view = Matrix4::Identity();
        Vec3 up;
        // Z is the preferred up direction; looking straight up or down leaves nothing of it across
        // the view, and Y takes over.
        if (perpendicular(Vec3{0.0f, 0.0f, 1.0f}, up) || perpendicular(Vec3{0.0f, 1.0f, 0.0f}, up)) {
            const Vec3 right = up.Cross(forward); // left-handed, as the device's look-at
            const Vec3 axes[3] = {right, up, forward};
            for (int c = 0; c < 3; ++c) {
                view.m[0][c] = axes[c].x;
                view.m[1][c] = axes[c].y;
                view.m[2][c] = axes[c].z;
                // The view is centred on the object and not on the camera, so the camera position
                // affects just the direction of the capture, not its size in the tile.
                view.m[3][c] = -centre.Dot(axes[c]);
            }
        } else {
            view.m[3][0] = -centre.x;
            view.m[3][1] = -centre.y;
            view.m[3][2] = -centre.z;
        }
        // Set for each record, since records sharing a captured object draw it with different
        // matrices.
        object.previousMatrix = data.captureMatrix;
        const Vec3 extent = data.captureBounds.max - data.captureBounds.min;
        // Half the box diagonal, the radius of a sphere around the box, so the framing does not
        // depend on the view direction: a 2 x 4 x 4 box has a diagonal of 6 and gives 3. An empty
        // box falls back to 0.5.
        float half = std::sqrt(extent.Dot(extent)) * 0.5f;
        if (!(half > 0.0001f)) half = 0.5f;
        m_render->SetCaptureCamera(view, half);
        m_render->DrawCaptured(object, pass);
    }
}

void ImposterManager::DrawQueued(std::uint32_t pass, const Vec3& camera)
{
    if (captureList.IsEmpty() || m_render == nullptr) return;
    m_render->SaveState();
    if (pass == 10) {
        pass = 9;
        capturePending = true;
    }
    RenderCaptures(captureList, pass, camera);
    m_render->RestoreState();
    // Each queued capture is drawn once, and the empty list lets AllocateInstances grow the record
    // vectors again.
    captureList.Clear();
}

// Selects the variant the record uses and passes a rising value on to the entity of its variant 1
// slot. Values within 0.0002 of zero select variant 0 and send nothing.
void ImposterManager::SetCaptureValue(ImposterData* data, float value)
{
    if (data == nullptr || data->instanceIndex < 0) return;
    const auto index = static_cast<std::size_t>(data->instanceIndex);
    std::vector<ImposterInstance>& list = data->singleEntity != nullptr ? secondaryInstances : instances;
    if (index >= list.size()) return;
    ImposterInstance& record = list[index];
    record.variant = std::fabs(value) > kImposterTolerance ? 1u : 0u;
    if (record.variant != 1) return;
    ImposterSlot* slot = FindSlot(record);
    // Drops values that do not exceed what the slot has accumulated: after a first 0.5, a second
    // 0.5 from another record sharing the slot is not sent again.
    if (slot == nullptr || !(value > slot->accumulated)) return;
    if (slot->entity != nullptr) {
        slot->entity->SendFloatProperty(kImposterCaptureValueProperty, value);
        slot->entity->SendWordProperty(kImposterValueProperty, record.value);
        if (slot->accumulated == 0.0f) slot->entity->NotifyOwner(slot->key);
    }
    slot->accumulated += value;
}

// Refreshes the capture bounds from the entity's model box, scaled per axis: an x range of -1 to 2
// at scale 2 becomes -2 to 4. The callback runs last, so it sees the new bounds. Records whose
// slot has no object or entity yet are left unchanged.
void ImposterManager::ApplyInstance(ImposterInstance& instance)
{
    if (instance.source == nullptr) return;
    ImposterSlot* slot = FindSlot(instance);
    if (slot == nullptr || slot->captured == nullptr || slot->entity == nullptr) return;
    ImposterData& data = *instance.source;
    BoundingBox bounds = slot->entity->ModelBounds(data.useOwnBounds);
    const Vec3 scale = slot->entity->ModelScale();
    bounds.min = Vec3{bounds.min.x * scale.x, bounds.min.y * scale.y, bounds.min.z * scale.z};
    bounds.max = Vec3{bounds.max.x * scale.x, bounds.max.y * scale.y, bounds.max.z * scale.z};
    data.captureBounds = bounds;
    if (data.boundsCallback) data.boundsCallback(data);
}

void ImposterManager::ApplyFlaggedInstances(std::vector<ImposterInstance>& list)
{
    for (ImposterInstance& record : list) {
        if (record.source != nullptr && record.source->applyFlag) ApplyInstance(record);
    }
}

void ImposterManager::ReapplyInstances()
{
    for (ImposterInstance& record : instances) ApplyInstance(record);
    for (ImposterInstance& record : secondaryInstances) ApplyInstance(record);
}

void ImposterManager::DrawDebugAtlases()
{
    if (m_render == nullptr) return;
    // The atlases are laid out in one row at half size: after one 1024 wide at x = 32, the next
    // starts at 544. Group batches come first, then the level targets.
    float x = 32.0f;
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        const float size = static_cast<float>(atlasSize[level]) * 0.5f;
        for (ImposterTextureBatch& batch : batches[level]) {
            if (batch.indices.IsEmpty() || batch.texture == nullptr) continue;
            m_render->DrawDebugTexture(*batch.texture, x, 32.0f, size);
            x += size;
        }
    }
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        if (levelTargets[level].texture == nullptr) continue;
        const float size = static_cast<float>(atlasSize[level]) * 0.5f;
        m_render->DrawDebugTexture(*levelTargets[level].texture, x, 32.0f, size);
        x += size;
    }
}
