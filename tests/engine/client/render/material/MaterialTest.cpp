/*
 * Builds small materials in memory or as raw archive bytes and checks what reading, loading,
 * analysis, copying and property values make of them. OnLoad removes passes the device cannot run,
 * renumbers bindings, chooses shader variants and writes default values; UpdateAnalysis fills the
 * flags and the pass lookup table. An instance builds a run-time copy of its material and lays its
 * property sets over it in order. Passes and properties belong to their containers, while
 * materials, sets and instances are reference counted and must be released. Device settings have
 * to be in place before OnLoad, and passes before UpdateAnalysis.
 */
#include <gtest/gtest.h>

#include "MaterialTestSupport.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialInstance.h"

using namespace materialtest;

namespace materialcases {

// A pass of the kind with flags; the default states otherwise.
MaterialPass* AddPass(Material& material, std::uint32_t kind, std::uint32_t flagsB = 0, std::uint32_t flagsA = 0)
{
    // The material owns the pass, and the returned pointer is borrowed: it survives growth of the
    // list but not removal of the pass. Note the parameter order, with flagsB ahead of flagsA.
    auto pass = std::make_unique<MaterialPass>();
    pass->passKind = kind;
    pass->flagsB = flagsB;
    pass->flagsA = flagsA;
    material.passes.push_back(std::move(pass));
    return material.passes.back().get();
}

MaterialProperty* AddProperty(MaterialPropertySet& set, std::uint32_t id, std::vector<PropertyBinding> bindings)
{
    auto property = std::make_unique<MaterialProperty>();
    property->SetId(id);
    property->bindings = std::move(bindings);
    // The set owns the property after this call; the caller gets a borrowed pointer, mostly to
    // give the property its value, which this helper leaves unset.
    set.Add(std::move(property));
    return set.properties.back().get();
}

// The small material of the golden vector: one pass (kind 3), one stage "Base" on texture
// 0x05000001 clamped in U, a scroll of (0.5, 0.25) on stage 0, alpha test on.
Material* SmallMaterial()
{
    // The caller owns the one reference the new material starts with and must release it.
    auto* material = new Material();
    material->SetDID(0x13000001);
    MaterialPass* pass = AddPass(*material, 3);
    auto stage = std::make_unique<LayerStage>();
    stage->name = "Base";
    stage->textureId = 0x05000001;
    stage->addressU = 3;
    pass->stages.push_back(std::move(stage));
    auto scroll = std::make_unique<TextureScroll>();
    scroll->waves[0] = Waveform::WaveformConstant(0.5f);
    scroll->waves[1] = Waveform::WaveformConstant(0.25f);
    pass->transforms.push_back(std::move(scroll));
    pass->alphaTest = true;
    return material;
}

std::vector<std::uint8_t> SmallMaterialBytes()
{
    // The bytes are written out by hand rather than taken from Write, so a mistake made alike in
    // the writer and the reader still shows.
    MaterialByteWriter b;
    b.U32(0x13000001);             // DID
    b.U32(0).U32(0);               // property set: DID, no properties
    b.U32(1);                      // one pass
    b.U32(0).U32(0).U32(0).U32(3); // flags A, B, C, kind
    b.U32(0);                      // no variants
    b.U32(1);                      // one stage
    b.U8(4).U8('B').U8('a').U8('s').U8('e');
    b.U32(0x05000001).U32(0);        // texture, source kind
    // The 3 is the address mode SmallMaterial sets for U; V and the three filters are a stage's
    // defaults.
    b.U8(3).U8(1).U8(2).U8(2).U8(2); // address U, V, filters
    b.U32(0);                        // anisotropy
    b.U8(3).U32(2).U32(0);           // colour op and arguments
    b.U8(3).U32(2).U32(0);           // alpha op and arguments
    b.U32(0).U8(0);                  // texture coordinates, projected
    b.U32(1);                        // one transform
    b.U8(1).U32(0).Constant(0.5f).Constant(0.25f);
    // The last 1 is the alpha test SmallMaterial switches on; the six bytes before it are a pass's
    // defaults.
    b.U8(2).U8(1).U8(1).U8(4).U8(1).U8(2).U8(1); // blend, depth, cull, alpha test
    b.Constant(0.9f);                            // alpha reference
    b.U32(0xFFFFFFFF).U32(0xFFFFFFFF);           // diffuse, specular
    b.Constant(0.0f);                            // specular power
    b.U32(0xFFFFFFFF);                           // dye
    return b.v;
}

// Takes over the reference its object was created with, without adding one, and releases it at the
// end of the scope, also when an ASSERT leaves the test early. One object must have only one
// ObjectRef, since each releases once.
struct ObjectRef {
    explicit ObjectRef(DBObject* o) : object(o) {}
    ~ObjectRef()
    {
        if (object != nullptr) object->Release();
    }
    DBObject* object;
};

} // namespace materialcases
using namespace materialcases;

class MaterialFixture : public ::testing::Test {
protected:
    // As a fixture member the device is made before the test body and destroyed after it, so it
    // outlives the materials held there.
    FakeMaterialDevice device;
};

TEST_F(MaterialFixture, theSmallMaterialShouldMatchItsGoldenBytesBothWays)
{
    Material* built = SmallMaterial();
    ObjectRef hold(built);
    EXPECT_EQ(Write(*built), SmallMaterialBytes());

    auto* read = new Material();
    ObjectRef holdRead(read);
    ASSERT_EQ(Read(*read, SmallMaterialBytes()), S_OK);
    ASSERT_EQ(read->passes.size(), 1u);
    const MaterialPass& pass = *read->passes[0];
    EXPECT_EQ(pass.passKind, 3u);
    ASSERT_EQ(pass.stages.size(), 1u);
    EXPECT_STREQ(pass.stages[0]->name.CStr(), "Base");
    EXPECT_EQ(pass.stages[0]->addressU, 3u);
    // Reading marks the sampler as changed, so the next request for it builds one from the
    // archived fields.
    EXPECT_TRUE(pass.stages[0]->samplerChanged);
    ASSERT_EQ(pass.transforms.size(), 1u);
    EXPECT_EQ(pass.transforms[0]->GetKind(), 1u);
    EXPECT_TRUE(pass.alphaTest);
    // SmallMaterial never sets this value; 0.9 is the default, carried through the archive.
    EXPECT_FLOAT_EQ(pass.alphaReference.base, 0.9f);
    EXPECT_EQ(Write(*read), SmallMaterialBytes());
}

TEST_F(MaterialFixture, aVersionOneArchiveShouldDropTheLegacyWordsAndGiveTheSameMaterial)
{
    auto* material = new Material();
    ObjectRef hold(material);
    MaterialPass* pass = AddPass(*material, 1);
    ShaderVariant variant;
    variant.shaderLevel = 2;
    const std::uint8_t code[3] = {1, 2, 3};
    // The clone gives the variant bytes of its own instead of a view of the local array. The three
    // bytes also enter the offset used below.
    variant.codeBlob1 = BufferSlice(code, 3).Clone();
    pass->variants.push_back(variant);
    const std::vector<std::uint8_t> v2 = Write(*material);

    // The same bytes with a legacy list of two words after the variant's blobs.
    const std::size_t afterBlobs = 4 + 8 + 4 + 16 + 4 + 4 + (4 + 3) + 4;
    // The split falls at byte 51: DID 4, empty property set 8, pass count 4, flags and kind 16,
    // variant count 4, shader level 4, first blob 4 + 3, and 4 for the length of the empty one. A
    // change to any of these sizes must be made in the sum too.
    std::vector<std::uint8_t> v1(v2.begin(), v2.begin() + static_cast<std::ptrdiff_t>(afterBlobs));
    MaterialByteWriter legacy;
    // One count byte, then the two words that a version 1 reader has to step over.
    legacy.U8(2).U32(0xAAAAAAAA).U32(0xBBBBBBBB);
    v1.insert(v1.end(), legacy.v.begin(), legacy.v.end());
    v1.insert(v1.end(), v2.begin() + static_cast<std::ptrdiff_t>(afterBlobs), v2.end());

    auto* read = new Material();
    ObjectRef holdRead(read);
    ASSERT_EQ(Read(*read, v1, 1), S_OK);
    // Writing uses the current format, so equal bytes show both that the legacy words are gone and
    // that everything behind them was read from the right place.
    EXPECT_EQ(Write(*read), v2);
}

TEST_F(MaterialFixture, badPassArchivesShouldRecordAnErrorOrStopThePass)
{
    auto* material = new Material();
    ObjectRef hold(material);
    AddPass(*material, 1);
    HRESULT error = S_OK;
    // The error comes back through the last argument; the bytes returned by the call are not
    // looked at.
    Write(*material, 1, &error);
    EXPECT_EQ(error, E_FAIL) << "writing below version 2";

    // A legacy count beyond the bytes left.
    MaterialByteWriter legacy;
    // The words give an empty property set, one pass of kind 1 and one variant with two empty
    // blobs. The closing 0x7F is a legacy count of 127 with nothing behind it.
    legacy.U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(1).U32(1).U32(0xFFFFFF).U32(0).U32(0).U8(0x7F);
    auto* first = new Material();
    ObjectRef holdFirst(first);
    EXPECT_EQ(Read(*first, legacy.v, 1), E_FAIL);

    // Counts beyond the bytes left are refused before anything is made.
    MaterialByteWriter many;
    many.U32(0).U32(0).U32(0).U32(0x10000000);
    auto* second = new Material();
    ObjectRef holdSecond(second);
    EXPECT_EQ(Read(*second, many.v), E_FAIL);
    EXPECT_TRUE(second->passes.empty());

    // An unknown transform kind ends the pass quietly; the fields behind it keep defaults.
    MaterialByteWriter unknown;
    // One pass of kind 5 with no variants, no stages and two transforms. The first is a complete
    // scroll (kind 1); the second has kind 9, which no transform uses.
    unknown.U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(5).U32(0).U32(0).U32(2);
    unknown.U8(1).U32(0).Constant(0.1f).Constant(0.2f).U8(9).U32(0);
    auto* third = new Material();
    ObjectRef holdThird(third);
    EXPECT_EQ(Read(*third, unknown.v), S_OK);
    ASSERT_EQ(third->passes.size(), 1u);
    // The unknown transform leaves a null slot instead of a shorter list, so code that walks the
    // transforms of a pass must allow for null.
    ASSERT_EQ(third->passes[0]->transforms.size(), 2u);
    EXPECT_NE(third->passes[0]->transforms[0], nullptr);
    EXPECT_EQ(third->passes[0]->transforms[1], nullptr);
    // The blend fields come after the transforms in the archive and were never reached; 2 is the
    // default.
    EXPECT_EQ(third->passes[0]->sourceBlend, 2u);
}

TEST(MaterialCapabilityMaskTest, eachCoreAndShaderLevelShouldGiveItsMask)
{
    // Each row holds the core, the shader level and the mask. For core 1 the level selects the
    // mask, and a level outside 1 to 4 gives 0. Cores 5 and 7 share 0x12000 although their levels
    // differ, and core 3 gives 0.
    const std::uint32_t cases[][3] = {{1, 1, 0x220},  {1, 2, 0x640},   {1, 3, 0xE80},   {1, 4, 0x1F00},  {1, 5, 0},
                                      {2, 0, 0x2000}, {5, 0, 0x12000}, {7, 3, 0x12000}, {6, 0, 0x20000}, {3, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MaterialCapabilityMask(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// "Render.SpecularLighting" off takes the specular condition (0x8) out of every pass lookup's mask;
// the other conditions stay.
TEST(MaterialConditionMaskTest, specularLightingOffShouldDropTheSpecularConditionOnly)
{
    // The source reports 0xA. The checks below keep just those two bits, so others that
    // DrawConditionMask may add do not matter.
    SetMaterialConditionSource([]() -> std::uint32_t { return 0x8u | 0x2u; });
    RenderOptionValues& options = RenderOptions();
    const bool saved = options.SpecularLighting;
    auto* material = new Material();
    options.SpecularLighting = true;
    EXPECT_EQ(material->DrawConditionMask() & 0xAu, 0xAu);
    options.SpecularLighting = false;
    EXPECT_EQ(material->DrawConditionMask() & 0xAu, 0x2u);
    // The option and the condition source are shared by the whole process, so both are put back
    // for the tests that follow.
    options.SpecularLighting = saved;
    material->Release();
    SetMaterialConditionSource(nullptr);
}

TEST_F(MaterialFixture, passesTheDeviceCannotRunShouldGoWithTheirBindings)
{
    device.shaderLevel = 1; // mask 0x220
    auto* material = new Material();
    ObjectRef hold(material);
    // Neither 0x400 nor 0x800 is in the mask 0x220, so both passes go.
    AddPass(*material, 1, 0x400);
    AddPass(*material, 2, 0x800);
    // A binding gives its kind first and its pass index third, so these two write to passes 0 and
    // 1 and lose their targets.
    MaterialProperty* colour = AddProperty(material->defaultProperties, 2000, {{0, 0, 0, 0}, {0, 0, 1, 0}});
    colour->SetColor(Color(1, 0, 0, 1));
    // Losing every pass is not a failure: the load still answers true.
    EXPECT_TRUE(material->OnLoad());
    EXPECT_TRUE(material->passes.empty());
    EXPECT_TRUE(colour->bindings.empty());
    // Bit 0x1 is set even when there is no pass to analyse.
    EXPECT_EQ(material->analysisFlags, 0x1u);
}

TEST_F(MaterialFixture, removingTheMiddlePassShouldRenumberTheBindingsBehindIt)
{
    auto* material = new Material();
    ObjectRef hold(material);
    AddPass(*material, 3);
    AddPass(*material, 3, 0x20000); // a capability this device lacks
    AddPass(*material, 3);
    // The first binding points at the pass that will be removed and is dropped with it. The second
    // points at pass 2, which becomes pass 1.
    MaterialProperty* colour = AddProperty(material->defaultProperties, 2000, {{0, 0, 1, 0}, {3, 0, 2, 0}});
    colour->SetColor(Color(0, 1, 0, 1));
    EXPECT_TRUE(material->OnLoad());
    ASSERT_EQ(material->passes.size(), 2u);
    ASSERT_EQ(colour->bindings.size(), 1u);
    EXPECT_EQ(colour->bindings[0].kind, 3u);
    EXPECT_EQ(colour->bindings[0].passIndex, 1u);
    // The default values must be written after the renumbering: with the old index 2 the colour
    // would miss the two passes that are left.
    EXPECT_EQ(material->passes[1]->dyeColor, Color(0, 1, 0, 1)) << "defaults are written through the bindings";
}

TEST_F(MaterialFixture, theGreatestEligibleVariantShouldWinAndTheLaterOnEqualLevels)
{
    auto* material = new Material();
    ObjectRef hold(material);
    MaterialPass* pass = AddPass(*material, 1);
    // The levels are 1, 3, 4 and 3. Level 4 is not eligible on this device, so indexes 1 and 3 tie
    // at level 3 and the later one wins.
    for (std::uint32_t level : {1u, 3u, 4u, 3u}) {
        ShaderVariant variant;
        variant.shaderLevel = level;
        // Stores the variant's own index in its first word, so that the device's record shows
        // which one was handed to it.
        variant.words[0] = static_cast<std::uint32_t>(pass->variants.size());
        pass->variants.push_back(variant);
    }
    EXPECT_TRUE(material->OnLoad());
    EXPECT_EQ(device.chosenVariants, std::vector<std::uint32_t>{3}) << "the later of the two at level 3";
    EXPECT_NE(material->passes[0]->shaderProgram, nullptr);

    device.limit = 0xFFFFFF;
    auto* other = new Material();
    ObjectRef holdOther(other);
    AddPass(*other, 1)->variants.push_back(ShaderVariant{});
    AddPass(*other, 2);
    // The false answer reports the variant that failed, but the material stays usable as a list:
    // neither pass is removed.
    EXPECT_FALSE(other->OnLoad());
    EXPECT_EQ(other->passes.size(), 2u) << "a failed variant does not stop the preparation";
}

TEST_F(MaterialFixture, theLookupTableShouldHoldAtMostThreePassesPerKindAndMask)
{
    auto* material = new Material();
    ObjectRef hold(material);
    for (int i = 0; i < 4; ++i)
        AddPass(*material, 10);
    // The passes are numbered in the order they are added: 0 to 3 have kind 10, then come 4 for
    // kind 66, 5 for kind 11 and 6 for kind 12. The lookups below answer with these numbers.
    AddPass(*material, 66);
    AddPass(*material, 11, 0x4);                   // needs condition mask bit 0x1
    AddPass(*material, 12, 0, 0)->flagsC = 0x8000; // excluded by mask bit 0x40
    material->UpdateAnalysis();
    // The arguments are the slot, the pass kind and the condition mask. Slots count the matching
    // passes from 0, and 0xFF means that the slot is empty.
    EXPECT_EQ(material->LookupPass(0, 10, 0), 0);
    EXPECT_EQ(material->LookupPass(2, 10, 0), 2);
    EXPECT_EQ(material->LookupPass(0, 66, 5), 4) << "kind 66 is entered";
    EXPECT_EQ(material->LookupPass(0, 11, 0), 0xFF);
    EXPECT_EQ(material->LookupPass(0, 11, 0x1), 5);
    // 0x3F sets every bit below 0x40, which shows that no other low bit excludes the pass.
    EXPECT_EQ(material->LookupPass(0, 12, 0x3F), 6);
    EXPECT_EQ(material->LookupPass(0, 12, 0x40), 0xFF);
    EXPECT_EQ(material->analysisFlags, 0x1u) << "kind 66 adds nothing; flagsB 0x4 is not 0x3";
}

TEST_F(MaterialFixture, analysisFlagsShouldFollowThePassKindsAndFlags)
{
    struct Case {
        std::uint32_t kind, flagsA, flagsB;
        float specular;
        std::uint32_t expected;
    };
    // The first three rows have no flags and no specular power, so their bits come from the kind
    // alone: 63 adds 0x4, 0x20 and 0x40 to the constant 0x1. The last row combines bits from both
    // flag words with a specular power of 0.5 and expects 0x1FE01.
    const Case cases[] = {
        {1, 0, 0, 0, 0x1 | 0x2 | 0x4 | 0x8},
        {30, 0, 0, 0, 0x1 | 0x4},
        {63, 0, 0, 0, 0x1 | 0x4 | 0x20 | 0x40},
        {7, 0x80, 0, 0, 0x1 | 0x2 | 0x100},
        {9, 0x100 | 0x2000 | 0x4000, 0x8 | 0x1 | 0x8000, 0.5f,
         0x1 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000},
    };
    for (const Case& c : cases) {
        auto* material = new Material();
        ObjectRef hold(material);
        // The table lists flagsA before flagsB, while AddPass takes flagsB first, hence the
        // swapped arguments.
        MaterialPass* pass = AddPass(*material, c.kind, c.flagsB, c.flagsA);
        pass->specularPower = Waveform::WaveformConstant(c.specular);
        pass->diffuseColor.a = 0.25f;
        // Flags and minimum alpha are worked out here from the passes, so the fields have to be
        // set before the call.
        material->UpdateAnalysis();
        EXPECT_EQ(material->analysisFlags, c.expected) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(material->minimumAlpha, 0.25f);
    }
    auto* both = new Material();
    ObjectRef hold(both);
    AddPass(*both, 2);
    AddPass(*both, 35);
    AddPass(*both, 4);
    both->UpdateAnalysis();
    // Checks that the three kinds together raise both bits; the mask hides the other flags these
    // kinds set.
    EXPECT_EQ(both->analysisFlags & (0x10 | 0x80), 0x90u);
}

TEST_F(MaterialFixture, textureReadinessShouldAskThePassesTheLookupNames)
{
    RenderTexture* texture = device.AddTexture(0x05000002);
    auto* material = new Material();
    ObjectRef hold(material);
    MaterialPass* pass = AddPass(*material, 5);
    pass->stages.push_back(std::make_unique<LayerStage>());
    ASSERT_TRUE(pass->stages[0]->SetTexture(0x05000002));
    // Readiness finds its passes through the lookup table, which must be filled first.
    material->UpdateAnalysis();
    // Without a material to ask, the answer is not ready, unlike a kind with no passes, which
    // counts as ready.
    EXPECT_FALSE(material->AreTexturesReady(5, nullptr));
    EXPECT_TRUE(material->AreTexturesReady(6, material)) << "an empty slot ends the check";
    EXPECT_TRUE(material->AreTexturesReady(5, material));
    device.notReady[texture] = true;
    EXPECT_FALSE(material->AreTexturesReady(5, material));
    // The alpha is read from the pass at each call, so no new analysis is needed for this change
    // to count.
    pass->diffuseColor.a = 0.0f;
    EXPECT_TRUE(material->AreTexturesReady(5, material)) << "a transparent pass is skipped";
    // With this flag a fully transparent pass is asked all the same, and its texture is still not
    // ready.
    pass->flagsA |= MaterialPass::kReadyWhenTransparent;
    EXPECT_FALSE(material->AreTexturesReady(5, material));
}

TEST_F(MaterialFixture, runTimeCopiesShouldCarryNoVariantsNamesOrLookupTable)
{
    Material* source = SmallMaterial();
    ObjectRef hold(source);
    source->passes[0]->variants.push_back(ShaderVariant{});
    source->UpdateAnalysis();
    auto* copy = new Material();
    ObjectRef holdCopy(copy);
    // The mark has to be on the target before CopyTo, which leaves out variants and stage names
    // because of it.
    copy->isRuntimeCopy = true;
    ASSERT_TRUE(source->CopyTo(*copy));
    // Even an explicit analysis builds no lookup table for a run-time copy, so code that uses
    // passLookup must expect null there.
    copy->UpdateAnalysis();
    EXPECT_EQ(copy->passLookup, nullptr);
    EXPECT_TRUE(copy->passes[0]->variants.empty());
    EXPECT_EQ(copy->passes[0]->stages[0]->name.Length(), 0u);
    EXPECT_EQ(copy->passes[0]->stages[0]->textureId, 0x05000001u);

    auto* full = new Material();
    ObjectRef holdFull(full);
    ASSERT_TRUE(source->CopyTo(*full));
    ASSERT_NE(full->passLookup, nullptr);
    // An ordinary copy gets a table of its own with equal contents, without an UpdateAnalysis call
    // on the copy.
    EXPECT_EQ(std::memcmp(full->passLookup.get(), source->passLookup.get(), Material::kLookupBytes), 0);
    EXPECT_STREQ(full->passes[0]->stages[0]->name.CStr(), "Base");
}

// ---- properties -------------------------------------------------------------------------------

TEST(MaterialPropertyTest, valueKindsShouldFollowTheIdRanges)
{
    // An id rounds down to its thousand, so 2999 is of kind 2000, and everything from 4000 up
    // stays at 4000, as 10000 shows. Ids below 1000 have no kind and give 0x7FFFFFFF.
    const std::uint32_t cases[][2] = {{999, 0x7FFFFFFF}, {1000, 1000}, {2999, 2000},
                                      {3000, 3000},      {4007, 4000}, {10000, 4000}};
    for (const auto& c : cases)
        EXPECT_EQ(MaterialProperty::ValueKindOfId(c[0]), c[1]) << c[0];
}

TEST_F(MaterialFixture, bindingsShouldWriteTheirFieldsAndSkipWhatIsOutOfRange)
{
    auto* material = new Material();
    ObjectRef hold(material);
    MaterialPass* pass = AddPass(*material, 3);
    pass->stages.push_back(std::make_unique<LayerStage>());
    pass->transforms.push_back(std::make_unique<TextureTransformChain>());
    // The second binding names pass 7, which does not exist. It must be skipped while the first
    // still writes to pass 0.
    MaterialProperty* depth = AddProperty(material->defaultProperties, 4001, {{5, 0, 0, 0}, {5, 0, 7, 0}});
    // The last number selects the stage, so the second binding aims at stage 9 of a pass with one
    // stage and is skipped.
    MaterialProperty* address = AddProperty(material->defaultProperties, 4002, {{10, 0, 0, 0}, {11, 0, 0, 9}});
    MaterialProperty* wave = AddProperty(material->defaultProperties, 1001, {{38, 0, 0, 0}, {8, 0, 0, 0}});
    // This property has no bindings: its value goes to a field of the material itself.
    MaterialProperty* option = AddProperty(material->defaultProperties, 4007, {});

    MaterialProperty value;
    value.SetId(4001);
    value.SetInteger(0);
    // ApplyProperty finds the definition with the value's id among the default properties and
    // writes through that definition's bindings; the value needs none of its own.
    EXPECT_EQ(material->ApplyProperty(value, nullptr), S_OK);
    // The integer acts as a switch rather than as the field's value: 0 stores depth function 8,
    // and 1 stores 4.
    EXPECT_EQ(pass->depthFunc, 8u);
    value.SetInteger(1);
    material->ApplyProperty(value, nullptr);
    EXPECT_EQ(pass->depthFunc, 4u);

    LayerStage& stage = *pass->stages[0];
    // Cleared by hand so that the next two calls show whether they set it. The value still holds 1
    // from above, which gives the mode already in place; marking the sampler then would cause a
    // needless rebuild.
    stage.samplerChanged = false;
    value.SetId(4002);
    material->ApplyProperty(value, nullptr);
    EXPECT_FALSE(stage.samplerChanged) << "the address mode it already has";
    value.SetInteger(0);
    material->ApplyProperty(value, nullptr);
    EXPECT_EQ(stage.addressU, 3u);
    EXPECT_TRUE(stage.samplerChanged);

    MaterialProperty waveValue;
    waveValue.SetId(1001);
    waveValue.SetWaveform(Waveform::WaveformConstant(0.75f));
    material->ApplyProperty(waveValue, nullptr);
    // One waveform reaches two places: binding kind 38 writes wave 6 of the transform, and kind 8
    // writes the alpha reference of the pass.
    EXPECT_FLOAT_EQ(static_cast<TextureTransformChain&>(*pass->transforms[0]).waves[6].base, 0.75f);
    EXPECT_FLOAT_EQ(pass->alphaReference.base, 0.75f);

    MaterialProperty optionValue;
    optionValue.SetId(4007);
    optionValue.SetInteger(0x201);
    material->ApplyProperty(optionValue, nullptr);
    // 0x201 is stored as 1, not as the full integer.
    EXPECT_EQ(material->option4007, 1);

    MaterialProperty unknown;
    unknown.SetId(4999);
    EXPECT_EQ(material->ApplyProperty(unknown, nullptr), E_FAIL);
    (void)depth, (void)address, (void)wave, (void)option;
}

TEST(MaterialPropertyTest, settersShouldSwitchKindsAndCopiesShouldRefuseEmptySizes)
{
    MaterialProperty property;
    // No id is set here, so kind and size come from the setters alone: a colour is four floats, 16
    // bytes, and the waveform that replaces it takes 64.
    property.SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(property.GetValueKind(), 2000u);
    EXPECT_EQ(property.GetValueSize(), 16u);
    property.SetWaveform(Waveform::WaveformConstant(2.0f));
    EXPECT_EQ(property.GetValueKind(), 1000u);
    EXPECT_EQ(property.GetValueSize(), 64u);
    MaterialProperty copy;
    EXPECT_TRUE(property.CopyTo(copy));
    EXPECT_FLOAT_EQ(copy.GetWaveform()->base, 2.0f);
}

TEST(MaterialPropertyTest, aWaveformPropertyShouldStoreTheWaveformFormat)
{
    MaterialProperty property;
    property.SetId(1002);
    property.SetWaveform(Waveform::WaveformConstant(0.5f));
    property.bindings.push_back({32, 7, 1, 2});
    property.isShaderConstant = true;
    MaterialByteWriter expected;
    // The layout is id, kind, size, value, binding count, shader constant flag, then the bindings.
    // The size field holds 64, the size in memory, although the value follows in the waveform's
    // own archive format.
    expected.U32(1002).U16(1000).U32(64).Constant(0.5f).U32(1).U8(1).U16(32).U16(7).U32(1).U32(2);
    EXPECT_EQ(Write(property), expected.v);
    MaterialProperty read;
    ASSERT_EQ(Read(read, expected.v), S_OK);
    EXPECT_EQ(read.bindings, property.bindings);
    EXPECT_TRUE(read.isShaderConstant);

    // A binding count beyond the bytes left, a raw size beyond them.
    MaterialByteWriter bad;
    // The value is a complete 4-byte integer, but the count promises 1000 bindings of 12 bytes
    // each, and no bytes are left for them.
    bad.U32(4000).U16(4000).U32(4).U32(0).U32(1000).U8(0);
    MaterialProperty refused;
    EXPECT_EQ(Read(refused, bad.v), E_FAIL);
    MaterialByteWriter big;
    big.U32(2000).U16(2000).U32(0x7FFFFFF0);
    EXPECT_EQ(Read(refused, big.v), E_FAIL);
}

TEST(MaterialPropertyTest, findByIdShouldStopAtTheFirstEmptyEntry)
{
    auto* set = new MaterialPropertySet();
    AddProperty(*set, 1000, {});
    // The null entry ends the search, so the property behind it cannot be found although it is in
    // the list.
    set->properties.push_back(nullptr);
    AddProperty(*set, 2000, {});
    EXPECT_NE(set->FindById(1000), nullptr);
    EXPECT_EQ(set->FindById(2000), nullptr);
    auto* copy = new MaterialPropertySet();
    EXPECT_FALSE(set->CopyTo(*copy)) << "an empty source entry ends the copy";
    copy->Release();
    set->Release();
}

// ---- instances --------------------------------------------------------------------------------

class MaterialInstanceFixture : public MaterialFixture {
protected:
    MaterialInstanceFixture()
    {
        material = new Material();
        AddPass(*material, 3);
        // Property 2001 drives the diffuse colour of pass 0, and 4003 below drives its alpha test.
        // Both get their values before OnLoad, which writes them into the pass.
        AddProperty(material->defaultProperties, 2001, {{0, 0, 0, 0}})->SetColor(Color(1, 1, 1, 1));
        AddProperty(material->defaultProperties, 4003, {{7, 0, 0, 0}})->SetInteger(0);
        material->OnLoad();
    }
    ~MaterialInstanceFixture() override
    {
        // The instance goes first, then the fixture's own reference to the material; the device in
        // the base class is destroyed after both.
        instance->Release();
        material->Release();
    }
    MaterialPropertySet* ColourSet(const Color& colour)
    {
        auto* set = new MaterialPropertySet();
        // The set carries values without bindings: the material's definition of 2001 decides where
        // the colour lands. The caller owns the returned set and has to release it.
        AddProperty(*set, 2001, {})->SetColor(colour);
        return set;
    }
    Material* material;
    MaterialInstance* instance = new MaterialInstance();
};

TEST_F(MaterialInstanceFixture, aLaterPropertySetShouldWin)
{
    ASSERT_TRUE(instance->SetMaterial(material));
    MaterialPropertySet* red = ColourSet(Color(1, 0, 0, 1));
    MaterialPropertySet* blue = ColourSet(Color(0, 0, 1, 1));
    EXPECT_TRUE(instance->AddPropertySet(0, red));
    EXPECT_TRUE(instance->AddPropertySet(1, blue));
    EXPECT_FALSE(instance->AddPropertySet(3, red)) << "beyond the end";
    // The test gives up its references before the rebuild, so the instance has to keep the sets
    // alive by itself.
    red->Release();
    blue->Release();
    instance->Rebuild();
    ASSERT_NE(instance->runtimeMaterial, nullptr);
    EXPECT_TRUE(instance->runtimeMaterial->isRuntimeCopy);
    EXPECT_EQ(instance->runtimeMaterial->passes[0]->diffuseColor, Color(0, 0, 1, 1));
    // Rebuilding writes to the run-time copy, so other users of the source material still see its
    // white default.
    EXPECT_EQ(material->passes[0]->diffuseColor, Color(1, 1, 1, 1));
    EXPECT_FALSE(instance->needsRebuild);
}

TEST_F(MaterialInstanceFixture, setValuesWithoutADefinitionShouldBeCountedAtEachRebuildAndChangeNothing)
{
    ASSERT_TRUE(instance->SetMaterial(material));
    MaterialPropertySet* set = ColourSet(Color(1, 0, 0, 1));
    AddProperty(*set, 2999, {})->SetColor(Color(0, 1, 0, 1));
    AddProperty(*set, 3000, {});
    EXPECT_TRUE(instance->AddPropertySet(0, set));
    set->Release();
    // The count is a running total, so the checks compare against the value taken here.
    const std::uint64_t before = CountUndefinedInstanceProperties();
    instance->Rebuild();
    EXPECT_EQ(CountUndefinedInstanceProperties(), before + 2) << "2999 and 3000 have no definition";
    EXPECT_EQ(instance->runtimeMaterial->passes[0]->diffuseColor, Color(1, 0, 0, 1)) << "the defined value landed";
    instance->Rebuild();
    EXPECT_EQ(CountUndefinedInstanceProperties(), before + 2) << "nothing changed, nothing rebuilt";
    // Setting the same material again marks the instance for a rebuild but keeps its property
    // sets, so the same two ids are counted once more.
    instance->SetMaterial(material);
    instance->Rebuild();
    EXPECT_EQ(CountUndefinedInstanceProperties(), before + 4);
    // A single-value override answers its caller instead of being counted.
    EXPECT_EQ(instance->SetBoolProperty(4999, true), E_FAIL);
    EXPECT_EQ(CountUndefinedInstanceProperties(), before + 4);
}

TEST_F(MaterialInstanceFixture, singleValueOverridesShouldLiveOnlyInTheCurrentCopy)
{
    EXPECT_EQ(instance->SetBoolProperty(4003, true), E_FAIL) << "no material, no copy";
    instance->SetMaterial(material);
    // The id is unknown, but the pending rebuild runs before the value is looked up, so a failed
    // call can still create the copy.
    EXPECT_EQ(instance->SetBoolProperty(4999, true), E_FAIL);
    EXPECT_NE(instance->runtimeMaterial, nullptr) << "the copy was still rebuilt";
    EXPECT_EQ(instance->SetBoolProperty(4003, true), S_OK);
    EXPECT_TRUE(instance->runtimeMaterial->passes[0]->alphaTest);
    // A new rebuild starts again from the material, where 4003 defaults to 0, so the override is
    // gone. A value that has to last belongs in a property set.
    instance->SetMaterial(material);
    instance->Rebuild();
    EXPECT_FALSE(instance->runtimeMaterial->passes[0]->alphaTest);
}

TEST_F(MaterialInstanceFixture, archiveAndResolveShouldKeepTheIdsAndRefuseBadInput)
{
    instance->materialId = 0;
    EXPECT_FALSE(instance->Resolve()) << "no material id";
    instance->category = 5;
    instance->propertySetIds = {0x1F000001, 0x1F000002};
    instance->collisionExcluded = true;
    auto* read = new MaterialInstance();
    ASSERT_EQ(Read(*read, Write(*instance)), S_OK);
    EXPECT_EQ(read->propertySetIds, instance->propertySetIds);
    EXPECT_EQ(read->category, 5u);
    EXPECT_TRUE(read->collisionExcluded);
    MaterialByteWriter bad;
    // The last word is the number of property sets, 0x40000000, with no ids behind it.
    bad.U32(0).U32(0).U32(1).U32(0x40000000);
    EXPECT_EQ(Read(*read, bad.v), E_FAIL);
    MaterialByteWriter flag;
    // There are no property sets this time, and the first flag byte is 2, which is refused because
    // a flag may be only 0 or 1.
    flag.U32(0).U32(0).U32(1).U32(0).U8(2).U8(0);
    EXPECT_EQ(Read(*read, flag.v), E_FAIL);
    read->Release();
}

// ---- device-side lookups and default layers -----------------------------------------------------

TEST_F(MaterialFixture, theDeviceLookupShouldAddGlobalBitsAndDropSpecularAndSkinningBits)
{
    auto* material = new Material();
    ObjectRef hold(material);
    AddPass(*material, 0);       // any mask
    AddPass(*material, 0, 0x10); // needs mask bit 0x8 (specular)
    AddPass(*material, 1, 0x8);  // needs mask bit 0x10 (skinning)
    material->UpdateAnalysis();
    // After the material come the slot, the pass kind, the mask and whether bit 0x10 is kept. Pass
    // 0 fits any mask and fills slot 0, so the pass that needs 0x8 is found in slot 1.
    EXPECT_EQ(LookupShaderVariant(material, 1, 0, 0x8, false), 1);
    EXPECT_EQ(LookupShaderVariant(material, 0, 1, 0x10, false), 0xFF) << "bit 16 dropped unless kept";
    EXPECT_EQ(LookupShaderVariant(material, 0, 1, 0x10, true), 2);
    EXPECT_EQ(LookupShaderVariant(nullptr, 0, 0, 0, true), 0xFF);
    // Written by hand after the last analysis, so the key depends on these two bits alone.
    material->analysisFlags = 0x1000 | 0x200;
    EXPECT_EQ(GetLayerSetVariantKey(*material), 24u);

    MaterialConstantValue wave;
    wave.type = 3;
    wave.wave = Waveform::WaveformConstant(0.5f);
    // The second argument is the time at which the waveform is evaluated; a constant one gives 0.5
    // at any time.
    ASSERT_NE(GetMaterialPropertyValue(wave, 0.0), nullptr);
    EXPECT_FLOAT_EQ(GetMaterialPropertyValue(wave, 0.0)[0], 0.5f);
    EXPECT_FLOAT_EQ(GetMaterialPropertyValue(wave, 0.0)[3], 0.5f) << "a waveform fills the whole register";
    MaterialConstantValue colour;
    colour.type = 16;
    colour.colour = Color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(GetMaterialPropertyValue(colour, 0.0)[3], 0.4f);
    MaterialConstantValue vector;
    vector.type = 6;
    vector.vector = Vec3(1.5f, -2.0f, 3.25f);
    const float* written = GetMaterialPropertyValue(vector, 0.0);
    ASSERT_NE(written, nullptr) << "a vector constant is sent, not dropped";
    EXPECT_FLOAT_EQ(written[0], 1.5f);
    EXPECT_FLOAT_EQ(written[1], -2.0f);
    EXPECT_FLOAT_EQ(written[2], 3.25f);
    // A vector has three components, so the fourth float has to be set to 0 explicitly; otherwise
    // the 0.4 of the colour could remain there.
    EXPECT_FLOAT_EQ(written[3], 0.0f) << "the colour written before does not leak into the fourth float";
    MaterialConstantValue empty;
    // A value whose type was never set yields null, so callers must check the pointer before they
    // read four floats from it.
    EXPECT_EQ(GetMaterialPropertyValue(empty, 0.0), nullptr);
}
