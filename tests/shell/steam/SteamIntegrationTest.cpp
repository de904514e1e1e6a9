/*
 * Runs SteamIntegration against a fake backend that counts calls and keeps the registered
 * callbacks, so that no Steam client is needed. The fixture installs the backend before a test and
 * shuts the integration down before taking the backend away. A record travels from the backend's
 * RunCallbacks through the registered callback to the listeners, which note the pointer they are
 * given. The last test has no fixture and checks what happens with a null backend.
 */
#include "shell/steam/SteamIntegration.h"

#include <gtest/gtest.h>

namespace {

class FakeSteamBackend : public SteamBackend {
public:
    bool Init() override
    {
        ++inits;
        return initResult;
    }
    void Shutdown() override { ++shutdowns; }
    bool IsSteamRunning() override { return running; }
    void RunCallbacks() override
    {
        ++runs;
        // The loop walks the live vector, so nothing run from here may register or unregister a
        // callback.
        for (SteamCallbackBase* callback : registered)
            if (callback->callbackId == kSteamCallbackMicroTxnAuthorization) callback->Run(&record);
    }
    bool GetSteamUserId(std::uint64_t& id) override
    {
        // The id is written even when there is no user, so the zero that a test expects must come
        // from the integration heeding the false result.
        id = userId;
        return hasUser;
    }
    void RegisterCallback(SteamCallbackBase* callback, std::int32_t id) override
    {
        EXPECT_EQ(id, kSteamCallbackMicroTxnAuthorization);
        registered.push_back(callback);
    }
    void UnregisterCallback(SteamCallbackBase* callback) override
    {
        // Takes out every entry equal to the pointer, and the count below rises even if there was
        // none.
        std::erase(registered, callback);
        ++unregisters;
    }

    bool initResult = true;
    bool running = true;
    bool hasUser = true;
    std::uint64_t userId = 0x0110000100ABCDEFull;
    int inits = 0, shutdowns = 0, runs = 0, unregisters = 0;
    std::vector<SteamCallbackBase*> registered;
    // Sets the first byte to 7 and the rest to 0; the tests compare the address of the record, not
    // its bytes.
    std::uint8_t record[kSteamMicroTxnAuthorizationSize] = {7};
};

struct RecordingSteamListener : SteamCallbackListener {
    void OnSteamCallback(const void* record) override { records.push_back(record); }
    std::vector<const void*> records;
};

class SteamIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override { SteamIntegration::SetBackend(&backend); }
    void TearDown() override
    {
        // Must come while the backend is still set, or its Shutdown would not be reached. A test
        // that has already shut down loses nothing, as a call without an instance does nothing.
        SteamIntegration::Shutdown();
        SteamIntegration::SetBackend(nullptr);
    }
    FakeSteamBackend backend;
};

TEST_F(SteamIntegrationTest, initShouldCreateTheInstanceOnceAndRegisterTheCallback)
{
    EXPECT_TRUE(SteamIntegration::Init());
    ASSERT_NE(SteamIntegration::Get(), nullptr);
    EXPECT_EQ(backend.registered.size(), 1u);
    EXPECT_EQ(backend.registered[0]->GetCallbackSizeBytes(), 24);

    // A second Init reports false although the instance lives on, and it stops before the backend:
    // inits stays at 1.
    EXPECT_FALSE(SteamIntegration::Init());
    EXPECT_EQ(backend.inits, 1);
    EXPECT_EQ(backend.registered.size(), 1u);
}

TEST_F(SteamIntegrationTest, aFailedInitShouldShutDownAndLeaveNoInstance)
{
    backend.initResult = false;
    EXPECT_FALSE(SteamIntegration::Init());
    EXPECT_EQ(SteamIntegration::Get(), nullptr);
    // The backend is shut down even though its own Init failed.
    EXPECT_EQ(backend.shutdowns, 1);
    EXPECT_TRUE(backend.registered.empty());
}

TEST_F(SteamIntegrationTest, shutdownShouldUnregisterOnceAndDoNothingWithoutAnInstance)
{
    SteamIntegration::Shutdown();
    EXPECT_EQ(backend.shutdowns, 0);
    ASSERT_TRUE(SteamIntegration::Init());
    SteamIntegration::Shutdown();
    EXPECT_EQ(backend.shutdowns, 1);
    EXPECT_EQ(backend.unregisters, 1);
    EXPECT_TRUE(backend.registered.empty());
    EXPECT_EQ(SteamIntegration::Get(), nullptr);
}

TEST_F(SteamIntegrationTest, callbacksShouldReachEveryListenerDuringRunCallbacks)
{
    ASSERT_TRUE(SteamIntegration::Init());
    RecordingSteamListener a, b;
    SteamIntegration::Get()->AddListener(&a);
    // Adding the same listener again has no effect: three calls leave two listeners, and a gets
    // one record, not two.
    SteamIntegration::Get()->AddListener(&a);
    SteamIntegration::Get()->AddListener(&b);
    EXPECT_EQ(SteamIntegration::Get()->GetListenerCount(), 2u);
    SteamIntegration::RunCallbacks();
    ASSERT_EQ(a.records.size(), 1u);
    // The listener sees the backend's own buffer, not a copy.
    EXPECT_EQ(a.records[0], backend.record);
    EXPECT_EQ(b.records.size(), 1u);
}

TEST_F(SteamIntegrationTest, userIdShouldBeZeroWithoutASteamUser)
{
    // No Init has run here, so the id is asked of the backend without an instance.
    EXPECT_EQ(SteamIntegration::GetUserId(), 0x0110000100ABCDEFull);
    backend.hasUser = false;
    EXPECT_EQ(SteamIntegration::GetUserId(), 0u);
}

TEST(NullSteamBackend, shouldNeverInitNorRunNorDeliver)
{
    SteamIntegration::SetBackend(nullptr);
    EXPECT_FALSE(SteamIntegration::Init());
    EXPECT_EQ(SteamIntegration::Get(), nullptr);
    EXPECT_FALSE(SteamIntegration::IsRunning());
    EXPECT_EQ(SteamIntegration::GetUserId(), 0u);
    SteamIntegration::RunCallbacks();
    SteamIntegration::Shutdown();
}

} // namespace
