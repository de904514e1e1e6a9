// Lens flares: the description rules, the stored form with and without the query size, the
// intensity that follows the light's visibility and the injected occlusion answers, and the
// far light that stays below the horizon.
#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/render/flare/LensFlareEffect.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

// Tests script this port through its public fields and read its counters afterwards. BeginQuery
// and EndQuery do nothing, so what the effect learns from a query is whatever answer and
// answerPixels hold when it polls.
class FakeFlarePort final : public LensFlareRenderPort {
public:
    double Now() const override { return now; }
    bool QueriesEnabled() const override { return queries; }
    // The world position is ignored: the light lands at x 0.5, y 0 whatever vector a test passes,
    // and the outputs are filled in even when onScreen is false.
    bool Project(const Vec3&, float& x, float& y, float& depth) override
    {
        x = 0.5f, y = 0.0f, depth = 0.5f;
        return onScreen;
    }
    float ScreenWidth() const override { return 200.0f; }
    float ScreenHeight() const override { return 100.0f; }
    float AspectRatio() const override { return 2.0f; }
    // Null is the answer to each request, so textureLoads counts tries, not textures obtained.
    RenderTexture* LoadTexture(DID) override
    {
        ++textureLoads;
        return nullptr;
    }
    // Colour writes tell the two kinds of quad apart: with them it is a sprite, without them a
    // measuring quad. Measures leave lastX and lastHalfWidth alone, so these still describe the
    // last sprite.
    void DrawQuad(float x, float, float, float halfWidth, float, const std::array<float, 4>&, RenderTexture*, bool,
                  bool colourWrites) override
    {
        if (colourWrites) {
            ++sprites;
            lastX = x;
            lastHalfWidth = halfWidth;
        } else {
            ++measures;
        }
    }
    bool CreateQuery() override { return true; }
    void BeginQuery() override {}
    void EndQuery() override {}
    // The count is handed over with NotReady and Lost too, so the return value has to decide
    // whether it is used.
    QueryAnswer PollQuery(std::uint64_t& pixels) override
    {
        pixels = answerPixels;
        return answer;
    }

    // The clock starts above zero because an effect that has not drawn holds a lastDrawTime of 0.
    double now = 1.0;
    bool queries = false;
    bool onScreen = true;
    QueryAnswer answer = QueryAnswer::Ready;
    std::uint64_t answerPixels = 0;
    int sprites = 0, measures = 0, textureLoads = 0;
    float lastX = 0.0f, lastHalfWidth = 0.0f;
};

LensFlareElement Element(float position, DID texture, float size)
{
    LensFlareElement e;
    e.position = position;
    e.textureId = texture;
    e.size = size;
    return e;
}

TEST(LensFlareEffect, parametersAreRefusedOnceThereAreElementsAndTinyOrUntexturedElementsAreRefused)
{
    LensFlareEffect flare;
    // The arguments are maximum intensity, fade rate, use of the occlusion query and query size,
    // in that order.
    EXPECT_TRUE(flare.SetParameters(0.8f, 2.0f, false, 0.1f));
    // Each refused element differs from the accepted one below in a single field, size here and
    // texture id next, so the refusal can be pinned on that field.
    EXPECT_FALSE(flare.AddElement(Element(0.5f, 0x06000001, 0.0001f)));
    EXPECT_FALSE(flare.AddElement(Element(0.5f, InvalidDID, 0.5f)));
    EXPECT_TRUE(flare.AddElement(Element(0.5f, 0x06000001, 0.5f)));
    // Each argument differs from the first call's, so a refused call that still stored the
    // intensity or the query flag would show in the next two checks.
    EXPECT_FALSE(flare.SetParameters(1.0f, 1.0f, true, 0.06f));
    EXPECT_FLOAT_EQ(0.8f, flare.maximumIntensity);
    EXPECT_FALSE(flare.useOcclusionQuery);
    EXPECT_TRUE(flare.IsDefined());
    DataIDSet set;
    flare.CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x06000001, 0)));
    flare.Reset();
    EXPECT_FALSE(flare.IsDefined());
    // The flag was set to false above, so true here shows that Reset restores it as well as
    // dropping the elements.
    EXPECT_TRUE(flare.useOcclusionQuery);
}

TEST(LensFlareEffect, theStoredFormRoundTripsWithAndWithoutTheQuerySize)
{
    for (std::uint32_t version : {1u, 2u}) {
        LensFlareEffect flare;
        flare.SetParameters(0.5f, 3.0f, false, 0.2f);
        flare.AddElement(Element(1.5f, 0x06000002, 0.25f));
        flare.AddElement(Element(-0.5f, 0x06000003, 0.75f));
        MemoryArchive writer;
        writer.InitForWrite();
        // The version is not part of the written bytes, so the reader below has to declare the
        // same one to know whether a query size follows.
        writer.DeclareVersion(LensFlareEffect::kVersionTag, version);
        flare.Serialize(writer);
        ASSERT_FALSE(writer.IsInError());
        const BufferSlice bytes = writer.GetWrittenSlice();
        // The sum is 12 bytes ahead of the elements, 12 for each of the two elements, one
        // occlusion byte and, from version 2, a 4-byte query size: 37 or 41 bytes.
        EXPECT_EQ(12u + 2 * 12 + 1 + (version >= 2 ? 4 : 0), bytes.GetLength()) << version;

        LensFlareEffect copy;
        MemoryArchive reader(bytes);
        reader.DeclareVersion(LensFlareEffect::kVersionTag, version);
        copy.Serialize(reader);
        ASSERT_FALSE(reader.IsInError()) << version;
        EXPECT_FLOAT_EQ(3.0f, copy.fadeRate);
        ASSERT_EQ(2u, copy.elements.size());
        EXPECT_EQ(0x06000003u, copy.elements[1].textureId);
        EXPECT_FLOAT_EQ(0.75f, copy.elements[1].size);
        EXPECT_FALSE(copy.useOcclusionQuery);
        // Version 1 has no room for the 0.2 that was set, so the copy is left with 0.06.
        EXPECT_FLOAT_EQ(version >= 2 ? 0.2f : 0.06f, copy.querySize) << version;

        // an occlusion byte of 2, and an element count the bytes cannot hold
        std::vector<std::uint8_t> bad(bytes.GetData(), bytes.GetData() + bytes.GetLength());
        // The occlusion byte follows the 12 leading bytes and the two 12-byte elements, at offset
        // 36 in both versions.
        bad[12 + 24] = 2;
        LensFlareEffect refused;
        MemoryArchive badByte(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
        refused.Serialize(badByte);
        EXPECT_EQ(E_FAIL, badByte.GetError());
        // Offset 8 is the low byte of the element count, so 2 becomes 255. That would take 3060
        // bytes of elements, far more than the record has.
        bad[8] = 0xFF;
        MemoryArchive badCount(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
        refused.Serialize(badCount);
        EXPECT_EQ(E_FAIL, badCount.GetError());
    }
}

TEST(LensFlareEffect, aVisibleLightReachesFullIntensityAfterOneOverTheFadeRate)
{
    LensFlareEffect flare;
    // At a fade rate of 2 per second the full intensity of 1 takes half a second, so each quarter
    // second below moves it by 0.5.
    flare.SetParameters(1.0f, 2.0f, true, 0.06f);
    flare.AddElement(Element(1.0f, 0x06000001, 0.5f));
    // The port has queries off by default, so although the effect asks for occlusion, the light's
    // visibility comes from onScreen alone.
    FakeFlarePort port;
    // If time were counted from a lastDrawTime of 0, this draw would add 1.0 × 2 and jump straight
    // to the maximum.
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_EQ(0.0f, flare.intensity) << "the first draw only starts the clock";
    port.now = 1.25;
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(0.5f, flare.intensity);
    EXPECT_FLOAT_EQ(-0.5f, port.lastX) << "position 1 lies opposite the light's screen point";
    EXPECT_FLOAT_EQ(0.125f, port.lastHalfWidth);
    // The draw at zero intensity asked for no texture, so the single load belongs to the second
    // draw.
    EXPECT_EQ(1, port.textureLoads);
    port.now = 1.5;
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(1.0f, flare.intensity);
    port.now = 2.0;
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(1.0f, flare.intensity) << "held at the maximum";
    port.onScreen = false;
    port.now = 2.25;
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(0.5f, flare.intensity) << "off the screen it fades out again";
}

TEST(LensFlareEffect, aMissingElementTextureIsReportedAtEachTryAndTheElementStillDrawn)
{
    LensFlareEffect flare;
    flare.SetParameters(1.0f, 2.0f, false, 0.06f);
    flare.AddElement(Element(0.0f, 0x06000001, 0.5f));
    // An element stored without a texture (the stored form reads it as it is).
    flare.AddElement(Element(1.0f, 0x06000002, 0.5f));
    ASSERT_EQ(2u, flare.elements.size());
    // The id is cleared directly because AddElement refuses an element without a texture.
    flare.elements[1].textureId = InvalidDID;
    FakeFlarePort port;
    // The counts are shared beyond this effect, so the test compares with the value before its own
    // draws.
    const std::uint64_t before = GetLensFlareCounts().missingTextures;
    // Dim: nothing is drawn, so no texture is asked for.
    flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    EXPECT_EQ(0, port.textureLoads);
    EXPECT_EQ(before, GetLensFlareCounts().missingTextures);
    // The dim draw at 1.0 started the clock, so these two draws reach 0.5 and 1.0 and both show
    // the flare. Two draws of two elements make the four sprites expected below.
    for (double now : {1.25, 1.5}) {
        port.now = now;
        flare.Render(port, Vec3{1.0f, 0.0f, 0.0f}, {1, 1, 1, 1}, false);
    }
    // The named texture was asked for at each draw and reported each time it could not be had;
    // the element without a texture asks for none; both elements are drawn, untextured.
    EXPECT_EQ(2, port.textureLoads);
    EXPECT_EQ(before + 2, GetLensFlareCounts().missingTextures);
    EXPECT_EQ(4, port.sprites);
    EXPECT_EQ(nullptr, flare.elements.front().texture);
}

TEST(LensFlareEffect, occlusionLimitsTheIntensityByTheVisiblePixels)
{
    LensFlareEffect flare;
    // A fade rate of 100 allows a change of 100 in each one-second step, so the fade never holds
    // the intensity back and it lands directly on the visible share.
    flare.SetParameters(1.0f, 100.0f, true, 0.2f);
    flare.AddElement(Element(0.5f, 0x06000001, 0.5f));
    FakeFlarePort port;
    port.queries = true;
    // expected pixels of the measure: 0.04 × 90 × 50 × 2 = 360
    struct Step {
        std::uint64_t pixels;
        float intensity;
    };
    flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, false);
    EXPECT_EQ(1, port.measures) << "the first frame only measures";
    // The shares are 180/360 = 0.5, 360/360 = 1 and 36/360 = 0.1; the last step shows that the
    // intensity also follows the count down.
    for (const Step& s : {Step{180, 0.5f}, Step{360, 1.0f}, Step{36, 0.1f}}) {
        // The answer is set before Render because that call polls the query begun by the previous
        // frame.
        port.answerPixels = s.pixels;
        port.now += 1.0;
        flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, false);
        EXPECT_NEAR(s.intensity, flare.intensity, 1e-5f) << s.pixels;
    }
    // no answer yet: the last count stays; a lost query ends the wait
    port.answer = LensFlareRenderPort::QueryAnswer::NotReady;
    const int measures = port.measures;
    port.now += 1.0;
    flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, false);
    EXPECT_EQ(measures, port.measures) << "one query in flight at most";
    EXPECT_NEAR(0.1f, flare.intensity, 1e-5f);
    port.answer = LensFlareRenderPort::QueryAnswer::Lost;
    port.now += 1.0;
    flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, false);
    // The lost answer frees the query within this same draw, which then begins a new measure.
    EXPECT_EQ(measures + 1, port.measures);
}

TEST(LensFlareEffect, aFarLightNearTheHorizonOrWithoutOcclusionDrawsNothing)
{
    LensFlareEffect flare;
    flare.AddElement(Element(0.5f, 0x06000001, 0.5f));
    // A nonzero start makes a fade in either direction visible; at 0 a fade-out could not be told
    // from an untouched effect.
    flare.intensity = 0.5f;
    FakeFlarePort port;
    port.queries = true;
    // The last argument marks the light as far. At a height of 0.05 the draw ends before it
    // touches the clock or the intensity, as the checks below show.
    flare.Render(port, Vec3{1.0f, 0.0f, 0.05f}, {1, 1, 1, 1}, true);
    EXPECT_EQ(0, port.sprites + port.measures);
    EXPECT_EQ(0.0, flare.lastDrawTime);
    EXPECT_FLOAT_EQ(0.5f, flare.intensity);
    // A far light depends on occlusion queries: without them it draws nothing even straight
    // overhead, whereas a light passed with false falls back to onScreen.
    port.queries = false;
    flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, true);
    EXPECT_EQ(0, port.sprites + port.measures);
    port.queries = true;
    flare.Render(port, Vec3{0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}, true);
    EXPECT_EQ(1, port.measures) << "high enough: measured";
}

TEST(LensFlareEffect, skyObjectsEmbedLensFlaresOnceTheFactoryIsInstalled)
{
    // The factory has to be in place before the SkyObjectDesc is constructed, since the
    // description gets its flare at that point.
    InstallLensFlareFactory();
    SkyObjectDesc sun;
    ASSERT_NE(nullptr, sun.lensFlare);
    EXPECT_NE(nullptr, dynamic_cast<LensFlareEffect*>(sun.lensFlare.get()));
    // The factory is global state, so it is cleared to keep later tests from getting flares they
    // did not ask for.
    SetSkyLensFlareFactory(nullptr);
}

} // namespace
