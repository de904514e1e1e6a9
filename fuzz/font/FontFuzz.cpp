// Bitmap font records (data type 76): metrics, the glyph count and the glyph records it
// announces, then the page ids; the glyph lookups run over whatever was read, and the font is
// built: its pages are asked of the database (none is installed here, so every named page is
// missing, as for a font whose surfaces are not in the data).
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/font/Font.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(font)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* font = new Font();
    font->Serialize(archive);
    font->BuildGlyphIndex();
    font->Build();
    for (std::uint16_t c = 30; c < 130; ++c)
        font->GetGlyphAdvance(c);
    font->Release();
    return 0;
}
