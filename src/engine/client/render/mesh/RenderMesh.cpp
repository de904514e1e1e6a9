/*
 * Keeps a mesh's materials, vertex buffers, index buffers and LODs, and loads, saves, builds and
 * draws the mesh from them. A batch names its material and buffers by index into the mesh's lists,
 * with -1 for none, while the level tables hold indices into lods. Data comes in through Serialize
 * or the Add calls. After a load, OnLoad must build the level tables before the derived flags and
 * bounds, which walk them, and Resolve then fetches materials by id. Drawing goes from a level to
 * its LOD, sets the bones through the current MeshRenderState, then draws batch by batch.
 */
#include "engine/client/render/mesh/RenderMesh.h"

#include <cmath>
#include <new>
#include <type_traits>

#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace rendermesh_detail {

constexpr std::uint32_t kEnumMapperKey = 33;
// Smallest records of the archive form, for the count checks.
constexpr std::uint32_t kMinVertexBufferBytes = 36;
constexpr std::uint32_t kMinIndexBufferBytes = 4;
// A kind and a batch count of 4 bytes each, then one flag byte each for edge and collision data: 4
// + 4 + 1 + 1 = 10.
constexpr std::uint32_t kMinLodBytes = 10;
// One byte of primitive type and three 4-byte indices: 1 + 3 * 4 = 13. It must change together
// with the fields that Serialize handles for a batch.
constexpr std::uint32_t kBatchBytes = 13;

// Null means that the built-in state is in use. The pointer is borrowed: nothing here deletes it,
// so an installed state has to outlive its use.
MeshRenderState* g_state = nullptr;

// Built on first use, so it is ready even when another static initializer asks for it.
MeshRenderState& DefaultState()
{
    static MeshRenderState state;
    return state;
}

// The namer in place until another is assigned: it gives a default-constructed string for any id,
// so a named archive can be written without one being installed.
RefString NoName(DID, std::uint32_t)
{
    return RefString();
}

// Accepts -1 as "none". With a count of 3, the values -1, 0, 1 and 2 pass, while 3 and -2 fail.
// The sign is tested before the cast, which would turn a negative index into a huge one.
bool InList(std::int32_t index, std::size_t count)
{
    return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < count);
}

// Gives up one reference and clears the pointer, so a second call on the same pointer does
// nothing. Reset and the destructors rely on this to run over slots that are already empty.
template <class T> void ReleaseInto(T*& pointer)
{
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

// A LOD flag byte: 0 or 1; anything else records E_FAIL.
bool SerializeFlagByte(Archive& archive, bool& value)
{
    std::uint8_t byte = value ? 1 : 0;
    if (!SerializeByteField(archive, byte)) return false;
    if (archive.IsReading()) {
        // Tested only when reading, because the writing side can produce nothing but 0 or 1.
        if (byte > 1) {
            archive.SetError(E_FAIL);
            return false;
        }
        value = byte == 1;
    }
    return true;
}

void ReportDataDiagnostic(DID did, const char* text)
{
    SourceLocation location;
    location.fileId = did;
    const RefString line = FormatDiagnostic(1, location, text);
    ReportDiagnostic(1, kLogChannelDataMessages, line.CStr());
}

// One buffer list of the archive form: a count (checked against the bytes left), then each
// buffer in its own format; reading creates and appends every buffer first. False when the
// archive is in error afterwards.
template <class List, class Buffer, class Add>
bool SerializeBufferList(Archive& archive, List* list, std::uint32_t minBytes, Buffer* (*create)(), Add&& add)
{
    // The list is looked at only for writing. When reading it may still be null, since the add
    // callback creates it on the first buffer.
    std::uint32_t count = list != nullptr ? static_cast<std::uint32_t>(list->buffers.size()) : 0;
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading()) {
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100
        // bytes left and a minimum of 36, a count of 2 passes and 3 is refused before anything is
        // allocated.
        if (count > archive.GetBytesLeft() / minBytes) {
            archive.SetError(E_FAIL);
            return false;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            Buffer* buffer = create();
            if (buffer == nullptr) {
                archive.SetError(E_FAIL);
                return false;
            }
            // The buffer joins the list before its contents are read, so the mesh already owns it
            // if Serialize puts the archive in error and the loop ends.
            add(buffer);
            buffer->Serialize(archive);
        }
    } else if (list != nullptr) {
        for (Buffer* buffer : list->buffers) {
            if (buffer != nullptr) {
                buffer->Serialize(archive);
                continue;
            }
            // An empty slot is written as an empty buffer.
            Buffer* empty = create();
            // Skipping an empty slot would make the written count too high and shift the later
            // buffers, so that batch indices would name the wrong ones. The temporary is then
            // freed in its type's own way: vertex buffers are reference counted, index buffers are
            // deleted.
            if (empty == nullptr) return false;
            empty->Serialize(archive);
            if constexpr (std::is_same_v<Buffer, MeshVertexBuffer>)
                empty->Release();
            else
                delete empty;
        }
    }
    return !archive.IsInError();
}

} // namespace rendermesh_detail

using namespace rendermesh_detail;

// Returns a changeable table, so either creator can be replaced. Serialize treats a null creator
// like a failed allocation and puts the archive in error; the default creators use nothrow new so
// that running out of memory ends the same way.
MeshLodDataFactories& GetMeshLodDataFactories()
{
    static MeshLodDataFactories factories{
        []() -> MeshEdgeData* { return new (std::nothrow) MeshEdgeData(); },
        []() -> MeshCollisionData* { return new (std::nothrow) MeshCollisionData(); }};
    return factories;
}

// Returns the namer by reference so that it can be assigned. Serialize calls it when writing a
// named archive, without a null test, so it must hold a callable function.
MeshDataIdNamer& GetMeshDataIdNamer()
{
    static MeshDataIdNamer namer = &NoName;
    return namer;
}

MeshRenderState& GetMeshRenderState()
{
    return g_state != nullptr ? *g_state : DefaultState();
}

// Gives the default state even while another one is installed, unlike GetMeshRenderState.
MeshRenderState& GetBuiltInMeshRenderState()
{
    return DefaultState();
}

// Null brings back the built-in state. The state installed before is neither released nor deleted,
// so its owner keeps that duty.
void SetMeshRenderState(MeshRenderState* state)
{
    g_state = state;
}

// Does nothing without a current device. The count is cut to kMaxPaletteEntries, so matrices needs
// to hold only the smaller of the two numbers.
void MeshRenderState::SetBonePalette(const RenderMatrix* matrices, std::uint32_t count)
{
    if (RenderDevice* device = GetCurrentRenderDevice())
        device->SetSkinMatrices(matrices, std::min(count, kMaxPaletteEntries));
}

void MeshRenderState::SetBonePaletteIdentity(std::uint32_t count)
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->ResetSkinMatrices(std::min(count, kMaxPaletteEntries));
}

// The matrix count is limited as in SetBonePalette, but the bone list is passed at its full
// length. Its entries select from matrices, so a level can use its own small palette.
void MeshRenderState::SetBonePaletteSubset(const RenderMatrix* matrices, std::uint32_t count,
                                           const std::vector<std::uint8_t>& bones)
{
    if (RenderDevice* device = GetCurrentRenderDevice())
        device->SetSkinMatricesIndexed(matrices, std::min(count, kMaxPaletteEntries), bones.data(), bones.size());
}

// ---- lists and parts ------------------------------------------------------------------------

MeshMaterialList::~MeshMaterialList()
{
    for (MeshMaterialEntry& entry : entries)
        ReleaseInto(entry.material);
}

MeshVertexBufferList::~MeshVertexBufferList()
{
    for (MeshVertexBuffer*& buffer : buffers)
        ReleaseInto(buffer);
}

// Index buffers are deleted outright instead of released, so each must belong to exactly one list
// and sit in it once.
MeshIndexBufferList::~MeshIndexBufferList()
{
    for (MeshIndexBuffer* buffer : buffers)
        delete buffer;
}

// The LOD drops its own references. A batch that someone else has also referenced lives on.
MeshLod::~MeshLod()
{
    ReleaseInto(collisionData);
    ReleaseInto(edgeData);
    for (MeshBatch*& batch : batches)
        ReleaseInto(batch);
}

// ---- RenderMesh: database object ------------------------------------------------------------

RenderMesh::~RenderMesh()
{
    Reset();
}

// Returns the mesh to an empty state and can be called repeatedly, as each pointer is cleared when
// it is released. The destructor uses it too, so a new owning member has to be let go here.
void RenderMesh::Reset()
{
    detailLevels.clear();
    auxiliaryLevels.clear();
    specialLod = -1;
    ClearLods();
    ReleaseInto(materials);
    ReleaseInto(vertexBuffers);
    ReleaseInto(indexBuffers);
    category = 0;
    flags = 0;
    skinnedLevelA = skinnedLevelB = -1;
    staticBounds = BoundingBox::Zero;
    skinnedBounds = BoundingBox::Zero;
    bonePalettes.clear();
    boneBoxes.clear();
}

// Runs the same sequence for reading and writing, so the order of the steps is the archive format.
// Materials and buffers that are read are appended, while LODs are replaced: read into a new or
// Reset mesh, or the batch indices will not match the lists. The level tables are not built here;
// OnLoad does that afterwards.
void RenderMesh::Serialize(Archive& archive)
{
    // The named form has no header and stores the category and materials as strings where the
    // other form stores 32-bit numbers.
    const bool named = archive.HasFlag8000();
    if (!named) {
        SerializeHeader(archive);
        if (archive.IsInError()) return;
    }
    // A context value above 1 ends the call after the header without setting an error, so the
    // mesh's contents are neither read nor written.
    if (archive.QueryContext(0) > 1) return;

    // Category.
    if (!named) {
        std::uint32_t word = static_cast<std::uint32_t>(category);
        if (archive.SerializeUInt32(word) == nullptr) return;
        category = static_cast<std::int32_t>(word);
    } else {
        DBObject* object = GetMappedDBObject(kEnumMapperKey, 7, EnumMapper::kDataType);
        // The data type is compared before the static_cast, because the lookup returns a plain
        // DBObject. A missing or different object leaves mapper null, which reads as category 0
        // and writes an empty name.
        auto* mapper = object != nullptr && object->GetDataType() == EnumMapper::kDataType
                           ? static_cast<EnumMapper*>(object)
                           : nullptr;
        RefString name;
        if (archive.IsWriting() && mapper != nullptr)
            name = mapper->GetNameOrEmpty(static_cast<std::uint32_t>(category));
        archive.SerializeString(name);
        if (archive.IsReading() && !archive.IsInError()) {
            std::uint32_t value = 0;
            // A name that is not found gives category 0 and does not fail the load.
            if (mapper == nullptr || !EnumMapper::LookupValueByDID(mapper->GetDID(), name, value)) value = 0;
            category = static_cast<std::int32_t>(value);
        }
        // Released only after the last use of mapper, which points at the same object, and before
        // the error return so that the reference is not lost.
        if (object != nullptr) object->Release();
        if (archive.IsInError()) return;
    }

    // Materials.
    std::uint32_t count = materials != nullptr ? static_cast<std::uint32_t>(materials->entries.size()) : 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The smallest material entry is taken as 1 byte in the named form and 4 in the other.
        // With 40 bytes left, at most 40 named or 10 numbered entries are accepted.
        if (count > archive.GetBytesLeft() / (named ? 1u : 4u)) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            DID id = InvalidDID;
            if (!named) {
                if (archive.SerializeUInt32(id) == nullptr) return;
                // A missing id is reported but the entry is still added, since dropping it would
                // shift the indices that batches use for the later materials.
                if (id == InvalidDID) ReportDataDiagnostic(GetDID(), kMissingMaterialText);
            } else {
                RefString text;
                // The text is read to keep the archive in step; the entry keeps InvalidDID, so
                // ResolveMaterials will pass over it.
                if (archive.SerializeString(text) == nullptr) return;
            }
            AddMaterial(id, nullptr);
        }
    } else if (materials != nullptr) {
        for (MeshMaterialEntry& entry : materials->entries) {
            if (!named) {
                if (archive.SerializeUInt32(entry.id) == nullptr) return;
            } else {
                RefString text = GetMeshDataIdNamer()(entry.id, MaterialInstance::kDataType);
                if (archive.SerializeString(text) == nullptr) return;
            }
        }
    }

    // Vertex and index buffers.
    if (!SerializeBufferList(archive, vertexBuffers, kMinVertexBufferBytes, &CreateMeshVertexBuffer,
                             [this](MeshVertexBuffer* buffer) { AddVertexBuffer(buffer); }) ||
        !SerializeBufferList(archive, indexBuffers, kMinIndexBufferBytes, &CreateMeshIndexBuffer,
                             [this](MeshIndexBuffer* buffer) { AddIndexBuffer(buffer); }))
        return;

    // LODs.
    count = static_cast<std::uint32_t>(lods.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft() / kMinLodBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        // Old LODs go only after the count has passed its check. Clearing also empties the level
        // tables, whose indices would otherwise point into the new list.
        ClearLods();
        for (std::uint32_t i = 0; i < count; ++i) {
            auto* lod = new (std::nothrow) MeshLod();
            if (lod == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            // The new LODs are empty here, which is why the loop below sees zero batches until it
            // reads the count. Once in the list they are freed with the mesh, even if a later step
            // fails.
            lods.push_back(lod);
        }
    }
    // Taken after the three lists are complete, as these sizes are the limits for the batch
    // indices read below.
    const std::size_t materialCount = materials != nullptr ? materials->entries.size() : 0;
    const std::size_t vertexCount = vertexBuffers != nullptr ? vertexBuffers->buffers.size() : 0;
    const std::size_t indexCount = indexBuffers != nullptr ? indexBuffers->buffers.size() : 0;
    for (MeshLod* lod : lods) {
        std::uint32_t kind = static_cast<std::uint32_t>(lod->kind);
        if (archive.SerializeUInt32(kind) == nullptr) return;
        lod->kind = static_cast<std::int32_t>(kind);
        std::uint32_t batches = static_cast<std::uint32_t>(lod->batches.size());
        if (archive.SerializeUInt32(batches) == nullptr) return;
        if (archive.IsReading()) {
            if (batches > archive.GetBytesLeft() / kBatchBytes) {
                archive.SetError(E_FAIL);
                return;
            }
            for (std::uint32_t b = 0; b < batches; ++b) {
                MeshBatch* batch = NewBatch();
                if (batch == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
                // The list takes over the reference that NewBatch returned, so there is no AddRef
                // as there is in AddToTable.
                lod->batches.push_back(batch);
            }
        }
        for (MeshBatch* batch : lod->batches) {
            std::uint8_t type = static_cast<std::uint8_t>(batch->primitiveType);
            std::uint32_t words[3] = {static_cast<std::uint32_t>(batch->materialIndex),
                                      static_cast<std::uint32_t>(batch->vertexBufferIndex),
                                      static_cast<std::uint32_t>(batch->indexBufferIndex)};
            if (!SerializeByteField(archive, type) || archive.SerializeUInt32(words[0]) == nullptr ||
                archive.SerializeUInt32(words[1]) == nullptr || archive.SerializeUInt32(words[2]) == nullptr)
                return;
            if (archive.IsReading()) {
                batch->primitiveType = type;
                batch->materialIndex = static_cast<std::int32_t>(words[0]);
                batch->vertexBufferIndex = static_cast<std::int32_t>(words[1]);
                batch->indexBufferIndex = static_cast<std::int32_t>(words[2]);
                // Every batch index of a loaded mesh names an entry of its list.
                if (!InList(batch->materialIndex, materialCount) || !InList(batch->vertexBufferIndex, vertexCount) ||
                    !InList(batch->indexBufferIndex, indexCount)) {
                    // Clearing all three indices before failing leaves no out-of-range value in a
                    // partly loaded mesh. With two materials, for example, a material index of 2
                    // ends here.
                    batch->materialIndex = batch->vertexBufferIndex = batch->indexBufferIndex = -1;
                    archive.SetError(E_FAIL);
                    return;
                }
            }
        }
        // Presence is stored as a byte ahead of the data, so a LOD without edges costs one byte.
        // The object is created only when reading finds the byte set; a writer has one already.
        bool hasEdges = lod->edgeData != nullptr;
        if (!SerializeFlagByte(archive, hasEdges)) return;
        if (hasEdges) {
            if (archive.IsReading() && lod->edgeData == nullptr) {
                auto make = GetMeshLodDataFactories().createEdgeData;
                lod->edgeData = make != nullptr ? make() : nullptr;
                if (lod->edgeData == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
            }
            lod->edgeData->Serialize(archive);
        }
        bool hasCollision = lod->collisionData != nullptr;
        if (!SerializeFlagByte(archive, hasCollision)) return;
        if (hasCollision) {
            if (archive.IsReading() && lod->collisionData == nullptr) {
                auto make = GetMeshLodDataFactories().createCollisionData;
                lod->collisionData = make != nullptr ? make() : nullptr;
                if (lod->collisionData == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
            }
            lod->collisionData->Serialize(archive);
        }
        // The two Serialize calls above return nothing, so their failures are picked up here,
        // before the next LOD is read from a wrong position.
        if (archive.IsInError()) return;
    }
}

// Entries with InvalidDID, such as materials attached by AddBatch, have no database object behind
// them and are left out.
void RenderMesh::CollectDependencies(DataIDSet& set)
{
    if (materials == nullptr) return;
    for (const MeshMaterialEntry& entry : materials->entries)
        if (entry.id != InvalidDID) set.Add(DataID(entry.id, 0), 16);
}

// Resolve runs even when OnLoad fails, so the materials are still fetched. Swapping the operands
// of && would skip that step after a failed load.
bool RenderMesh::Activate()
{
    const bool loaded = OnLoad();
    return Resolve() && loaded;
}

// Fails when no LOD has kind 1, even if there are LODs of other kinds. The tables must come first,
// since the derived state is gathered by walking detailLevels.
bool RenderMesh::OnLoad()
{
    BuildLevelTables();
    if (detailLevels.empty()) return false;
    RefreshDerivedState();
    BuildBonePalettes();
    return true;
}

// The flags that OnLoad computed may predate the materials, as entries without a loaded material
// are skipped there. They are therefore computed again here once everything resolved, provided
// that GetCacheFlag1 is true.
bool RenderMesh::Resolve()
{
    if (!ResolveMaterials()) return false;
    if (GetCacheFlag1()) ComputeMaterialFlags();
    return true;
}

// Drops the material references but keeps the entries and their ids, so batch indices stay valid
// and a later Resolve can fetch the materials again. Entries with InvalidDID have no id to be
// fetched by.
bool RenderMesh::Unload()
{
    if (materials != nullptr)
        for (MeshMaterialEntry& entry : materials->entries)
            ReleaseInto(entry.material);
    return true;
}

bool RenderMesh::OnDependencyChanged()
{
    RefreshDerivedState();
    return true;
}

// ---- building -------------------------------------------------------------------------------

MeshBatch* RenderMesh::NewBatch()
{
    auto* batch = new (std::nothrow) MeshBatch();
    if (batch != nullptr) batch->mesh = this;
    return batch;
}

// Takes over the caller's reference to material, so callers that want to keep theirs AddRef first,
// as AddBatch does. Equal materials are not merged: each call makes a new entry and returns its
// index.
std::int32_t RenderMesh::AddMaterial(DID id, MaterialInstance* material)
{
    if (materials == nullptr) materials = new MeshMaterialList();
    materials->entries.push_back({id, material});
    return static_cast<std::int32_t>(materials->entries.size() - 1);
}

// Takes over the caller's reference and returns the index for a batch to use. Appending never
// moves existing entries to another index.
std::int32_t RenderMesh::AddVertexBuffer(MeshVertexBuffer* buffer)
{
    if (vertexBuffers == nullptr) vertexBuffers = new MeshVertexBufferList();
    vertexBuffers->buffers.push_back(buffer);
    return static_cast<std::int32_t>(vertexBuffers->buffers.size() - 1);
}

// Takes ownership; the list deletes the buffer when it is destroyed.
std::int32_t RenderMesh::AddIndexBuffer(MeshIndexBuffer* buffer)
{
    if (indexBuffers == nullptr) indexBuffers = new MeshIndexBufferList();
    indexBuffers->buffers.push_back(buffer);
    return static_cast<std::int32_t>(indexBuffers->buffers.size() - 1);
}

// Takes over the caller's reference and releases the buffer that was there. Passing the buffer
// already in the slot therefore needs a reference of its own. An index past the end fills the gap
// with null: index 3 on a list of one leaves slots 1 and 2 empty, which lookups report as null and
// Serialize writes as empty buffers.
void RenderMesh::SetVertexBuffer(std::uint32_t index, MeshVertexBuffer* buffer)
{
    if (vertexBuffers == nullptr) vertexBuffers = new MeshVertexBufferList();
    if (vertexBuffers->buffers.size() <= index) vertexBuffers->buffers.resize(std::size_t{index} + 1, nullptr);
    ReleaseInto(vertexBuffers->buffers[index]);
    vertexBuffers->buffers[index] = buffer;
}

// Adds an unindexed batch, with a new vertex buffer when vertexBufferIndex is -1 and an existing
// one otherwise. An existing index is not checked here; one outside the list makes VertexBufferAt
// return null and the batch is not drawn. The buffer handed out is borrowed from the mesh, and it
// is null when an existing buffer was named.
bool RenderMesh::AddBatch(std::uint32_t level, MaterialInstance* material, std::int32_t primitiveType,
                          std::int32_t vertexBufferIndex, std::uint32_t vertexCount, std::uint32_t vertexFormat,
                          std::uint32_t optionA, std::uint32_t optionB, MeshVertexBuffer** outVertexBuffer)
{
    if (outVertexBuffer != nullptr) *outVertexBuffer = nullptr;
    // A level equal to the current number of levels is allowed and starts a new one; a higher
    // level would leave a gap.
    if (level > detailLevels.size()) return false;
    MeshBatch* batch = NewBatch();
    if (batch == nullptr) return false;
    MeshVertexBuffer* created = nullptr;
    if (vertexBufferIndex == -1) {
        created = CreateMeshVertexBuffer();
        if (created == nullptr || !created->Create(vertexCount, vertexFormat, optionA, optionB, 0, -1)) {
            if (created != nullptr) created->Release();
            batch->Release();
            return false;
        }
    }
    batch->primitiveType = primitiveType;
    if (material != nullptr) {
        // AddMaterial keeps the reference it is given, so one is taken for the list and the
        // caller's own stays untouched.
        material->AddRef();
        batch->materialIndex = AddMaterial(InvalidDID, material);
    }
    batch->vertexBufferIndex = created != nullptr ? AddVertexBuffer(created) : vertexBufferIndex;
    if (outVertexBuffer != nullptr) *outVertexBuffer = created;
    const bool added = AddBatchToLevel(level, batch);
    // The level took its own reference in AddToTable, so the one from NewBatch is given back.
    batch->Release();
    return added;
}

bool RenderMesh::AddIndexedBatch(std::uint32_t level, MaterialInstance* material, std::int32_t primitiveType,
                                 std::int32_t vertexBufferIndex, std::uint32_t vertexCount, std::uint32_t vertexFormat,
                                 std::uint32_t optionA, std::uint32_t optionB, std::uint32_t optionC,
                                 std::int32_t indexBufferIndex, std::uint32_t indexCount, std::uint32_t optionD,
                                 std::uint32_t optionE, MeshVertexBuffer** outVertexBuffer,
                                 MeshIndexBuffer** outIndexBuffer)
{
    const IndexedBatchRequest request{level,
                                      material,
                                      primitiveType,
                                      vertexBufferIndex,
                                      vertexCount,
                                      vertexFormat,
                                      {optionA, optionB, optionC},
                                      indexBufferIndex,
                                      indexCount,
                                      {optionD, optionE}};
    return AddIndexedBatchTo(false, request, outVertexBuffer, outIndexBuffer);
}

// Builds a mesh with one level holding one batch of separate triangles (type 4) and new buffers
// for both kinds of data. The caller owns the returned mesh; the buffers handed out belong to it.
RenderMesh* RenderMesh::CreateSingleBatch(MaterialInstance* material, std::uint32_t vertexCount,
                                          std::uint32_t vertexFormat, std::uint32_t indexCount,
                                          MeshVertexBuffer** outVertexBuffer, MeshIndexBuffer** outIndexBuffer)
{
    auto* mesh = new RenderMesh();
    if (!mesh->AddIndexedBatch(0, material, 4, -1, vertexCount, vertexFormat, 1, 1, 0, -1, indexCount, 1, 1,
                               outVertexBuffer, outIndexBuffer)) {
        mesh->Release();
        // The buffers may have been owned by the mesh just released, so the pointers must not
        // reach the caller.
        if (outVertexBuffer != nullptr) *outVertexBuffer = nullptr;
        if (outIndexBuffer != nullptr) *outIndexBuffer = nullptr;
        return nullptr;
    }
    return mesh;
}

// The same path as AddIndexedBatch but into the auxiliary table, fixed to triangles, positions as
// the only vertex data, and no material.
bool RenderMesh::AddAuxiliaryBatch(std::uint32_t level, std::int32_t vertexBufferIndex, std::uint32_t vertexCount,
                                   std::uint32_t optionA, std::uint32_t optionB, std::uint32_t optionC,
                                   std::int32_t indexBufferIndex, std::uint32_t indexCount, std::uint32_t optionD,
                                   std::uint32_t optionE, MeshVertexBuffer** outVertexBuffer,
                                   MeshIndexBuffer** outIndexBuffer)
{
    const IndexedBatchRequest request{level,
                                      nullptr,
                                      4,
                                      vertexBufferIndex,
                                      vertexCount,
                                      vertexflags::kPosition,
                                      {optionA, optionB, optionC},
                                      indexBufferIndex,
                                      indexCount,
                                      {optionD, optionE}};
    return AddIndexedBatchTo(true, request, outVertexBuffer, outIndexBuffer);
}

// Shared by the detail and auxiliary forms. Both buffers are created before any list is touched,
// so a failed Create leaves the mesh as it was and needs no index to be taken back.
bool RenderMesh::AddIndexedBatchTo(bool auxiliary, const IndexedBatchRequest& r, MeshVertexBuffer** outVertexBuffer,
                                   MeshIndexBuffer** outIndexBuffer)
{
    if (outVertexBuffer != nullptr) *outVertexBuffer = nullptr;
    if (outIndexBuffer != nullptr) *outIndexBuffer = nullptr;
    if (r.level > (auxiliary ? auxiliaryLevels : detailLevels).size()) return false;
    MeshBatch* batch = NewBatch();
    if (batch == nullptr) return false;
    MeshVertexBuffer* createdVertices = nullptr;
    if (r.vertexBufferIndex == -1) {
        createdVertices = CreateMeshVertexBuffer();
        if (createdVertices == nullptr || !createdVertices->Create(r.vertexCount, r.vertexFormat, r.vertexOptions[0],
                                                                   r.vertexOptions[1], r.vertexOptions[2], -1)) {
            if (createdVertices != nullptr) createdVertices->Release();
            batch->Release();
            return false;
        }
    }
    MeshIndexBuffer* createdIndices = nullptr;
    if (r.indexBufferIndex == -1) {
        createdIndices = CreateMeshIndexBuffer();
        if (createdIndices == nullptr ||
            !createdIndices->Create(r.indexCount, 2, r.indexOptions[0], r.indexOptions[1], 1)) {
            // The buffers are not in any list yet, so they are freed by hand: the vertex buffer by
            // Release, the index buffer by delete. Deleting null is harmless when the allocation
            // itself failed.
            if (createdVertices != nullptr) createdVertices->Release();
            delete createdIndices;
            batch->Release();
            return false;
        }
    }
    batch->primitiveType = r.primitiveType;
    if (r.material != nullptr) {
        r.material->AddRef();
        batch->materialIndex = AddMaterial(InvalidDID, r.material);
    }
    // From here the lists own the new buffers, and the pointers handed out below are borrowed.
    batch->vertexBufferIndex = createdVertices != nullptr ? AddVertexBuffer(createdVertices) : r.vertexBufferIndex;
    batch->indexBufferIndex = createdIndices != nullptr ? AddIndexBuffer(createdIndices) : r.indexBufferIndex;
    if (outVertexBuffer != nullptr) *outVertexBuffer = createdVertices;
    if (outIndexBuffer != nullptr) *outIndexBuffer = createdIndices;
    const bool added = auxiliary ? AddBatchToAuxiliaryLevel(r.level, batch) : AddBatchToLevel(r.level, batch);
    batch->Release();
    return added;
}

namespace rendermesh_detail {

// Appends the batch to an existing level, or opens a new level when level equals the table size;
// with two levels, 2 opens a third and 3 is refused. The table stores positions in lods, so both
// kinds can be added in any order: detail, auxiliary, detail gives detailLevels {0, 2} and
// auxiliaryLevels {1}.
bool AddToTable(RenderMesh& mesh, std::vector<std::uint32_t>& table, std::int32_t kind, std::uint32_t level,
                MeshBatch* batch)
{
    if (level > table.size() || batch == nullptr) return false;
    if (level == table.size()) {
        auto* lod = new (std::nothrow) MeshLod();
        if (lod == nullptr) return false;
        // The kind must match the table, because BuildLevelTables later sorts the LODs into tables
        // by this number alone.
        lod->kind = kind;
        table.push_back(static_cast<std::uint32_t>(mesh.lods.size()));
        mesh.lods.push_back(lod);
    }
    MeshLod* lod = mesh.lods[table[level]];
    // The LOD gets its own reference; the caller keeps and releases the one it came with.
    batch->AddRef();
    lod->batches.push_back(batch);
    return true;
}

} // namespace rendermesh_detail

bool RenderMesh::AddBatchToLevel(std::uint32_t level, MeshBatch* batch)
{
    return AddToTable(*this, detailLevels, 1, level, batch);
}

bool RenderMesh::AddBatchToAuxiliaryLevel(std::uint32_t level, MeshBatch* batch)
{
    return AddToTable(*this, auxiliaryLevels, 2, level, batch);
}

// Rebuilds the tables from the kinds in list order, so the order of LODs of one kind decides their
// level numbers. Kinds 1, 2, 1, 4 give detailLevels {0, 2}, auxiliaryLevels {1} and specialLod 3.
// If kind 4 occurs twice, the last one counts. LODs of other kinds stay in lods and are still
// saved, but belong to no table.
void RenderMesh::BuildLevelTables()
{
    detailLevels.clear();
    auxiliaryLevels.clear();
    specialLod = -1;
    for (std::uint32_t i = 0; i < lods.size(); ++i) {
        if (lods[i] == nullptr) continue;
        switch (lods[i]->kind) {
        case 1: detailLevels.push_back(i); break;
        case 2: auxiliaryLevels.push_back(i); break;
        case 4: specialLod = static_cast<std::int32_t>(i); break;
        default: break;
        }
    }
}

// The tables are emptied together with lods, since their entries are positions in that list.
void RenderMesh::ClearLods()
{
    ownershipBits = 7;
    for (MeshLod*& lod : lods)
        ReleaseInto(lod);
    lods.clear();
    detailLevels.clear();
    auxiliaryLevels.clear();
    specialLod = -1;
}

// ---- lookups --------------------------------------------------------------------------------

MeshLod* RenderMesh::DetailLod(std::uint32_t level) const
{
    if (level >= detailLevels.size() || detailLevels[level] >= lods.size()) return nullptr;
    return lods[detailLevels[level]];
}

// Gives a borrowed pointer, or null for -1, an index outside the list, a missing list or an empty
// slot. The sign is tested before the cast, as a negative value would otherwise become a large
// size.
MeshVertexBuffer* RenderMesh::VertexBufferAt(std::int32_t index) const
{
    if (vertexBuffers == nullptr || index < 0 || static_cast<std::size_t>(index) >= vertexBuffers->buffers.size())
        return nullptr;
    return vertexBuffers->buffers[static_cast<std::size_t>(index)];
}

MeshIndexBuffer* RenderMesh::IndexBufferAt(std::int32_t index) const
{
    if (indexBuffers == nullptr || index < 0 || static_cast<std::size_t>(index) >= indexBuffers->buffers.size())
        return nullptr;
    return indexBuffers->buffers[static_cast<std::size_t>(index)];
}

MaterialInstance* RenderMesh::MaterialAt(std::int32_t index) const
{
    if (materials == nullptr || index < 0 || static_cast<std::size_t>(index) >= materials->entries.size())
        return nullptr;
    return materials->entries[static_cast<std::size_t>(index)].material;
}

// Counts indices for an indexed batch and vertices for the others. An indexed batch whose buffer
// is missing counts 0 and does not fall back to its vertices, so it has nothing to draw.
std::uint32_t RenderMesh::ElementCount(const MeshBatch& batch) const
{
    if (batch.indexBufferIndex != -1) {
        const MeshIndexBuffer* indices = IndexBufferAt(batch.indexBufferIndex);
        return indices != nullptr ? indices->GetCount() : 0;
    }
    const MeshVertexBuffer* vertices = VertexBufferAt(batch.vertexBufferIndex);
    return vertices != nullptr ? vertices->GetCount() : 0;
}

// False without a vertex buffer; a batch that uses no indices needs no further check. Otherwise
// the index buffer must exist and is tested against the number of vertices.
bool RenderMesh::BatchIndicesValid(const MeshBatch& batch) const
{
    const MeshVertexBuffer* vertices = VertexBufferAt(batch.vertexBufferIndex);
    if (vertices == nullptr) return false;
    if (batch.indexBufferIndex == -1) return true;
    const MeshIndexBuffer* indices = IndexBufferAt(batch.indexBufferIndex);
    return indices != nullptr && indices->IndicesWithin(vertices->GetCount());
}

// Turns an element count into primitives: points (1), separate lines (2), a line strip (3),
// separate triangles (4), and triangle strips or fans (5 and 6). Twelve elements give 12, 6, 11, 4
// and 10. Counts too small for one primitive give 0, and the tests for 3, 5 and 6 keep the
// unsigned subtraction from wrapping.
std::uint32_t RenderMesh::PrimitiveCount(std::int32_t type, std::uint32_t n)
{
    switch (type) {
    case 1: return n;
    case 2: return n / 2;
    case 3: return n == 0 ? 0 : n - 1;
    case 4: return n / 3;
    case 5:
    case 6: return n < 2 ? 0 : n - 2;
    default: return 0;
    }
}

// Visits the batches of kind-1 LODs from level 0 up, skipping null ones. Auxiliary and special
// LODs are not visited, so they have no part in the flags derived through it.
template <class F> void RenderMesh::ForEachDetailBatch(F&& f) const
{
    for (std::uint32_t level = 0; level < detailLevels.size(); ++level) {
        const MeshLod* lod = DetailLod(level);
        if (lod == nullptr) continue;
        for (MeshBatch* batch : lod->batches)
            if (batch != nullptr) f(level, *batch);
    }
}

// ---- materials and derived state ------------------------------------------------------------

bool RenderMesh::ResolveMaterials()
{
    if (materials == nullptr) return true;
    bool ok = true;
    for (MeshMaterialEntry& entry : materials->entries) {
        // Such an entry holds a material given directly, or none; it is left as it is and does not
        // count as a failure.
        if (entry.id == InvalidDID) continue;
        MaterialInstance* loaded = GetDBObjectAs<MaterialInstance>(entry.id);
        if (loaded == nullptr) {
            const DataErrorRecord record(GetDID(), "src/engine/client/render/mesh/RenderMesh", __LINE__);
            ok = false;
            // Goes on after a failure so that the remaining materials still load. The failed entry
            // keeps whatever material it held before.
            continue;
        }
        // The old material is released only once the new one is held, so an object that is both
        // old and new cannot be destroyed in between.
        ReleaseInto(entry.material);
        entry.material = loaded;
    }
    return ok;
}

bool RenderMesh::RebuildMaterials()
{
    if (materials != nullptr)
        for (MeshMaterialEntry& entry : materials->entries)
            if (entry.material != nullptr) entry.material->Rebuild();
    return true;
}

void RenderMesh::ReportRule(const char* text) const
{
    ReportDataDiagnostic(InvalidDID, text);
}

// Merges the materials of the detail batches into the mesh flags and reports mixes that are not
// allowed; a report does not stop the merge. Material bits and mesh bits are numbered differently:
// material bit 0x2 becomes mesh bit 0x1, for instance. Batches without a loaded material are
// skipped.
void RenderMesh::ComputeMaterialFlags()
{
    flags &= ~(0x1u | 0x2u | 0x4u | 0x20u | 0x40u | 0x80u | 0x4000u | 0x8000u | 0x10000u | 0x20000u | 0x40000u);
    // These two bits start set and are cleared by the first material that falls short, while the
    // bits cleared above are set by any one material. Lit materials with analysis flags 0x2 and
    // then 0x42 end with 0x8 cleared: the first lacks 0x40, and the second cannot set it again.
    flags |= 0x8u | 0x10u;
    bool first = true;
    ForEachDetailBatch([&](std::uint32_t, MeshBatch& batch) {
        if (batch.materialIndex == -1) return;
        MaterialInstance* instance = MaterialAt(batch.materialIndex);
        if (instance == nullptr) return;
        // Comes before the reads of material and runtimeMaterial below, so that they see the
        // rebuilt instance.
        instance->Rebuild();
        const Material* material = instance->material;
        if (material == nullptr) return;
        const std::uint32_t m = material->analysisFlags;
        const bool lit = (m & 0x2) != 0, shader = (m & 0x4) != 0, multi = (m & 0x8) != 0;
        // The first material has nothing to be compared with. Later ones are compared with the
        // merged flags so far, not just with their predecessor.
        if (!first) {
            if (((flags & 0x4) != 0) != multi)
                ReportRule("Mesh is assigned to materials that contradict each other! At least one of the materials "
                           "is designed for multi-pass lighting, but another material only works with vertex "
                           "lighting. This is not allowed!");
            if (((flags & 0x2) != 0) != shader)
                ReportRule("Mesh is assigned to materials that contradict each other!  At least one of the materials "
                           "is designed for shader-based lighting, but another material only works with fixed "
                           "function lighting.  This is not allowed!");
            // Mixing lit and unlit is reported only when this material or an earlier one is
            // multi-pass.
            if (((flags & 0x4) != 0 || multi) && ((flags & 0x1) != 0) != lit)
                ReportRule("All materials used within a mesh must be either LIT or UNLIT materials, but not BOTH.  "
                           "Mesh is breaking this rule!  Also keep in mind that all meshes within an object must be "
                           "either LIT or UNLIT, but not BOTH.  Note that this limitation does not apply to 'SIMPLE "
                           "LIT' materials -- those can be freely mixed with UNLIT materials within a mesh or entity.");
        }
        first = false;
        if (lit) flags |= 0x1;
        if (shader) flags |= 0x2;
        if (multi) flags |= 0x4;
        if (lit && (m & 0x40) == 0) flags &= ~0x8u;
        if (multi && (m & 0x80) == 0) flags &= ~0x10u;
        if ((m & 0x100) != 0) flags |= 0x20;
        if ((m & 0x400) != 0) flags |= 0x4000;
        if ((m & 0x2000) != 0) flags |= 0x8000;
        if ((m & 0x4000) != 0) flags |= 0x10000;
        if ((m & 0x8000) != 0) flags |= 0x20000;
        if ((m & 0x10000) != 0) flags |= 0x40000;
        if (const Material* runtime = instance->runtimeMaterial) {
            if (runtime->option4007 != 0) flags |= 0x40;
            if ((runtime->analysisFlags & 0x800) != 0) flags |= 0x80;
        }
    });
}

// Derives the buffer-related flags from the detail batches. One buffer that meets a condition is
// enough to set its flag for the whole mesh.
void RenderMesh::ComputeBatchFlags()
{
    flags &= ~(kBoneIndices | kNotStatic | kIndexStatus);
    std::uint64_t triangles = 0;
    ForEachDetailBatch([&](std::uint32_t, MeshBatch& batch) {
        const MeshVertexBuffer* vertices = VertexBufferAt(batch.vertexBufferIndex);
        if (vertices != nullptr) {
            if (vertices->format.blendWeightCount > 0 || vertices->format.HasBlend()) flags |= kBoneIndices;
            if (vertices->staticForm == 0) flags |= kNotStatic;
        }
        if (batch.indexBufferIndex != -1) {
            const MeshIndexBuffer* indices = IndexBufferAt(batch.indexBufferIndex);
            if (indices != nullptr && indices->status == 0) flags |= kIndexStatus;
        }
        // The sum runs over all detail levels, so a mesh with one triangle at each of two levels
        // counts 2, not 1.
        triangles += ElementCount(batch) / 3;
    });
    if (triangles == 1) flags |= kSingleTriangle;
}

// Joins the boxes of the level 0 batches only; coarser levels do not widen the result. A mesh
// without levels gets the zero box.
void RenderMesh::ComputeStaticBounds()
{
    if (detailLevels.empty()) {
        staticBounds = BoundingBox::Zero;
        return;
    }
    // The box has to be reset first: without that, the union would keep the old extent and could
    // never shrink.
    staticBounds.Reset();
    const MeshLod* lod = DetailLod(0);
    if (lod == nullptr) return;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const MeshVertexBuffer* vertices = VertexBufferAt(batch->vertexBufferIndex);
        if (vertices == nullptr) continue;
        // The union is gathered in staticBounds, the argument; the temporary box on the left is
        // just the batch's share.
        BoundingBox(vertices->boundsMin, vertices->boundsMax).Union(staticBounds);
    }
}

// Needs current level tables, as each of the three steps goes through the detail levels. Call it
// after a change to materials or buffers that the flags or bounds depend on.
void RenderMesh::RefreshDerivedState()
{
    ComputeMaterialFlags();
    ComputeBatchFlags();
    ComputeStaticBounds();
}

// Gives matching materials a new base material, an extra property set, or both. The value 2
// matches any category in both category arguments. A mesh category of 0 is refused, whereas a mesh
// of another category returns true, since having nothing to change is no failure.
bool RenderMesh::OverrideMaterials(std::int32_t meshCategory, std::uint32_t materialCategory, Material* material,
                                   MaterialPropertySet* propertySet)
{
    if (meshCategory == 0) return false;
    if (meshCategory != 2 && meshCategory != category) return true;
    if (materials != nullptr) {
        for (MeshMaterialEntry& entry : materials->entries) {
            MaterialInstance* instance = entry.material;
            if (instance == nullptr || (materialCategory != 2 && instance->category != materialCategory)) continue;
            if (material != nullptr && !instance->SetMaterial(material)) return false;
            if (propertySet != nullptr) {
                // Each instance gets its own clone, so a later change to one instance's set does
                // not show up in the others or in the caller's set.
                DBObject* copy = propertySet->Clone();
                auto* set = dynamic_cast<MaterialPropertySet*>(copy);
                if (set != nullptr)
                    instance->AddPropertySet(static_cast<std::uint32_t>(instance->propertySets.size()), set);
                // Drops the reference from Clone whether or not the cast succeeded.
                if (copy != nullptr) copy->Release();
            }
        }
    }
    RefreshDerivedState();
    return true;
}

// Tells whether the textures of a level's batches are ready for a pass. One missing answer makes
// the result false, but the loop goes on, so AreTexturesReady is still called for the later
// batches.
bool RenderMesh::PrepareLevelMaterials(std::uint32_t level, std::uint32_t passKind, Material* material,
                                       Material* runtimeMaterial)
{
    const MeshLod* lod = DetailLod(level);
    if (lod == nullptr) return false;
    bool ready = true;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const Material* source = material;
        const Material* runtime = runtimeMaterial;
        // Either override turns off the batches' own materials. Passing just material leaves
        // runtime null, so the level then counts as not ready.
        if (material == nullptr && runtimeMaterial == nullptr) {
            MaterialInstance* instance = MaterialAt(batch->materialIndex);
            if (instance == nullptr) {
                ready = false;
                continue;
            }
            instance->Rebuild();
            source = instance->material;
            runtime = instance->runtimeMaterial;
        }
        if (runtime == nullptr || !runtime->AreTexturesReady(passKind, source)) ready = false;
    }
    return ready;
}

// ---- drawing --------------------------------------------------------------------------------

bool RenderMesh::UploadBonePalette(const InstanceRenderRecord* instance, std::uint32_t level)
{
    if ((flags & kHardwareSkinning) == 0 || instance == nullptr) return false;
    SetBones(level, instance->bones, instance->boneCount);
    return true;
}

void RenderMesh::SetBones(std::uint32_t level, const RenderMatrix* matrices, std::uint32_t boneCount)
{
    MeshRenderState& state = GetMeshRenderState();
    // This test comes first, so from 66 bones on the identity palette is used even if the level
    // has a palette of its own. With 65 bones, a level with a non-empty entry in bonePalettes
    // sends its subset, and any other level sends the full set.
    if (boneCount >= 66)
        state.SetBonePaletteIdentity(boneCount);
    else if (level < bonePalettes.size() && !bonePalettes[level].empty())
        state.SetBonePaletteSubset(matrices, boneCount, bonePalettes[level]);
    else
        state.SetBonePalette(matrices, boneCount);
}

// Draws a level's geometry without choosing materials. Returns true if at least one batch was
// drawn, and false for a level that does not exist.
bool RenderMesh::DrawLevel(std::uint32_t level, const InstanceRenderRecord* instance, std::int32_t pass)
{
    if (level >= detailLevels.size() || detailLevels[level] >= lods.size() || lods[detailLevels[level]] == nullptr)
        return false;
    MeshRenderState& state = GetMeshRenderState();
    const bool uploaded = UploadBonePalette(instance, level);
    if (!state.SetSkinningEnabled(uploaded)) state.ResetSkinning();
    bool drewAny = false;
    for (MeshBatch* batch : lods[detailLevels[level]]->batches) {
        if (batch == nullptr) continue;
        MeshVertexBuffer* vertices = VertexBufferAt(batch->vertexBufferIndex);
        if (vertices == nullptr) continue;
        // Set for each batch, because skinned and unskinned batches can share a level and the
        // setting would carry over from the previous one.
        state.SetSkinningEnabled(batch->hardwareSkinned != 0);
        // True when the batch was last drawn for another instance or pass, so what was cached for
        // that draw may no longer fit.
        const bool dirty = instance != batch->lastInstance || pass != batch->lastPass;
        std::int32_t cachedA = batch->cachedA, cachedB = batch->cachedB;
        const std::uint32_t elements = ElementCount(*batch);
        const std::uint32_t primitives = PrimitiveCount(batch->primitiveType, elements);
        const auto type = static_cast<std::uint32_t>(batch->primitiveType);
        bool drew;
        if (batch->indexBufferIndex != -1) {
            MeshIndexBuffer* indices = IndexBufferAt(batch->indexBufferIndex);
            // The range covers the vertices between the lowest and highest index, both included: 4
            // to 9 gives 9 - 4 + 1 = 6.
            drew = indices != nullptr && vertices->DrawIndexed(type, 0, elements, primitives, indices->lowest,
                                                               indices->highest - indices->lowest + 1, 0, *indices,
                                                               dirty, cachedA, cachedB, 1);
        } else {
            drew = vertices->Draw(type, 0, primitives, cachedA, cachedB);
        }
        if (drew) drewAny = true;
        if (drew || drewAny) {
            batch->lastInstance = instance;
            batch->lastPass = pass;
            batch->cachedA = cachedA;
            batch->cachedB = cachedB;
        }
    }
    return drewAny;
}

// Draws a level with each batch's own materials, or with the overrides if either is given. A batch
// that cannot be drawn does not stop the others.
bool RenderMesh::DrawLevelWithMaterials(std::uint32_t level, const float* colour, const float* secondColour,
                                        std::uint32_t value, double renderTime, const void* extra,
                                        Material* materialOverride, Material* runtimeOverride, bool copyTexture,
                                        const InstanceRenderRecord* instance, std::int32_t pass)
{
    if (level >= detailLevels.size() || detailLevels[level] >= lods.size() || lods[detailLevels[level]] == nullptr)
        return false;
    // Switched as the plain level draw switches it: a batch must not inherit the skinning state
    // of whatever mesh the state manager drew before.
    MeshRenderState& state = GetMeshRenderState();
    if (!state.SetSkinningEnabled(UploadBonePalette(instance, level))) state.ResetSkinning();
    // Filled once and shared by the batches of this call, which receive it as const.
    MeshDrawContext context;
    context.colour = colour;
    context.secondColour = secondColour;
    context.value = value;
    context.renderTime = renderTime;
    context.extra = extra;
    bool drew = false;
    for (MeshBatch* batch : lods[detailLevels[level]]->batches)
        if (batch != nullptr &&
            DrawBatch(*batch, context, materialOverride, runtimeOverride, copyTexture, instance, pass))
            drew = true;
    return drew;
}

bool RenderMesh::DrawBatch(MeshBatch& batch, const MeshDrawContext& context, Material* materialOverride,
                           Material* runtimeOverride, bool copyTexture, const InstanceRenderRecord* instance,
                           std::int32_t pass)
{
    MeshVertexBuffer* vertices = VertexBufferAt(batch.vertexBufferIndex);
    if (vertices == nullptr) return false;
    GetMeshRenderState().SetSkinningEnabled(batch.hardwareSkinned != 0);
    Material* material = nullptr;
    Material* runtime = nullptr;
    // The overrides replace the batch's own pair as a whole. If just one is given, the other stays
    // null and the batch is counted as without material below.
    if (materialOverride != nullptr || runtimeOverride != nullptr) {
        material = materialOverride;
        runtime = runtimeOverride;
        MaterialInstance* own = MaterialAt(batch.materialIndex);
        if (copyTexture && own != nullptr) {
            own->Rebuild();
            const Material* ownRuntime = own->runtimeMaterial;
            // With copyTexture, a batch whose own runtime material has a minimum alpha of 0 is not
            // drawn at all.
            if (ownRuntime != nullptr && ownRuntime->minimumAlpha == 0.0f) return false;
            // Both materials need a first pass with a first stage for the texture to be carried
            // over; otherwise the override is drawn with the texture it has. The override itself
            // is changed and keeps the texture after the draw, so each batch sets it anew just
            // before drawing.
            if (ownRuntime != nullptr && !ownRuntime->passes.empty() && ownRuntime->passes[0] != nullptr &&
                !ownRuntime->passes[0]->stages.empty() && materialOverride != nullptr &&
                !materialOverride->passes.empty() && materialOverride->passes[0] != nullptr &&
                !materialOverride->passes[0]->stages.empty() && ownRuntime->passes[0]->stages[0] != nullptr &&
                materialOverride->passes[0]->stages[0] != nullptr)
                materialOverride->passes[0]->stages[0]->SetTextureObject(ownRuntime->passes[0]->stages[0]->texture);
        }
    } else {
        MaterialInstance* own = MaterialAt(batch.materialIndex);
        if (own == nullptr) return false;
        // Must come before the two pointers are read, as in ComputeMaterialFlags.
        own->Rebuild();
        material = own->material;
        runtime = own->runtimeMaterial;
    }
    if (material == nullptr || runtime == nullptr) {
        ++GetMeshBatchDrawCounts().withoutMaterial;
        return false;
    }
    const bool dirty = instance != batch.lastInstance || pass != batch.lastPass;
    const std::uint32_t elements = ElementCount(batch);
    const std::uint32_t primitives = PrimitiveCount(batch.primitiveType, elements);
    const auto type = static_cast<std::uint32_t>(batch.primitiveType);
    // Work copies: the batch gets the values back only after a successful draw.
    std::int32_t cachedA = batch.cachedA, cachedB = batch.cachedB;
    bool drew;
    if (batch.indexBufferIndex == -1) {
        drew = vertices->DrawWithMaterial(type, 0, primitives, material, runtime, context, cachedA, cachedB);
    } else {
        MeshIndexBuffer* indices = IndexBufferAt(batch.indexBufferIndex);
        if (indices == nullptr) return false;
        const std::uint32_t range = indices->highest - indices->lowest + 1;
        drew =
            batch.hardwareSkinned != 0
                ? vertices->DrawIndexedSkinnedWithMaterial(type, 0, elements, primitives, indices->lowest, range, 0,
                                                           *indices, material, runtime, context, false, cachedA,
                                                           cachedB, 1)
                : vertices->DrawIndexedWithMaterial(type, 0, elements, primitives, indices->lowest, range, 0, *indices,
                                                    material, runtime, context, dirty, cachedA, cachedB, 1);
    }
    // A failed draw leaves the remembered instance, pass and cached values alone, so the next
    // attempt compares against the last draw that worked.
    if (!drew) return false;
    batch.lastInstance = instance;
    batch.lastPass = pass;
    batch.cachedA = cachedA;
    batch.cachedB = cachedB;
    return true;
}

// Maps a detail value, 1 for finest and 0 for coarsest, to a level. The first result is the level
// for that detail; the second is the same, or the coarsest level if forced. With four levels and
// detail 0.5, fine is 0.75, scaled 2.25 and biased about 1.75, which rounds to level 2. Without
// levels both are 0.
std::pair<std::uint32_t, std::uint32_t> RenderMesh::LevelForDetail(float detail, bool forceCoarsest) const
{
    const std::uint32_t levels = static_cast<std::uint32_t>(detailLevels.size());
    const std::uint32_t last = levels == 0 ? 0 : levels - 1;
    const float fine = 1.0f - detail * detail;
    std::uint32_t level;
    // Reached when detail is 0 or so small that its square vanishes in the subtraction; the bias
    // below is then not needed.
    if (fine >= 1.0f) {
        level = last;
    } else {
        const float scaled = fine * static_cast<float>(last);
        // Truncation toward zero, as the rounding conversion with a 0.499999 bias gives it.
        const float biased = scaled >= 0.0f ? scaled - 0.499999f : scaled + 0.499999f;
        // Values above 1 for detail make fine negative, and the limit at 0 keeps the result from
        // wrapping when it becomes unsigned.
        level = static_cast<std::uint32_t>(std::max(0L, std::lrintf(biased)));
    }
    return {level, forceCoarsest ? last : level};
}

// The inverse of LevelForDetail for levels that exist. With five levels, level 2 gives sqrt(1 -
// 2/4), about 0.707, which leads back to level 2. The last level and anything beyond it give 0.
float RenderMesh::DetailForLevel(std::uint32_t level) const
{
    const std::uint32_t levels = static_cast<std::uint32_t>(detailLevels.size());
    // Also handles a mesh with a single level, where levels - 1 is 0 and the division below would
    // have no meaning.
    if (levels == 0 || level >= levels - 1) return 0.0f;
    if (level == 0) return 1.0f;
    return std::sqrt(1.0f - static_cast<float>(level) / static_cast<float>(levels - 1));
}
