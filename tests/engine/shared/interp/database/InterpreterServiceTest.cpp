/*
 * Drives the interpreter service against an in-memory file store, from finding a program's id to
 * starting and stopping the interpreter on it. The fixture stores a master map that leads to a
 * program map, which leads to one small assembled program, and a service subclass supplies the
 * index looked up in the second map. The interpreter, the type registry and the service registry
 * are shared by the whole process, so the fixture takes them down after each test. Services,
 * factories and the cache are reference counted, and each test gives back the references it owns.
 */
#include "engine/shared/interp/database/InterpreterService.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "support/script/ScriptAssembler.h"

namespace {

constexpr DID kProgram = 0x56000003;
constexpr DID kMasterMap = 0x28000000;
constexpr DID kProgramMap = 0x28000010;

// A native registrar whose instances are counted, made by its class factory.
class CountedNatives final : public NativeBindingRegistrar {
public:
    // Both counters are static so that a test can still read them after the instance is gone. The
    // constructor and destructor keep this one balanced, while the next only grows and has to be
    // zeroed by the test that reads it.
    static inline int live = 0;
    static inline int prepared = 0;
    CountedNatives() { ++live; }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_NativeBindingRegistrar || iid == IID_Base) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        // The new count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        const std::uint32_t n = --refs;
        if (n == 0) delete this;
        return n;
    }
    void RegisterNativeBindings() override
    {
        ++prepared;
        NativeBindingRegistrar::RegisterNativeBindings();
    }

private:
    // Being private, the destructor can be reached only through Release, which rules out instances
    // on the stack.
    ~CountedNatives() override { --live; }
    std::uint32_t refs = 1;
};

class CountedNativesFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_ClassFactory || iid == IID_Base) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t n = --refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        // An outer object would mean aggregation, which this factory refuses after it has already
        // nulled the result.
        if (outer != nullptr) return E_FAIL;
        auto* natives = new CountedNatives();
        // The new object starts with one reference. A successful query makes it two and the
        // Release below leaves one for the caller; a refused interface leaves the count at one, so
        // the same Release deletes the object and nothing leaks.
        const HRESULT hr = natives->QueryInterface(iid, out);
        natives->Release();
        return hr;
    }

private:
    ~CountedNativesFactory() override = default;
    std::uint32_t refs = 1;
};

// The game's form: program index 2.
class GameInterpreterService final : public InterpreterService {
protected:
    // Must equal the key that SetUp puts in the program map, where 2 leads to kProgram.
    std::uint32_t GetProgramIndex() override { return 2; }
};

class InterpreterServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterScriptDatabaseTypes());
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        dbtest::DIDMapContent master;
        // The lookup takes two hops: kProgramDIDMap gives kProgramMap in the master map, then
        // index 2 gives kProgram in the program map.
        master.dids1 = {{kProgramDIDMap, kProgramMap}};
        dbtest::DIDMapContent programs;
        programs.dids1 = {{2, kProgram}};
        store.Put(kMasterMap, dbtest::WriteDIDMap(kMasterMap, master));
        store.Put(kProgramMap, dbtest::WriteDIDMap(kProgramMap, programs));
        cache->SetMasterDIDMap(InvalidDID);

        // Here() is read before any code is emitted, so class 1 refers to the position where the
        // code of the next statement begins. Swapping the two statements would make it point past
        // that code.
        as.SetClass(1, {1, {InterpValue::MakeInt(4)}, {}, {as.Here()}, {}});
        as.Enter(0, 1).Op(69).Op(17);
        // The stored program begins with its own id, low byte first, so these four bytes spell
        // 0x56000003 and must change together with kProgram. The image follows, then one closing
        // flag byte.
        std::vector<std::uint8_t> bytes = {0x03, 0x00, 0x00, 0x56};
        const std::vector<std::uint8_t> image = as.ImageBytes();
        bytes.insert(bytes.end(), image.begin(), image.end());
        bytes.push_back(0);
        store.Put(kProgram, bytes);
    }
    void TearDown() override
    {
        // The interpreter and type registry stop while the cache still exists. The cache then
        // gives up its objects and type caches before the fixture drops its own reference, and the
        // store, being a member, outlives all of this.
        InterpShutdown();
        TypeRegistry::Shutdown();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
        ServiceRegistry::ResetForTesting();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    testsupport::ScriptAssembler as;
};

TEST_F(InterpreterServiceTest, theBaseServiceNamesNoProgramAndStartsNothing)
{
    auto* service = new InterpreterService();
    EXPECT_EQ(service->GetProgramDID(), InvalidDID);
    EXPECT_FALSE(service->Init());
    EXPECT_FALSE(InterpIsRunning());
    EXPECT_FALSE(service->IsHoldingProgram());
    // Shutdown reports whether it stopped anything, so it returns false after an Init that failed.
    EXPECT_FALSE(service->Shutdown(false));
    service->Release();
}

TEST_F(InterpreterServiceTest, initLoadsTheMappedProgramAndShutdownDropsIt)
{
    auto* service = new GameInterpreterService();
    EXPECT_EQ(service->GetProgramDID(), kProgram);
    ASSERT_TRUE(service->Init());
    EXPECT_TRUE(InterpIsRunning());
    EXPECT_TRUE(service->IsHoldingProgram());
    EXPECT_TRUE(InterpClassExists(1));
    EXPECT_NE(InterpCurrentRuntime(), nullptr);
    EXPECT_TRUE(service->Init()) << "a second Init while running changes nothing";
    EXPECT_TRUE(service->Shutdown(false));
    EXPECT_FALSE(InterpIsRunning());
    EXPECT_EQ(InterpCurrentRuntime(), nullptr);
    EXPECT_FALSE(service->IsHoldingProgram());
    // The first Shutdown already dropped the program, so a repeated call finds nothing to stop and
    // says so.
    EXPECT_FALSE(service->Shutdown(false));
    service->Release();
}

// After a data download the application asks the service filed under the game's session
// service id: the session goes on when it runs (or starts) the interpreter.
TEST_F(InterpreterServiceTest, theSessionGoesOnAfterADataDownloadWhenTheFiledServiceRunsTheInterpreter)
{
    EXPECT_FALSE(GameSessionServiceAccepts()) << "no service is filed";
    auto* base = new InterpreterService();
    ServiceRegistry::Get()->Register(CLSID_GameSessionService, base);
    base->Release();
    EXPECT_FALSE(GameSessionServiceAccepts()) << "the base service names no program";
    // Clears the filed base service so that the game's form can be filed under the same id.
    ServiceRegistry::ResetForTesting();
    auto* game = new GameInterpreterService();
    ServiceRegistry::Get()->Register(CLSID_GameSessionService, game);
    // The test never calls Init itself, so the interpreter found running below was started by this
    // question.
    EXPECT_TRUE(GameSessionServiceAccepts());
    EXPECT_TRUE(InterpIsRunning());
    EXPECT_TRUE(GameSessionServiceAccepts()) << "while it runs";
    EXPECT_TRUE(game->Shutdown(false));
    game->Release();
}

TEST_F(InterpreterServiceTest, aProgramThatCannotBeHadFailsInit)
{
    // Both maps stay in place, so the id still resolves to kProgram and it is the load itself that
    // fails.
    store.Remove(kProgram);
    auto* service = new GameInterpreterService();
    EXPECT_FALSE(service->Init());
    EXPECT_FALSE(InterpIsRunning());
    EXPECT_FALSE(service->IsHoldingProgram());
    service->Release();
}

TEST_F(InterpreterServiceTest, startUpCreatesTheRegisteredNativeRegistrarAndReleasesItAtShutdown)
{
    auto* factory = new CountedNativesFactory();
    ServiceRegistry::Get()->Register(CLSID_NativeBindingRegistrar, factory);
    factory->Release(); // the registry holds its own reference
    // The count is static and may carry over from an earlier start, so it is zeroed before Init.
    CountedNatives::prepared = 0;
    auto* service = new GameInterpreterService();
    ASSERT_TRUE(service->Init());
    EXPECT_EQ(CountedNatives::live, 1) << "held while the interpreter runs";
    EXPECT_EQ(CountedNatives::prepared, 1) << "linking asked it for the natives";
    service->Shutdown(false);
    // Zero here means the last reference was dropped during Shutdown, before the service itself is
    // released.
    EXPECT_EQ(CountedNatives::live, 0);
    service->Release();
}

TEST_F(InterpreterServiceTest, answersItsOwnInterfaceAndTheBase)
{
    auto* service = new InterpreterService();
    void* out = nullptr;
    ASSERT_EQ(service->QueryInterface(IID_InterpreterService, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(service));
    service->Release();
    ASSERT_EQ(service->QueryInterface(IID_Base, &out), S_OK);
    service->Release();
    // Each successful query above added a reference that was released at once. A refused one adds
    // none and nulls the pointer, so the final Release matches the creation alone.
    EXPECT_EQ(service->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    service->Release();
}

} // namespace
