/*
 * Keeps the explored cells of a map as a bit mask and paints the matching holes in a fog picture.
 * SetMaskSize must have made the storage before anything can be revealed; it starts both hidden.
 * RevealAt then sets one bit and erases one soft circle, and Draw lays the picture over the map.
 * Saving writes the mask alone, compressed, and loading sets the bits and repaints a circle for
 * each, so the picture is rebuilt, not stored.
 */
#include "game/client/ui/map/world/UIElement_MapFog.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "core/serialize/ArchiveBlob.h"
#include "core/serialize/Compression.h"
#include "engine/client/ui/uielement/system/UISurface.h"

namespace {

constexpr int kDefaultCompressionLevel = -1;
// Offset of the uncompressed length in a compressed block.
constexpr std::uint32_t kBlockLengthOffset = 4, kBlockHeaderSize = 8;

bool SerializeInt(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    if (archive.SerializeUInt32(word) == nullptr) return false;
    value = static_cast<std::int32_t>(word);
    return true;
}

} // namespace

UIElement_MapFog::UIElement_MapFog(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

UIElement_MapFog::~UIElement_MapFog() = default;

void UIElement_MapFog::FreeStorage()
{
    m_mask.clear();
    m_mask.shrink_to_fit();
    m_texture.reset();
}

// Both buffers are made or neither: on failure the sizes, last position and shift go back to their
// empty values, so HasStorage is false and the cell counts are 0. On success the caller sets the
// size fields, since only the buffers are touched here.
bool UIElement_MapFog::CreateStorage(std::int32_t length, std::int32_t width, std::int32_t height)
{
    FreeStorage();
    bool made = length > 0;
    if (made) {
        try {
            m_mask.assign(static_cast<std::size_t>(length), 0);
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (made) m_texture = MapFogTexture::Create(width, height);
    if (made && m_texture != nullptr) return true;
    FreeStorage();
    m_width = m_height = m_bytesPerRow = m_maskLength = 0;
    m_lastRevealX = m_lastRevealY = 0;
    m_cellShift = kDefaultCellShift;
    return false;
}

bool UIElement_MapFog::SetMaskSize(std::int32_t width, std::int32_t height)
{
    // A disabled fog succeeds without allocating, so true does not promise storage.
    if (!m_enabled) return true;
    if (width <= 0 || height <= 0) return false;
    // A 1024 x 768 map at shift 4 gives 64 / 8 + 1 = 9 bytes per row and 48 + 1 = 49 rows, 441
    // bytes. The added byte and row make room for a partly filled last byte or cell row; the
    // product is 64-bit so that the range check below sees the true length.
    const std::int32_t bytesPerRow = ((width >> m_cellShift) / 8) + 1;
    const std::int64_t length = std::int64_t{bytesPerRow} * ((height >> m_cellShift) + 1);
    if (length > 0x7FFFFFFF) return false;
    if (width != m_width || height != m_height || !HasStorage())
        if (!CreateStorage(static_cast<std::int32_t>(length), width, height)) return false;
    m_height = height;
    m_width = width;
    m_bytesPerRow = bytesPerRow;
    m_maskLength = static_cast<std::int32_t>(length);
    // Runs for an unchanged size too: a successful call on an enabled fog forgets what was
    // explored, and the caller has to load or reveal it again.
    std::fill(m_mask.begin(), m_mask.end(), 0);
    m_lastRevealX = m_lastRevealY = 0;
    m_texture->Fill(MapFogTexture::kHidden);
    // The map picture under the fog is drawn in a surface of its own (its holder scales it), and
    // surfaces are shown over whatever their parent's surface holds: drawn into the parent's
    // surface, the fog would lie beneath the picture. Its own surface comes after the picture's.
    SetSurfaceMode(true);
    return true;
}

void UIElement_MapFog::RevealAt(std::int32_t x, std::int32_t y)
{
    if (!m_enabled || m_texture == nullptr) return;
    // The common case while the player stands still.
    if (x == m_lastRevealX && y == m_lastRevealY) return;
    // Stored before the bounds test, so a player standing still outside the picture is also
    // dropped by the comparison above.
    m_lastRevealX = x;
    m_lastRevealY = y;
    if (!Inside(x, y)) return;
    // On the 1024-wide map, (200, 100) is column 12, row 6: byte 6 * 9 + 12 / 8 = 55, bit 4. The
    // lowest bit is the leftmost cell, an order ReadSection and GetExploredCellCount share.
    const std::int32_t column = x >> m_cellShift, row = y >> m_cellShift;
    const std::int64_t index = std::int64_t{row} * m_bytesPerRow + column / 8;
    if (index >= 0 && index < static_cast<std::int64_t>(m_mask.size()))
        m_mask[static_cast<std::size_t>(index)] |= static_cast<std::uint8_t>(1u << (column % 8));
    PaintReveal(x, y, kLiveRevealRadius);
    ++m_revealCount;
    Invalidate();
}

void UIElement_MapFog::PaintReveal(std::int32_t x, std::int32_t y, float innerRadius)
{
    if (m_texture == nullptr || !Inside(x, y)) return;
    m_texture->EraseBrush(static_cast<float>(x), static_cast<float>(y), innerRadius, kBrushOuterRadius);
}

bool UIElement_MapFog::IsRevealedAt(std::int32_t x, std::int32_t y) const
{
    // No fog means nothing is hidden: a disabled element, a missing picture and a point off the
    // map all count as revealed.
    if (!m_enabled || m_texture == nullptr || !Inside(x, y)) return true;
    std::uint32_t texel = 0;
    if (!m_texture->ReadTexel(x, y, texel)) return true;
    // Judged by the picture, not the mask, so a spot can count as revealed though its own cell was
    // never visited. With the live radii, distance 23 leaves alpha 140 and is revealed, distance
    // 24 leaves 153 and is not.
    return (texel >> 24) < kFogAlphaThreshold;
}

bool UIElement_MapFog::RevealAll()
{
    if (!m_enabled || !HasStorage()) return false;
    // Sets the spare bits too; GetExploredCellCount visits only cells over the map, so the
    // explored count then equals GetCellCount.
    std::fill(m_mask.begin(), m_mask.end(), 0xFF);
    m_texture->Fill(MapFogTexture::kRevealed);
    return true;
}

bool UIElement_MapFog::HideAll()
{
    if (!m_enabled || !HasStorage()) return false;
    std::fill(m_mask.begin(), m_mask.end(), 0);
    m_texture->Fill(MapFogTexture::kHidden);
    return true;
}

std::uint32_t UIElement_MapFog::GetCellCount() const
{
    if (m_width <= 0 || m_height <= 0) return 0;
    // Rounds up from the last pixel: 1000 pixels give (999 >> 4) + 1 = 63 columns, the last one
    // partly filled, while 1024 give 64 and no spare.
    const auto columns = static_cast<std::uint32_t>(((m_width - 1) >> m_cellShift) + 1);
    const auto rows = static_cast<std::uint32_t>(((m_height - 1) >> m_cellShift) + 1);
    return columns * rows;
}

std::uint32_t UIElement_MapFog::GetExploredCellCount() const
{
    if (m_width <= 0 || m_height <= 0 || m_bytesPerRow <= 0) return 0;
    const std::int32_t columns = ((m_width - 1) >> m_cellShift) + 1, rows = ((m_height - 1) >> m_cellShift) + 1;
    std::uint32_t count = 0;
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * m_bytesPerRow + column / 8;
            if (index < m_mask.size() && (m_mask[index] >> (column % 8) & 1u) != 0) ++count;
        }
    return count;
}

void UIElement_MapFog::Serialize(Archive& archive)
{
    // Any other version reads or writes nothing and raises no error, so the archive must have the
    // section's version declared before the call.
    if (archive.QueryContext(kSectionTag) != kSectionVersion) return;
    if (archive.IsWriting())
        WriteSection(archive);
    else
        ReadSection(archive);
}

void UIElement_MapFog::WriteSection(Archive& archive)
{
    std::int32_t width = m_width, height = m_height, bytesPerRow = m_bytesPerRow, length = m_maskLength,
                 shift = m_cellShift;
    if (!SerializeInt(archive, width) || !SerializeInt(archive, height) || !SerializeInt(archive, bytesPerRow) ||
        !SerializeInt(archive, length) || !SerializeInt(archive, shift))
        return;
    BufferSlice mask;
    if (!m_mask.empty()) mask.Wrap(m_mask.data(), static_cast<std::uint32_t>(m_mask.size()));
    BufferSlice block = CompressToSlice(mask, kDefaultCompressionLevel, 0);
    // Failed compression marks the archive, so SaveToBlob gives up instead of storing a section
    // without its mask.
    if (!m_mask.empty() && block.IsEmpty()) {
        archive.SetError(E_FAIL);
        return;
    }
    block.Serialize(archive);
}

void UIElement_MapFog::ReadSection(Archive& archive)
{
    std::int32_t width = 0, height = 0, bytesPerRow = 0, length = 0, shift = 0;
    if (!SerializeInt(archive, width) || !SerializeInt(archive, height) || !SerializeInt(archive, bytesPerRow) ||
        !SerializeInt(archive, length) || !SerializeInt(archive, shift))
        return;
    // The slice's count is checked against the bytes left by its reader.
    BufferSlice block;
    block.Serialize(archive);
    if (archive.IsInError()) return;
    if (width != m_width || height != m_height || bytesPerRow != m_bytesPerRow || length != m_maskLength ||
        shift != m_cellShift || !HasStorage()) {
        // Another size, layout or shift: the saved fog is dropped and the fog starts hidden.
        if (CreateStorage(m_maskLength, m_width, m_height)) {
            std::fill(m_mask.begin(), m_mask.end(), 0);
            m_texture->Fill(MapFogTexture::kHidden);
        }
        return;
    }
    // The block must declare exactly the mask's length before anything is inflated.
    if (block.GetLength() < kBlockHeaderSize) return;
    // These are bytes 4 to 7 of the block, within the header whose presence was just checked. The
    // row width is tested too because the loop below divides by it.
    const std::uint32_t declared = serialize_detail::LoadLE32(block.GetData() + kBlockLengthOffset);
    if (declared != static_cast<std::uint32_t>(m_maskLength) || m_bytesPerRow <= 0) return;
    BufferSlice bytes = DecompressToSlice(block, nullptr);
    // Holds the inflated size to the mask's own, as the loop reads one byte per mask byte. These
    // returns set no error: LoadFromBlob can give true with the fog unchanged.
    if (bytes.GetLength() != static_cast<std::uint32_t>(m_maskLength)) return;
    const std::uint8_t* data = bytes.GetData();
    for (std::int32_t i = 0; i < m_maskLength; ++i) {
        const std::uint8_t value = data[i];
        if (value == 0) continue;
        // Byte 55 on 9-byte rows is row 6, byte column 1; its bit 4 paints at ((1 * 8) + 4) << 4 =
        // 192 and 6 << 4 = 96. The cell's corner stands for the point really visited, (200, 100)
        // in the RevealAt example.
        const std::int32_t row = i / m_bytesPerRow, byteColumn = i % m_bytesPerRow;
        for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit & 1u) != 0)
                PaintReveal(((byteColumn * 8) + bit) << m_cellShift, row << m_cellShift, kLoadRevealRadius);
        // Bits are added, not replaced, and painting only lowers alpha, so loading over live
        // reveals keeps both. For the saved state alone, the fog has to be hidden first.
        m_mask[static_cast<std::size_t>(i)] |= value;
    }
}

bool UIElement_MapFog::SaveToBlob(ArchiveBlob& blob)
{
    if (m_texture == nullptr) return false;
    // The section opens with its tag and version, so a reader knows what it holds.
    MemoryArchive archive;
    if (!archive.InitForWrite()) return false;
    std::uint32_t tag = kSectionTag, version = kSectionVersion;
    archive.SerializeUInt32(tag);
    archive.SerializeUInt32(version);
    archive.DeclareVersion(kSectionTag, kSectionVersion);
    Serialize(archive);
    if (archive.IsInError()) return false;
    return blob.AppendSlice(archive.GetWrittenSlice());
}

bool UIElement_MapFog::LoadFromBlob(ArchiveBlob& blob)
{
    if (!m_enabled || m_texture == nullptr) return false;
    blob.Rewind();
    BufferSlice slice = blob.ReadSlice();
    if (blob.IsInError()) return false;
    MemoryArchive archive;
    if (!archive.InitForRead(slice)) return false;
    std::uint32_t tag = 0, version = 0;
    if (archive.SerializeUInt32(tag) == nullptr || archive.SerializeUInt32(version) == nullptr) return false;
    if (tag != kSectionTag) return false;
    // Another version is read as nothing, as the section's reader does for it.
    archive.DeclareVersion(kSectionTag, version);
    Serialize(archive);
    if (archive.IsInError()) return false;
    Invalidate();
    return true;
}

void UIElement_MapFog::Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                            UIDrawContext* context)
{
    if (!m_enabled || m_texture == nullptr) return;
    UIElement::Draw(origin, clip, dirty, context);
    if (context == nullptr || !IsVisible()) return;
    context->BeginElement(*this);
    for (const IntRect& area : dirty) {
        const IntRect piece{std::max(area.left, clip.left), std::max(area.top, clip.top),
                            std::min(area.right, clip.right), std::min(area.bottom, clip.bottom)};
        if (!piece.IsValid()) continue;
        // Runs of one fog alpha along each row, drawn as black at that opacity.
        for (std::int32_t y = piece.top; y <= piece.bottom; ++y) {
            // One texel per element pixel, without scaling: the element needs the size given to
            // SetMaskSize to be covered in full.
            const std::int32_t ty = y - origin.top;
            if (ty < 0 || ty >= m_texture->Height()) continue;
            std::int32_t x = piece.left;
            while (x <= piece.right) {
                const std::int32_t tx = x - origin.left;
                if (tx < 0 || tx >= m_texture->Width()) {
                    ++x;
                    continue;
                }
                const std::uint8_t alpha = m_texture->AlphaAt(tx, ty);
                std::int32_t end = x;
                // A row of 300 hidden texels becomes one fill instead of 300. The width test comes
                // first, because AlphaAt checks no bounds.
                while (end + 1 <= piece.right && end + 1 - origin.left < m_texture->Width() &&
                       m_texture->AlphaAt(end + 1 - origin.left, ty) == alpha)
                    ++end;
                if (alpha != 0)
                    context->FillArea(*this, IntRect{x, y, end, y},
                                      {0.0f, 0.0f, 0.0f, static_cast<float>(alpha) / 255.0f});
                x = end + 1;
            }
        }
    }
    context->EndElement(*this);
}
