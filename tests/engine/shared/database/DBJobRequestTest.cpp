/*
 * Checks that a job handed to the cache runs during Update and that its answer reaches the group's
 * listener as a state, and that general data file queries give empty results when there is nothing
 * to read.
 */
#include <gtest/gtest.h>

#include "engine/shared/database/DBJobRequest.h"
#include "engine/shared/database/GeneralDataFile.h"
#include "support/MemoryFileStore.h"

namespace {

class Job : public DBJob {
public:
    // Keeps a reference to the caller's counter, which must therefore outlive the job.
    Job(bool answer, int& runs) : m_answer(answer), m_runs(runs) {}
    bool Run() override
    {
        ++m_runs;
        return m_answer;
    }

private:
    bool m_answer;
    int& m_runs;
};

class DBJobListener : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t state, std::uintptr_t) override { states.push_back(state); }
    std::vector<std::uint32_t> states;
};

TEST(DBJobRequest, jobsRunAndReportTheirAnswerToTheGroup)
{
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    DBJobListener listener;
    int runs = 0;
    const struct {
        bool answer;
        DID did;
        std::uint32_t state;
        // A true answer gives state 1 and a false one 3. An invalid DID also gives 3, but with 0
        // runs: the request fails without running the job, though it still gets a group.
        int runs;
    } cases[] = {{true, 0x28000001, 1, 1}, {false, 0x28000001, 3, 1}, {true, InvalidDID, 3, 0}};
    for (const auto& c : cases) {
        runs = 0;
        listener.states.clear();
        const GroupHandle handle =
            RequestDBJob(*cache, DataID::Raw(c.did, 73), std::make_unique<Job>(c.answer, runs), &listener, 0);
        EXPECT_NE(handle, NullGroupHandle);
        // One Update both runs the job and delivers the listener call.
        cache->Update(nullptr, 0);
        ASSERT_EQ(listener.states.size(), 1u);
        EXPECT_EQ(listener.states[0], c.state);
        EXPECT_EQ(runs, c.runs);
        cache->ReleaseGroup(handle);
    }
    cache->Release();
}

TEST(GeneralDataFile, aCacheWithoutDataFilesAnswersNothing)
{
    GUID stamp = MakeGuid(1, 2, 3, 4, 5);
    // Starts non-empty so that length 0 proves the call cleared the text, even with no cache at
    // all.
    RefString text("x");
    EXPECT_TRUE(GetGeneralDataFileStamp(stamp).IsNull());
    GetGeneralDataFileText(text);
    EXPECT_EQ(text.Length(), 0u);
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    // Filled again so that a null result cannot be left over from the first call.
    stamp = MakeGuid(1, 2, 3, 4, 5);
    EXPECT_TRUE(GetGeneralDataFileStamp(stamp).IsNull());
    cache->Release();
}

} // namespace
