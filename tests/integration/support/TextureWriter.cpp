/*
 * Turns pixels and ids into the stored records of surfaces and textures by filling a real engine
 * object and having it write itself. The successful paths end in RecordFile, which takes the
 * file's id from the object, so the object must have its id by then. A failure is reported to the
 * running test, not thrown, and the caller gets a file without bytes.
 */
#include "integration/support/TextureWriter.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace testsupport {

namespace {

constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatAlpha8 = 28;
constexpr std::uint8_t kKind2D = 2;

// Appends the word low byte first: 0xFF80D080 becomes 80 D0 80 FF, which is the blue, green, red,
// alpha order of an A8R8G8B8 pixel in memory.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

} // namespace

datfiletest::BuildFile RecordFile(DBObject& object, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = object.GetDID();
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(object, dataVersion);
    EXPECT_FALSE(file.bytes.empty()) << std::hex << file.id;
    return file;
}

datfiletest::BuildFile WriteSurface(DID surface, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                    const std::vector<std::uint8_t>& rows, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    // Every format but A8 counts as four bytes a pixel, so 32 by 32 pixels of A8R8G8B8 need 32 * 4
    // * 32 = 4096 bytes.
    const std::size_t pixelBytes = format == kFormatAlpha8 ? 1 : 4;
    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    if (rows.size() != rowBytes * height) {
        ADD_FAILURE() << "the surface " << std::hex << surface << " has " << std::dec << rows.size() << " bytes";
        return file;
    }
    auto* image = new Surface();
    image->SetDID(surface);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (image->Init(width, height, format, 0) && image->Lock(nullptr, 0, &pitch, &bits) && bits != nullptr) {
        // Rows are copied one at a time because the pitch can be larger than a packed row; a
        // single copy would then misplace every row after the first.
        for (std::uint32_t y = 0; y < height; ++y)
            std::memcpy(bits + std::size_t{y} * static_cast<std::uint32_t>(pitch), rows.data() + y * rowBytes, rowBytes);
        image->Unlock();
        file = RecordFile(*image, dataVersion);
    } else {
        ADD_FAILURE() << "the surface " << std::hex << surface << " was not made";
    }
    image->Release();
    return file;
}

datfiletest::BuildFile WriteSolidSurface(DID surface, std::uint32_t argb, std::uint32_t size, std::uint32_t dataVersion)
{
    std::vector<std::uint8_t> rows;
    for (std::uint32_t i = 0; i < size * size; ++i)
        PutWord(rows, argb);
    return WriteSurface(surface, size, size, kFormatA8R8G8B8, rows, dataVersion);
}

datfiletest::BuildFile WriteTextureOver(DID texture, DID surface, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    // The texture keeps its levels to itself: it is read from its plain form and written back.
    std::vector<std::uint8_t> plain;
    PutWord(plain, texture);
    // The word is written just for types the registry says have one; a wrong choice would put the
    // later fields four bytes off for the reader.
    if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) PutWord(plain, 0);
    // The kind byte, then the number 1 in four bytes for the single level. The whole form comes to
    // 21 bytes, or 25 with the header word.
    plain.insert(plain.end(), {kKind2D, 1, 0, 0, 0});
    PutWord(plain, surface);
    PutWord(plain, 0); // no movie
    PutWord(plain, 0); // and no frame rate
    auto* levels = new RenderTexture();
    MemoryArchive reader(BufferSlice(plain.data(), static_cast<std::uint32_t>(plain.size())));
    levels->Serialize(reader);
    if (!reader.IsInError())
        file = RecordFile(*levels, dataVersion);
    else
        ADD_FAILURE() << "the texture " << std::hex << texture << " was not made";
    levels->Release();
    return file;
}

SolidTextureFiles WriteSolidTexture(DID texture, DID surface, std::uint32_t argb, std::uint32_t size,
                                    std::uint32_t dataVersion)
{
    SolidTextureFiles files;
    // The texture holds just the surface's id, not its pixels, so the caller has to add both files
    // to the data set.
    files.surface = WriteSolidSurface(surface, argb, size, dataVersion);
    files.texture = WriteTextureOver(texture, surface, dataVersion);
    return files;
}

} // namespace testsupport
