/*
 * Decodes TGA and 24-plane ILBM pictures from a mapped file or caller-held bytes into a caller's
 * pixel buffer. Opening picks a reader by name, attaches the data and has ReadHeader check the
 * claimed size against the bytes present; FinishOpen then copies that size into the members Decode
 * loops over. Decode carries on where ReadHeader left the shared cursor, and nothing rewinds it,
 * so a reader serves one decode per opening. Both formats reduce a pixel to alpha, red, green and
 * blue and hand it to StorePixel.
 */
#include "engine/client/render/core/imagefile/ImageFileReader.h"

#include "core/log/LogSystem.h"
#include "engine/client/render/core/imagefile/ImageLimits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds the value from single bytes, so neither the pointer's alignment nor the host's byte order
// matters: 34 12 reads as 0x1234.
std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Bytes a TGA pixel or colour-map entry of the given bit depth occupies (0 for other depths).
std::size_t TgaBytesOf(std::uint32_t bits)
{
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

} // namespace

bool ImageFileReader::MapFile(const std::string& path)
{
    m_name = path;
    if (!m_file.Open(path)) return false;
    m_data = m_file.Data();
    m_size = m_file.Size();
    m_cursor = 0;
    return true;
}

void ImageFileReader::UseBytes(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    m_file.Close();
    m_name = name;
    m_data = data;
    // Null data counts as empty, so the header read fails for lack of bytes instead of following a
    // null pointer.
    m_size = data == nullptr ? 0 : size;
    m_cursor = 0;
}

bool ImageFileReader::Take(std::size_t n, const std::uint8_t*& at)
{
    // Compared with what is left rather than as m_cursor + n, which could wrap for a huge n.
    // Keeping m_cursor at or below m_size also keeps Left() from wrapping.
    if (n > Left()) return false;
    at = m_data + m_cursor;
    m_cursor += n;
    return true;
}

bool ImageFileReader::Skip(std::size_t n)
{
    const std::uint8_t* unused;
    return Take(n, unused);
}

int ImageFileReader::Fail(const char* what) const
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Image file %s: %s\n", m_name.c_str(), what);
    return 1;
}

// Packs the pixel as A8R8G8B8, converts it to the output format and writes the low byte first: a
// 16-bit value 0xF800 goes out as 00 F8. `at` moves on by one pixel, so callers ask for Row once
// per row. bytesPerPixel must be 1 to 4, as DecodeImageFile checks, because the default case
// writes four bytes.
void ImageFileReader::StorePixel(std::uint8_t*& at, std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                 std::uint32_t b) const
{
    const std::uint32_t colour = a << 24 | r << 16 | g << 8 | b;
    // A8R8G8B8 out is the source layout itself: no conversion per pixel.
    const std::uint32_t value = outputFormat.format == 21 ? colour : outputFormat.ConvertPixel(colour, sourceFormat);
    switch (bytesPerPixel) {
    case 1: at[0] = static_cast<std::uint8_t>(value); break;
    case 2:
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        break;
    case 3:
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default:
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value >> 16);
        at[3] = static_cast<std::uint8_t>(value >> 24);
        break;
    }
    at += bytesPerPixel;
}

// --- TGA ---

int TgaReader::ReadHeader(int* outWidth, int* outHeight, int* format)
{
    const std::uint8_t* h;
    if (!Take(18, h)) return Fail("shorter than a TGA header");
    header.idLength = h[0];
    header.colourMapType = h[1];
    header.imageType = h[2];
    header.colourMapFirst = Le16(h + 3);
    header.colourMapLength = Le16(h + 5);
    header.colourMapEntryBits = h[7];
    header.xOrigin = Le16(h + 8);
    header.yOrigin = Le16(h + 10);
    header.width = Le16(h + 12);
    header.height = Le16(h + 14);
    header.pixelDepth = h[16];
    header.descriptor = h[17];
    if (!Skip(header.idLength)) return Fail("image id runs past the end of the file");
    switch (header.pixelDepth) {
    case 8: *format = 28; break;
    case 15: *format = 24; break;
    case 16: *format = 25; break;
    case 24: *format = 20; break;
    case 32: *format = 21; break;
    default: return Fail("unsupported TGA pixel depth");
    }
    // The fewest bytes the pixels take: each pixel stored, or (run-length coded, where a
    // packet never spans rows) one packet of up to 128 pixels for each part of a row.
    const std::uint64_t columns = header.width, rows = header.height, pixelBytes = TgaBytesOf(header.pixelDepth);
    const bool compressed = header.imageType >= 9 && header.imageType <= 11;
    // A 200 × 10 picture at 24 bits needs 6000 bytes when stored, but 10 × 2 × 4 = 80 when
    // run-length coded, as a 200-pixel row takes at least two packets of one count byte and one
    // pixel. The sums are 64-bit so that a claimed size cannot wrap them.
    const std::uint64_t least =
        compressed ? rows * ((columns + 127) / 128) * (1 + pixelBytes) : columns * rows * pixelBytes;
    if (!ImageSizeAllowed(columns, rows) || least > Left()) return Fail("image size larger than the file holds");
    *outWidth = header.width;
    *outHeight = header.height;
    return 0;
}

// Reads one pixel in its stored depth and widens it to 8 bits a channel; on false the four outputs
// are unchanged. Eight-bit pixels carry alpha only. A 5-bit channel is shifted up by three, so 31
// becomes 248, and the 16-bit value 0xFC00 gives alpha 0x80, red 248, green and blue 0.
bool TgaReader::ReadPixel(std::uint32_t& a, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b)
{
    const std::uint8_t* p;
    if (!Take(TgaBytesOf(header.pixelDepth), p)) return false;
    a = r = g = b = 0;
    switch (header.pixelDepth) {
    case 8: a = p[0]; break;
    case 15:
    case 16: {
        const std::uint32_t v = Le16(p);
        r = ((v >> 10) & 31) << 3;
        g = ((v >> 5) & 31) << 3;
        b = (v & 31) << 3;
        a = header.pixelDepth == 15 ? 255 : ((v & 0x8000) != 0 ? 0x80 : 0);
        break;
    }
    case 24: b = p[0], g = p[1], r = p[2], a = 255; break;
    default: b = p[0], g = p[1], r = p[2], a = p[3]; break;
    }
    return true;
}

int TgaReader::Decode()
{
    // Steps over the map to reach the pixels: 256 entries of 24 bits are 768 bytes.
    if (header.colourMapType != 0 && !Skip(std::size_t{header.colourMapLength} * TgaBytesOf(header.colourMapEntryBits)))
        return Fail("colour map runs past the end of the file");
    bool compressed;
    switch (header.imageType) {
    case 1:
    case 2:
    case 3: compressed = false; break;
    case 9:
    case 10:
    case 11: compressed = true; break;
    default: return Fail("unsupported TGA image type");
    }
    // With bit 5 of the descriptor clear the file's first row is the bottom one, so in a picture
    // of height 4 it goes to Row(3).
    const bool topDown = (header.descriptor & 0x20) != 0;
    std::uint32_t a, r, g, b;
    for (int i = 0; i < height; ++i) {
        std::uint8_t* at = Row(topDown ? i : height - 1 - i);
        int left = width;
        while (left > 0) {
            int count = 1;
            bool run = false;
            if (compressed) {
                const std::uint8_t* packet;
                if (!Take(1, packet)) return Fail("truncated RLE data");
                // The low seven bits hold the count less one and the top bit marks a run: 0x85 is
                // one pixel repeated 6 times, 0x02 is 3 pixels stored in full.
                count = (packet[0] & 0x7F) + 1;
                run = (packet[0] & 0x80) != 0;
            } else {
                count = left;
            }
            // A packet never spans rows: one that claims more than the row holds is cut to
            // the row and fails the picture.
            const bool overlong = count > left;
            count = std::min(count, left);
            // A run stores its pixel once, so it is read before the loop; literal pixels are read
            // inside it.
            if (run && !ReadPixel(a, r, g, b)) return Fail("truncated pixel data");
            for (int k = 0; k < count; ++k) {
                if (!run && !ReadPixel(a, r, g, b)) return Fail("truncated pixel data");
                StorePixel(at, a, r, g, b);
            }
            left -= count;
            if (overlong) return Fail("RLE packet longer than its row");
        }
    }
    return 0;
}

// --- ILBM ---

int IlbmReader::ReadHeader(int* outWidth, int* outHeight, int* format)
{
    const std::uint8_t* h;
    // Take comes first so that h is set before the comparisons read it.
    if (!Take(20, h) || std::memcmp(h, "FORM", 4) != 0 || std::memcmp(h + 8, "ILBM", 4) != 0 ||
        std::memcmp(h + 12, "BMHD", 4) != 0)
        return Fail("not an IFF ILBM picture");
    const std::uint8_t* bm;
    if (!Take(20, bm)) return Fail("bitmap header runs past the end of the file");
    header.width = Be16(bm);
    header.height = Be16(bm + 2);
    header.x = Be16(bm + 4);
    header.y = Be16(bm + 6);
    header.planes = bm[8];
    header.masking = bm[9];
    header.compression = bm[10];
    header.pad = bm[11];
    header.transparentColour = Be16(bm + 12);
    header.xAspect = bm[14];
    header.yAspect = bm[15];
    header.pageWidth = static_cast<std::int16_t>(Be16(bm + 16));
    header.pageHeight = static_cast<std::int16_t>(Be16(bm + 18));
    if ((m_cursor & 1) != 0) Skip(1);
    if (header.planes != 24) return Fail("only 24-plane ILBM pictures are supported");
    // The fewest bytes the body takes: each plane row stored, or (ByteRun1) two bytes for each
    // run of up to 128 bytes.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(PlaneRowBytes(header.width));
    // For a width of 320 a plane row is 40 bytes, or at least 2 when compressed, so 200 rows of 24
    // planes need 192000 or 9600 bytes.
    const std::uint64_t leastRow = header.compression == 0 ? rowBytes : (rowBytes + 127) / 128 * 2;
    if (!ImageSizeAllowed(header.width, header.height) || std::uint64_t{header.height} * 24 * leastRow > Left())
        return Fail("image size larger than the file holds");
    *format = 20;
    *outWidth = header.width;
    *outHeight = header.height;
    return 0;
}

// Yields one plane row of `count` bytes without reading at or past `end`. In ByteRun1 a control
// byte n of 0 to 127 is followed by n + 1 literal bytes, and one of -1 to -127 by a byte to repeat
// 1 - n times: FE is -2, so three copies. A packet that overfills the row is cut to fit and sets
// `overrun`, yet the call can still return true; DecodeBody does the failing.
bool IlbmReader::ReadPlaneRow(std::uint8_t* out, std::size_t count, std::size_t end, bool& overrun)
{
    auto takeBytes = [&](std::size_t n, const std::uint8_t*& p) { return m_cursor + n <= end && Take(n, p); };
    const std::uint8_t* p;
    if (header.compression == 0) {
        if (!takeBytes(count, p)) return false;
        std::memcpy(out, p, count);
        return true;
    }
    std::size_t done = 0;
    while (done < count) {
        if (!takeBytes(1, p)) return false;
        const auto n = static_cast<std::int8_t>(p[0]);
        if (n == -128) continue;
        std::size_t length = n >= 0 ? static_cast<std::size_t>(n) + 1 : static_cast<std::size_t>(1 - n);
        if (length > count - done) {
            overrun = true;
            length = count - done;
            if (n >= 0) {
                // The literal bytes beyond the row are still consumed from the data.
                if (!takeBytes(static_cast<std::size_t>(n) + 1, p)) return false;
                std::memcpy(out + done, p, length);
                done += length;
                continue;
            }
        }
        if (n >= 0) {
            if (!takeBytes(length, p)) return false;
            std::memcpy(out + done, p, length);
        } else {
            if (!takeBytes(1, p)) return false;
            std::memset(out + done, p[0], length);
        }
        done += length;
    }
    return true;
}

// A picture row is 24 plane rows: eight for red, then green, then blue, lowest bit first. Plane j
// of a group sets bit j of the component, and pixel i lives in byte i / 8 under mask 0x80 >> (i %
// 8), so pixel 10 is mask 0x20 of byte 1. The whole row is gathered in `components`, one channel
// after another, before its pixels are stored.
int IlbmReader::DecodeBody(std::size_t end)
{
    if (width <= 0 || height <= 0) return 0; // an empty picture has no rows to read
    const auto rowBytes = static_cast<std::size_t>(PlaneRowBytes(width));
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> plane(rowBytes), components(w * 3);
    bool overrun = false;
    for (int y = 0; y < height; ++y) {
        for (int k = 0; k < 3; ++k) {
            std::uint8_t* component = components.data() + static_cast<std::size_t>(k) * w;
            std::memset(component, 0, w);
            for (int j = 0; j < 8; ++j) {
                if (!ReadPlaneRow(plane.data(), rowBytes, end, overrun)) return Fail("truncated BODY data");
                for (std::size_t i = 0; i < w; ++i)
                    if ((plane[i / 8] & (0x80 >> (i % 8))) != 0)
                        component[i] = static_cast<std::uint8_t>(component[i] | (1 << j));
            }
        }
        std::uint8_t* at = Row(y);
        for (std::size_t i = 0; i < w; ++i)
            StorePixel(at, 255, components[i], components[w + i], components[2 * w + i]);
        if (overrun) return Fail("ByteRun1 run longer than its plane row");
    }
    return 0;
}

int IlbmReader::Decode()
{
    bool decoded = false;
    while (Left() >= 8) {
        const std::uint8_t* chunk;
        Take(8, chunk);
        const std::uint32_t length = Be32(chunk + 4);
        const std::size_t start = m_cursor;
        // A BODY that claims more bytes than remain is cut to them and may still decode, whereas
        // another chunk that does so ends the walk.
        const std::size_t end = start + std::min<std::size_t>(length, Left());
        if (std::memcmp(chunk, "BODY", 4) == 0) {
            if (DecodeBody(end) != 0) return 1;
            decoded = true;
            // Set from the chunk's length, not from where the decoder stopped, so unread trailing
            // bytes are not taken for a chunk header.
            m_cursor = end;
            if ((m_cursor & 1) != 0 && Left() > 0) ++m_cursor;
            continue;
        }
        if (std::size_t{length} + (length & 1) > Left()) break;
        // Chunks are padded to an even length: one of 5 bytes takes 6.
        m_cursor += std::size_t{length} + (length & 1);
    }
    if (!decoded) return Fail("no BODY chunk");
    return 0;
}

// --- entry points ---

namespace {

std::unique_ptr<ImageFileReader> ReaderForName(const char* name)
{
    // The type is chosen on a lower-cased copy; the file itself is opened by the full path
    // as given (the file layer finds it regardless of case).
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // Matches anywhere in the path, not just at its end, so a.tga.iff gets the TGA reader.
    if (lower.find(".tga") != std::string::npos) return std::make_unique<TgaReader>();
    if (lower.find(".iff") != std::string::npos) return std::make_unique<IlbmReader>();
    return nullptr;
}

// The caller's three outputs are written only on success. Failure frees the reader through its
// unique_ptr; on success ownership passes to the caller, who ends it with CloseImageFile.
ImageFileReader* FinishOpen(std::unique_ptr<ImageFileReader> reader, int* width, int* height, int* format)
{
    int w = 0, h = 0, f = 0;
    if (reader->ReadHeader(&w, &h, &f) != 0) return nullptr;
    reader->width = w;
    reader->height = h;
    reader->outputFormat.InitFromFormat(static_cast<std::uint32_t>(f));
    *width = w;
    *height = h;
    *format = f;
    return reader.release();
}

} // namespace

ImageFileReader* OpenImageFile(const char* path, int* width, int* height, int* format)
{
    if (path == nullptr) return nullptr;
    std::unique_ptr<ImageFileReader> reader = ReaderForName(path);
    if (reader == nullptr || !reader->MapFile(path)) return nullptr;
    return FinishOpen(std::move(reader), width, height, format);
}

ImageFileReader* OpenImageFileBytes(const char* name, const std::uint8_t* data, std::size_t size, int* width,
                                    int* height, int* format)
{
    if (name == nullptr) return nullptr;
    std::unique_ptr<ImageFileReader> reader = ReaderForName(name);
    if (reader == nullptr) return nullptr;
    reader->UseBytes(data, size, name);
    return FinishOpen(std::move(reader), width, height, format);
}

bool DecodeImageFile(ImageFileReader* reader, void* destination, int pitch, int format)
{
    if (reader == nullptr || destination == nullptr) return false;
    reader->pitch = pitch;
    reader->destination = static_cast<std::uint8_t*>(destination);
    reader->outputFormat.InitFromFormat(static_cast<std::uint32_t>(format));
    // Whole bytes only, so a format under 8 bits gives 0 and is refused below.
    reader->bytesPerPixel = static_cast<int>(reader->outputFormat.bitsPerPixel / 8);
    // The store rule writes 1 to 4 bytes; other sizes have no pixel layout here.
    if (reader->bytesPerPixel < 1 || reader->bytesPerPixel > 4) return false;
    return reader->Decode() == 0;
}

void CloseImageFile(ImageFileReader** reader)
{
    if (reader == nullptr || *reader == nullptr) return;
    delete *reader;
    *reader = nullptr;
}
