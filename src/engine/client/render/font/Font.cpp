/*
 * Reads and writes bitmap fonts and keeps the loaded ones in a cache. Serialize fills in the glyph
 * records, metrics and page ids; Activate then turns the ids into page surfaces and builds the
 * lookup that finding a glyph depends on. FontMapper::GetFont runs that sequence through the
 * database on first use and holds the reference in a static list until Shutdown releases it.
 */
#include "engine/client/render/font/Font.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "platform/base/Result.h"

namespace font_detail {

std::uint16_t LoadLE16(const std::uint8_t* p)
{
    // Building the value from single bytes makes it independent of the host's byte order and of
    // alignment: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void StoreLE16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Reads or writes a signed field through the archive's 32-bit form.
void SerializeInt(Archive& archive, std::int32_t& value)
{
    // The sign survives the unsigned trip: -1 travels as 0xFFFFFFFF and comes back as -1. If the
    // archive returns null, the field keeps its old value.
    auto word = static_cast<std::uint32_t>(value);
    if (archive.SerializeUInt32(word) != nullptr) value = static_cast<std::int32_t>(word);
}

// A null id is a page the font does not have, not a failure. The flag is only ever cleared here,
// so one flag can gather the result of several pages.
Surface* LoadPage(DID id, bool& ok)
{
    if (id == InvalidDID) return nullptr;
    DBObject* object = GetDBObject(id, Surface::kDataType);
    if (object != nullptr && object->GetDataType() != Surface::kDataType) {
        // An object of another type still carries a reference, which has to be given back before
        // the pointer is dropped.
        object->Release();
        object = nullptr;
    }
    if (object == nullptr) ok = false;
    return static_cast<Surface*>(object);
}

} // namespace font_detail

using namespace font_detail;

Font::Font() = default;

Font::~Font()
{
    ResetFont();
}

void Font::WriteGlyphRecord(const GlyphRecord& g, std::uint8_t* out)
{
    // Five single bytes come first, then three 16-bit values at the odd offsets 5, 7 and 9, which
    // ends the record at byte 11. A plain struct copy would not match this layout because of
    // padding.
    out[0] = g.width;
    out[1] = g.height;
    out[2] = static_cast<std::uint8_t>(g.leftBearing);
    out[3] = static_cast<std::uint8_t>(g.rightBearing);
    out[4] = static_cast<std::uint8_t>(g.verticalOffset);
    StoreLE16(out + 5, g.character);
    StoreLE16(out + 7, g.pageX);
    StoreLE16(out + 9, g.pageY);
}

GlyphRecord Font::ReadGlyphRecord(const std::uint8_t* in)
{
    GlyphRecord g;
    g.width = in[0];
    g.height = in[1];
    g.leftBearing = static_cast<std::int8_t>(in[2]);
    g.rightBearing = static_cast<std::int8_t>(in[3]);
    g.verticalOffset = static_cast<std::int8_t>(in[4]);
    g.character = LoadLE16(in + 5);
    g.pageX = LoadLE16(in + 7);
    g.pageY = LoadLE16(in + 9);
    return g;
}

void Font::Serialize(Archive& archive)
{
    // Reading and writing share this one sequence of calls, so their order is the stored format;
    // moving one makes existing fonts unreadable.
    SerializeHeader(archive);
    archive.SerializeUInt32(lineHeight);
    SerializeInt(archive, fixedAdvance);
    auto count = static_cast<std::uint32_t>(glyphs.size());
    const bool haveCount = archive.SerializeUInt32(count) != nullptr;
    if (archive.IsWriting()) {
        if (haveCount && count > 0) {
            if (std::uint8_t* out = archive.GetBytes(count * kGlyphRecordBytes)) {
                for (std::uint32_t i = 0; i < count; ++i)
                    WriteGlyphRecord(glyphs[i], out + std::size_t{i} * kGlyphRecordBytes);
            }
        }
    } else if (haveCount) {
        // The count decides an allocation: refuse one the record cannot hold.
        const std::uint64_t bytes = std::uint64_t{count} * kGlyphRecordBytes;
        // The product is 64 bits wide, so it cannot wrap: 400,000,000 records need 4,400,000,000
        // bytes, which in 32 bits would shrink to a small number and pass this test.
        if (bytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
        } else {
            glyphs.clear();
            // The lookup belongs to the old records and must go with them.
            index.clear();
            const std::uint8_t* in = count > 0 ? archive.GetBytes(static_cast<std::uint32_t>(bytes)) : nullptr;
            if (in != nullptr) {
                glyphs.reserve(count);
                for (std::uint32_t i = 0; i < count; ++i)
                    glyphs.push_back(ReadGlyphRecord(in + std::size_t{i} * kGlyphRecordBytes));
            }
        }
    }
    SerializeInt(archive, outlineExtentX);
    SerializeInt(archive, outlineExtentY);
    SerializeInt(archive, baseline);
    archive.SerializeUInt32(pageId);
    archive.SerializeUInt32(outlinePageId);
}

void Font::CollectDependencies(DataIDSet& set)
{
    if (pageId != InvalidDID) set.Add(pageId, 16);
    if (outlinePageId != InvalidDID) set.Add(outlinePageId, 16);
}

bool Font::Activate()
{
    if (!m_built) {
        // The flag is set first and Build's result is not looked at, so a page that was missing is
        // not searched for again on later activations. ResetFont clears the flag.
        m_built = true;
        Build();
        BuildGlyphIndex();
    }
    return true;
}

bool Font::Build()
{
    // Dropping the old pages first lets Build run again without leaking their references.
    ReleasePages();
    bool ok = true;
    page = LoadPage(pageId, ok);
    outlinePage = LoadPage(outlinePageId, ok);
    return ok;
}

void Font::ReleasePages()
{
    if (page != nullptr) page->Release();
    if (outlinePage != nullptr) outlinePage->Release();
    page = outlinePage = nullptr;
}

void Font::ResetFont()
{
    ReleasePages();
    glyphs.clear();
    glyphs.shrink_to_fit();
    index.clear();
    lowest = highest = 0;
    pageName = RefString();
    outlinePageName = RefString();
    pageId = outlinePageId = InvalidDID;
    m_built = false;
}

std::uint8_t Font::GetGlyphAdvance(std::uint16_t character) const
{
    const GlyphRecord* g = FindGlyph(character);
    if (g == nullptr) return 0;
    // The sum is cut to 8 bits, which makes negative bearings work: width 10, left -2 (254) and
    // right 1 add up to 265, which is cut to 9.
    return static_cast<std::uint8_t>(g->width + static_cast<std::uint8_t>(g->leftBearing) +
                                     static_cast<std::uint8_t>(g->rightBearing));
}

// --- FontMapper ---

std::vector<std::pair<DID, Font*>>& FontMapper::Cache()
{
    static std::vector<std::pair<DID, Font*>> cache;
    return cache;
}

bool FontMapper::Init()
{
    Cache().clear();
    return true;
}

Font* FontMapper::GetFont(DID id)
{
    if (id == InvalidDID) return nullptr;
    // A hit hands out the stored pointer without adding a reference, so a caller must not release
    // it.
    for (auto& entry : Cache())
        if (entry.first == id) return entry.second;
    DBObject* object = GetDBObject(id, Font::kDataType);
    if (object == nullptr) return nullptr;
    if (object->GetDataType() != Font::kDataType) {
        object->Release();
        return nullptr;
    }
    auto* font = static_cast<Font*>(object);
    font->Activate();
    try {
        Cache().emplace_back(id, font);
    } catch (const std::bad_alloc&) {
        // Returned uncached: the caller uses it now, the reference is never dropped.
    }
    return font;
}

void FontMapper::Shutdown()
{
    for (auto& entry : Cache()) {
        // This gives up the cache's own reference, so pointers got from GetFont must not be used
        // afterwards unless the caller took a reference too.
        if (entry.second != nullptr) entry.second->Release();
        entry.second = nullptr;
    }
    Cache().clear();
}

std::size_t FontMapper::GetCachedCount()
{
    return Cache().size();
}

bool RegisterFontTypes()
{
    return RegisterDefaultTypeCache<Font>();
}
