// The world manager's load-progress sinks: game UI elements that show how far a world load has
// come. The list keeps each sink once and tells every sink, in the order they joined, that a load
// starts (Reset), how much work it has (Report, AddWork) and how much is done (AddDone), and that
// it ended (Finish). It hears the block loader, so a load of the blocks around the viewer drives
// it. A sink taken out during a call is not called again. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/reziruza/BlockLoadingManager.h"

class WorldLoadProgressSink {
public:
    virtual ~WorldLoadProgressSink() = default;
    virtual void Finish() = 0;
    virtual void Reset() = 0;
    // `done` units more are done of a load the caller knows `knownTotal` units of.
    virtual void Report(std::uint32_t done, std::uint32_t knownTotal) = 0;
    virtual void AddWork(std::uint32_t units) = 0;
    virtual void AddDone(std::uint32_t units) = 0;
};

class WorldLoadProgressSinks final : public BlockLoadingListener {
public:
    // Whether the list changed.
    bool Add(WorldLoadProgressSink* sink);
    bool Remove(WorldLoadProgressSink* sink);
    bool Contains(const WorldLoadProgressSink* sink) const;
    std::size_t GetCount() const { return m_sinks.size(); }

    void Finish();
    void Reset();
    void Report(std::uint32_t done, std::uint32_t knownTotal);

    void Loaded(const CellLocation& loadedCentre) override;
    void LoadStarted() override;
    void Progress(std::uint32_t a, std::uint32_t b) override;

private:
    template <class Call> void Each(Call call);
    std::vector<WorldLoadProgressSink*> m_sinks;
};

// The world manager's list, null without one. The world manager installs its own; tests may
// install theirs (null takes it away). Only the installed list clears itself.
void SetWorldLoadProgressSinks(WorldLoadProgressSinks* sinks);
WorldLoadProgressSinks* GetWorldLoadProgressSinks();
void ClearWorldLoadProgressSinks(const WorldLoadProgressSinks* sinks);
