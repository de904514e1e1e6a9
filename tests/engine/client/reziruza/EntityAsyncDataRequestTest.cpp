#include "engine/client/reziruza/EntityAsyncDataRequest.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/creation/EntityCreationInfo.h"

namespace {

class RecordingCache final : public EntityDataCache {
public:
    void Submit(EntityAsyncDataRequest& request, const char*) override
    {
        // Asks the request for its ids during submission, so a test can read them as soon as Start
        // returns. The lists are cleared first and hold the latest submission alone.
        ++submits;
        first.clear();
        second.clear();
        request.CollectDataIDs(first, second);
    }
    void Cancel(EntityAsyncDataRequest&) override { ++cancels; }
    void AddSet(EntityAsyncDataRequest&, const std::vector<DataID>& ids) override { added.push_back(ids); }
    int submits = 0, cancels = 0;
    std::vector<DataID> first, second;
    std::vector<std::vector<DataID>> added;
};

class RecordingPreparation final : public EntityRequestPreparation {
public:
    bool Prepare(EntityAsyncDataRequest&) override
    {
        ++prepares;
        return succeeds;
    }
    void CollectPreparedIds(EntityAsyncDataRequest&, std::vector<DataID>& out) override
    {
        out.push_back(DataID::Raw(0x01000010, 6));
        out.push_back(DataID::Raw(0x70000001, 57)); // the description that arrives first
    }
    void CollectVisualIds(DID visual, std::vector<DataID>& out) override
    {
        // One visual is given no needs of its own, which lets a test tell an empty answer from a
        // failed load.
        if (visual != 0x6F000002) out.push_back(DataID::Raw(0x05000001, 11));
    }
    bool succeeds = true;
    int prepares = 0;
};

class ReadyListener final : public EntityDataRequestListener {
public:
    void OnEntityDataReady(std::uint32_t id) override { ready.push_back(id); }
    // Keeps each notification rather than a flag, so a second one for the same request would show.
    std::vector<std::uint32_t> ready;
};

EntityCreationInfo* MakeInfo(DID did)
{
    // The caller owns the one reference and releases it once a request has been built; the request
    // keeps the info alive from then on.
    auto* info = new EntityCreationInfo();
    info->dataID = did;
    info->instanceID = 0x1234;
    return info;
}

TEST(EntityAsyncDataRequest, theDescriptionIsAskedForAndPreparationRunsOnceAtTheFirstArrival)
{
    RecordingCache cache;
    RecordingPreparation preparation;
    ReadyListener listener;
    EntityCreationInfo* info = MakeInfo(0x70000001);
    EntityAsyncDataRequest request(cache, &preparation, info, nullptr, 7);
    info->Release();
    request.Start(&listener);
    ASSERT_EQ(cache.first.size(), 1u);
    EXPECT_EQ(cache.first[0].did, 0x70000001u);
    EXPECT_TRUE(request.IsFirstArrivalPending());
    request.OnDataLoaded(57, 0x70000001, 1);
    // The same arrival a second time must not prepare the entity again, nor send a second set.
    request.OnDataLoaded(57, 0x70000001, 1);
    EXPECT_EQ(preparation.prepares, 1);
    EXPECT_FALSE(request.IsFirstArrivalPending() || request.IsSetupPending());
    ASSERT_EQ(cache.added.size(), 1u);
    // The creation info's own DataID arrived already: only the prepared entity's other id is asked.
    EXPECT_EQ(cache.added[0], (std::vector<DataID>{DataID::Raw(0x01000010, 6)}));
    // Visual descriptions add what their visuals need, unless they failed to load.
    request.OnDataLoaded(43, 0x6F000001, 1);
    request.OnDataLoaded(43, 0x6F000001, 3);
    request.OnDataLoaded(43, 0x6F000002, 1);
    // The first set came from the preparation and the second from visual 0x6F000001. The failed
    // load (status 3) and the visual without needs add none, so no empty set is sent.
    EXPECT_EQ(cache.added.size(), 2u);
    EXPECT_TRUE(listener.ready.empty());
    request.OnComplete(1);
    // Completion is repeated on purpose: the listener must still hear of id 7 just once.
    request.OnComplete(1);
    EXPECT_EQ(listener.ready, (std::vector<std::uint32_t>{7}));
}

TEST(EntityAsyncDataRequest, aFailedPreparationAddsNothingAndACancelledRequestNeverCompletes)
{
    RecordingCache cache;
    RecordingPreparation preparation;
    preparation.succeeds = false;
    ReadyListener listener;
    EntityCreationInfo* info = MakeInfo(0x70000001);
    EntityAsyncDataRequest request(cache, &preparation, info, nullptr, 9);
    info->Release();
    request.Start(&listener);
    request.OnDataLoaded(57, 0x70000001, 1);
    EXPECT_TRUE(cache.added.empty());
    request.Cancel();
    // A second Cancel must not reach the cache, which counts the calls.
    request.Cancel();
    EXPECT_EQ(cache.cancels, 1);
    // A completion that comes in after the cancel is dropped without telling the listener.
    request.OnComplete(1);
    EXPECT_TRUE(listener.ready.empty());
}

TEST(EntityAsyncDataRequest, bothDescribeTextsAreExact)
{
    RecordingCache cache;
    EntityCreationInfo* info = MakeInfo(0x70000001);
    // No preparation object is needed, as this request is never started.
    EntityAsyncDataRequest withInfo(cache, nullptr, info, nullptr, 1);
    info->Release();
    EXPECT_EQ(withInfo.Describe(), "EntityAsyncDataRequest: [Info: IID 0x0000000000001234 flags 0x00000000 DID "
                                   "0x70000001] [POS: " +
                                       std::string(Position().ToString().CStr()) + "]\n");
    auto* desc = new EntityDesc(6, 0x70000002);
    EntityAsyncDataRequest withDesc(cache, nullptr, desc, nullptr, 2);
    desc->Release();
    RefString text;
    withDesc.GetDescription().GetDebugString(text);
    EXPECT_EQ(withDesc.Describe(), std::string("EntityAsyncDataRequest: [EntityDesc: ") + text.CStr() + "]\n");
    EXPECT_NE(withDesc.Describe().find("[PDID:0x70000002]"), std::string::npos);
    std::vector<DataID> first, second;
    withDesc.CollectDataIDs(first, second);
    // A request built from a description asks for that description's source id, as one built from
    // a creation info asks for the info's data id.
    ASSERT_EQ(first.size(), 1u) << "the description's source id";
    EXPECT_EQ(first[0].did, 0x70000002u);
}

} // namespace
