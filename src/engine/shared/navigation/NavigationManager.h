// NavigationManager: maps the places of the game world onto path-finding kit worlds. Positions
// are grouped into navigation regions (all inside cells of a block share one; all outside
// places of a region in the main instances share one); each region owns a kit world created
// on first use and shared by reference count, into which the path-data variants that agents
// select are loaded together with their jump objects.
//
// One process-wide instance is reached through Instance(); nothing creates it at start-up, so
// every caller checks for it and gives up without one (agents stay idle). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/navigation/PathData.h"
#include "platform/navkit/NavKit.h"

class PathDataDescriptor;

struct NavRegionKey {
    std::int32_t region = 0;
    std::uint8_t blockX = kNoBlock;
    std::uint8_t blockY = kNoBlock;
    std::uint16_t cell = CellInvalid;
    std::uint16_t instance = 0;
    bool operator==(const NavRegionKey&) const = default;
};

template <> struct HashMapKeyTraits<NavRegionKey> {
    static std::uint32_t Hash(const NavRegionKey& k) noexcept
    {
        return static_cast<std::uint32_t>(k.region) * 0x9E3779B1u ^ (std::uint32_t{k.blockX} << 24) ^
               (std::uint32_t{k.blockY} << 16) ^ (std::uint32_t{k.cell} << 8) ^ k.instance;
    }
    static bool Equal(const NavRegionKey& a, const NavRegionKey& b) noexcept { return a == b; }
};

inline constexpr std::uint16_t kSharedInsideCell = 2;
inline constexpr std::uint16_t kFirstPrivateInstance = 0x800;

NavRegionKey RegionKey(const CellLocation& position);

struct LoadedPathData {
    InterfaceHolder<PathDataBlob> blob;
    std::vector<platform::navkit::JumpObject*> jumpObjects;
};

class NavRegion {
public:
    explicit NavRegion(platform::navkit::World* world) : m_world(world) {}
    std::uint32_t AddRef() { return ++m_refCount; }
    // Destroys the region (and its world) at zero; the new count.
    std::uint32_t Release();
    platform::navkit::World* GetWorld() const { return m_world; }
    std::uint32_t GetRefCount() const { return m_refCount; }

    HashTable<HashMapNode<const PathDataBlob*, LoadedPathData*>> loaded{23};

private:
    ~NavRegion();
    platform::navkit::World* m_world;
    std::uint32_t m_refCount = 1;
};

// Told where an agent is every few seconds.
class NavRegionListener {
public:
    virtual void OnRegionNotice(const Position& position) = 0;

protected:
    ~NavRegionListener() = default;
};

class NavigationManager {
public:
    explicit NavigationManager(const platform::navkit::WorldSettings& settings = {},
                               NavRegionListener* listener = nullptr);
    ~NavigationManager();
    NavigationManager(const NavigationManager&) = delete;
    NavigationManager& operator=(const NavigationManager&) = delete;

    // The process-wide instance, or null (the usual case).
    static NavigationManager* Instance();
    static void SetInstance(NavigationManager* manager);

    bool AcquireRegion(const CellLocation& position);
    void ReleaseRegion(const CellLocation& position);
    NavRegion* FindRegion(const CellLocation& position) const;
    platform::navkit::World* GetRegionWorld(const CellLocation& position) const;
    std::uint32_t RegionCount() const { return m_regions.Count(); }

    // The place's descriptor (one reference for the caller), or null.
    static PathDataDescriptor* LoadDescriptor(const Position& position);
    static PathDataDescriptor* LoadDescriptorFor(const NavigationEntity& entity)
    {
        return LoadDescriptor(entity.GetPosition());
    }
    bool LoadPathData(PathDataBlob* blob, const Position& position);
    // Every region (or only the one of world) that holds the blob; whether any changed.
    bool UnloadPathData(const PathDataBlob* blob, const platform::navkit::World* world);
    bool GetPathDataName(const NavigationEntity& entity, RefString& out) const;
    bool HasPathData(const NavigationEntity& entity) const;

    NavRegionListener* GetRegionListener() const { return m_listener; }

private:
    void CreateJumpObjects(NavRegion& region, const PathDataBlob& blob, LoadedPathData& entry);

    platform::navkit::WorldSettings m_worldSettings;
    NavRegionListener* m_listener;
    HashTable<HashMapNode<NavRegionKey, NavRegion*>> m_regions;
};

// 1/30 s: the frame the kit's time budget is a tenth of.
inline constexpr float kNavigationFrameTime = 0.033333335f;
