/*
 * Covers a decal volume from its text form to the decals it places. The first group reads
 * reflected fields from small text nodes, with enumeration names looked up in a test database and
 * reports caught by a sink. The second drives Update with a manager, a scene and a frame number
 * supplied through global services, and watches when a change leads to a rebuild. The last runs
 * the table that fades volumes in and out over time and hands out their ids.
 */
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/shared/emp/map/EnumFieldText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Filled by the report sink, a plain function with no state of its own. The fixture's constructor
// empties it; tests that read several times clear it in between.
std::vector<PFileReport> g_volumeReports;

void CaptureVolumeReport(const PFileReport& report)
{
    g_volumeReports.push_back(report);
}

// Returns null for an unknown name, and the callers use the result directly, so the spelling has
// to match the description exactly.
const ReflectedField* FieldNamed(const char* name)
{
    MemberIteratorState it = GetDecalVolumeDescription()->GetStartState();
    for (; !it.IsAtEnd(); it.Next())
        if (it.GetField() != nullptr && std::string(it.GetField()->GetName().CStr()) == name) return it.GetField();
    return nullptr;
}

// Enumerations 161 (lighting blends), 87 (render phases), 143 (depth biases) and 127 (LOD
// classes) with a few named values each.
class DecalVolumeText : public testing::Test {
protected:
    DecalVolumeText()
    {
        dbtest::DIDMapContent map7;
        // The position in this array decides the mapper id: 127 gets 0x23000300, 161 gets
        // 0x23000301, and so on. The mappers stored below have to follow the same order.
        const std::uint32_t keys[] = {127, 161, 87, 143};
        for (std::uint32_t i = 0; i < 4; ++i) map7.dids1.push_back({keys[i], 0x23000300u + i});
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent lod, blend, phase, bias;
        lod.names = {{1, "Small"}, {2, "Large"}};
        blend.names = {{0, "None"}, {3, "Subtract"}};
        phase.names = {{1, "Opaque"}, {2, "Translucent"}};
        bias.names = {{1, "Low"}, {8, "Eight"}};
        world.store.Put(0x23000300u, dbtest::WriteEnumMapper(0x23000300u, lod));
        world.store.Put(0x23000301u, dbtest::WriteEnumMapper(0x23000301u, blend));
        world.store.Put(0x23000302u, dbtest::WriteEnumMapper(0x23000302u, phase));
        world.store.Put(0x23000303u, dbtest::WriteEnumMapper(0x23000303u, bias));
        g_volumeReports.clear();
        SetPFileReportSink(&CaptureVolumeReport);
        node = PFileNode::Create();
    }
    ~DecalVolumeText() override
    {
        node->Release();
        SetPFileReportSink(nullptr);
    }
    // Builds a node holding the field's name with the value as its only child, then lets the field
    // parse it into the volume. Each call adds another child, so a test that reads twice with this
    // helper has to replace the node in between.
    bool Read(const char* field, const char* leaf)
    {
        node->SetText(RefString(field));
        PFileNode* child = node->CreateChild();
        child->SetText(RefString(leaf));
        return FieldNamed(field)->ReadFromNode(&volume, node);
    }
    std::string LastReport() const
    {
        // Gives an empty string when nothing was reported, so a search for an expected message
        // fails normally instead of reading from an empty list.
        return g_volumeReports.empty() ? std::string() : std::string(g_volumeReports.back().text.CStr());
    }

    proptest::PropertyTestWorld world;
    PFileNode* node = nullptr;
    DecalVolume volume;
};

TEST_F(DecalVolumeText, enumerationByNameIsSilentAndByNumberWarns)
{
    EXPECT_TRUE(Read("LightingBlend", "Subtract"));
    EXPECT_EQ(volume.lightingBlend, 3u);
    EXPECT_TRUE(g_volumeReports.empty());
    // Reset so that the second read has to store the 3 itself rather than find it left over.
    volume.lightingBlend = 0;
    node->Release();
    node = PFileNode::Create();
    EXPECT_TRUE(Read("LightingBlend", "3"));
    EXPECT_EQ(volume.lightingBlend, 3u);
    ASSERT_EQ(g_volumeReports.size(), 1u);
    // A number that has a name is accepted and stored, but it draws one report that quotes both
    // the name and the number.
    EXPECT_EQ(g_volumeReports[0].severity, 2);
    EXPECT_NE(LastReport().find("Enum 'Subtract' was stored on disk as a NUMBER ('3')"), std::string::npos);
}

// Covers a number without a name, an unknown word and a negative number. Each one has to fail, and
// the members must still hold their starting value of 1 afterwards.
TEST_F(DecalVolumeText, badEnumerationsFailAndLeaveTheMember)
{
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"RenderPhase", "99", "Invalid enum name '99', and we couldn't find"},
        {"LODClass", "Enormous", "Invalid enum name 'Enormous'"},
        {"DepthBias", "-1", "Invalid enum name '-1', and we couldn't find"},
    };
    for (const Case& c : cases) {
        node->Release();
        node = PFileNode::Create();
        g_volumeReports.clear();
        EXPECT_FALSE(Read(c.field, c.text)) << c.field;
        EXPECT_NE(LastReport().find(c.message), std::string::npos) << LastReport();
    }
    EXPECT_EQ(volume.renderPhase, 1u);
    EXPECT_EQ(volume.lodClass, 1u);
    EXPECT_EQ(volume.depthBias, 1u);
}

TEST_F(DecalVolumeText, octalNumberAndMinusOneConvertAsUnsigned)
{
    // The leading zero makes the number octal, so 010 is 8, a value the enumeration names. Read as
    // decimal it would be 10, which has no name.
    EXPECT_TRUE(Read("DepthBias", "010"));
    EXPECT_EQ(volume.depthBias, 8u);
    std::uint32_t value = 0;
    dbtest::EnumMapperContent big;
    // Calls the enumeration reader directly, without a field or volume. This node is separate from
    // the fixture's, so the test releases it itself.
    PFileNode* minus = PFileNode::Create();
    minus->SetText(RefString("x"));
    minus->CreateChild()->SetText(RefString("-1"));
    EXPECT_FALSE(ReadEnumFieldText(143, minus, value)); // 4294967295 has no name
    EXPECT_NE(LastReport().find("'-1'"), std::string::npos);
    minus->Release();
}

// A number past 32 bits is refused rather than cut to a value the enumeration happens to name.
TEST_F(DecalVolumeText, numbersBeyond32BitsAreRefused)
{
    EXPECT_FALSE(Read("DepthBias", "4294967304")); // 2^32 + 8 would be cut to "Eight"
    EXPECT_NE(LastReport().find("Invalid enum name '4294967304'"), std::string::npos) << LastReport();
    EXPECT_EQ(volume.depthBias, DecalVolume().depthBias);
}

TEST_F(DecalVolumeText, enumerationWithChildrenInsteadOfLeafFails)
{
    node->SetText(RefString("RenderPhase"));
    PFileNode* child = node->CreateChild();
    child->SetText(RefString("Opaque"));
    // Giving the value a child of its own means it is no longer a leaf, so the read is refused
    // even though Opaque is a valid name.
    child->CreateChild()->SetText(RefString("nested"));
    node->CreateChild()->SetText(RefString("Translucent"));
    EXPECT_FALSE(FieldNamed("RenderPhase")->ReadFromNode(&volume, node));
    EXPECT_NE(LastReport().find("Expected leaf."), std::string::npos);
}

// The field has no text form: the read fails and the material id stays 0.
TEST_F(DecalVolumeText, materialCannotBeReadAsText)
{
    EXPECT_FALSE(Read("Material", "0x0A000001"));
    EXPECT_EQ(volume.material, 0u);
}

TEST_F(DecalVolumeText, depthMinHasNoSetterSoItDoesNotRebuild)
{
    // Cleared by hand so that any later true must come from the read itself.
    volume.dirty = false;
    EXPECT_TRUE(Read("DepthBasedOpacityMin", "2.5"));
    EXPECT_EQ(volume.depthBasedOpacityMin, 2.5f);
    EXPECT_FALSE(volume.dirty);
    node->Release();
    node = PFileNode::Create();
    // This field goes through a setter, which marks the volume for a rebuild, whereas the depth
    // minimum above is written straight into the member.
    EXPECT_TRUE(Read("BackfaceCullingAngle", "60"));
    EXPECT_TRUE(volume.dirty);
}

TEST(DecalVolumeDescription, fieldsInOrderWithPropertyIds)
{
    const char* names[] = {"Material", "LODClass", "ColorAndOpacity", "LightingBlend", "UseBackfaceCulling",
                           "BackfaceCullingAngle", "UseHeightBasedOpacity", "HeightBasedOpacityRange",
                           "UseDepthBasedOpacity", "DepthBasedOpacityMin", "DepthBasedOpacityRange",
                           "StickToWorldEntities", "StickToCells", "StickToLandscape", "StickToWater", "RenderPhase",
                           "OrthoScale", "UsePreciseBackfaceCulling", "UseLandscapeBackfaceCulling", "DepthBias"};
    // Runs parallel to names, entry by entry; a field added to the description needs an entry at
    // the same place in both.
    const std::uint32_t ids[] = {429, 273, 180, 2105, 272, 178, 2077, 2081, 2111, 2113,
                                 2112, 270, 269, 578, 2129, 1677, 825, 271, 1807, 2039};
    // Both calls must return the same object, so the description is not built anew each time.
    EXPECT_EQ(GetDecalVolumeDescription(), GetDecalVolumeDescription());
    MemberIteratorState it = GetDecalVolumeDescription()->GetStartState();
    std::uint32_t i = 0;
    for (; !it.IsAtEnd(); it.Next(), ++i) {
        // Stops before the arrays are read past their end if the description gains a field.
        ASSERT_LT(i, 20u);
        EXPECT_STREQ(it.GetField()->GetName().CStr(), names[i]);
        EXPECT_EQ(it.GetField()->GetId(), ids[i]);
    }
    EXPECT_EQ(i, 20u);
    DecalVolume volume;
    PropertyIDMap collected;
    ASSERT_TRUE(volume.CollectPropertyIDs(collected));
    // One more id is collected than the twenty fields listed above.
    EXPECT_EQ(collected.Count(), 21u);
}

// ---- volume behaviour --------------------------------------------------------------------

class FlatScene : public DecalScenePort {
public:
    void GatherObjectTriangles(const Position&, const Vec3&, const Vec3&, const DecalParams&,
                               Buffer<DecalCandidateVertex>& out) override
    {
        for (const Vec3& p : {Vec3{-9, -9, 0}, Vec3{9, -9, 0}, Vec3{9, 9, 0}}) out.Add({p, Vec3{0, 0, 1}});
    }
};

// Global because sceneOf is given a plain function, which needs an object that outlives the call
// to return.
FlatScene g_flatScene;

DecalScenePort* FlatSceneOf(SceneObject*)
{
    return &g_flatScene;
}

// Supplies only what the base class demands. GetPosition leaves the caller's value as it was, so a
// volume attached to this object is placed at a default position.
class BareSceneObject : public SceneObject {
public:
    void GetPosition(Position&) const override {}
    const Position* GetPositionPointer() const override { return nullptr; }
    void UpdateTransform(const CellLocation&) override {}
    void UpdateTransformForced(const CellLocation&) override {}
};

class DecalVolumeLife : public testing::Test {
protected:
    DecalVolumeLife()
    {
        // The services are global, so the old settings are copied here and put back in the
        // destructor. That happens before the manager member is destroyed, so the services do not
        // keep a pointer to it.
        services = GetDecalVolumeServices();
        GetDecalVolumeServices().manager = &manager;
        GetDecalVolumeServices().sceneOf = &FlatSceneOf;
        GetDecalVolumeServices().frame = 7;
    }
    ~DecalVolumeLife() override { GetDecalVolumeServices() = services; }
    void Tick(DecalVolume& volume)
    {
        // No ambient light, a white tint, full strength, zero depth and no lights.
        const float ambient[3] = {0, 0, 0};
        const float tint[4] = {1, 1, 1, 1};
        volume.Update(ambient, tint, 1.0f, 0.0f, nullptr);
    }
    DecalVolumeServices services;
    DecalManager manager;
    BareSceneObject object;
};

TEST_F(DecalVolumeLife, buildsOnlyOnceInASceneAndRebuildsOnChange)
{
    DecalVolume volume;
    // Without a scene object there is nowhere to place a decal, so this update builds nothing.
    Tick(volume);
    EXPECT_EQ(volume.decal, nullptr);
    volume.SetSceneObject(&object);
    volume.SetOrthoScale(ReflectValue16{});
    const Vec3 scale{2, 4, 2};
    ReflectValue16 packed{};
    // The vector fills 12 of the 16 bytes; the rest stay zero from the initialiser.
    std::memcpy(packed.bytes, &scale, sizeof scale);
    volume.SetOrthoScale(packed);
    Tick(volume);
    ASSERT_NE(volume.decal, nullptr);
    EXPECT_FALSE(volume.dirty);
    const std::uint32_t first = volume.decalId;
    EXPECT_EQ(volume.decal->position.frame.origin, (Vec3{0, 2, 0})); // centre of the box, 0 to 4 in Y
    EXPECT_EQ(volume.decal->stamp, 7);

    // Differs from the current scale by only 0.0001, which counts as unchanged. Setting the phase
    // it already has is ignored too, so neither call causes a rebuild.
    const Vec3 nearly{2.0001f, 4.0f, 2.0f};
    std::memcpy(packed.bytes, &nearly, sizeof nearly);
    volume.SetOrthoScale(packed);
    volume.SetRenderPhase(1);
    EXPECT_FALSE(volume.dirty);
    volume.SetRenderPhase(2);
    Tick(volume);
    EXPECT_NE(volume.decalId, first);
    DecalInstance* old = nullptr;
    // The replaced decal is dead but can still be found, because nothing here runs the manager's
    // Update to sweep it out.
    ASSERT_TRUE(manager.FindDecal(first, old));
    EXPECT_FALSE(old->alive);
}

TEST_F(DecalVolumeLife, staleStampSkipsRebuildAndLighting)
{
    DecalVolume volume;
    volume.SetSceneObject(&object);
    volume.SetUpdateOnlyWhenStamped(true);
    // The frame is 7, so a stamp of 6 means the volume was not stamped this frame. The update is
    // skipped and dirty stays set, which lets the build happen once the stamp matches.
    volume.SetStamp(6);
    Tick(volume);
    EXPECT_EQ(volume.decal, nullptr);
    EXPECT_TRUE(volume.dirty);
    volume.SetStamp(7);
    Tick(volume);
    EXPECT_NE(volume.decal, nullptr);
}

TEST_F(DecalVolumeLife, parametersFollowTheAttributes)
{
    DecalVolume volume;
    Position at;
    const DecalParams p = volume.MakeParams(at);
    // 0.0872 is the cosine of 85 degrees, the culling angle the volume starts with.
    EXPECT_NEAR(p.backfaceCos, 0.0872f, 1e-4f);
    EXPECT_EQ(p.flags, Persistent | BuildAtOnce | CullBackfaces | CullLandscape | OnEntities | OnCells | OnLandscape);
    // Set while no scene object is attached, so the setter has to manage without one. It also
    // makes the later step to 0 a real change.
    volume.SetLightingBlend(3);
    volume.SetSceneObject(&object);
    object.SetFlags(0x2u);
    // Blend 0 leaves bit 0x2 of the object's flags alone, while blend 1 clears it.
    volume.SetLightingBlend(0);
    EXPECT_EQ(object.flags & 0x2u, 0x2u);
    volume.SetLightingBlend(1);
    EXPECT_EQ(object.flags & 0x2u, 0u);
}

// The decal's fade reads its LOD distance: a new distance asks for a fade step, the same one does not.
TEST_F(DecalVolumeLife, aNewLodDistanceWakesThePlacedDecalsFade)
{
    // Class 0 still writes 40 to out but returns false. The radius staying at 80 further down
    // therefore shows that the written value is ignored when the lookup fails.
    GetDecalVolumeServices().lodDistance = [](std::uint32_t lodClass, float& out) {
        out = lodClass == 2 ? 80.0f : 40.0f;
        return lodClass != 0;
    };
    DecalVolume volume;
    volume.SetSceneObject(&object);
    volume.SetLODClass(2);
    EXPECT_EQ(volume.Radius(), 80.0f);
    ASSERT_NE(object.fadeViews, 0u);
    // Cleared by hand so that a later nonzero value can only come from the next call.
    object.fadeViews = 0;
    volume.SetLODClass(2);
    EXPECT_EQ(object.fadeViews, 0u) << "the same distance";
    volume.SetLODClass(0);
    EXPECT_EQ(object.fadeViews, 0u) << "no distance for the class: the old one stays";
    EXPECT_EQ(volume.Radius(), 80.0f);
    volume.SetLODClass(1);
    EXPECT_EQ(volume.Radius(), 40.0f);
    EXPECT_NE(object.fadeViews, 0u);
}

TEST(DecalVolumeTable, idsStartAtOneAndEntriesFadeAway)
{
    DecalVolumeTable table;
    std::uint32_t a = 0, b = 0;
    // Added with the last argument true and never deleted here, so the table takes over its
    // lifetime. The volume on the stack has to pass false.
    auto* owned = new DecalVolume();
    DecalVolume kept;
    // The times add up to 0.5 + 1.0 + 0.5 = 2, so this entry is gone well before 3.0. The second
    // one passes true as its second argument and stays until it is stopped.
    ASSERT_TRUE(table.Add(owned, false, 0.5f, 1.0f, 0.5f, true, a));
    ASSERT_TRUE(table.Add(&kept, true, 0.5f, 1.0f, 0.5f, false, b));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    double t = 0.0;
    // The clock t lives outside the lambda, so each call carries on from where the last one ended,
    // in steps of 0.05.
    auto runUntil = [&](double end) {
        for (; t <= end; t += 0.05) table.Update(t);
    };
    runUntil(0.3);
    // By 0.3 the fade-in of 0.5 is under way but not complete.
    EXPECT_GT(kept.fadeOpacity, 0.0f);
    EXPECT_LT(kept.fadeOpacity, 1.0f);
    runUntil(3.0);
    EXPECT_FALSE(table.IsActive(a));
    EXPECT_TRUE(table.IsActive(b));
    EXPECT_EQ(table.Count(), 1u);
    // Stop does not drop the entry at once; the updates that follow fade it out and then remove
    // it.
    table.Stop(b);
    runUntil(5.0);
    EXPECT_FALSE(table.IsActive(b));
    std::uint32_t c = 0;
    ASSERT_TRUE(table.Add(&kept, true, 0.5f, 1.0f, 0.5f, false, c));
    // Ids are not reused: the table is empty again, yet the new entry gets 3.
    EXPECT_EQ(c, 3u);
    // Unlike Stop, Remove takes effect immediately, with no fade and no further update.
    table.Remove(c);
    EXPECT_EQ(table.Count(), 0u);
}

} // namespace
