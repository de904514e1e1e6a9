// Font: a bitmap font kept in the data archives (data type 76), and FontMapper, the cache
// that loads fonts by data id and keeps them until the render engine shuts down.
//
// A font is a table of 11-byte glyph records that place each character's picture on a glyph
// page surface (and an optional outline page), plus the metrics text layout needs. The glyph
// lookup, page locks and CPU drawing come from GlyphFont and SurfaceRegion::DrawGlyph. A
// stored glyph count is checked against the bytes the archive still holds before anything is
// allocated; a short record keeps what it could read. Main (render) thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/database/DBObject.h"

class Font : public DBObject, public GlyphFont {
public:
    static constexpr std::uint32_t kDataType = 76;
    static constexpr std::uint32_t kGlyphRecordBytes = 11;

    Font();

    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new Font(); }
    void Serialize(Archive& archive) override;
    // The two page ids (when not null), flags 16.
    void CollectDependencies(DataIDSet& set) override;
    // Resolves the pages and builds the glyph index on first activation; a missing page does
    // not make the font unusable (its glyph records stay).
    bool Activate() override;

    // Resolves the page surfaces from their ids: true only when every page whose id is not
    // null was found.
    bool Build();
    void ReleasePages();
    // No glyph records, no index, empty names, null page ids.
    void ResetFont();
    // width + left bearing + right bearing on 8 bits, of the character's record or '?''s; 0
    // without either.
    std::uint8_t GetGlyphAdvance(std::uint16_t character) const;

    // One stored glyph record, little-endian.
    static void WriteGlyphRecord(const GlyphRecord& glyph, std::uint8_t* out);
    static GlyphRecord ReadGlyphRecord(const std::uint8_t* in);

    std::uint32_t lineHeight = 0;
    RefString pageName;
    DID pageId = InvalidDID;
    RefString outlinePageName;
    DID outlinePageId = InvalidDID;

protected:
    ~Font() override;

private:
    bool m_built = false;
};

class FontMapper {
public:
    // Empties the cache without releasing anything (start of the render engine).
    static bool Init();
    // The cached font of the id, loading it on first use; null for the null id or a font that
    // cannot be loaded (nothing cached then). The cache owns the returned font.
    static Font* GetFont(DID id);
    // Releases every cached font and empties the cache (render-engine shutdown).
    static void Shutdown();
    static std::size_t GetCachedCount();

private:
    static std::vector<std::pair<DID, Font*>>& Cache();
};

// Files the font type cache (type 76) with the database; true when one is filed.
bool RegisterFontTypes();
