// The program's static object streaming: the StaticObjectStreamer over the client data-file
// cache (the prefetch of a landblock's object list, block data and neighbours), the
// landblock's placed entity descriptions, the entity factory and the render options, and the
// environment cell trimmer beside it over the landblock manager's cells.
//
// The streamer is registered in the service registry under its class id while it runs. The
// cache's answers are queued and handed to the streamer at the start of the next update, so
// the streamer never hears a completion in the middle of its own walk. Decal volumes and
// light sources placed by the data get no scene object here (the handle is 0); the entities
// are created through the entity factory. Each landblock whose objects were read is logged
// once. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/position/Position.h"

class CellCacheTrimmer;
class StaticObjectStreamer;

class ObjectStreamingServices {
public:
    ObjectStreamingServices();
    ~ObjectStreamingServices();
    ObjectStreamingServices(const ObjectStreamingServices&) = delete;
    ObjectStreamingServices& operator=(const ObjectStreamingServices&) = delete;

    // Reads the render options and registers the streamer.
    void Start();
    // The arrived prefetches, then the streamer at the load position and the cell trimmer.
    void Update(const Position& load);
    // The placed objects around the position are in the world (false before Start).
    bool IsAreaReady(const Position& where) const;
    // Everything the streamer made leaves the world; the streamer is unregistered.
    void Stop();

    bool IsStarted() const { return m_started; }
    // The position of the last update.
    const Position& GetLoadPosition() const { return m_load; }
    StaticObjectStreamer& GetStreamer() { return *m_streamer; }
    std::uint32_t GetLoadedLandblockCount() const;
    std::uint32_t GetCreatedEntityCount() const;

private:
    class World;
    class TrimmerWorld;
    std::unique_ptr<World> m_world;
    std::unique_ptr<StaticObjectStreamer> m_streamer;
    std::unique_ptr<TrimmerWorld> m_trimmerWorld;
    std::unique_ptr<CellCacheTrimmer> m_trimmer;
    Position m_load;
    bool m_started = false;
};
