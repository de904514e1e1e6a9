/*
 * Exercises a font from its stored bytes to its cached, drawable state. The first tests push hex
 * bytes through an archive and check the fields, the bytes written back and what survives a failed
 * read. Advance and dependency tests fill a font in directly. The later fixtures put pages and
 * fonts into a test cache first, because building a font and looking one up through the mapper
 * both resolve ids there. The mapper is shared static state, so its fixture brackets each test
 * with Init and Shutdown.
 */
#include "engine/client/render/font/Font.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/font/FontTestSupport.h"
#include "engine/shared/database/DataIDSet.h"
#include "support/Bytes.h"

namespace {

using namespace fonttest;
using testsupport::Bytes;
using testsupport::HexBytes;

// Header (DID), line height 12, fixed advance 7, two records ('A' with bearings -1/+2 and
// vertical offset -3 at page (0x102, 3); '?' at (0x10, 0)), outline extents 1 and 2,
// baseline 9, glyph page 0x41000010, no outline page.
const char* const kStoredFont = "01000042 0C000000 07000000 02000000"
                                " 050CFF02FD 4100 0201 0300"
                                " 040C000000 3F00 1000 0000"
                                " 01000000 02000000 09000000 10000041 00000000";

// Fonts are reference counted, so the owning pointer gives up its reference through Release
// instead of deleting the object.
struct FontReleaser {
    void operator()(Font* f) const { f->Release(); }
};
using FontPtr = std::unique_ptr<Font, FontReleaser>;

// Serialize reports failure through the archive, so the error is fetched from there. Fields read
// before the failure stay in the font, and several tests depend on that.
HRESULT ReadFont(Font& font, const Bytes& bytes)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    font.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

TEST(Font, readsItsStoredFormAndWritesTheSameBytes)
{
    const Bytes bytes = HexBytes(kStoredFont);
    FontPtr font(new Font());
    ASSERT_EQ(ReadFont(*font, bytes), S_OK);
    EXPECT_EQ(font->GetDID(), 0x42000001u);
    EXPECT_EQ(font->lineHeight, 12u);
    EXPECT_EQ(font->fixedAdvance, 7);
    ASSERT_EQ(font->glyphs.size(), 2u);
    const GlyphRecord& a = font->glyphs[0];
    EXPECT_EQ(a.width, 5);
    EXPECT_EQ(a.height, 12);
    // The stored bytes FF and FD are signed, giving -1 here and -3 for the vertical offset.
    EXPECT_EQ(a.leftBearing, -1);
    EXPECT_EQ(a.rightBearing, 2);
    EXPECT_EQ(a.verticalOffset, -3);
    EXPECT_EQ(a.character, 'A');
    // The bytes 02 01 are low byte first, and a value above 255 proves that both are read.
    EXPECT_EQ(a.pageX, 0x102);
    EXPECT_EQ(a.pageY, 3);
    EXPECT_EQ(font->glyphs[1].character, '?');
    EXPECT_EQ(font->outlineExtentX, 1);
    EXPECT_EQ(font->outlineExtentY, 2);
    EXPECT_EQ(font->baseline, 9);
    EXPECT_EQ(font->pageId, kPageId);
    EXPECT_EQ(font->outlinePageId, InvalidDID);

    MemoryArchive out;
    out.InitForWrite();
    font->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    // Comparing whole records pins the order and width of each field for writing as well as
    // reading.
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));
}

TEST(Font, refusesAGlyphCountLargerThanTheRecordBeforeAllocating)
{
    // A count of 0x7FFFFFFF with two records' worth of bytes behind it.
    Bytes bytes = HexBytes(kStoredFont);
    // The count sits at offset 12, after three 4-byte fields. At 11 bytes a record this one would
    // need over 23 GB, a size that no longer fits in 32 bits.
    bytes[12] = 0xFF, bytes[13] = 0xFF, bytes[14] = 0xFF, bytes[15] = 0x7F;
    FontPtr font(new Font());
    EXPECT_EQ(ReadFont(*font, bytes), E_FAIL);
    EXPECT_TRUE(font->glyphs.empty());
    EXPECT_EQ(font->lineHeight, 12u) << "fields before the count are kept";
    EXPECT_EQ(font->pageId, InvalidDID) << "fields after a refused count are not read";
}

TEST(Font, readsAZeroGlyphCountAndTheFieldsAfterIt)
{
    // With no records the outline extents follow the count directly, so a reader that stopped at
    // zero would miss both page ids.
    const Bytes bytes = HexBytes("01000042 0C000000 07000000 00000000 01000000 02000000 09000000 10000041 11000041");
    FontPtr font(new Font());
    ASSERT_EQ(ReadFont(*font, bytes), S_OK);
    EXPECT_TRUE(font->glyphs.empty());
    EXPECT_EQ(font->baseline, 9);
    EXPECT_EQ(font->pageId, kPageId);
    EXPECT_EQ(font->outlinePageId, kOutlineId);
}

TEST(Font, aShortRecordKeepsTheFieldsItCouldNotRead)
{
    const Bytes bytes = HexBytes("01000042 0C000000");
    FontPtr font(new Font());
    // A nonzero marker tells a field left alone from one that was cleared when the bytes ran out.
    font->baseline = 4;
    EXPECT_NE(ReadFont(*font, bytes), S_OK);
    EXPECT_EQ(font->lineHeight, 12u);
    EXPECT_EQ(font->baseline, 4);
}

TEST(Font, advanceFallsBackToTheQuestionMarkAndWrapsOnEightBits)
{
    FontPtr font(new Font());
    // The advance is width plus both bearings: 10 - 2 + 3 = 11 for 'a', and 250 + 4 + 5 = 259 for
    // 'w', which leaves 3 after taking off 256.
    font->glyphs = {{10, 8, -2, 3, 0, 'a', 0, 0}, {250, 8, 4, 5, 0, 'w', 0, 0}};
    EXPECT_EQ(font->GetGlyphAdvance('a'), 11);
    EXPECT_EQ(font->GetGlyphAdvance('w'), 3) << "259 wraps to 3";
    EXPECT_EQ(font->GetGlyphAdvance('z'), 0) << "no record and no '?'";
    EXPECT_EQ(font->GetGlyphAdvance('?'), 0);
    // Once '?' has a record, 'z' borrows its advance, 6 + 1 + 1 = 8.
    font->glyphs.push_back({6, 8, 1, 1, 0, '?', 0, 0});
    EXPECT_EQ(font->GetGlyphAdvance('z'), 8);
}

TEST(Font, dependsOnItsPagesOnly)
{
    FontPtr font(new Font());
    DataIDSet none;
    font->CollectDependencies(none);
    // Unset page ids are skipped, not recorded as dependencies.
    EXPECT_EQ(none.Count(), 0u);
    font->pageId = kPageId;
    font->outlinePageId = kOutlineId;
    DataIDSet both;
    font->CollectDependencies(both);
    EXPECT_EQ(both.Count(), 2u);
}

class FontPages : public ::testing::Test {
protected:
    rendertest::ObjectTableCache cache;
};

TEST_F(FontPages, buildResolvesTheGlyphPageAndNeedsNoOutline)
{
    cache.Put(kPageId, MakePage('A', 2, 4, 6));
    FontPtr font(MakeFont('A', 2, 4, 6));
    EXPECT_TRUE(font->Build());
    EXPECT_NE(font->page, nullptr);
    EXPECT_EQ(font->outlinePage, nullptr);
}

TEST_F(FontPages, aMissingPageFailsTheBuildButKeepsTheOtherPageAndTheGlyphs)
{
    cache.Put(kPageId, MakePage('A', 2, 4, 6));
    FontPtr font(MakeFont('A', 2, 4, 6));
    // The outline id is named but no such page is in the cache. Build reports that as a failure,
    // unlike the unset id in the test above.
    font->outlinePageId = kOutlineId;
    EXPECT_FALSE(font->Build());
    EXPECT_NE(font->page, nullptr);
    EXPECT_EQ(font->glyphs.size(), 2u);
}

// The base fixture's cache exists before Init runs, and this destructor runs before the cache is
// destroyed, so the mapper lets go of its fonts while the cache is still there.
class FontMapperTest : public FontPages {
protected:
    FontMapperTest() { FontMapper::Init(); }
    ~FontMapperTest() override { FontMapper::Shutdown(); }
};

TEST_F(FontMapperTest, theNullIdFindsNothingWithoutAskingTheCache)
{
    EXPECT_EQ(FontMapper::GetFont(InvalidDID), nullptr);
    EXPECT_TRUE(cache.requests.empty());
    EXPECT_EQ(FontMapper::GetCachedCount(), 0u);
}

TEST_F(FontMapperTest, loadsAFontOnceAndKeepsItUntilShutdown)
{
    cache.Put(kPageId, MakePage('A', 2, 4, 6));
    Font* made = MakeFont('A', 2, 4, 6);
    cache.Put(kFontId, made);
    Font* first = FontMapper::GetFont(kFontId);
    Font* second = FontMapper::GetFont(kFontId);
    EXPECT_EQ(first, made);
    EXPECT_EQ(second, made);
    EXPECT_EQ(cache.requests[kFontId], 1);
    EXPECT_NE(made->page, nullptr) << "pages resolved when loaded";
    EXPECT_EQ(made->FindGlyph('B'), &made->glyphs[1]);
    // One reference belongs to the cache and one to the mapper. The two GetFont calls added none
    // for their caller, so callers must not release what they get.
    EXPECT_EQ(made->GetRefCount(), 2);
    // The fixture's destructor calls Shutdown again, so a second call has to be harmless.
    FontMapper::Shutdown();
    EXPECT_EQ(made->GetRefCount(), 1);
    EXPECT_EQ(FontMapper::GetCachedCount(), 0u);
}

TEST_F(FontMapperTest, anUnknownIdCachesNothing)
{
    EXPECT_EQ(FontMapper::GetFont(kFontId), nullptr);
    // A failed lookup leaves no empty entry behind in the mapper.
    EXPECT_EQ(FontMapper::GetCachedCount(), 0u);
}

} // namespace
