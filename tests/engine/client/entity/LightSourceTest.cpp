/*
 * Checks a light from its data fields through to what the renderer reads. Fields are set directly,
 * read from text nodes through the reflected description, or applied as property values. From them
 * the light works out intensity, effective range and importance, and fills a Direct3D 9 light
 * record relative to a reference position. The scene reads the light through its description,
 * whose Update takes over the results. The report list and the LOD distance source are
 * process-wide, so tests that use them set them up and detach their hooks afterwards.
 */
#include "engine/client/entity/LightSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/time/Clock.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/render/flare/SceneLensFlarePort.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace lightsourcetest {

std::vector<PFileReport> g_reports;

void CaptureReport(const PFileReport& report)
{
    g_reports.push_back(report);
}

// Walks the reflected description from its start and passes over entries without a field. An
// unknown name gives null, which the Read helper below does not check, so its callers must use
// names that exist.
const ReflectedField* LightFieldNamed(const char* name)
{
    MemberIteratorState it = GetLightSourceDescription()->GetStartState();
    for (; !it.IsAtEnd(); it.Next())
        if (it.GetField() != nullptr && std::string(it.GetField()->GetName().CStr()) == name) return it.GetField();
    return nullptr;
}

bool g_tableHasClass = true;
// A made-up table in which the distance is ten times the class, so class 5 gives 50. When it has
// no entry it returns false and leaves the output untouched.
bool LodTable(std::uint32_t lodClass, float& out)
{
    if (!g_tableHasClass) return false;
    out = 10.0f * static_cast<float>(lodClass);
    return true;
}

} // namespace lightsourcetest

using namespace lightsourcetest;

TEST(LightSource, theDescriptionShouldListItsFieldsInOrderWithTheirProperties)
{
    struct Row {
        const char* name;
        std::uint32_t kind;
        std::uint32_t property;
        std::uint32_t type;
    };
    // The order is part of what is tested: row i is compared with field i of the description, so a
    // new field has to be added here at its own position.
    const Row rows[] = {
        {"Direction", 12, 0, 0},
        {"Range", 10, 1022, 9},
        {"Diffuse", 13, 1021, 16},
        {"DiffuseIntensity", 16, 1264, 3},
        {"Specular", 13, 1263, 16},
        {"Falloff", 10, 245, 9},
        {"ProjectorEnabled", 3, 1648, 21},
        {"ProjectorTexture", 2, 551, 20},
        {"ProjectorYaw", 16, 868, 3},
        {"ProjectorPitch", 16, 710, 3},
        {"ProjectorRoll", 16, 1715, 3},
        {"CoronaEnabled", 3, 1108, 21},
        {"CoronaTexture", 2, 1020, 20},
        {"CoronaFadeSpeed", 10, 150, 9},
        {"CoronaSize", 10, 632, 9},
        {"CoronaOpacity", 10, 331, 9},
        {"CoronaOcclusion", 3, 550, 21},
        {"CoronaOcclusionSize", 10, 2101, 9},
        {"KeyLight", 3, 1109, 21},
        {"ShadowCaster", 3, 797, 21},
        {"AllowBakedShadows", 3, 149, 21},
        {"BakedLandscapeLight", 3, 1993, 21},
        {"OnlyInfluenceParent", 3, 2084, 21},
        {"NeverInfluenceParent", 3, 2083, 21},
        {"GlobalLight", 3, 2122, 21},
        {"DrivenByDayCycle", 3, 1799, 21},
        {"LODClass", 1, 476, 8},
    };
    const ReflectedClass* d = GetLightSourceDescription();
    ASSERT_EQ(d->GetFieldCount(), 27u);
    for (std::uint32_t i = 0; i < 27; ++i) {
        const ReflectedField* f = d->GetField(i);
        EXPECT_STREQ(f->GetName().CStr(), rows[i].name) << i;
        EXPECT_EQ(f->GetMemberKind(), rows[i].kind) << rows[i].name;
        // Direction has no property behind it, marked by 0 in its row, so its id and type are not
        // compared.
        if (rows[i].property != 0) {
            EXPECT_EQ(f->GetId(), rows[i].property) << rows[i].name;
            EXPECT_EQ(f->GetAuxValue(), rows[i].type) << rows[i].name;
        }
    }
}

TEST(LightSource, defaultsShouldGiveHalfIntensityAndAnEffectiveRangeOf21_25)
{
    LightSource light;
    EXPECT_FLOAT_EQ(light.GetIntensity(0.0), 0.5f);
    EXPECT_FLOAT_EQ(light.GetIntensity(123.4), 0.5f);
    // 21.25 is 0.85 of the default range of 25. A global light, checked last, keeps the full 25.
    EXPECT_FLOAT_EQ(light.GetEffectiveRange(), 21.25f);
    EXPECT_FLOAT_EQ(light.lodDistance, 140.0f);
    light.globalLight = 1;
    EXPECT_FLOAT_EQ(light.GetEffectiveRange(), 25.0f);
}

// A range of zero would divide by zero where distance is scaled by range. The render range is
// therefore held at a small positive value, and the intensity must stay a number between 0 and 1,
// even at distance zero.
TEST(LightSource, rangeZeroShouldFloorTheRenderRangeAndNeverGiveNaN)
{
    LightSource light;
    light.range = 0.0f;
    light.ComputeRenderLight(light.worldPosition, 0.0);
    EXPECT_FLOAT_EQ(light.GetRenderLight().Range, 0.0002f);
    EXPECT_FALSE(std::isnan(light.GetRenderLight().Attenuation2));
    const float attenuated = light.GetAttenuatedIntensity(3.0f, 0.0);
    EXPECT_FALSE(std::isnan(attenuated));
    EXPECT_GE(attenuated, 0.0f);
    EXPECT_LE(attenuated, 1.0f);
    EXPECT_FALSE(std::isnan(light.GetAttenuatedIntensity(0.0f, 0.0)));
    // r = 0.01: t = (0.01 - 0) / 0.01 = 1, s = 1, a = 0.5 → 0.5 + 0.2 + 0.15 clamped.
    EXPECT_FLOAT_EQ(light.GetImportance(0.0f), 0.85f);
}

TEST(LightSource, aDirectionalLightShouldHaveImportanceOneAndUnattenuatedIntensity)
{
    LightSource light;
    light.lightType = 0;
    EXPECT_FLOAT_EQ(light.GetImportance(1000.0f), 1.0f);
    EXPECT_FLOAT_EQ(light.GetAttenuatedIntensity(1000.0f, 0.0), light.GetIntensity(0.0));
    light.ComputeRenderLight(light.worldPosition, 0.0);
    EXPECT_EQ(light.GetRenderLight().Type, platform::d9::D3DLIGHT_DIRECTIONAL);
}

TEST(LightSource, aPointLightShouldFadeWithDistance)
{
    LightSource light;
    EXPECT_FLOAT_EQ(light.GetAttenuatedIntensity(0.0f, 0.0), 0.5f);
    // 1 / (25 * 25 * 10 / 625 + 1) = 1 / 11.
    EXPECT_FLOAT_EQ(light.GetAttenuatedIntensity(25.0f, 0.0), 0.5f / 11.0f);
    EXPECT_GT(light.GetImportance(1.0f), light.GetImportance(20.0f));
    // Beyond the range the distance term turns negative: 0.2 * (25 - 30) / 25 = -0.04, and with
    // 0.3 * 0.5 = 0.15 the importance is 0.11.
    EXPECT_FLOAT_EQ(light.GetImportance(30.0f), std::min(1.0f, 0.2f * (25.0f - 30.0f) / 25.0f + 0.3f * 0.5f));
}

TEST(LightSource, theRenderRecordShouldSwapTheUpAxis)
{
    LightSource light;
    light.worldPosition.region = 1;
    light.worldPosition.blockX = 10;
    light.worldPosition.blockY = 10;
    light.worldPosition.cell = CellOutside;
    light.worldPosition.frame.origin = Vec3(4.0f, 5.0f, 6.0f);
    light.direction[0] = 1.0f;
    light.direction[1] = 2.0f;
    light.direction[2] = 3.0f;
    // The reference is the light's own position, so the record's position comes out as zero
    // whatever the origin is.
    light.ComputeRenderLight(light.worldPosition, 0.0);
    const platform::d9::D3DLIGHT9& l = light.GetRenderLight();
    EXPECT_EQ(l.Type, platform::d9::D3DLIGHT_POINT);
    EXPECT_EQ(l.Position, (platform::d9::D3DVECTOR{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l.Direction, (platform::d9::D3DVECTOR{1.0f, 3.0f, 2.0f}));
    EXPECT_FLOAT_EQ(l.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(l.Diffuse.a, 1.0f);
    EXPECT_EQ(l.Ambient, (platform::d9::D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(l.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(l.Attenuation2, 10.0f / 625.0f);

    Position reference = light.worldPosition;
    reference.frame.origin = Vec3(0.0f, 0.0f, 0.0f);
    light.localPosition = Vec3(1.0f, 0.0f, 0.0f);
    light.ComputeRenderLight(reference, 0.0);
    // Origin (4, 5, 6) plus local offset (1, 0, 0) is (5, 5, 6) relative to the reference.
    // Swapping the second and third parts gives (5, 6, 5), as it does for the direction.
    EXPECT_EQ(light.GetRenderLight().Position, (platform::d9::D3DVECTOR{5.0f, 6.0f, 5.0f}));
}

TEST(LightSource, theLODClassShouldChooseTheDistanceAndAnAbsentClassKeepIt)
{
    // Installed before the light is made, because the constructor already looks its distance up:
    // 30 here, against the 140 a default light has with no source set.
    SetLightLODDistanceSource(&LodTable);
    g_tableHasClass = true;
    LightSource light;
    EXPECT_FLOAT_EQ(light.lodDistance, 30.0f);
    light.SetLODClass(5);
    EXPECT_FLOAT_EQ(light.lodDistance, 50.0f);
    g_tableHasClass = false;
    light.SetLODClass(7);
    // The new class is kept even though the table has no distance for it; just the distance stays
    // as it was.
    EXPECT_EQ(light.GetLODClass(), 7);
    EXPECT_FLOAT_EQ(light.lodDistance, 50.0f);
    // The source is process-wide. Left in place, it would change the default distance of 140 that
    // another test expects.
    SetLightLODDistanceSource(nullptr);
}

class LightSourceText : public testing::Test {
protected:
    // Prepares the lookup that turns LOD class names into numbers: entry 127 of the map stored at
    // kMap7 leads to the enum mapper, which knows Small as 1 and Medium as 3.
    LightSourceText()
    {
        dbtest::DIDMapContent map7;
        map7.dids1.push_back({127, 0x23000300u});
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent lod;
        lod.names = {{1, "Small"}, {3, "Medium"}};
        world.store.Put(0x23000300u, dbtest::WriteEnumMapper(0x23000300u, lod));
        g_reports.clear();
        SetPFileReportSink(&CaptureReport);
        node = PFileNode::Create();
    }
    ~LightSourceText() override
    {
        node->Release();
        SetPFileReportSink(nullptr);
    }
    // Builds a fresh node for each call, with the field name as its text and the value as its one
    // child, then lets the field read it into the light. The node from the constructor gives the
    // first call something to release.
    bool Read(const char* field, const char* leaf)
    {
        node->Release();
        node = PFileNode::Create();
        node->SetText(RefString(field));
        PFileNode* child = node->CreateChild();
        child->SetText(RefString(leaf));
        return LightFieldNamed(field)->ReadFromNode(&light, node);
    }

    proptest::PropertyTestWorld world;
    PFileNode* node = nullptr;
    LightSource light;
};

TEST_F(LightSourceText, theLODClassShouldReadByNameAndWarnWhenGivenAsANumber)
{
    EXPECT_TRUE(Read("LODClass", "Small"));
    EXPECT_EQ(light.lodClass, 1);
    EXPECT_TRUE(g_reports.empty());
    // A number is accepted and stored, but it costs one report, which names the matching entry,
    // Medium.
    EXPECT_TRUE(Read("LODClass", "3"));
    EXPECT_EQ(light.lodClass, 3);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(std::string(g_reports[0].text.CStr()).find("Enum 'Medium' was stored on disk as a NUMBER ('3')"),
              std::string::npos);
    // An unknown name makes the read fail and leaves the earlier value of 3 in place.
    EXPECT_FALSE(Read("LODClass", "Enormous"));
    EXPECT_EQ(light.lodClass, 3);
    EXPECT_NE(std::string(g_reports.back().text.CStr()).find("Invalid enum name 'Enormous'"), std::string::npos);
}

TEST_F(LightSourceText, plainFieldsShouldReadFromText)
{
    EXPECT_TRUE(Read("Range", "12.5"));
    EXPECT_FLOAT_EQ(light.range, 12.5f);
    EXPECT_TRUE(Read("ShadowCaster", "true"));
    EXPECT_EQ(light.shadowCaster, 1);
}

// The scene's landscape bake chooses its lights by the description's mark, before any update.
TEST_F(LightSourceText, aLightReadAsBakedIntoTheLandscapeIsMarkedSoInTheDescriptionTheSceneReads)
{
    EXPECT_FALSE(light.Description()->bakedIntoLandscape);
    // No Update is called in this test, so reading the field must itself set the mark, and reading
    // false must clear it.
    EXPECT_TRUE(Read("BakedLandscapeLight", "true"));
    EXPECT_TRUE(light.Description()->bakedIntoLandscape) << "the scene would never bake this light";
    EXPECT_TRUE(Read("BakedLandscapeLight", "false"));
    EXPECT_FALSE(light.Description()->bakedIntoLandscape);
}

// A negative falloff can push the divisor below zero. With falloff -4 at distance 20 and range 25
// it is 400 * -4 / 625 + 1 = -1.56, which unclamped would give an intensity of about -0.32.
TEST(LightSource, falloffFromDataShouldNeverPushTheIntensityOutOfRange)
{
    LightSource light;
    for (float falloff : {-4.0f, -2.0f, -0.5f, 0.0f, 3.0f}) {
        light.falloff = falloff;
        for (float distance : {0.0f, 5.0f, 20.0f, 1000.0f}) {
            const float intensity = light.GetAttenuatedIntensity(distance, 0.0);
            EXPECT_GE(intensity, 0.0f) << falloff << " at " << distance;
            EXPECT_LE(intensity, 1.0f) << falloff << " at " << distance;
        }
    }
}

TEST(LightSource, theSceneBindsTheLightByItsDescriptionUpdatedFromTheRenderRecord)
{
    auto* light = new LightSource();
    ASSERT_NE(light->Description(), nullptr) << "a light without a description is never bound";
    light->direction[0] = 1.0f;
    light->direction[1] = 2.0f;
    light->direction[2] = 3.0f;
    light->shadowCaster = 1;
    SceneCamera camera;
    // Puts the camera at the light's location, so the update works with no distance between them.
    camera.cellLocation.CopyLocation(light->worldPosition);
    // A reference into the light, so it is valid until the Release at the end of the test.
    SceneLightDescription& d = *light->Description();
    d.Update(camera, 0.0);
    EXPECT_EQ(d.type, SceneLightDescription::Point);
    EXPECT_TRUE(d.castsShadows);
    EXPECT_FLOAT_EQ(d.range, 25.0f);
    // In Direct3D 9 a point light is type 1 and a directional light is type 3. These are the
    // record's numbers, not those of lightType.
    EXPECT_EQ(d.light.type, 1u);
    EXPECT_FLOAT_EQ(d.light.diffuse[0], 0.5f) << "white at half intensity";
    EXPECT_EQ(d.light.direction, (std::array<float, 3>{1.0f, 3.0f, 2.0f}));
    EXPECT_FLOAT_EQ(d.IntensityAt(0.0), 0.5f);
    light->lightType = 1;
    d.Update(camera, 0.0);
    EXPECT_EQ(d.type, SceneLightDescription::Directional);
    EXPECT_EQ(d.light.type, 3u);
    light->Release();
}

TEST(LightSource, aProjectorTextureThatCannotBeLoadedLeavesTheLightWithoutOne)
{
    auto* light = new LightSource();
    light->projectorTexture = 0x06000123;
    light->UpdateProjectorTexture();
    EXPECT_EQ(light->GetProjectorTexture(), nullptr);
    // The id is recorded although loading failed, so it tells which texture was last asked for,
    // not that one is present.
    EXPECT_EQ(light->loadedProjectorId, 0x06000123u);
    // The field is signed and the invalid id is not, hence the cast. Setting it means no texture,
    // and the recorded id must follow.
    light->projectorTexture = static_cast<std::int32_t>(InvalidDID);
    light->UpdateProjectorTexture();
    EXPECT_EQ(light->GetProjectorTexture(), nullptr);
    EXPECT_EQ(light->loadedProjectorId, InvalidDID);
    light->Release();
}

TEST(LightSource, applyingItsPropertiesBringsTheProjectorTextureInLine)
{
    proptest::PropertyTestWorld world;
    // Property 551 as the master property data defines it: a 32-bit data id.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(551, PropertyType::UInt32));
    auto* light = new LightSource();
    PropertyValue texture(551);
    ASSERT_TRUE(texture.SetUInt(0x06000124));
    // Applying the single property is enough: no separate call to UpdateProjectorTexture is made
    // before the recorded id is checked.
    light->ApplyProperty(texture);
    EXPECT_EQ(light->projectorTexture, 0x06000124);
    EXPECT_EQ(light->loadedProjectorId, 0x06000124u);
    PropertyCollection none;
    ASSERT_TRUE(texture.SetUInt(InvalidDID));
    // The collection is not empty. It holds property 551 with the invalid id, which takes the
    // texture away again.
    none.Set(texture);
    light->ApplyProperties(none);
    EXPECT_EQ(light->loadedProjectorId, InvalidDID);
    EXPECT_EQ(light->GetProjectorTexture(), nullptr);
    light->Release();
}

TEST(LightSource, theCoronaIsALensFlareMadeFromItsSettingsOnFirstDrawAndDroppedAgain)
{
    auto* light = new LightSource();
    light->coronaEnabled = 1;
    // no texture: no flare can be made, so the corona reports its set-up failed
    EXPECT_FALSE(light->DrawCorona({0.0f, 10.0f, 0.0f}, 1.0f));
    EXPECT_EQ(nullptr, light->corona);
    light->coronaTexture = 0x0A000010;
    // Now there is a texture but the size is too small to draw, so the corona is refused a second
    // time.
    light->coronaSize = 0.0001f;
    EXPECT_FALSE(light->DrawCorona({0.0f, 10.0f, 0.0f}, 1.0f));
    light->coronaSize = 0.4f;
    // Turns occlusion off, so the fade checked below depends on time alone.
    light->coronaOcclusion = 0;
    // The flare counts are process-wide, so the test compares against their value at this point
    // and not against zero.
    const std::uint64_t drawn = GetLensFlareCounts().drawn;
    // The frame time is the process's: it is put back for the tests that follow.
    const double frameTime = FrameTimeSeconds;
    FrameTimeSeconds = 10.0;
    ASSERT_TRUE(light->DrawCorona({0.0f, 10.0f, 0.0f}, 1.0f));
    ASSERT_NE(nullptr, light->corona);
    EXPECT_FLOAT_EQ(0.4f, light->corona->effect.elements.at(0).size);
    EXPECT_FLOAT_EQ(3.0f, light->corona->effect.fadeRate);
    FrameTimeSeconds = 10.25;
    EXPECT_TRUE(light->DrawCorona({0.0f, 10.0f, 0.0f}, 1.0f));
    // A quarter of a second at a fade rate of 3 per second brings the intensity from 0 to 0.75.
    EXPECT_FLOAT_EQ(0.75f, light->corona->effect.intensity);
    // Two draws raise the count by one. At the first no time had passed since the flare was made,
    // so its intensity was still zero.
    EXPECT_EQ(drawn + 1, GetLensFlareCounts().drawn);
    light->DropCorona();
    EXPECT_EQ(nullptr, light->corona);
    light->Release();
    FrameTimeSeconds = frameTime;
}
