/*
 * Checks that a camera state and its controller survive being written and read back, as binary
 * bytes and as a text tree, and that damaged input fails and leaves the state without a
 * controller. The binary tests go through WriteDBCamera and ReadDBCamera and need the controller
 * maker that the fixture installs, because the bytes hold a kind number from which the controller
 * is made anew. The text tests build trees with Field and need KindNames, so that a kind can be
 * given by name, while Reports catches the reader's complaints. A table test pins the reflected
 * field names, their order and one flag.
 */
#include "engine/client/reziruza/camera/DBCameraState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

namespace {

// Serialize is the same call in both directions; the archive, set up here for writing, decides
// which one happens. The bytes are copied into a vector so that they outlive the archive, which
// ends with this function. An archive error marks the test as failed but does not stop it.
std::vector<std::uint8_t> WriteDBCamera(DBCameraState& state)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    state.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    BufferSlice slice = out.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

// The result is the archive's error flag and nothing more. It does not tell whether a controller
// was left in the state, so tests that expect a failure check GetController as well.
bool ReadDBCamera(const std::vector<std::uint8_t>& bytes, DBCameraState& state)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    state.Serialize(in);
    return !in.IsInError();
}

// The maker is a process-wide hook, so it is set before each test of this fixture and cleared
// afterwards; otherwise it would stay installed for tests that do not ask for it.
struct DBCameraStateTest : ::testing::Test {
    DBCameraStateTest() { SetEngineCameraControllerMaker(&MakeEngineCameraController); }
    ~DBCameraStateTest() override { SetEngineCameraControllerMaker(nullptr); }
};

TEST_F(DBCameraStateTest, ARoundTripRecreatesTheControllerKindAndValues)
{
    DBCameraState state;
    state.cameraEntity = 0x70000010;
    state.farClip = 1500.0f;
    state.disableAutoTransitions = true;
    auto* controller = new ThirdPersonCameraController();
    controller->maxDistance = 25.0f;
    controller->offsetRange = {1, 2, 3};
    controller->detachedMouse = true;
    controller->targetInfo.bone = 7;
    controller->lookAtOffsetSpringHalfLife = 0.75f;
    state.SetController(controller);
    const auto bytes = WriteDBCamera(state);

    DBCameraState read;
    ASSERT_TRUE(ReadDBCamera(bytes, read));
    EXPECT_EQ(read.cameraEntity, 0x70000010u);
    EXPECT_FLOAT_EQ(read.farClip, 1500.0f);
    EXPECT_TRUE(read.disableAutoTransitions);
    ASSERT_NE(read.GetController(), nullptr);
    // This has to be an ASSERT placed before the static_cast: that cast is unchecked, and with
    // another kind of controller the reads below would be undefined.
    ASSERT_EQ(read.GetController()->GetControllerType(), 1u);
    auto* copy = static_cast<ThirdPersonCameraController*>(read.GetController());
    EXPECT_FLOAT_EQ(copy->maxDistance, 25.0f);
    EXPECT_FLOAT_EQ(copy->offsetRange.z, 3.0f);
    EXPECT_TRUE(copy->detachedMouse);
    EXPECT_EQ(copy->targetInfo.bone, 7u);
    EXPECT_FLOAT_EQ(copy->lookAtOffsetSpringHalfLife, 0.75f);
    // Writing the copy again and comparing the bytes also covers the written fields that have no
    // check of their own above: one read into the wrong member, or dropped, would change the
    // second output if its value differs.
    EXPECT_EQ(WriteDBCamera(read), bytes);
}

// Three kinds of damage to one good stream: a bool that is neither 0 nor 1, a controller kind
// outside 1 to 4, and a stream that ends too soon. A fresh state is used for each, so the null
// controller comes from that read and not from an earlier one.
TEST_F(DBCameraStateTest, ABadBoolByteOrAnUnknownKindFailsAndLeavesNoController)
{
    DBCameraState state;
    state.SetController(new ThirdPersonCameraController());
    const auto good = WriteDBCamera(state);
    // The object id (4) + entity (4) + three floats (12): the first bool byte follows.
    auto badBool = good;
    badBool[20] = 2;
    DBCameraState a;
    EXPECT_FALSE(ReadDBCamera(badBool, a));
    EXPECT_EQ(a.GetController(), nullptr);
    auto badKind = good;
    // The four bools take bytes 20 to 23, so the controller kind starts at byte 24. Changing that
    // byte turns kind 1 into 9, for which there is no controller.
    badKind[24] = 9;
    DBCameraState b;
    EXPECT_FALSE(ReadDBCamera(badKind, b));
    EXPECT_EQ(b.GetController(), nullptr);
    auto cut = good;
    // The kind at byte 24 is still intact here, so the failure comes later, in the controller's
    // own data. The state must not keep a controller that was only partly read.
    cut.resize(cut.size() - 3);
    DBCameraState c;
    EXPECT_FALSE(ReadDBCamera(cut, c));
    EXPECT_EQ(c.GetController(), nullptr);
}

} // namespace

namespace {

// The number given to the maker must equal what GetControllerType returns, as that number is what
// leads from the stored form back to the right class. Kind 5, the first past the range, must give
// null.
TEST_F(DBCameraStateTest, TheEngineMakesAControllerOfEachKindOneToFour)
{
    for (std::uint32_t kind = 1; kind <= 4; ++kind) {
        CameraController* c = MakeEngineCameraController(kind);
        ASSERT_NE(c, nullptr) << kind;
        EXPECT_EQ(c->GetControllerType(), kind);
        DBCameraState state;
        state.SetController(c);
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        state.Serialize(out);
        BufferSlice slice = out.GetWrittenSlice();
        const std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
        DBCameraState read;
        ASSERT_TRUE(ReadDBCamera(bytes, read)) << kind;
        EXPECT_EQ(read.GetController()->GetControllerType(), kind);
    }
    EXPECT_EQ(MakeEngineCameraController(5), nullptr);
}

} // namespace

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"
#include "engine/client/reziruza/camera/FlightCameraController.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

std::vector<std::string> NamesOf(const ReflectedClass* description)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i)
        names.emplace_back(description->GetField(i)->GetName().CStr());
    return names;
}

// Keeps the order of the fields, as NamesOf does, so the result can be compared directly with a
// filtered list of names.
std::vector<std::string> Option8Of(const ReflectedClass* description)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i)
        if ((description->GetField(i)->GetFlags() & kCameraFieldOption8) != 0)
            names.emplace_back(description->GetField(i)->GetName().CStr());
    return names;
}

using Names = std::vector<std::string>;

TEST(CameraReflection, EachClassNamesItsFieldsInReflectionOrder)
{
    // The last list holds the exceptions, the fields whose flag bit must be clear. A new, renamed
    // or moved field in one of these classes needs its row changed too, since names and order are
    // compared exactly.
    struct Case {
        const ReflectedClass* description;
        const char* name;
        Names fields;
        Names withoutOption8;
    } cases[] = {
        {DBCameraState::Class(),
         "DBCameraState",
         {"CameraEntity", "ClipSpring_HalfLife", "NearClip", "FarClip", "UsePhysics", "UseWaterSurfacePhysics",
          "FollowPlayerUnderwater", "DisableAutoTransitions", "Controller"},
         {"Controller"}},
        {CinematicCameraController::Class(),
         "CinematicCameraController",
         {"InitialFOV", "TargetSpring_HalfLife", "AngleSpring_HalfLife"},
         {"TargetSpring_HalfLife", "AngleSpring_HalfLife"}},
        {FirstPersonCameraController::Class(),
         "FirstPersonCameraController",
         {"InitialFOV", "ConstrainPitch", "PitchConstrainHigh", "PitchConstrainLow", "TargetInfo", "InitialYaw",
          "LookFromOffsetSpring_HalfLife"},
         {"TargetInfo"}},
        {ThirdPersonCameraController::Class(),
         "ThirdPersonCameraController",
         {"AngleSpring_HalfLife", "ZoomSpring_HalfLife", "TargetSpring_HalfLife", "TargetInfo",
          "ConstrainPitch",       "PitchConstrainHigh",  "PitchConstrainLow",     "ConstrainYaw",
          "OffsetRange",          "YawConstrainHigh",    "YawConstrainLow",       "MouseLookRotationRelativeToTarget",
          "DetachedMouse",        "MinDistance",         "MaxDistance",           "InitialFOV",
          "InitialPitch",         "InitialYaw",          "InitialDistance",       "SupportsAlignToSlope",
          "MinimumTargetHeight",  "TargetFadeDistance",  "TargetFadeOpacity",     "LookAtOffsetSpring_HalfLife"},
         {"AngleSpring_HalfLife", "ZoomSpring_HalfLife", "TargetSpring_HalfLife", "TargetInfo", "ConstrainPitch",
          "PitchConstrainHigh", "PitchConstrainLow", "ConstrainYaw"}},
        {FlightCameraController::Class(),
         "FlightCameraController",
         {"InitialFOV", "InitialYaw", "ConstrainPitch", "PitchConstrainHigh", "PitchConstrainLow", "ConstrainRoll",
          "RollConstrainLeft", "RollConstrainRight", "TargetInfo"},
         {"TargetInfo"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.description, nullptr) << c.name;
        EXPECT_STREQ(c.description->GetName().CStr(), c.name);
        EXPECT_EQ(NamesOf(c.description), c.fields) << c.name;
        // The expected names are the full list minus the exceptions. For
        // CinematicCameraController, three fields less the two spring half-lives leave just
        // InitialFOV.
        Names withOption8;
        for (const std::string& f : c.fields)
            if (std::find(c.withoutOption8.begin(), c.withoutOption8.end(), f) == c.withoutOption8.end())
                withOption8.push_back(f);
        EXPECT_EQ(Option8Of(c.description), withOption8) << c.name;
    }
}

// The controller kind names of enumeration 55, as the data files would give them.
struct KindNames {
    // A name is found in two steps: map 7 leads from the enumeration to the id 0x23000355, and the
    // mapper stored under that id pairs names with kind numbers, so "Flight" gives 4. The id must
    // be the same in both places, and the numbers must agree with GetControllerType.
    KindNames()
    {
        dbtest::DIDMapContent map7;
        map7.dids1.push_back({kCameraControllerKindEnum, 0x23000355u});
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent kinds;
        kinds.names = {{1, "ThirdPerson"}, {2, "FirstPerson"}, {3, "Cinematic"}, {4, "Flight"}};
        world.store.Put(0x23000355u, dbtest::WriteEnumMapper(0x23000355u, kinds));
    }
    proptest::PropertyTestWorld world;
};

// The sink is a plain function pointer and cannot carry an object, so the captured lines are
// static and shared by all instances. Use one instance at a time: a second would clear the first
// one's lines, and whichever ends first removes the sink.
struct Reports {
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Capture(const PFileReport& report) { Lines().emplace_back(report.text.CStr()); }
    Reports()
    {
        Lines().clear();
        SetPFileReportSink(&Capture);
    }
    ~Reports() { SetPFileReportSink(nullptr); }
    // Matches a part of a line, so a report may have more text around the expected message.
    bool Saw(const char* text) const
    {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// A value is a child node of its name, so FarClip holds a child "1500". The named node is
// returned, not the leaf, so that callers can hang further nodes under it.
PFileNode* Field(PFileNode* parent, const char* name, const char* leaf = nullptr)
{
    PFileNode* node = parent->CreateChild();
    node->SetText(RefString(name));
    if (leaf != nullptr) node->CreateChild()->SetText(RefString(leaf));
    return node;
}

TEST_F(DBCameraStateTest, TheTextFormReadsTheSettingsAndTheControllerOfItsKind)
{
    KindNames names;
    Reports reports;
    PFileNode* root = PFileNode::Create();
    Field(root, "FarClip", "1500");
    Field(root, "DisableAutoTransitions", "true");
    // The controller takes two levels: the Controller node has one child named after the kind, and
    // the settings hang under that child.
    PFileNode* controller = Field(root, "Controller");
    PFileNode* kind = Field(controller, "ThirdPerson");
    Field(kind, "MinDistance", "2.5");
    PFileNode* target = Field(kind, "TargetInfo");
    Field(target, "Target", "0x0200000000000007");
    // A vector is three unnamed values in the order x, y, z, which is why z is expected to be 3
    // below.
    PFileNode* offset = Field(target, "Offset");
    for (const char* v : {"1", "2", "3"})
        offset->CreateChild()->SetText(RefString(v));
    DBCameraState state;
    EXPECT_TRUE(state.ReadText(root));
    EXPECT_FLOAT_EQ(state.farClip, 1500.0f);
    EXPECT_TRUE(state.disableAutoTransitions);
    // The dynamic_cast is itself a check: it gives null unless the name "ThirdPerson" led to that
    // very class.
    auto* third = dynamic_cast<ThirdPersonCameraController*>(state.GetController());
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(third->minDistance, 2.5f);
    EXPECT_EQ(third->targetInfo.target, 0x0200000000000007ull);
    EXPECT_FLOAT_EQ(third->targetInfo.offset.z, 3.0f);
    root->Release();

    // What it writes reads back the same.
    PFileNode* written = PFileNode::Create();
    EXPECT_TRUE(state.WriteText(written));
    DBCameraState again;
    EXPECT_TRUE(again.ReadText(written));
    written->Release();
    // Neither reading nor writing may report anything. The streamed front() is evaluated only if
    // the check fails, so it is not called on an empty list.
    EXPECT_TRUE(reports.Lines().empty()) << reports.Lines().front();
    auto* copy = dynamic_cast<ThirdPersonCameraController*>(again.GetController());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->minDistance, 2.5f);
    EXPECT_EQ(copy->targetInfo.target, 0x0200000000000007ull);
    EXPECT_FLOAT_EQ(again.farClip, 1500.0f);
}

// The first two cases have the wrong number of kind nodes, none and two; "ThirdPerson" and
// "Flight" would each be valid alone. The last two have one node, but its text leads to no
// controller.
TEST_F(DBCameraStateTest, AMalformedControllerNodeIsReportedAndLeavesNoController)
{
    struct Case {
        std::vector<const char*> kinds;
        const char* message;
    } cases[] = {
        {{}, "Expected only one child node."},
        {{"ThirdPerson", "Flight"}, "Expected only one child node."},
        {{"9"}, "Unable to instantiate object for type."},
        {{"NoSuchCamera"}, "Unable to instantiate object for type."},
    };
    KindNames names;
    for (const Case& c : cases) {
        // Made anew for each case, which empties the list, so a message from the case before
        // cannot satisfy Saw.
        Reports reports;
        PFileNode* root = PFileNode::Create();
        PFileNode* controller = Field(root, "Controller");
        for (const char* kind : c.kinds)
            Field(controller, kind);
        DBCameraState state;
        // A controller is put in first, so the null check below shows that a failed read removes
        // the old controller and does not merely fail to set a new one.
        state.SetController(new ThirdPersonCameraController());
        EXPECT_FALSE(state.ReadText(root)) << c.message;
        EXPECT_EQ(state.GetController(), nullptr) << c.message;
        EXPECT_TRUE(reports.Saw(c.message)) << c.message;
        root->Release();
    }
}

} // namespace
