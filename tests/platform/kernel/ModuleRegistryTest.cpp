/*
 * Exercises a registry that stands in for the Windows loader: modules are tables of named function
 * pointers, registered in the process and then loaded, searched and freed through handles. A
 * module's name is normalized before it is compared, loads are counted, and a handle works while
 * its count is above zero. Failures are reported through the last-error value, so several tests
 * clear it before the call they check. The registry is shared by the whole process, which is why
 * the fixture resets it around each test.
 */
#include "platform/kernel/ModuleRegistry.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/base/Result.h"
#include "support/FakeModule.h"

namespace {

// AddOne and Twice differ for every input but 1, so calling a resolved pointer shows which of them
// was found.
int AddOne(int x)
{
    return x + 1;
}
int Twice(int x)
{
    return 2 * x;
}

// Resetting on both sides keeps out modules left by earlier tests and leaves none behind, even
// when a test stops early at a failed ASSERT.
class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetModuleRegistry(); }
    void TearDown() override { platform::ResetModuleRegistry(); }
};

TEST_F(ModuleRegistryTest, forANameNobodyRegisteredShouldFailLikeAMissingLibrary)
{
    // Cleared first so that the code read below must come from LoadLibrary and not from an earlier
    // failure.
    platform::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(platform::LoadLibrary("wtsapi32.dll"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(platform::GetModuleHandle("wtsapi32.dll"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(platform::LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ModuleRegistryTest, shouldResolveRegisteredEntryPointsAndReportMissingOnes)
{
    testsupport::FakeModule fake("d3d9.dll", {{"AddOne", &AddOne}, {"Twice", &Twice}});
    HMODULE m = platform::LoadLibrary("d3d9.dll");
    ASSERT_NE(m, nullptr);
    // ProcAs gives the looked-up pointer its function type back. The type named here must match
    // the registered function, as calling through another type is undefined behaviour.
    auto addOne = platform::ProcAs<int (*)(int)>(platform::GetProcAddress(m, "AddOne"));
    ASSERT_NE(addOne, nullptr);
    EXPECT_EQ(addOne(41), 42);
    EXPECT_EQ(platform::ProcAs<int (*)(int)>(platform::GetProcAddress(m, "Twice"))(4), 8);

    platform::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(platform::GetProcAddress(m, "Direct3DCreate9"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(platform::GetProcAddress(m, "addone"), nullptr) << "entry names keep their case";
    EXPECT_EQ(platform::GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(platform::GetProcAddress(m, nullptr), nullptr);
    EXPECT_TRUE(platform::FreeLibrary(m));
}

TEST_F(ModuleRegistryTest, shouldMatchNamesAsWindowsDoes)
{
    testsupport::FakeModule fake("DwmAPI.dll", {{"DwmEnableComposition", &AddOne}});
    struct Case {
        const char* name;
        bool found;
    };
    // The names are compared after dropping the directory, folding case and adding ".dll" where
    // there is no dot. "DWMAPI" thus becomes "dwmapi.dll" and matches, while "dwmapi." becomes
    // "dwmapi" and does not.
    const Case cases[] = {
        {"DwmAPI.dll", true},
        {"dwmapi.DLL", true},
        {"DWMAPI", true},                            // ".dll" is implied
        {"C:\\Windows\\System32\\dwmapi.dll", true}, // the directory part does not count
        {"plugins/dwmapi.dll", true},
        {"dwmapi.", false}, // trailing dot: explicitly no extension
        {"dwmapi.dl", false},
        {"dwmapi.dll.bak", false},
        {"", false},
    };
    for (const Case& c : cases) {
        HMODULE m = platform::LoadLibrary(c.name);
        EXPECT_EQ(m != nullptr, c.found) << c.name;
        // Each successful load is freed at once, so no count carries over into the next row.
        if (m)
            EXPECT_TRUE(platform::FreeLibrary(m));
        else
            EXPECT_EQ(platform::GetLastError(), ERROR_MOD_NOT_FOUND) << c.name;
    }
    EXPECT_EQ(platform::NormalizeModuleName("C:\\x\\Foo"), "foo.dll");
    EXPECT_EQ(platform::NormalizeModuleName("Foo."), "foo");
}

TEST_F(ModuleRegistryTest, shouldCountLoadsAndInvalidateTheHandleAtTheLastFree)
{
    testsupport::FakeModule fake("corestrings.dll", {{"AddOne", &AddOne}});
    HMODULE a = platform::LoadLibrary("corestrings.dll");
    HMODULE b = platform::LoadLibrary("CORESTRINGS.DLL");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "one module, one handle";
    EXPECT_EQ(platform::GetModuleLoadCount("corestrings.dll"), 2u);
    EXPECT_EQ(platform::GetModuleHandle("corestrings"), a);
    EXPECT_EQ(platform::GetModuleLoadCount("corestrings.dll"), 2u) << "GetModuleHandle does not count";

    EXPECT_TRUE(platform::FreeLibrary(a));
    // a and b are the same handle value; the first free took the count from 2 to 1, so lookups
    // still work.
    EXPECT_NE(platform::GetProcAddress(b, "AddOne"), nullptr) << "still loaded once";
    EXPECT_TRUE(platform::FreeLibrary(b));
    EXPECT_EQ(platform::GetModuleLoadCount("corestrings.dll"), 0u);

    platform::SetLastError(ERROR_SUCCESS);
    // The count is already zero, so the handle is refused here and in the lookup below, though the
    // module is still registered.
    EXPECT_FALSE(platform::FreeLibrary(a)) << "one free too many";
    EXPECT_EQ(platform::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::GetProcAddress(a, "AddOne"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::GetModuleHandle("corestrings.dll"), nullptr);

    // While the registration stands, a reload yields the old handle value, so copies kept from
    // before become usable again. Unregistering is what retires a handle for good.
    EXPECT_EQ(platform::LoadLibrary("corestrings.dll"), a) << "loading again gives the same module";
}

TEST_F(ModuleRegistryTest, shouldKeepTheFirstRegistrationOfAName)
{
    ASSERT_TRUE(platform::RegisterModule({"pl.dll", {{"LogWireDataSent", &AddOne}}}));
    // "PL" normalizes to "pl.dll" and so counts as a duplicate, which is refused without replacing
    // the first table.
    EXPECT_FALSE(platform::RegisterModule({"PL", {{"LogWireDataSent", &Twice}}}));
    EXPECT_FALSE(platform::RegisterModule({"", {}}));
    HMODULE m = platform::LoadLibrary("pl.dll");
    // 3 gives 4 through AddOne; had the second registration won, Twice would give 6.
    EXPECT_EQ(platform::ProcAs<int (*)(int)>(platform::GetProcAddress(m, "LogWireDataSent"))(3), 4);
    EXPECT_EQ(platform::GetModuleName(m), "pl.dll");
}

TEST_F(ModuleRegistryTest, aHandleKeptAfterUnregisteringShouldNeverReachALaterModule)
{
    // Static, so the address handed to the registry stays valid for as long as the registry may
    // hold it.
    static const int kData = 7;
    ASSERT_TRUE(platform::RegisterModule({"a.dll", {{"AddOne", &AddOne}}, &kData}));
    HMODULE old = platform::LoadLibrary("a.dll");
    EXPECT_EQ(platform::GetModuleData(old), &kData);
    // Unregistering succeeds although the module is still loaded through old.
    ASSERT_TRUE(platform::UnregisterModule("A.DLL"));
    EXPECT_FALSE(platform::UnregisterModule("a.dll"));
    ASSERT_TRUE(platform::RegisterModule({"a.dll", {{"AddOne", &Twice}}}));
    HMODULE fresh = platform::LoadLibrary("a.dll");
    // If the handle value were reused, old would silently resolve "AddOne" to Twice, a function
    // its holder never asked for.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(platform::GetProcAddress(old, "AddOne"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::GetModuleData(old), nullptr);
    EXPECT_FALSE(platform::FreeLibrary(old));
}

TEST_F(ModuleRegistryTest, theProgramsOwnHandleShouldAlwaysExistAndExportNothing)
{
    // A null name means the program itself here, whereas LoadLibrary rejects null as an invalid
    // parameter.
    HMODULE self = platform::GetModuleHandle(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(platform::GetProcAddress(self, "main"), nullptr);
    EXPECT_EQ(platform::GetLastError(), ERROR_PROC_NOT_FOUND);
    // Freeing this handle reports success but takes nothing away: the next query returns the same
    // value.
    EXPECT_TRUE(platform::FreeLibrary(self));
    EXPECT_EQ(platform::GetModuleHandle(nullptr), self);
}

TEST_F(ModuleRegistryTest, concurrentLoadsAndFreesShouldBalance)
{
    testsupport::FakeModule fake("x.dll", {{"AddOne", &AddOne}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                // Each thread's own load keeps the count above zero until its own free, so the
                // lookup in between must succeed whatever the other threads do.
                HMODULE m = platform::LoadLibrary("X.dll");
                if (!m || !platform::GetProcAddress(m, "AddOne") || !platform::FreeLibrary(m))
                    ADD_FAILURE() << "load, lookup or free failed";
            }
        });
    for (auto& th : threads)
        th.join();
    // Read after the joins: 4 threads with 1000 rounds each make 4000 loads and 4000 frees, and a
    // single lost update would leave the count off zero.
    EXPECT_EQ(platform::GetModuleLoadCount("x.dll"), 0u);
}

} // namespace
