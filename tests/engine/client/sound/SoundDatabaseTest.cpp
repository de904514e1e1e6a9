#include <gtest/gtest.h>

#include <cstring>

#include "core/console/Console.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "support/sound/SoundFiles.h"

using namespace sound;

// The manager over the real database cache: a sound not loaded yet comes through a load group
// once the cache runs its listeners, the description bringing its sound data along.
TEST(SoundDatabaseTest, AStoredSoundLoadsThroughTheCacheAndPlaysWhenItArrives)
{
    ASSERT_TRUE(testsupport::UseNullSoundDriver());
    dbtest::EnsureEngineRegistry();
    Console::ResetForTesting();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    ASSERT_TRUE(RegisterSoundTypes());
    const DID descriptionId = DataTypeRegistry::GetBaseDID(kSoundDescriptionType) + 1;
    const DID dataId = DataTypeRegistry::GetBaseDID(kSoundDataType) + 1;
    {
        const testsupport::Bytes wave = testsupport::BuildWave(1, 22050, 16, testsupport::ToneSamples(2205, 1, 22050));
        auto* data = new SoundData();
        data->SetDID(dataId);
        BufferSlice slice;
        slice.Reset();
        slice.Reserve(static_cast<std::uint32_t>(wave.size()), BufferSlice::kReserveExactLength);
        std::memcpy(slice.GetData(), wave.data(), wave.size());
        data->SetBytes(slice);
        store.Put(dataId, dbtest::WriteObject(*data));
        data->Release();
        auto* description = new SoundDescription();
        description->SetDID(descriptionId);
        description->soundData = dataId;
        store.Put(descriptionId, dbtest::WriteObject(*description));
        description->Release();
    }
    {
        SoundManager manager;
        ASSERT_TRUE(manager.CreateDevice(std::make_unique<OpenALDevice>(std::vector<std::uint32_t>{8}), nullptr));
        manager.SetDefaultCategory(8);
        SoundPlayRequest request;
        request.description = descriptionId;
        std::uint32_t first = 0;
        ASSERT_TRUE(manager.PlaySound(request, first));
        EXPECT_TRUE(manager.IsLoading(first));
        EXPECT_EQ(manager.GetVoice(first), nullptr);
        cache->Update(nullptr, 0); // the cache's deferred listener calls
        ASSERT_NE(manager.GetVoice(first), nullptr);
        EXPECT_EQ(manager.GetLoadCount(), 0u);
        EXPECT_EQ(cache->GroupCount(), 0u); // the load was released
        // Loaded now: the next request plays at once from the cached buffer.
        std::uint32_t second = 0;
        ASSERT_TRUE(manager.PlaySound(request, second));
        EXPECT_NE(manager.GetVoice(second), nullptr);
        EXPECT_EQ(manager.GetVoice(second)->GetBuffer(), manager.GetVoice(first)->GetBuffer());

        // A description not stored fails its load, and its request goes.
        request.description = descriptionId + 1;
        std::uint32_t missing = 0;
        ASSERT_TRUE(manager.PlaySound(request, missing));
        cache->Update(nullptr, 0);
        EXPECT_TRUE(manager.IsDone(missing));
        EXPECT_EQ(manager.GetLoadCount(), 0u);
        manager.Shutdown();
    }
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
    Console::ResetForTesting();
}
