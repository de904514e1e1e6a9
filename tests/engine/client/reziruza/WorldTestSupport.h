// Doubles shared by the world manager's tests: a land block store that holds plain client
// blocks, a data cache that records what it is asked and answers ids of its own, and block
// locations in region 1.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"
#include "engine/client/reziruza/WorldDataCache.h"

namespace worldtest {

// Collects the default channel's lines for as long as it lives.
class LogCapture {
public:
    // Creates the global log system itself and destroys it again at the end, so two captures must
    // not overlap.
    LogCapture()
    {
        LogSystem::CreateEmpty();
        m_sink = new Sink();
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    ~LogCapture()
    {
        // The channel lets go of the sink first, then this object drops its own reference, and the
        // log system goes last.
        LogRemoveSink(m_id);
        m_sink->Release();
        LogSystem::Destroy();
    }
    std::string Text() const { return m_sink->text; }

private:
    class Sink final : public LogSink {
    public:
        std::int32_t Write(std::int32_t, std::uint32_t, const char* line) override
        {
            // Lines are joined as they come, with no separator added between them.
            text += line;
            return 1;
        }
        std::string text;
    };
    Sink* m_sink = nullptr;
    std::int32_t m_id = 0;
};

// Coordinates are cut to 8 bits, so x = 256 would give block 0.
inline CellLocation Block(int x, int y, std::uint16_t cell = CellOutside)
{
    CellLocation l;
    l.region = 1;
    l.blockX = static_cast<std::uint8_t>(x);
    l.blockY = static_cast<std::uint8_t>(y);
    l.cell = cell;
    return l;
}

inline Position At(int x, int y, float ox = 80.0f, float oy = 80.0f, std::uint16_t cell = CellOutside)
{
    Position p;
    p.region = 1;
    p.blockX = static_cast<std::uint8_t>(x);
    p.blockY = static_cast<std::uint8_t>(y);
    p.cell = cell;
    p.frame.origin = Vec3(ox, oy, 0.0f);
    return p;
}

class FakeStore final : public LandBlockStore {
public:
    // A lookup creates nothing: a missing block gives null and leaves the creations count as it
    // is.
    ClientLandBlock* FindLandBlock(const CellLocation& l) override
    {
        auto it = blocks.find(Key(l));
        return it != blocks.end() ? it->second.get() : nullptr;
    }
    ClientLandBlock* GetOrCreateLandBlock(const Position& p) override
    {
        // Counts calls, including those that find the block already there, so it can exceed the
        // size of the map.
        ++creations;
        auto& slot = blocks[Key(p)];
        if (!slot) {
            slot = std::make_unique<ClientLandBlock>();
            slot->location.CopyLocation(p);
            // The key leaves the cell out, so the block's location must not keep the cell of
            // whichever position created it.
            slot->location.cell = CellOutside;
        }
        return slot.get();
    }
    void ReleaseAllLandBlocks(std::uint32_t) override
    {
        ++releases;
        // The map owns the blocks, so pointers handed out earlier dangle after this.
        blocks.clear();
    }
    static std::tuple<int, int, int, int> Key(const CellLocation& l)
    {
        return {l.region, l.blockX, l.blockY, l.instance};
    }
    std::map<std::tuple<int, int, int, int>, std::unique_ptr<ClientLandBlock>> blocks;
    int creations = 0;
    int releases = 0;
};

// Ids: type in the top byte, then region, x and y; every block has every type.
class FakeCache final : public WorldDataCache {
public:
    bool IsSynchronous() override { return synchronous; }
    void Submit(LandscapeAsyncDataRequest& request, LoadProgressSink*, const char*) override
    {
        submitted.push_back(&request);
        // The id lists describe the last submitted request, so DeliverAll must be given that one
        // and not an earlier one.
        first.clear();
        second.clear();
        request.CollectDataIDs(first, second);
    }
    // A cancelled request also stays in the submitted list; a test has to compare the two lists
    // itself.
    void Cancel(LandscapeAsyncDataRequest& request) override { cancelled.push_back(&request); }
    void AddSet(LandscapeAsyncDataRequest&, const std::vector<DataID>& ids) override { added.push_back(ids); }
    bool MakeBlockDataID(std::uint32_t type, const CellLocation& b, DID& out) override
    {
        if (!b.IsLocationValid()) return false;
        // Type 17 for block (10, 20) in region 1 gives 0x11010A14. An invalid location returns
        // false before this and leaves out untouched.
        out = (type << 24) | (static_cast<DID>(b.region) << 16) | (static_cast<DID>(b.blockX) << 8) | b.blockY;
        return true;
    }
    void PrepareBlock(const CellLocation&, std::vector<DataID>& deps) override
    {
        ++prepared;
        // The same single dependency for each block, so a test can recognise it among the ids.
        deps.push_back(DataID::Raw(0x7000001, 31));
    }
    void FinishBlock(const CellLocation&) override { ++finished; }

    // Delivers every LandBlockData the request asked for, then completes it.
    void DeliverAll(LandscapeAsyncDataRequest& request)
    {
        // Near blocks are delivered before the ring and completion comes last. Ids of other types
        // are skipped. The callbacks must not submit another request, since Submit clears the
        // lists being walked.
        for (const DataID& id : first)
            if (id.dataType == 17) request.OnDataLoaded(17, id.did, 1);
        for (const DataID& id : second)
            if (id.dataType == 17) request.OnDataLoaded(17, id.did, 1);
        request.OnComplete(1);
    }

    // Only reported through IsSynchronous; Submit records in the same way whatever its value.
    bool synchronous = false;
    std::vector<LandscapeAsyncDataRequest*> submitted;
    std::vector<LandscapeAsyncDataRequest*> cancelled;
    std::vector<std::vector<DataID>> added;
    std::vector<DataID> first, second;
    int prepared = 0;
    int finished = 0;
};

} // namespace worldtest
