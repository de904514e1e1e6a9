// Surface loading with conversion and scaling, mip filtering and DDS saving, all on the CPU
// pixels of the null runtime.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d9/Formats.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/d9x/Dxt.h"

namespace platform::d9x {

namespace {

// An A8R8G8B8 picture in memory.
struct Image {
    // The sizes and the pixel array are set separately and must agree: pixels holds width * height
    // entries, row after row with no padding.
    std::uint32_t width = 0, height = 0;
    std::vector<D3DCOLOR> pixels;
    // Widening y to size_t before multiplying keeps the offset from wrapping at 32 bits. There is
    // no bounds check.
    D3DCOLOR& At(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * width + x]; }
};

// Tells whether a rectangle covers only whole 4x4 blocks, since a block can't be read or written
// in part.
bool BlockAligned(const RECT& r, const D3DSURFACE_DESC& desc)
{
    // The far edges may also be unaligned where they meet the end of the surface. On a surface 10
    // wide, a right edge of 8 or 10 passes and 9 fails.
    auto edge = [](LONG v, UINT size) { return v % 4 == 0 || static_cast<UINT>(v) == size; };
    return r.left % 4 == 0 && r.top % 4 == 0 && edge(r.right, desc.Width) && edge(r.bottom, desc.Height);
}

// ReadRect and WriteRect use the result of FindFormat without a null check, so
// D3DXLoadSurfaceFromSurface puts both of its formats through this test first.
bool Readable(D3DFORMAT format)
{
    return CanConvertPixels(format) || DxtBlockBytes(format) != 0;
}

// Reads a rectangle of a surface into an image.
void ReadRect(const CpuSurfaceView& view, const RECT& r, Image& image)
{
    // The rectangle must already be ordered and inside the surface, because a negative width would
    // turn into a huge unsigned one here.
    image.width = static_cast<std::uint32_t>(r.Width());
    image.height = static_cast<std::uint32_t>(r.Height());
    image.pixels.assign(std::size_t{image.width} * image.height, 0);
    const D3DFORMAT format = view.desc.Format;
    if (DxtBlockBytes(format)) {
        // For block formats the pitch spans one row of blocks, so coordinates are divided by 4
        // first. With 8-byte blocks, top 8 and left 4 give 2 * pitch + 8.
        const std::uint8_t* origin = view.bits + std::uint64_t{static_cast<std::uint32_t>(r.top) / 4} * view.pitch +
                                     std::uint64_t{static_cast<std::uint32_t>(r.left) / 4} * DxtBlockBytes(format);
        DecodeDxtImage(format, origin, view.pitch, image.width, image.height, image.pixels.data(), image.width);
        return;
    }
    const FormatInfo& info = *FindFormat(format);
    const std::uint32_t bpp = info.bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < image.height; ++y)
        UnpackRow(info,
                  view.bits + std::uint64_t{static_cast<std::uint32_t>(r.top) + y} * view.pitch +
                      std::uint64_t{bpp} * static_cast<std::uint32_t>(r.left),
                  image.width, image.pixels.data() + std::size_t{y} * image.width);
}

// Takes only the origin from the rectangle; the extent comes from the image. The image must
// therefore have been brought to the size of the rectangle beforehand.
void WriteRect(const CpuSurfaceView& view, const RECT& r, const Image& image)
{
    const D3DFORMAT format = view.desc.Format;
    if (DxtBlockBytes(format)) {
        std::uint8_t* origin = view.bits + std::uint64_t{static_cast<std::uint32_t>(r.top) / 4} * view.pitch +
                               std::uint64_t{static_cast<std::uint32_t>(r.left) / 4} * DxtBlockBytes(format);
        EncodeDxtImage(format, image.pixels.data(), image.width, image.width, image.height, origin, view.pitch);
        return;
    }
    const FormatInfo& info = *FindFormat(format);
    const std::uint32_t bpp = info.bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < image.height; ++y)
        PackRow(info, image.pixels.data() + std::size_t{y} * image.width, image.width,
                view.bits + std::uint64_t{static_cast<std::uint32_t>(r.top) + y} * view.pitch +
                    std::uint64_t{bpp} * static_cast<std::uint32_t>(r.left));
}

// One axis of a separable resampling: for every destination index the weighted source
// indices. Point takes the nearest source; the others spread a kernel whose radius grows
// with the reduction (triangle: a tent, box: a flat window, linear: a tent of radius 1).
struct Tap {
    // Already clamped to the source range, so Resample indexes with it directly. One index may
    // occur in several taps of the same destination.
    std::uint32_t index;
    float weight;
};

// The source size must be at least 1, as source - 1 serves as the last valid index.
// D3DX_FILTER_NONE has no case of its own here and would be treated as a triangle, so callers deal
// with it before.
std::vector<std::vector<Tap>> AxisTaps(std::uint32_t source, std::uint32_t dest, DWORD kind)
{
    std::vector<std::vector<Tap>> taps(dest);
    const float scale = static_cast<float>(source) / static_cast<float>(dest);
    for (std::uint32_t d = 0; d < dest; ++d) {
        // Pixel centres lie at half positions. Going from 4 to 2, scale is 2 and destination 0 is
        // centred at 1.0, on the border between sources 0 and 1.
        const float centre = (static_cast<float>(d) + 0.5f) * scale;
        if (kind == D3DX_FILTER_POINT) {
            taps[d].push_back({std::min(source - 1, static_cast<std::uint32_t>(centre)), 1.0f});
            continue;
        }
        // The lower limits of 0.5 and 1 keep the kernel wide enough to reach a source pixel when
        // enlarging. Linear stays at 1 however strong the reduction, so a large reduction passes
        // over some source pixels.
        const float radius = kind == D3DX_FILTER_LINEAR ? 1.0f
                             : kind == D3DX_FILTER_BOX  ? std::max(0.5f, scale / 2)
                                                        : std::max(1.0f, scale);
        // This range is deliberately a little wide and the distance test below trims it. For a box
        // from 4 to 2, destination 0 tries -1 to 2 and keeps 0 and 1, each ending with weight 0.5.
        const int first = static_cast<int>(std::floor(centre - radius - 0.5f));
        const int last = static_cast<int>(std::ceil(centre + radius - 0.5f));
        float total = 0;
        for (int s = first; s <= last; ++s) {
            const float distance = std::fabs(static_cast<float>(s) + 0.5f - centre);
            // A box also keeps samples lying exactly on its radius. From 2 to 3, the middle
            // destination is centred at 1.0 with radius 0.5, so both sources are exactly 0.5 away
            // and are averaged. A tent would have weight zero there.
            if (distance >= radius && !(kind == D3DX_FILTER_BOX && distance <= radius)) continue;
            const float weight = kind == D3DX_FILTER_BOX ? 1.0f : 1.0f - distance / radius;
            if (weight <= 0) continue;
            // Samples beyond the border count as the border pixel and keep their weight. For a
            // triangle from 4 to 2, destination 0 gets 0.25 from position -1 and 0.75 from
            // position 0, both on index 0, then 0.75 from 1 and 0.25 from 2.
            const std::uint32_t index = static_cast<std::uint32_t>(std::clamp(s, 0, static_cast<int>(source) - 1));
            taps[d].push_back({index, weight});
            total += weight;
        }
        // Falls back to the nearest source if no sample was kept, which also prevents a division
        // by a zero total below.
        if (taps[d].empty()) {
            taps[d].push_back({std::min(source - 1, static_cast<std::uint32_t>(centre)), 1.0f});
            total = 1;
        }
        // Scaling the weights to a sum of 1 keeps a flat colour unchanged. The triangle example
        // totals 2, so index 0 contributes 0.5, index 1 0.375 and index 2 0.125.
        for (Tap& t : taps[d])
            t.weight /= total;
    }
    return taps;
}

// Filters rows and columns separately, which gives the same weighting as a full two-dimensional
// kernel with far fewer reads. Alpha is averaged as an independent fourth channel and does not
// weight the colours. The source is left untouched, so a caller may assign the result back to it.
Image Resample(const Image& source, std::uint32_t width, std::uint32_t height, DWORD kind)
{
    const auto columns = AxisTaps(source.width, width, kind);
    const auto rows = AxisTaps(source.height, height, kind);
    // Horizontal pass into floats, then vertical.
    std::vector<float> middle(std::size_t{width} * source.height * 4);
    for (std::uint32_t y = 0; y < source.height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : columns[x]) {
                const D3DCOLOR c = source.pixels[std::size_t{y} * source.width + t.index];
                // k runs from 0 to 3 over alpha, red, green and blue, at shifts 24, 16, 8 and 0.
                // The packing loop at the end uses the same order.
                for (int k = 0; k < 4; ++k)
                    acc[k] += t.weight * static_cast<float>(c >> (24 - 8 * k) & 0xFF);
            }
            std::copy(acc, acc + 4, middle.begin() + (std::size_t{y} * width + x) * 4);
        }
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : rows[y])
                for (int k = 0; k < 4; ++k)
                    acc[k] += t.weight * middle[(std::size_t{t.index} * width + x) * 4 + k];
            D3DCOLOR c = 0;
            // Rounds to nearest, and the clamp keeps a small float error from spilling into the
            // neighbouring channel.
            for (int k = 0; k < 4; ++k)
                c |= static_cast<D3DCOLOR>(std::clamp(std::lround(acc[k]), 0L, 255L)) << (24 - 8 * k);
            out.At(x, y) = c;
        }
    return out;
}

// The surface of a texture level (face 0 for 2D textures).
IDirect3DSurface9* LevelSurface(IDirect3DBaseTexture9* texture, UINT face, UINT level)
{
    // Stays null for texture types other than the two below, and the results of the calls are
    // dropped, so callers must test the pointer. A surface that is returned carries a reference
    // the caller has to release.
    IDirect3DSurface9* surface = nullptr;
    if (texture->GetType() == D3DRTYPE_TEXTURE)
        static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, &surface);
    else if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level,
                                                                        &surface);
    return surface;
}

// Takes over the reference obtained from LevelSurface without adding one, and releases it on every
// way out of the scope, early returns included. Copying is disabled because two owners would
// release the same reference twice.
struct SurfaceRef {
    IDirect3DSurface9* p = nullptr;
    explicit SurfaceRef(IDirect3DSurface9* s) : p(s) {}
    ~SurfaceRef()
    {
        if (p) p->Release();
    }
    SurfaceRef(const SurfaceRef&) = delete;
    SurfaceRef& operator=(const SurfaceRef&) = delete;
};

// Appends the lowest byte first whatever the byte order of the machine: 124 becomes 7C 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// Checks everything before touching a pixel, so a rejected call leaves the destination as it was.
// After that it takes the cheapest of three routes: a byte copy, a row-by-row conversion, or a
// full decoded picture that can be keyed and scaled. The palettes are ignored.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colorKey)
{
    CpuSurfaceView to, from;
    if (!GetCpuSurfaceView(dest, &to) || !GetCpuSurfaceView(source, &from)) return D3DERR_INVALIDCALL;
    const RECT s =
        sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(from.desc.Width), static_cast<LONG>(from.desc.Height)};
    const RECT d =
        destRect ? *destRect : RECT{0, 0, static_cast<LONG>(to.desc.Width), static_cast<LONG>(to.desc.Height)};
    // The signs are tested before the casts to UINT, where a negative value would look large.
    // Empty rectangles are refused too, which gives AxisTaps the non-zero sizes it needs.
    auto inside = [](const RECT& r, const D3DSURFACE_DESC& desc) {
        return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
               static_cast<UINT>(r.right) <= desc.Width && static_cast<UINT>(r.bottom) <= desc.Height;
    };
    if (!inside(s, from.desc) || !inside(d, to.desc)) return D3DERR_INVALIDCALL;
    if (!Readable(from.desc.Format) || !Readable(to.desc.Format)) return D3DERR_INVALIDCALL;
    if ((DxtBlockBytes(from.desc.Format) && !BlockAligned(s, from.desc)) ||
        (DxtBlockBytes(to.desc.Format) && !BlockAligned(d, to.desc)))
        return D3DERR_INVALIDCALL;
    // D3DX_DEFAULT has to be recognised before the mask cuts it down. Only the low byte picks the
    // filter; flags above it have no effect.
    const DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (filter & 0xFF);
    if (kind < D3DX_FILTER_NONE || kind > D3DX_FILTER_BOX) return D3DERR_INVALIDCALL;

    const std::uint32_t sw = static_cast<std::uint32_t>(s.Width()), sh = static_cast<std::uint32_t>(s.Height());
    const std::uint32_t dw = static_cast<std::uint32_t>(d.Width()), dh = static_cast<std::uint32_t>(d.Height());

    // Same format and size: rows are copied as they are.
    if (from.desc.Format == to.desc.Format && sw == dw && sh == dh && colorKey == 0 && !DxtBlockBytes(to.desc.Format)) {
        // Bytes are moved undecoded, which is why a colour key rules this route out: keying has to
        // compare decoded pixels.
        const std::uint32_t bpp = FindFormat(to.desc.Format)->bitsPerPixel / 8;
        for (std::uint32_t y = 0; y < dh; ++y)
            std::memmove(to.bits + std::uint64_t{static_cast<std::uint32_t>(d.top) + y} * to.pitch +
                             std::uint64_t{bpp} * static_cast<std::uint32_t>(d.left),
                         from.bits + std::uint64_t{static_cast<std::uint32_t>(s.top) + y} * from.pitch +
                             std::uint64_t{bpp} * static_cast<std::uint32_t>(s.left),
                         std::size_t{bpp} * dw);
        return D3D_OK;
    }
    // Plain conversions row by row, without an intermediate picture.
    if (sw == dw && sh == dh && colorKey == 0 && !DxtBlockBytes(to.desc.Format) && !DxtBlockBytes(from.desc.Format)) {
        const FormatInfo& si = *FindFormat(from.desc.Format);
        const FormatInfo& di = *FindFormat(to.desc.Format);
        // One row buffer is reused for the whole rectangle.
        std::vector<D3DCOLOR> row(dw);
        // A8R8G8B8 rows are D3DCOLOR already (rows start on 4-byte boundaries).
        const bool direct = from.desc.Format == D3DFMT_A8R8G8B8;
        for (std::uint32_t y = 0; y < dh; ++y) {
            if (direct) {
                // The left offset is added after the cast and so counts pixels, whereas the
                // destination offset is in bytes.
                PackRow(di,
                        reinterpret_cast<const D3DCOLOR*>(
                            from.bits + std::uint64_t{static_cast<std::uint32_t>(s.top) + y} * from.pitch) +
                            s.left,
                        dw,
                        to.bits + std::uint64_t{static_cast<std::uint32_t>(d.top) + y} * to.pitch +
                            std::uint64_t{di.bitsPerPixel / 8u} * static_cast<std::uint32_t>(d.left));
                continue;
            }
            UnpackRow(si,
                      from.bits + std::uint64_t{static_cast<std::uint32_t>(s.top) + y} * from.pitch +
                          std::uint64_t{si.bitsPerPixel / 8u} * static_cast<std::uint32_t>(s.left),
                      dw, row.data());
            PackRow(di, row.data(), dw,
                    to.bits + std::uint64_t{static_cast<std::uint32_t>(d.top) + y} * to.pitch +
                        std::uint64_t{di.bitsPerPixel / 8u} * static_cast<std::uint32_t>(d.left));
        }
        return D3D_OK;
    }

    // Reached when the size changes, a colour key is set or a block format is involved.
    Image picture;
    ReadRect(from, s, picture);
    // The comparison covers all 32 bits, alpha included, so a key of 0xFF000000 matches opaque
    // black only. Keying comes before scaling because blended pixels would no longer equal the
    // key. A key of 0 turns it off.
    if (colorKey != 0)
        for (D3DCOLOR& c : picture.pixels)
            if (c == colorKey) c = 0;
    if (sw != dw || sh != dh) {
        if (kind == D3DX_FILTER_NONE) {
            // No scaling: the overlap is copied and the rest reads as transparent black.
            Image cut;
            cut.width = dw;
            cut.height = dh;
            cut.pixels.assign(std::size_t{dw} * dh, 0);
            // Copying an 8x8 source to a 4x16 destination fills the top 4x8 and leaves the lower
            // half zero.
            for (std::uint32_t y = 0; y < std::min(sh, dh); ++y)
                for (std::uint32_t x = 0; x < std::min(sw, dw); ++x)
                    cut.At(x, y) = picture.At(x, y);
            picture = std::move(cut);
        } else {
            picture = Resample(picture, dw, dh, kind);
        }
    }
    // By now the picture measures exactly dw by dh, as WriteRect requires.
    WriteRect(to, d, picture);
    return D3D_OK;
}

// Builds each level from the one above it, starting below sourceLevel. Unlike the surface load, it
// refuses D3DX_FILTER_NONE, since every level needs scaling. A failure part-way leaves the levels
// already written in place.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY*, UINT sourceLevel, DWORD filter)
{
    if (!texture) return D3DERR_INVALIDCALL;
    const DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_BOX : (filter & 0xFF);
    if (kind < D3DX_FILTER_POINT || kind > D3DX_FILTER_BOX) return D3DERR_INVALIDCALL;
    const UINT levels = texture->GetLevelCount();
    // Must come before the range check, which the default value would fail.
    if (sourceLevel == D3DX_DEFAULT) sourceLevel = 0;
    if (sourceLevel >= levels) return D3DERR_INVALIDCALL;
    const UINT faces = texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    // Each cube face is filtered by itself, so border pixels repeat at its edges and do not blend
    // with the adjoining face.
    for (UINT face = 0; face < faces; ++face) {
        SurfaceRef top(LevelSurface(texture, face, sourceLevel));
        CpuSurfaceView view;
        if (!top.p || !GetCpuSurfaceView(top.p, &view) || !Readable(view.desc.Format)) return D3DERR_INVALIDCALL;
        Image picture;
        ReadRect(view, RECT{0, 0, static_cast<LONG>(view.desc.Width), static_cast<LONG>(view.desc.Height)}, picture);
        for (UINT level = sourceLevel + 1; level < levels; ++level) {
            SurfaceRef next(LevelSurface(texture, face, level));
            CpuSurfaceView target;
            if (!next.p || !GetCpuSurfaceView(next.p, &target)) return D3DERR_INVALIDCALL;
            // The unpacked picture is carried from level to level and never read back from the
            // surface, so losses from packing or block compression don't build up down the chain.
            picture = Resample(picture, target.desc.Width, target.desc.Height, kind);
            WriteRect(target, RECT{0, 0, static_cast<LONG>(target.desc.Width), static_cast<LONG>(target.desc.Height)},
                      picture);
        }
    }
    return D3D_OK;
}

// Collects the whole file in memory and opens the path last, so an unsupported format or an
// unavailable surface creates no file.
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY*)
{
    if (!path || !texture || format != D3DXIFF_DDS) return D3DERR_INVALIDCALL;
    const UINT levels = texture->GetLevelCount();
    const bool cube = texture->GetType() == D3DRTYPE_CUBETEXTURE;
    const UINT faces = cube ? 6 : 1;
    // Level 0 of face 0 supplies the format and size for the header, and its format entry is used
    // for all the pixel data as well.
    SurfaceRef top(LevelSurface(texture, 0, 0));
    CpuSurfaceView view;
    if (!top.p || !GetCpuSurfaceView(top.p, &view)) return D3DERR_INVALIDCALL;
    const FormatInfo* info = FindFormat(view.desc.Format);
    if (!info ||
        (info->kind != FormatInfo::Colour && info->kind != FormatInfo::Luminance && info->kind != FormatInfo::Block))
        return D3DERR_INVALIDCALL;
    const bool block = info->kind == FormatInfo::Block;

    // The file header: "DDS " and the 124-byte header with its 32-byte pixel format.
    std::vector<std::uint8_t> out;
    Put32(out, MakeFourCC('D', 'D', 'S', ' '));
    Put32(out, 124);
    // The block bit must agree with the size field written below, and the level bit with the level
    // count.
    Put32(out, 0x1007u | (levels > 1 ? 0x20000u : 0) | (block ? 0x80000u : 0x8u));
    Put32(out, view.desc.Height);
    Put32(out, view.desc.Width);
    // Block formats store the byte size of the whole top level here, others the bytes of one row
    // rounded up: 5 pixels of 24 bits give 15.
    Put32(out, block ? static_cast<std::uint32_t>(SurfaceBytes(view.desc.Format, view.desc.Width, view.desc.Height))
                     : (view.desc.Width * info->bitsPerPixel + 7) / 8);
    Put32(out, 0);
    Put32(out, levels);
    // The count matters because the header must come to 124 bytes: 7 words before this, these 11,
    // 8 for the pixel format and 5 after it make 31 words of 4 bytes.
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    // The order of the tests matters: luminance is settled by kind, and only then does a format
    // without any colour mask count as alpha only.
    std::uint32_t pixelFlags = 0;
    if (block)
        pixelFlags = 0x4;
    else if (info->kind == FormatInfo::Luminance)
        pixelFlags = 0x20000 | (info->alphaMask ? 0x1 : 0);
    else if (!info->redMask && !info->greenMask && !info->blueMask)
        pixelFlags = 0x2;
    else
        pixelFlags = 0x40 | (info->alphaMask ? 0x1 : 0);
    Put32(out, pixelFlags);
    // The D3DFORMAT value of a DXT format is its four-character code, so it can be written as it
    // is. The bit count and masks are zero for blocks.
    Put32(out, block ? static_cast<std::uint32_t>(view.desc.Format) : 0);
    Put32(out, block ? 0 : info->bitsPerPixel);
    Put32(out, block ? 0 : info->redMask);
    Put32(out, block ? 0 : info->greenMask);
    Put32(out, block ? 0 : info->blueMask);
    Put32(out, block ? 0 : info->alphaMask);
    Put32(out, 0x1000u | (levels > 1 ? 0x400008u : 0) | (cube ? 0x8u : 0));
    // Declares all six faces present, matching the six that the loop below writes.
    Put32(out, cube ? 0xFE00u : 0);
    for (int i = 0; i < 3; ++i)
        Put32(out, 0);

    // Pixels: every face, every level, rows without padding.
    for (UINT face = 0; face < faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            SurfaceRef surface(LevelSurface(texture, face, level));
            CpuSurfaceView lv;
            if (!surface.p || !GetCpuSurfaceView(surface.p, &lv)) return D3DERR_INVALIDCALL;
            // The surface pitch may be larger than this, so only the used bytes of each row are
            // taken. For block formats a row is a row of blocks, and StorageRows supplies the
            // matching count.
            const std::uint64_t rowBytes = block ? RowPitch(lv.desc.Format, lv.desc.Width)
                                                 : (std::uint64_t{lv.desc.Width} * info->bitsPerPixel + 7) / 8;
            for (std::uint32_t r = 0; r < StorageRows(lv.desc.Format, lv.desc.Height); ++r)
                out.insert(out.end(), lv.bits + std::uint64_t{r} * lv.pitch,
                           lv.bits + std::uint64_t{r} * lv.pitch + rowBytes);
        }

    // Binary mode is needed on Windows, where text mode would expand every 0x0A byte in the data.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return D3DERR_INVALIDCALL;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing flushes buffered data and can fail by itself, so its result counts too. It is a
    // separate statement so that the file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? D3D_OK : E_FAIL;
}

} // namespace platform::d9x
