/*
 * Builds TGA and ILBM files in memory by appending fields in file order to a byte vector. The Put
 * helpers fix the byte order whatever the host uses. For ILBM, EncodeIlbmBody turns pixels into
 * plane rows, through ByteRun1 if asked; the caller stores the result as the image's body, and
 * BuildIlbm wraps it in chunks.
 */
#include "support/ImageFiles.h"

#include <cstring>

namespace testsupport {

namespace {

void Put16Le(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put16Be(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void Put32Be(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Reads exactly four characters and writes no terminator.
void PutId(Bytes& out, const char id[4])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(id[i]));
}

} // namespace

Bytes BuildTga(const TgaImage& image)
{
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(image.id.size()));
    out.push_back(image.colourMapType);
    out.push_back(image.imageType);
    Put16Le(out, 0);
    Put16Le(out, image.colourMapLength);
    out.push_back(image.colourMapEntryBits);
    Put16Le(out, 0);
    Put16Le(out, 0);
    Put16Le(out, image.width);
    Put16Le(out, image.height);
    out.push_back(image.depth);
    out.push_back(image.descriptor);
    // The id follows the 18 header bytes directly, and its length is the header's first byte.
    out.insert(out.end(), image.id.begin(), image.id.end());
    out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

Bytes IffChunk(const char id[4], const Bytes& data)
{
    Bytes out;
    PutId(out, id);
    Put32Be(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The pad byte is not counted in the chunk's own size: 3 data bytes store size 3 but take 4
    // bytes.
    if ((data.size() & 1) != 0) out.push_back(0);
    return out;
}

Bytes BuildIlbm(const IlbmImage& image)
{
    Bytes bmhd;
    Put16Be(bmhd, image.width);
    Put16Be(bmhd, image.height);
    Put16Be(bmhd, 0);
    Put16Be(bmhd, 0);
    bmhd.push_back(image.planes);
    bmhd.push_back(0); // no masking plane
    bmhd.push_back(image.compression);
    bmhd.push_back(0);
    Put16Be(bmhd, 0);
    bmhd.push_back(1);
    bmhd.push_back(1);
    Put16Be(bmhd, image.width);
    Put16Be(bmhd, image.height);
    // Collected apart from the output because the FORM size comes before the content. That size
    // counts the ILBM id, the chunk headers and any pad bytes.
    Bytes inner;
    PutId(inner, "ILBM");
    const Bytes header = IffChunk("BMHD", bmhd);
    inner.insert(inner.end(), header.begin(), header.end());
    inner.insert(inner.end(), image.extraChunks.begin(), image.extraChunks.end());
    if (image.withBody) {
        const Bytes body = IffChunk("BODY", image.body);
        inner.insert(inner.end(), body.begin(), body.end());
    }
    Bytes out;
    PutId(out, "FORM");
    Put32Be(out, static_cast<std::uint32_t>(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

Bytes ByteRun1(const Bytes& plain)
{
    Bytes out;
    std::size_t i = 0;
    while (i < plain.size()) {
        std::size_t run = 1;
        while (i + run < plain.size() && run < 128 && plain[i + run] == plain[i])
            ++run;
        if (run >= 3) {
            // A run is stored as 1 minus its length, then the byte: 3 repeats give -2, or 0xFE,
            // and the limit of 128 gives -127, or 0x81.
            out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(1 - static_cast<int>(run))));
            out.push_back(plain[i]);
            i += run;
            continue;
        }
        std::size_t literal = 0;
        while (i + literal < plain.size() && literal < 128) {
            // Stops where a run of three begins. That cannot happen at literal 0, since the run
            // check above would have taken it, so at least one byte is copied and literal - 1
            // stays valid. AA AA AA BB CC becomes FE AA 01 BB CC.
            if (i + literal + 2 < plain.size() && plain[i + literal] == plain[i + literal + 1] &&
                plain[i + literal] == plain[i + literal + 2])
                break;
            ++literal;
        }
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(i),
                   plain.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
    return out;
}

Bytes EncodeIlbmBody(std::uint16_t width, std::uint16_t height, const std::vector<std::uint32_t>& rgb, bool compress)
{
    // Rows are padded to whole 16-bit words: width 16 needs 2 bytes, width 17 needs 4.
    const std::size_t rowBytes = (width + 15u) / 16u * 2u;
    Bytes out;
    for (std::uint16_t y = 0; y < height; ++y) {
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k; // red, green, blue
            for (int j = 0; j < 8; ++j) {
                Bytes plane(rowBytes, 0);
                // Plane j takes bit j of the component, lowest first, and the leftmost pixel lands
                // in the top bit: x = 10 sets 0x20 in byte 1. rgb must hold at least width *
                // height entries.
                for (std::uint16_t x = 0; x < width; ++x)
                    if (((rgb[std::size_t{y} * width + x] >> (shift + j)) & 1) != 0)
                        plane[x / 8] = static_cast<std::uint8_t>(plane[x / 8] | (0x80 >> (x % 8)));
                // Each plane row is packed by itself, so no run crosses a row boundary.
                const Bytes stored = compress ? ByteRun1(plane) : plane;
                out.insert(out.end(), stored.begin(), stored.end());
            }
        }
    }
    return out;
}

} // namespace testsupport
