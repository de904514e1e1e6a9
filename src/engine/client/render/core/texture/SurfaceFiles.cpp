/*
 * Loads surfaces from DDS, JPEG and other image files, saves them as DDS, TGA or JPEG, and shares
 * loaded surfaces by lower-cased path. LoadFromFile sets the texture class from the path, then
 * picks a reader, which checks its sizes before it hands a buffer to SetSource. SaveToFile picks a
 * writer, which copies the pixels under a read-only lock and opens the file only once its contents
 * are complete. SurfaceNameCache holds counted references in two maps, beside the database's type
 * cache once that exists, and its other methods give back the references that GetSurface took.
 */
#include "engine/client/render/core/texture/SurfaceFiles.h"

#include "core/log/LogSystem.h"
#include "engine/client/render/core/imagefile/ImageFileReader.h"
#include "engine/client/render/core/imagefile/ImageLimits.h"
#include "engine/client/render/core/texture/JpegCodec.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "platform/fs/MappedFile.h"
#include "platform/fs/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::uint32_t kDdsMagic = 0x20534444;
constexpr std::size_t kDdsHeaderBytes = 124;

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Each byte is widened before its shift, so a high bit in p[3] never lands in a signed int. The
// bytes 44 44 53 20 give 0x20534444.
std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void LogFileError(const char* path, const char* what)
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Surface file %s: %s\n", path, what);
}

// Writes the whole buffer to the file; the file is closed on every path.
bool WriteWholeFile(const char* path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(platform::ResolvePathCase(path).c_str(), "wb");
    if (file == nullptr) return false;
    // The buffer counts as one item, so a partial write returns 0 and fails. An empty buffer skips
    // fwrite, which would return 0 for it as well.
    const bool ok = size == 0 || std::fwrite(data, size, 1, file) == 1;
    // fclose stands first so that it runs even after a failed write. Its result counts because
    // buffered data may reach the disk only here.
    return std::fclose(file) == 0 && ok;
}

// The surface's rows from a read-only lock: rows of rowBytes, bottom-up when asked.
bool CollectRows(Surface& surface, std::uint64_t rowBytes, bool bottomUp, std::vector<std::uint8_t>& out)
{
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!surface.Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) return false;
    const std::uint32_t height = surface.GetHeight();
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(rowBytes) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // With a height of 3 and bottomUp set, output rows 0, 1, 2 come from surface rows 2, 1, 0.
        // The pitch steps through the surface and rowBytes through the output, so row padding is
        // left out.
        const std::uint32_t row = bottomUp ? height - 1 - y : y;
        std::memcpy(out.data() + start + y * rowBytes, bits + static_cast<std::ptrdiff_t>(row) * pitch, rowBytes);
    }
    surface.Unlock();
    return true;
}

} // namespace

std::uint32_t TextureClassOfPath(const char* path)
{
    if (path == nullptr) return 0;
    const std::string lower = Lower(path);
    if (lower.find("\\ui\\fonts") != std::string::npos || lower.find("/ui/fonts") != std::string::npos) return 13;
    if (lower.find("surfaces\\ui\\") != std::string::npos || lower.find("surfaces/ui/") != std::string::npos) return 15;
    const std::size_t slash = lower.find_last_of("\\/:");
    std::string_view name(lower);
    if (slash != std::string::npos) name.remove_prefix(slash + 1);
    const std::size_t underscore = name.find('_');
    // The underscore stays in the name so that it can equal a table entry in full: UI_Frame.dds
    // becomes ui_ and gives 15, while a name without an underscore matches nothing and gives 0.
    if (underscore != std::string_view::npos) name = name.substr(0, underscore + 1);
    static constexpr std::pair<const char*, std::uint32_t> kPrefixes[] = {
        {"av_", 10}, {"bd_", 9}, {"decal_", 2}, {"detail_", 3}, {"dng_", 1}, {"fx_", 6},  {"frill_", 8}, {"it_", 7},
        {"ls_", 11}, {"mn_", 4}, {"pt_", 14},   {"sky_", 12},   {"trn_", 5}, {"ui_", 15}, {"font_", 13},
    };
    for (const auto& [prefix, textureClass] : kPrefixes)
        if (name == prefix) return textureClass;
    return 0;
}

void ClassifyTextureByPath(Surface& surface, const char* path)
{
    surface.SetSurfaceClass(TextureClassOfPath(path));
}

bool ReadDdsBytes(Surface& surface, const std::uint8_t* data, std::size_t size)
{
    if (size < 4 + kDdsHeaderBytes || Le32(data) != kDdsMagic) return false;
    const std::uint8_t* h = data + 4;
    const std::uint32_t height = Le32(h + 8), width = Le32(h + 12), linearSize = Le32(h + 16);
    const std::uint8_t* pf = h + 72; // the 32-byte pixel format
    const std::uint32_t pfFlags = Le32(pf + 4);
    PixelFormatDescriptor format;
    if ((pfFlags & 0x40) != 0) format.flags |= PixelFormatDescriptor::kHasColour;
    if ((pfFlags & 0x3) != 0) format.flags |= PixelFormatDescriptor::kHasAlpha;
    if ((pfFlags & 0x4) != 0) format.flags |= PixelFormatDescriptor::kBlockCompressed;
    format.fourCC = Le32(pf + 8);
    format.bitsPerPixel = Le32(pf + 12);
    format.redMask = Le32(pf + 16);
    format.greenMask = Le32(pf + 20);
    format.blueMask = Le32(pf + 24);
    format.alphaMask = Le32(pf + 28);
    if (!format.IdentifyFormat() || !ImageSizeAllowed(width, height)) return false;
    // 64-bit sizes; block formats in whole blocks; never more than the file holds.
    const std::uint64_t bytes = Surface::ImageBytes(format, width, height);
    // A zero size in the header is accepted as not given; a nonzero one has to agree with the
    // computed size. Other formats skip the test, since the field can hold a row pitch there.
    if (format.IsBlockCompressed() && linearSize != 0 && linearSize != bytes) return false;
    const std::size_t left = size - 4 - kDdsHeaderBytes;
    if (bytes > left || bytes > 0xFFFFFFFFu) return false;
    BufferSlice pixels;
    // The pixels are copied, so the surface does not depend on the caller's memory, which ReadDds
    // only has while its file is mapped. An image of zero bytes skips both the reservation and the
    // copy.
    if (bytes > 0 && !pixels.Reserve(static_cast<std::uint32_t>(bytes), BufferSlice::kReserveExactLength)) return false;
    if (bytes > 0) std::memcpy(pixels.GetData(), data + 4 + kDdsHeaderBytes, static_cast<std::size_t>(bytes));
    surface.SetSource(std::move(pixels), width, height, format.format);
    return true;
}

bool ReadDds(Surface& surface, const char* path)
{
    platform::MappedFile file;
    if (!file.Open(path)) return false;
    if (!ReadDdsBytes(surface, file.Data(), file.Size())) {
        LogFileError(path, "not a readable DDS file");
        return false;
    }
    return true;
}

// The surface receives the compressed file as it stands, under format 500, with only the
// dimensions read from its header; no pixels are decoded here. The file must have 1 to 0xFFFFFFFF
// bytes because the buffer takes a 32-bit length.
bool ReadJpegBytes(Surface& surface, const char* path)
{
    platform::MappedFile file;
    if (!file.Open(path) || file.Size() == 0 || file.Size() > 0xFFFFFFFFu) return false;
    JpegInfo info;
    std::string error;
    if (!ReadJpegInfo(file.Data(), file.Size(), info, &error)) {
        LogFileError(path, error.c_str());
        return false;
    }
    if (!JpegSizeFits(info.width, info.height, file.Size())) {
        LogFileError(path, "image size larger than the file holds");
        return false;
    }
    BufferSlice bytes;
    if (!bytes.Reserve(static_cast<std::uint32_t>(file.Size()), BufferSlice::kReserveExactLength)) return false;
    std::memcpy(bytes.GetData(), file.Data(), file.Size());
    surface.SetSource(std::move(bytes), info.width, info.height, 500);
    return true;
}

bool Surface::LoadFromFile(const char* path)
{
    if (path == nullptr) return false;
    // Classified before reading, so the class is set even when the load then fails. GetSurface
    // relies on this order when it puts its own class in afterwards.
    ClassifyTextureByPath(*this, path);
    const std::string lower = Lower(path);
    if (lower.find(".dds") != std::string::npos) return ReadDds(*this, path);
    if (lower.find(".jpg") != std::string::npos) return ReadJpegBytes(*this, path);
    int width = 0, height = 0, format = 0;
    ImageFileReader* reader = OpenImageFile(path, &width, &height, &format);
    if (reader == nullptr) return false;
    PixelFormatDescriptor descriptor(static_cast<std::uint32_t>(format));
    const std::uint64_t bytes =
        ImageBytes(descriptor, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    const std::uint64_t rowBytes = std::uint64_t{descriptor.bitsPerPixel} * static_cast<std::uint32_t>(width) / 8;
    BufferSlice pixels;
    // The decoder takes its row length as an int and the buffer a 32-bit size, hence the two
    // different limits.
    bool ok = bytes <= 0xFFFFFFFFu && rowBytes <= 0x7FFFFFFFu &&
              (bytes == 0 || pixels.Reserve(static_cast<std::uint32_t>(bytes), BufferSlice::kReserveExactLength));
    ok = ok && (bytes == 0 || DecodeImageFile(reader, pixels.GetData(), static_cast<int>(rowBytes), format));
    // Closed before ok is looked at, so the reader is given back on failure and success alike.
    CloseImageFile(&reader);
    if (!ok) return false;
    SetSource(std::move(pixels), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
              static_cast<std::uint32_t>(format));
    return true;
}

bool WriteDds(Surface& surface, const char* path)
{
    const PixelFormatDescriptor& f = surface.GetFormatDescriptor();
    if (f.format == 0 || (f.flags & PixelFormatDescriptor::kCompressedImage) != 0) return false;
    std::vector<std::uint8_t> out(4 + kDdsHeaderBytes, 0);
    Put32(out.data(), kDdsMagic);
    std::uint8_t* h = out.data() + 4;
    const bool block = f.IsBlockCompressed();
    const bool alphaOnly = !f.HasColour() && f.HasAlpha();
    std::uint32_t flags = block ? 0x81006 : 0x1006;
    if (alphaOnly) flags |= 0x80;
    Put32(h, 124);
    Put32(h + 4, flags);
    Put32(h + 8, surface.GetHeight());
    Put32(h + 12, surface.GetWidth());
    Put32(h + 16, block ? surface.GetByteSize() : 0);
    std::uint8_t* pf = h + 72;
    Put32(pf, 32);
    // One kind is declared: 4 for block formats, 0x40 for colour, 0x41 for colour with alpha, 2
    // for anything else. ReadDdsBytes tests the same bits when such a file is loaded again.
    Put32(pf + 4, block ? 4 : f.HasColour() ? (f.HasAlpha() ? 0x41 : 0x40) : 2);
    Put32(pf + 8, f.fourCC);
    // Block-compressed formats carry their average bits per pixel too (4 or 8), which is what
    // a reader sizes the top level by.
    Put32(pf + 12, f.bitsPerPixel);
    Put32(pf + 16, f.redMask);
    Put32(pf + 20, f.greenMask);
    Put32(pf + 24, f.blueMask);
    Put32(pf + 28, f.alphaMask);
    const std::uint64_t rowBytes = std::uint64_t{f.bitsPerPixel} * surface.GetWidth() / 8;
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!surface.Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) return false;
    // Without padding the locked bytes already have the file's layout and go out in one piece.
    // Block formats take this way too, as their data is not made of pixel rows. Otherwise each row
    // gives rowBytes and the rest of its pitch is skipped.
    if (block || static_cast<std::uint64_t>(pitch) == rowBytes) {
        out.insert(out.end(), bits, bits + surface.GetByteSize());
    } else {
        for (std::uint32_t y = 0; y < surface.GetHeight(); ++y)
            out.insert(out.end(), bits + static_cast<std::ptrdiff_t>(y) * pitch,
                       bits + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(rowBytes));
    }
    surface.Unlock();
    return WriteWholeFile(path, out.data(), out.size());
}

bool WriteTga(Surface& surface, const char* path)
{
    const std::uint32_t format = surface.GetFormat();
    if ((format != 20 && format != 21) || surface.GetWidth() > 65535 || surface.GetHeight() > 65535) return false;
    const std::uint32_t bits = format == 21 ? 32 : 24;
    // In the 18-byte header type 2 means uncompressed true colour, and a width of 300 is stored as
    // 0x2C, 0x01. The origin bits of byte 17 stay clear, which means that the bottom row comes
    // first; this is why the rows are collected bottom-up.
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = static_cast<std::uint8_t>(surface.GetWidth());
    out[13] = static_cast<std::uint8_t>(surface.GetWidth() >> 8);
    out[14] = static_cast<std::uint8_t>(surface.GetHeight());
    out[15] = static_cast<std::uint8_t>(surface.GetHeight() >> 8);
    out[16] = static_cast<std::uint8_t>(bits);
    out[17] = format == 21 ? 8 : 0;
    if (!CollectRows(surface, std::uint64_t{bits / 8} * surface.GetWidth(), true, out)) return false;
    return WriteWholeFile(path, out.data(), out.size());
}

bool WriteJpeg(Surface& surface, const char* path)
{
    if (surface.GetFormat() != 20) return false;
    std::vector<std::uint8_t> rows;
    if (!CollectRows(surface, std::uint64_t{surface.GetWidth()} * 3, false, rows)) return false;
    std::string jpeg, error;
    if (!EncodeJpegBgr(rows.data(), static_cast<std::int32_t>(surface.GetWidth() * 3), surface.GetWidth(),
                       surface.GetHeight(), 90, jpeg, &error)) {
        LogFileError(path, error.c_str());
        return false;
    }
    return WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
}

bool Surface::SaveToFile(const char* path)
{
    if (path == nullptr) return false;
    const std::string lower = Lower(path);
    auto endsWith = [&lower](std::string_view ext) {
        return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (endsWith(".dds")) return WriteDds(*this, path);
    if (endsWith(".jpg")) return WriteJpeg(*this, path);
    if (endsWith(".tga")) return WriteTga(*this, path);
    return false;
}

bool Surface::SaveAs24Bit(const char* path)
{
    if (GetFormat() == 20) return SaveToFile(path);
    // The conversion happens in a temporary surface, so this one keeps its format. The steps below
    // stop at the first failure, and the temporary is released either way.
    Surface* temporary = GetSurfaceDevice().CreateSurface();
    if (temporary == nullptr) temporary = GetSurfaceDevice().CreatePlainSurface();
    if (temporary == nullptr) return false;
    const bool ok =
        temporary->Init(GetWidth(), GetHeight(), 20, 0) && temporary->CopyFrom(*this) && temporary->SaveToFile(path);
    temporary->Release();
    return ok;
}

// --- SurfaceNameCache ---

SurfaceNameCache& SurfaceNameCache::Instance()
{
    static SurfaceNameCache cache;
    return cache;
}

namespace surfacefiles_detail {

// The database cache's surfaces: the surface type cache once it is registered.
DBTypeCache* SurfaceDatabaseCache()
{
    return GetTypeCacheOf(Surface::kDataType);
}

} // namespace surfacefiles_detail

// Gives back up to two references: the name map's, if its entry really points at this surface, and
// that of m_bySurface. The last Release may destroy the surface, so a caller that goes on using it
// needs a reference of its own.
void SurfaceNameCache::Forget(Surface* surface)
{
    auto named = m_bySurface.find(surface);
    if (named == m_bySurface.end()) return;
    if (auto byName = m_byName.find(named->second); byName != m_byName.end() && byName->second == surface) {
        m_byName.erase(byName);
        surface->Release();
    }
    m_bySurface.erase(named);
    surface->Release();
}

Surface* SurfaceNameCache::GetSurface(DID id, const char* path)
{
    if (path == nullptr || path[0] == 0) {
        if (id == InvalidDID) return nullptr;
        return GetDBObjectAs<Surface>(id);
    }
    const std::string name = Lower(path);
    DBTypeCache* database = surfacefiles_detail::SurfaceDatabaseCache();
    if (id != InvalidDID && database != nullptr) {
        auto* cached = dynamic_cast<Surface*>(database->FindRegistered(id));
        // A matching id is not enough: the same name must be on record for the surface, and it
        // must not come from an archive. Otherwise the id counts as reused.
        if (cached != nullptr && !cached->IsLoadedFromArchive()) {
            auto named = m_bySurface.find(cached);
            if (named != m_bySurface.end() && named->second == name) {
                cached->AddRef();
                return cached;
            }
        }
        // The id names something else now: it is loaded again from this path.
        if (cached != nullptr) {
            // This extra reference keeps the surface alive while Drop and Forget give up theirs.
            cached->AddRef();
            database->Drop(id);
            Forget(cached);
            cached->Release();
        } else {
            database->Drop(id);
        }
    }
    if (auto found = m_byName.find(name); found != m_byName.end()) {
        found->second->AddRef();
        return found->second;
    }
    SurfaceDevice& device = GetSurfaceDevice();
    Surface* surface = device.CreateSurface();
    if (surface == nullptr) surface = device.CreatePlainSurface();
    if (surface == nullptr) return nullptr;
    surface->SetDID(id);
    if (!surface->LoadFromFile(path) || !surface->FinishLoad()) {
        surface->Release();
        return nullptr;
    }
    bool filed = false;
    if (database != nullptr) {
        // LoadFromFile has set the class from the path, so the UI class must be written after it,
        // and before the surface is filed.
        surface->SetSurfaceClass(Surface::kClassUi);
        filed = database->Adopt(surface);
    }
    // Without the database cache (or without an id it can file) the name map shares it.
    if (!filed) {
        surface->AddRef();
        m_byName[name] = surface;
    }
    // A new surface now has three references: the caller's from its creation, that of the database
    // or name map, and this one. The last keeps the address used as a key from being reused by
    // another surface, and Remove looks for exactly this count.
    surface->AddRef();
    m_bySurface[surface] = name;
    return surface;
}

void SurfaceNameCache::Remove(Surface* surface)
{
    auto named = m_bySurface.find(surface);
    if (named == m_bySurface.end()) return;
    // Held only by the caller and the two holders (name map or database cache, and the
    // surface-to-name map): forget it.
    if (surface->GetRefCount() != 3) return;
    DBTypeCache* database = surfacefiles_detail::SurfaceDatabaseCache();
    if (database != nullptr && surface->GetDID() != InvalidDID &&
        database->FindRegistered(surface->GetDID()) == surface)
        database->Drop(surface->GetDID());
    Forget(surface);
}

void SurfaceNameCache::Clear()
{
    // The database goes first, while the references of m_bySurface still keep each surface and its
    // id readable. Surfaces held elsewhere live on but lose their name here.
    if (DBTypeCache* database = surfacefiles_detail::SurfaceDatabaseCache())
        for (auto& [surface, name] : m_bySurface)
            if (surface->GetDID() != InvalidDID && database->FindRegistered(surface->GetDID()) == surface)
                database->Drop(surface->GetDID());
    for (auto& [name, surface] : m_byName)
        surface->Release();
    for (auto& [surface, name] : m_bySurface)
        surface->Release();
    m_bySurface.clear();
    m_byName.clear();
}

RefString SurfaceNameCache::GetName(Surface* surface) const
{
    auto named = m_bySurface.find(surface);
    return named == m_bySurface.end() ? RefString() : RefString(named->second.c_str());
}
