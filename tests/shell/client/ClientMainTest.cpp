/*
 * Runs the client's entry sequence in the test process, from the early scan of the arguments to
 * the release of the application object. RunWith hands RunClientMain a factory, usually for a
 * LoggingClient, whose life steps land in a CallLog; the tests then compare that log and the exit
 * code. A run changes process-wide state such as the working directory, the debug flags and the
 * registries, so ClientMainTest saves or restores these around each test.
 */
#include "shell/client/ClientMain.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/crash/CrashReporter.h"
#include "core/object/ServiceRegistry.h"
#include "core/stat/StatObject.h"
#include "game/client/app/gmClient.h"
#include "shell/client/ClientFakes.h"
#include "core/console/Console.h"
#include "support/TempHome.h"

using namespace clienttest;

namespace {

// An application object whose life steps only log themselves.
class LoggingClient final : public gmClient {
public:
    // The log is held by reference and must outlive the client, because the destructor still
    // writes to it.
    LoggingClient(CallLog& log, bool initializes) : m_log(log), m_initializes(initializes) {}
    ~LoggingClient() override { m_log.push_back("release"); }
    bool ParseCommandLine(const char* const* arguments, int count, bool skipFirst) override
    {
        m_log.push_back("parse");
        // Parsing is the real one, so a missing account name or host ends a run before
        // "initialize" is logged.
        return gmClient::ParseCommandLine(arguments, count, skipFirst);
    }
    bool Initialize() override
    {
        m_log.push_back("initialize");
        return m_initializes;
    }
    int Run() override
    {
        m_log.push_back("run");
        return 0;
    }
    void Shutdown() override { m_log.push_back("shutdown"); }

private:
    CallLog& m_log;
    bool m_initializes;
};

int RunWith(std::vector<std::string> args, const std::function<Client*()>& create)
{
    // argv only borrows the characters of args, so the program name goes in before any pointer is
    // taken; a later insertion could move the strings and leave the pointers dangling.
    args.insert(args.begin(), "qorin");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return RunClientMain(static_cast<int>(argv.size()), argv.data(), create);
}

} // namespace

// Outside the unnamed namespace: the fixture below holds one.
namespace clientmaintest {

// A run ends the way the process ends: the stat registry detached and, after a whole run, the
// service registry destroyed, for good. Tests of other units share the process,
// so whatever a run took away is given back fresh when the test is over.
class RegistriesGivenBack {
public:
    RegistriesGivenBack() = default;
    RegistriesGivenBack(const RegistriesGivenBack&) = delete;
    RegistriesGivenBack& operator=(const RegistriesGivenBack&) = delete;
    ~RegistriesGivenBack()
    {
        // Only what is gone: a registry still there keeps what earlier tests registered.
        if (ServiceRegistry::Get() == nullptr)
            ServiceRegistry::ResetForTesting();
        if (StatRegistry::Get() == nullptr)
            StatRegistry::ResetForTesting();
    }
};

// A service a test registers and takes out again itself.
class HeldService final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Nothing is deleted at zero: the object lives on the test's stack, and the count only shows
    // who still holds it.
    std::uint32_t Release() override { return --refs; }
    // The one reference is the test's own, so a count back at 1 means the registry has let go.
    std::uint32_t refs = 1;
};

constexpr GUID kHeldServiceClass = MakeGuid(0x51C0FFEE, 0x0001, 0x4000, 0x8000, 0x00000000F00Dull);

} // namespace clientmaintest

using clientmaintest::HeldService;
using clientmaintest::kHeldServiceClass;
using clientmaintest::RegistriesGivenBack;

TEST(IsUnsignedNumberText, shouldAcceptWhole32BitNumbersOnly)
{
    // Empty text passes as a number. The limit is 32 bits: 4294967295 is the largest value,
    // 4294967296 is one too many, and nine hexadecimal F digits need 36 bits.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"0", true},          {"", true},          {"0x10C08", true}, {"017", true},
                 {"4294967295", true}, {"4294967296", false}, {"12a", false},  {"x", false},
                 {"0xFFFFFFFFF", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsUnsignedNumberText(c.text), c.ok) << c.text;
}

TEST(ScanEarlyArguments, shouldReadDebugMaskAndStopThere)
{
    // The mask is the bitwise complement of the number given: 0x10C08 gives 0xFFFEF3F7, and 0
    // gives all ones. With a missing, unreadable or too large number the mask is 0x10C08 itself.
    // "x/debugger" counts as the switch although other text surrounds it.
    struct Case {
        std::vector<const char*> argv;
        std::uint32_t mask;
    } cases[] = {
        {{"qorin", "-debug", "0"}, 0xFFFFFFFFu},
        {{"qorin", "-debug", "0x10C08"}, 0xFFFEF3F7u},
        {{"qorin", "-debug"}, 0x10C08u},
        {{"qorin", "-debug", "x"}, 0x10C08u},
        {{"qorin", "-debug", "99999999999"}, 0x10C08u},
        {{"qorin", "x/debugger", "0"}, 0xFFFFFFFFu},
        {{"-debug", "0"}, 0x10C08u}, // the program name is never examined
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanEarlyArguments(static_cast<int>(c.argv.size()), c.argv.data()).debugClearMask, c.mask);
}

class ClientMainTest : public ::testing::Test {
protected:
    ClientMainTest()
    {
        m_savedDirectory = std::filesystem::current_path();
        m_savedFlags = DebugFlags;
        std::filesystem::create_directories(m_home.Path("a/b"));
        std::filesystem::current_path(m_home.Root());
    }
    ~ClientMainTest() override
    {
        // This runs before the members are destroyed, so the process has left the temporary
        // directory by the time m_home goes.
        std::filesystem::current_path(m_savedDirectory);
        DebugFlags = m_savedFlags;
        Console::ResetForTesting();
    }
    // As the first member it is destroyed last, after the temporary home and the call log.
    RegistriesGivenBack m_registries;
    testsupport::TempHome m_home;
    std::filesystem::path m_savedDirectory;
    std::uint32_t m_savedFlags = 0;
    CallLog m_calls;
};

TEST_F(ClientMainTest, shouldChangeDirectoriesInOrderUntilADebugArgument)
{
    // The scan enters a, then a/b. "-CWD" in capitals is no switch, so its ".." is not followed,
    // and "-debug" ends the scan before the last pair. That leaves two recorded changes.
    std::vector<const char*> argv = {"qorin", "-cwd", "a", "/cwd", "b", "-CWD", "..", "-debug", "-cwd", ".."};
    const EarlyArguments early = ScanEarlyArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(m_home.Path("a/b")));
    ASSERT_EQ(early.directoryChanges.size(), 2u);
    EXPECT_TRUE(early.directoryChanges[1].second);
    // A directory that cannot be entered is still recorded, with false; the last "-cwd" has no
    // value and adds no entry.
    std::vector<const char*> missing = {"qorin", "-cwd", "nosuch", "-cwd"};
    const EarlyArguments failed = ScanEarlyArguments(static_cast<int>(missing.size()), missing.data());
    ASSERT_EQ(failed.directoryChanges.size(), 1u);
    EXPECT_FALSE(failed.directoryChanges[0].second);
}

TEST_F(ClientMainTest, shouldRunTheWholeLifeAndExitZero)
{
    EXPECT_EQ(RunWith({"-debug", "0", "-account", "a", "-host", "h"},
                      [this] { return new LoggingClient(m_calls, true); }),
              0);
    EXPECT_EQ(ApplicationKind, 0x40000001u);
    EXPECT_EQ(m_calls, (CallLog{"parse", "initialize", "run", "shutdown", "release"}));
}

TEST_F(ClientMainTest, theRegistriesARunEndsAreThereAgainForTheNextTest)
{
    for (const bool initializes : {true, false}) {
        // Declared outside the inner block, so the service is still alive when the registry is
        // asked for it afterwards.
        HeldService held;
        {
            // Its destructor runs at the end of this block, which is what the checks after the
            // block rely on.
            RegistriesGivenBack back;
            ASSERT_EQ(ServiceRegistry::Get()->Register(kHeldServiceClass, &held), S_OK);
            RunWith({"-debug", "0", "-account", "a", "-host", "h"},
                    [this, initializes] { return new LoggingClient(m_calls, initializes); });
            // Only a whole run destroys the service registry; the stat registry is gone after a
            // failed start too.
            EXPECT_EQ(ServiceRegistry::Get() == nullptr, initializes);
            EXPECT_EQ(StatRegistry::Get(), nullptr);
        }
        ServiceRegistry* services = ServiceRegistry::Get();
        ASSERT_NE(services, nullptr) << "initializes " << initializes;
        EXPECT_NE(StatRegistry::Get(), nullptr) << "initializes " << initializes;
        // A failed start leaves the service registry as it was; a whole run let go of it all.
        IUnknown* found = nullptr;
        EXPECT_EQ(services->Lookup(kHeldServiceClass, &found), initializes ? REGDB_E_CLASSNOTREG : S_OK);
        // A successful lookup hands out a reference of its own; without this release the final
        // count would be 2 after the failed start.
        if (found != nullptr)
            found->Release();
        services->Unregister(kHeldServiceClass);
        EXPECT_EQ(held.refs, 1u) << "initializes " << initializes;
    }
}

// The handlers the reporter installed at set-up are given back when the entry sequence ends,
// after a run as after a failed start.
TEST_F(ClientMainTest, shouldPutThePreviousCrashHandlersBackWhenTheRunEnds)
{
    for (const bool initializes : {true, false}) {
        // The test installs the handlers itself before each run, so the check after RunWith shows
        // that the run removed them. The second pass also shows that they can be installed again.
        DebugFlags = kDebugFlagInstallFilter;
        ASSERT_TRUE(InstallCrashHandlers());
        ASSERT_TRUE(AreCrashHandlersInstalled());
        RunWith({"-debug", "0x200", "-account", "a", "-host", "h"},
                [this, initializes] { return new LoggingClient(m_calls, initializes); });
        EXPECT_FALSE(AreCrashHandlersInstalled()) << "initializes " << initializes;
    }
}

TEST_F(ClientMainTest, shouldShutDownAfterAFailedInitialize)
{
    EXPECT_EQ(RunWith({"-debug", "0", "-account", "a", "-host", "h"},
                      [this] { return new LoggingClient(m_calls, false); }),
              1);
    // "run" is absent but "shutdown" is not, so Shutdown has to cope with an Initialize that
    // returned false.
    EXPECT_EQ(m_calls, (CallLog{"parse", "initialize", "shutdown", "release"}));
}

TEST_F(ClientMainTest, shouldExitOneOnBadOptionsOrNoObject)
{
    // Without an account name the parse fails, and the object is released with no shutdown because
    // Initialize was never called.
    EXPECT_EQ(RunWith({"-debug", "0", "-host", "h"}, [this] { return new LoggingClient(m_calls, true); }), 1);
    EXPECT_EQ(m_calls, (CallLog{"parse", "release"}));
    EXPECT_EQ(RunWith({"-debug", "0"}, [] { return nullptr; }), 1);
}

TEST_F(ClientMainTest, theOptionListShouldEndTheRunWithExitOne)
{
    EXPECT_EQ(RunWith({"-debug", "0", "-?"}, [this] { return new LoggingClient(m_calls, true); }), 1);
    EXPECT_EQ(m_calls, (CallLog{"parse", "release"}));
}

TEST_F(ClientMainTest, shouldLookForPreferencesAfterTheDirectoryChange)
{
    ASSERT_TRUE(m_home.WriteFile("a/UserPreferences.ini", ""));
    std::string seen;
    // The factory runs after the early scan has entered a, so the path read straight after
    // construction already lies there. "-cwd" has to stand before "-debug", which would end the
    // scan.
    RunWith({"-cwd", "a", "-debug", "0", "-account", "x", "-host", "h"}, [&] {
        auto* client = new LoggingClient(m_calls, true);
        seen = client->GetPreferencesPath().CStr();
        return client;
    });
    EXPECT_EQ(seen, m_home.Path("a/UserPreferences.ini"));
}
