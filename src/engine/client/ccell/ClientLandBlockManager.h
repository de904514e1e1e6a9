// ClientLandBlockManager: the client's landblock manager. It is the engine's residency manager
// with client landblocks, answers the block loader's three needs (find a held block, get or
// create one, release all) and reloads one or all blocks on request.
//
// The process's manager is installed in place of the engine's by
// RegisterClientLandBlockManager, which also registers its object-model face under
// CLSID_ClientLandBlockManager. The engine's shutdown of the resident landblocks deletes the
// manager; the registry entry then answers with no manager behind it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/object/Interface.h"
#include "engine/client/ccell/ClientLandBlock.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/region/EnvCell.h"

// {88F2009F-A8E9-4852-AC4B-B2C4B6E760CF}: the reload interface.
inline constexpr IID IID_LandBlockReload = MakeGuid(0x88F2009F, 0xA8E9, 0x4852, 0xAC4B, 0xB2C4B6E760CFull);

// The manager's reload interface, handed out under IID_LandBlockReload by its registry entry.
class LandBlockReload : public IUnknown {
public:
    // Drops the block of the position when it is held and asks for it again.
    virtual void ReloadLandBlock(const Position& position) = 0;
    // Drops every held block and asks for each again.
    virtual void ReloadAllLandBlocks() = 0;

protected:
    ~LandBlockReload() = default;
};

// What the block loader and the landscape grid use of the held landblocks.
class LandBlockStore {
public:
    virtual ~LandBlockStore() = default;
    virtual ClientLandBlock* FindLandBlock(const CellLocation& location) = 0;
    // Makes the block resident (a held block is returned as it is); null when it cannot be.
    virtual ClientLandBlock* GetOrCreateLandBlock(const Position& position) = 0;
    virtual void ReleaseAllLandBlocks(std::uint32_t code) = 0;
};

// Told the result of RequestLandBlock: status 0 held, 1 cancelled, 3 invalid location.
class LandBlockRequestListener {
public:
    virtual ~LandBlockRequestListener() = default;
    virtual void OnLandBlockResult(std::uint32_t status, const CellLocation& location, ClientLandBlock* block) = 0;
};

// Starts the single-block load of a location that is not held yet (the block loader's request
// form); installed by the world manager's library.
using LandBlockRequestStarter = void (*)(const Position& position, LandBlockRequestListener* listener);
void SetLandBlockRequestStarter(LandBlockRequestStarter starter);
bool HasLandBlockRequestStarter() noexcept;

class ClientLandBlockManager : public BlockResidencyManager, public LandBlockStore, public CellRegistry {
public:
    ClientLandBlockManager() = default;
    ~ClientLandBlockManager() override;

    ClientLandBlock* FindLandBlock(const CellLocation& location) override;
    ClientLandBlock* GetOrCreateLandBlock(const Position& position) override;
    void ReleaseAllLandBlocks(std::uint32_t code) override;

    // 3 for an invalid location, 0 for a held block (both told to the listener), else the
    // single-block request is queued (1 when no request starter is installed).
    std::uint32_t RequestLandBlock(const Position& position, LandBlockRequestListener* listener);
    void ReloadLandBlock(const Position& position);
    void ReloadAllLandBlocks();
    // The physics worlds' occupancy: a landblock's world got its first counted presence, or
    // lost its last. The manager keeps which landblocks have one occupied.
    void NotifyWorldOccupied(const CellLocation& landblock);
    void NotifyWorldVacated(const CellLocation& landblock);
    bool IsWorldOccupied(const CellLocation& landblock) const;

    // The environment cells in the world, by their location (the cell registration of the
    // engine cells; the registered manager receives it).
    void RegisterCell(const Position& position, EnvCell* cell) override;
    void UnregisterCell(const Position& position, EnvCell* cell) override;
    EnvCell* FindCell(const CellLocation& location) const override;
    // Calls fn(location) for every registered cell.
    template <class Fn> void ForEachCell(Fn&& fn) const
    {
        for (const auto& [key, cell] : m_cells) {
            CellLocation location;
            location.region = std::get<0>(key);
            location.blockX = std::get<1>(key);
            location.blockY = std::get<2>(key);
            location.cell = std::get<3>(key);
            location.instance = std::get<4>(key);
            fn(location);
        }
    }

protected:
    LandBlock* CreateLandBlock() override { return new ClientLandBlock(); }

private:
    using CellKey = std::tuple<std::int32_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t>;
    static CellKey KeyOf(const CellLocation& location);
    std::map<CellKey, EnvCell*> m_cells;
    std::set<CellKey> m_occupiedWorlds;
};

// The process's client manager (null before registration or after shutdown).
ClientLandBlockManager* GetClientLandBlockManager();
// Start-up: replaces the engine's manager by a client manager and registers its face.
void RegisterClientLandBlockManager();
