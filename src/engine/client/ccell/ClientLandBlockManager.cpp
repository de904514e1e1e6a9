/*
 * Keeps the client's resident blocks and adds three things to the engine's residency manager: a
 * table of environment cells by location, a set of landblocks with occupied physics worlds, and
 * reloading. A reload notes the location, releases the block and requests it again through an
 * installed starter function. RegisterClientLandBlockManager puts the manager in place, makes it
 * the cell registry and publishes a reference-counted face that forwards registry calls to
 * whichever client manager is current.
 */
#include "engine/client/ccell/ClientLandBlockManager.h"

#include <atomic>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"

namespace {

// While this is null, RequestLandBlock can only report held or invalid locations and returns 1 for
// the rest.
LandBlockRequestStarter g_requestStarter = nullptr;
// The manager the engine cells register with.
ClientLandBlockManager* g_cellManager = nullptr;

// The object-model face of the manager in the registry. The engine owns the manager itself
// (its residency shutdown deletes it), so the face looks the current one up each time; once
// it is gone the reloads and the physics worlds' notices do nothing.
class ManagerFace final : public LandBlockReload, public LandBlockOccupancy {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        // The out pointer is cleared on refusal, so a caller never reads a stale interface from
        // it.
        if (iid != IID_LandBlockManager && iid != IID_Base && iid != IID_LandBlockReload) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // The reference is taken for the caller, who must balance it with Release.
        AddRef();
        // Each interface is a different base subobject, so the cast must match the requested id
        // before the pointer becomes void*. IID_Base and IID_LandBlockReload share one pointer,
        // which keeps identity comparisons through IID_Base stable.
        if (iid == IID_LandBlockManager)
            *out = static_cast<LandBlockOccupancy*>(this);
        else
            *out = static_cast<IUnknown*>(static_cast<LandBlockReload*>(this));
        return S_OK;
    }
    void NotifyWorldOccupied(const CellLocation& landblock) override
    {
        if (ClientLandBlockManager* manager = GetClientLandBlockManager()) manager->NotifyWorldOccupied(landblock);
    }
    void NotifyWorldVacated(const CellLocation& landblock) override
    {
        if (ClientLandBlockManager* manager = GetClientLandBlockManager()) manager->NotifyWorldVacated(landblock);
    }
    void ReloadLandBlock(const Position& position) override
    {
        if (ClientLandBlockManager* manager = GetClientLandBlockManager()) manager->ReloadLandBlock(position);
    }
    void ReloadAllLandBlocks() override
    {
        if (ClientLandBlockManager* manager = GetClientLandBlockManager()) manager->ReloadAllLandBlocks();
    }
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override
    {
        // fetch_sub returns the count before the subtraction, so the thread that sees 1 gets left
        // == 0 and is the only one to delete.
        const std::uint32_t left = m_references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

private:
    // Private, so the face can only live on the heap and end through Release.
    ~ManagerFace() = default;
    // Starts at 1 for the creator, which RegisterClientLandBlockManager gives up once the face is
    // registered.
    std::atomic<std::uint32_t> m_references{1};
};

} // namespace

void SetLandBlockRequestStarter(LandBlockRequestStarter starter)
{
    g_requestStarter = starter;
}
bool HasLandBlockRequestStarter() noexcept { return g_requestStarter != nullptr; }

ClientLandBlockManager::~ClientLandBlockManager()
{
    // The engine part releases the blocks (and their cells) after this body: the cells must
    // not report to a manager whose table is gone.
    if (g_cellManager == this) {
        SetCellRegistry(nullptr);
        g_cellManager = nullptr;
    }
}

// The key holds the location fields alone, so two positions in the same cell with different frames
// map to the same entry.
ClientLandBlockManager::CellKey ClientLandBlockManager::KeyOf(const CellLocation& l)
{
    return {l.region, l.blockX, l.blockY, l.cell, l.instance};
}

void ClientLandBlockManager::RegisterCell(const Position& position, EnvCell* cell)
{
    // A second cell at the same location replaces the first. The table does not own its cells.
    if (cell != nullptr) m_cells[KeyOf(position)] = cell;
}

void ClientLandBlockManager::UnregisterCell(const Position& position, EnvCell* cell)
{
    const auto it = m_cells.find(KeyOf(position));
    // The entry is erased only if it still names this cell. If B has replaced A at a location, A's
    // late unregistration leaves B in place.
    if (it != m_cells.end() && it->second == cell) m_cells.erase(it);
}

EnvCell* ClientLandBlockManager::FindCell(const CellLocation& location) const
{
    const auto it = m_cells.find(KeyOf(location));
    return it != m_cells.end() ? it->second : nullptr;
}

ClientLandBlock* ClientLandBlockManager::FindLandBlock(const CellLocation& location)
{
    // The unchecked cast relies on CreateLandBlock making nothing but ClientLandBlock objects.
    return static_cast<ClientLandBlock*>(FindResident(location));
}

ClientLandBlock* ClientLandBlockManager::GetOrCreateLandBlock(const Position& position)
{
    CellLocation where;
    where.CopyLocation(position);
    where.cell = CellOutside;
    LandBlock* block = nullptr;
    const BlockCreationRecord record;
    if (GetOrMakeResident(where, record, block) != kResident) return nullptr;
    auto* client = static_cast<ClientLandBlock*>(block);
    // Also runs for a block that was already resident, where it does nothing once the contents are
    // built.
    client->BuildContents();
    return client;
}

void ClientLandBlockManager::ReleaseAllLandBlocks(std::uint32_t code)
{
    // Locations are copied first because releasing blocks changes the set that ForEach walks.
    std::vector<CellLocation> held;
    ForEach([&](const LandBlock& block) { held.push_back(block.location); });
    for (const CellLocation& location : held) {
        BlockReleaseRequest request;
        request.location.CopyLocation(location);
        request.reason = code;
        std::uint32_t result = 0;
        // The result is not read; a block that stays resident does not stop the loop.
        ReleaseIfPossible(request, result);
    }
}

std::uint32_t ClientLandBlockManager::RequestLandBlock(const Position& position, LandBlockRequestListener* listener)
{
    CellLocation where;
    where.CopyLocation(position);
    // Validity is tested on the caller's own cell, before the location is widened to the whole
    // block.
    if (!where.IsLocationValid()) {
        if (listener != nullptr) listener->OnLandBlockResult(3, where, nullptr);
        return 3;
    }
    where.cell = CellOutside;
    // A held block is reported to the listener before this call returns, so the listener must be
    // ready by then.
    if (ClientLandBlock* held = FindLandBlock(where)) {
        if (listener != nullptr) listener->OnLandBlockResult(0, where, held);
        return 0;
    }
    // The listener is not called on this path; the return value is the only sign.
    if (g_requestStarter == nullptr) return 1;
    g_requestStarter(position, listener);
    return 2;
}

void ClientLandBlockManager::ReloadLandBlock(const Position& position)
{
    CellLocation where;
    where.CopyLocation(position);
    where.cell = CellOutside;
    // A block that is not held is left alone, so a reload never brings in a new one.
    if (FindLandBlock(where) == nullptr) return;
    BlockReleaseRequest request;
    request.location.CopyLocation(where);
    request.reason = 3;
    std::uint32_t code = 0;
    ReleaseIfPossible(request, code);
    // Should the block still be held after the release, this request finds it and returns 0
    // without starting a load.
    RequestLandBlock(position, nullptr);
}

void ClientLandBlockManager::ReloadAllLandBlocks()
{
    // The list has to be taken before the release, since afterwards the manager no longer knows
    // which blocks to ask for.
    std::vector<CellLocation> held;
    ForEach([&](const LandBlock& block) { held.push_back(block.location); });
    ReleaseAllLandBlocks(3);
    for (const CellLocation& location : held) {
        Position position;
        position.CopyLocation(location);
        RequestLandBlock(position, nullptr);
    }
}

void ClientLandBlockManager::NotifyWorldOccupied(const CellLocation& landblock)
{
    // A set, not a counter: repeated notices collapse into one entry and a single vacated notice
    // clears it. Both notices must carry the same cell and instance, as these are part of the key.
    m_occupiedWorlds.insert(KeyOf(landblock));
}

void ClientLandBlockManager::NotifyWorldVacated(const CellLocation& landblock)
{
    m_occupiedWorlds.erase(KeyOf(landblock));
}

bool ClientLandBlockManager::IsWorldOccupied(const CellLocation& landblock) const
{
    return m_occupiedWorlds.count(KeyOf(landblock)) != 0;
}

ClientLandBlockManager* GetClientLandBlockManager()
{
    // Yields null both when no manager is installed and when the installed one is the engine's own
    // type.
    return dynamic_cast<ClientLandBlockManager*>(GetBlockResidencyManager());
}

void RegisterClientLandBlockManager()
{
    if (GetClientLandBlockManager() == nullptr) {
        // The engine's manager holds nothing yet at start-up; the client's takes its place.
        delete GetBlockResidencyManager();
        SetBlockResidencyManager(new ClientLandBlockManager());
    }
    // Remembered separately so that the destructor can tell whether it is the manager the cells
    // report to.
    g_cellManager = GetClientLandBlockManager();
    SetCellRegistry(g_cellManager);
    ServiceRegistry* registry = ServiceRegistry::Get();
    // Without a registry the manager is still installed and usable; only the face is left out.
    if (registry == nullptr) return;
    auto* face = new ManagerFace();
    registry->Register(CLSID_ClientLandBlockManager, static_cast<LandBlockReload*>(face));
    face->Release();
}
