// The test world's compiled scripts run in-process on the natives the client's start-up list
// binds, through the client's own script calls: what a scenario reads from them holds before any
// window draws it, and a script that stops (a native refusing what the script left on the stack)
// shows here as the call's status rather than as an entry missing from a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "shell/client/ClientProcess.h"
#include "support/TempHome.h"

namespace {

template <class T> struct ClientRegistrar {
    explicit ClientRegistrar(REFCLSID classId)
    {
        ServiceRegistry* registry = ServiceRegistry::Get();
        void* made = nullptr;
        if (registry != nullptr && SUCCEEDED(registry->CreateInstance(classId, T::InterfaceId, nullptr, &made)))
            r = static_cast<T*>(made);
    }
    ~ClientRegistrar()
    {
        if (r != nullptr) r->Release();
    }
    ClientRegistrar(const ClientRegistrar&) = delete;
    ClientRegistrar& operator=(const ClientRegistrar&) = delete;
    T* r = nullptr;
};

std::string Expect(const char* what, std::int64_t got, std::int64_t wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + ": " + std::to_string(got) + " not " + std::to_string(wanted) + "\n";
}

// The record package's reward description, its choice between the two alternative values and the
// record's description, for the trial and for a record the scripts know nothing of (no text).
std::string RecordRewardFaults()
{
    using D = testworld::RecordDetailsPlace;
    std::string faults;
    struct Case {
        const char* what;
        DID record;
        std::uint32_t requiredCount;
        bool firstApplies;
        const char16_t* description;
    };
    for (const Case& c : {Case{"the trial", D::kRecord, D::kRequiredCount, true, D::kDescription},
                          Case{"another record", 0x70000F91, 0, false, nullptr}}) {
        const std::string what = c.what;
        NamedWordsRecord reward;
        const RunStatus status = InvokeScript_011F_00C1(static_cast<std::int32_t>(c.record), reward);
        faults += Expect((what + ": the reward description's run").c_str(), static_cast<int>(status),
                         static_cast<int>(RunStatus::Finished));
        faults += Expect((what + ": the required count").c_str(), reward.word2, c.requiredCount);
        faults += Expect((what + ": the first alternative").c_str(), reward.word9, D::kFirstAlternativeValue);
        faults += Expect((what + ": the second alternative").c_str(), reward.word10, D::kAlternativeValue);
        faults += Expect((what + ": the further value").c_str(), reward.word11, D::kFurtherValue);
        faults += Expect((what + ": the first alternative applies").c_str(),
                         InvokeScript_011F_00EF(static_cast<std::int32_t>(c.record)), c.firstApplies);
        const StringInfo description = InvokeScript_011F_0005(static_cast<std::int32_t>(c.record));
        if (c.description != nullptr ? description.GetText() != RefWString(c.description) : !description.IsEmpty())
            faults += what + ": the description is not the scripts'\n";
    }
    return faults;
}

// The record package's state texts, which a countdown tooltip button shows.
std::string StateTextFaults()
{
    namespace S = testworld;
    std::int32_t state = 0;
    StringInfo tooltip, text;
    double shown = 0.0;
    if (!InvokeScript_011F_00BE(state, tooltip, text, shown)) return "the state texts' run did not answer true\n";
    std::string faults = Expect("the state", state, S::kStateTextsState);
    if (tooltip.GetText() != RefWString(S::kStateTextsTooltip)) faults += "the tooltip is not the scripts'\n";
    if (text.GetText() != RefWString(S::kStateTextsText)) faults += "the state text is not the scripts'\n";
    if (shown != 1.0) faults += "the state texts are not shown\n";
    return faults;
}

// The entity package's slot record: the one slot of an entity that holds a record names it, and
// every other slot (the one "recordslot" fills and empties among them) holds none.
std::string SlotRecordFaults()
{
    namespace S = testworld;
    std::string faults;
    struct Case {
        const char* what;
        std::int32_t slot;
        bool holds;
        std::uint32_t record;
    };
    for (const Case& c : {Case{"the held slot", S::kHeldRecordSlotIndex, true, S::kSlotHeldRecord},
                          Case{"the notices' slot", S::kRecordSlotIndex, false, 0}, Case{"slot 0", 0, false, 0}}) {
        const std::string what = c.what;
        std::int32_t record = 0;
        faults += Expect((what + ": the slot record's answer").c_str(),
                         InvokeScript_084A_0021(S::world::kWalker, c.slot, record), c.holds);
        if (c.holds) faults += Expect((what + ": its record").c_str(), static_cast<std::uint32_t>(record), c.record);
    }
    return faults;
}

// The world-property row presentation: every descriptor of the gallery's list names its own row
// of the gallery's layout, in its category; any other id (a record the record panels ask about)
// has none.
std::string WorldPropertyRowFaults()
{
    std::string faults;
    for (const testworld::GalleryWorldPropertyPresentation& row : testworld::GalleryWorldPropertyPresentations()) {
        char what[48];
        std::snprintf(what, sizeof what, "descriptor 0x%08X", static_cast<unsigned>(row.descriptor));
        std::int32_t layout = 0, element = 0, category = 0;
        faults +=
            Expect((std::string(what) + ": the presentation's answer").c_str(),
                   InvokeScript_0AF2_0004(static_cast<std::int32_t>(row.descriptor), layout, element, category), true);
        faults += Expect((std::string(what) + ": its layout").c_str(), static_cast<std::uint32_t>(layout), row.layout);
        faults += Expect((std::string(what) + ": its row").c_str(), static_cast<std::uint32_t>(element), row.element);
        faults +=
            Expect((std::string(what) + ": its category").c_str(), static_cast<std::uint32_t>(category), row.category);
    }
    for (const std::uint32_t other : {0u, static_cast<std::uint32_t>(testworld::kSlotHeldRecord)}) {
        std::int32_t layout = 0, element = 0, category = 0;
        faults += Expect("another id: the presentation's answer",
                         InvokeScript_0AF2_0004(static_cast<std::int32_t>(other), layout, element, category), false);
    }
    return faults;
}

// The record definitions: the one record key the test world knows names the gallery's progress
// record; no other key (none, or the fury kind the class-resource package knows) names a record.
std::string RecordDefinitionFaults()
{
    namespace s = testworld::scripts;
    std::string faults =
        Expect("the progress key's record", InvokeScript_0691_0001(s::kRecordProgressKey), s::kRecordProgressRecord);
    for (const std::int32_t other : {0, s::kFuryResourceKind})
        faults += Expect("another key's record", InvokeScript_0691_0001(other), 0);
    return faults;
}

// The request package: a single request is sent; only the record word the contact records go as
// ends a sent request.
std::string RequestRecordFaults()
{
    namespace s = testworld::scripts;
    std::string faults = Expect("the single request", InvokeScript_0C3D_001C(1, 0x1C0), true);
    faults += Expect("the contact records' word", InvokeScript_0C3D_0017(s::kRequestRecordWord), true);
    for (const std::int32_t other : {1, 0x7000AAAA})
        faults += Expect("another record's word", InvokeScript_0C3D_0017(other), false);
    return faults;
}

std::string ScriptFaults()
{
    const std::vector<std::uint8_t> bytes = testworld::TestWorldProgramImage();
    ScriptImage image;
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    image.Read(archive);
    if (archive.IsInError()) return "the program image is not read\n";
    ClientRegistrar<ValueTypeRegistrar> types(CLSID_ValueTypeRegistrar);
    ClientRegistrar<NativeBindingRegistrar> natives(CLSID_NativeBindingRegistrar);
    if (types.r == nullptr || natives.r == nullptr) return "no registrar from the client's factories\n";
    fuzzsupport::InterpreterScope scope(image, types.r, natives.r, 4096);
    if (!scope.Started()) return "interpreter not started\n";
    return RecordRewardFaults() + StateTextFaults() + SlotRecordFaults() + WorldPropertyRowFaults() +
           RecordDefinitionFaults() + RequestRecordFaults();
}

} // namespace

// The start-up list runs in a child process, so the process-wide slots it fills do not leak
// into the other tests.
TEST(TestWorldScriptsDeathTest, theRecordScriptsGiveTheTrialsWholeRewardDescriptionAndTheStateTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The client's start-up takes the child's standard error for its log: the child writes what
    // it found to a file of the parent's folder instead. The child runs the test again from its
    // start, so it finds the parent's file in the environment it inherits.
    testsupport::TempHome outer;
    constexpr const char* kReportVariable = "QORIN_TEST_SCRIPT_FAULTS";
    if (std::getenv(kReportVariable) == nullptr)
        setenv(kReportVariable, (outer.Root() + "/script-faults.txt").c_str(), 1);
    const std::string report = std::getenv(kReportVariable);
    EXPECT_EXIT(
        {
            int code = 1;
            {
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string faults = ScriptFaults();
                if (FILE* out = std::fopen(report.c_str(), "w")) {
                    std::fputs(faults.c_str(), out);
                    std::fclose(out);
                }
                code = faults.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::ostringstream faults;
    faults << std::ifstream(report).rdbuf();
    unsetenv(kReportVariable);
    EXPECT_EQ(faults.str(), "");
}
