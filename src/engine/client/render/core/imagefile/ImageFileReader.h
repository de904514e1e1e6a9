// Reader of Truevision TGA files and 24-bit IFF ILBM pictures for the texture loader.
//
// OpenImageFile picks the reader by the file name, maps the file and reads its header
// (width, height, Direct3D 9 format); DecodeImageFile writes the pixels row by row into the
// caller's buffer converted to a format the caller names; CloseImageFile unmaps. Every read
// stays inside the file: a truncated or malformed file fails (null or false) with a log line,
// and nothing is written outside the width × height pixels of the caller's buffer.
#pragma once

#include "engine/client/render/core/format/PixelFormatDescriptor.h"
#include "platform/fs/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ImageFileReader {
public:
    virtual ~ImageFileReader() = default;

    // 0 on success; fills the size and the Direct3D 9 format of the pixels.
    virtual int ReadHeader(int* width, int* height, int* format) = 0;
    // 0 on success; writes every row into the destination.
    virtual int Decode() = 0;

    // Maps the file; false when it cannot be opened or mapped.
    bool MapFile(const std::string& path);
    // Reads from bytes the caller keeps alive instead of a file (name used in log lines).
    void UseBytes(const std::uint8_t* data, std::size_t size, const std::string& name);

    int width = 0;
    int height = 0;
    int pitch = 0;
    int bytesPerPixel = 0;
    std::uint8_t* destination = nullptr;
    PixelFormatDescriptor outputFormat;
    PixelFormatDescriptor sourceFormat{21};

protected:
    // Each take fails (false) when fewer bytes are left; the cursor then stays put.
    bool Take(std::size_t n, const std::uint8_t*& at);
    bool Skip(std::size_t n);
    std::size_t Left() const { return m_size - m_cursor; }
    // Logs "Image file <name>: <what>" and returns 1, the decode's failure result.
    int Fail(const char* what) const;
    void StorePixel(std::uint8_t*& at, std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) const;
    std::uint8_t* Row(int index) const { return destination + static_cast<std::ptrdiff_t>(index) * pitch; }

    std::size_t m_cursor = 0;

private:
    platform::MappedFile m_file;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::string m_name;
};

class TgaReader : public ImageFileReader {
public:
    int ReadHeader(int* width, int* height, int* format) override;
    int Decode() override;

    struct Header {
        std::uint8_t idLength = 0;
        std::uint8_t colourMapType = 0;
        std::uint8_t imageType = 0;
        std::uint16_t colourMapFirst = 0;
        std::uint16_t colourMapLength = 0;
        std::uint8_t colourMapEntryBits = 0;
        std::uint16_t xOrigin = 0, yOrigin = 0, width = 0, height = 0;
        std::uint8_t pixelDepth = 0;
        std::uint8_t descriptor = 0;
    } header;

private:
    bool ReadPixel(std::uint32_t& a, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b);
};

class IlbmReader : public ImageFileReader {
public:
    int ReadHeader(int* width, int* height, int* format) override;
    int Decode() override;

    struct Header {
        std::uint16_t width = 0, height = 0, x = 0, y = 0;
        std::uint8_t planes = 0, masking = 0, compression = 0, pad = 0;
        std::uint16_t transparentColour = 0;
        std::uint8_t xAspect = 0, yAspect = 0;
        std::int16_t pageWidth = 0, pageHeight = 0;
    } header;

    // Plane row bytes of a picture width: whole 16-bit words.
    static int PlaneRowBytes(int width) { return (width + 15) / 16 * 2; }

private:
    // 0 when the body decoded; the cursor is at the body's data and may not pass `end`.
    int DecodeBody(std::size_t end);
    // Fills `count` bytes from the body (ByteRun1 when compressed); false when the data ends
    // first or a run would pass the plane row.
    bool ReadPlaneRow(std::uint8_t* out, std::size_t count, std::size_t end, bool& overrun);
};

// Chooses the reader by the lower-cased path (".tga" first, then ".iff"), maps the file and
// reads its header; null on any failure.
ImageFileReader* OpenImageFile(const char* path, int* width, int* height, int* format);
// The same over bytes in memory that outlive the reader; `name` chooses the reader.
ImageFileReader* OpenImageFileBytes(const char* name, const std::uint8_t* data, std::size_t size, int* width,
                                    int* height, int* format);
// Decodes into `destination` (height rows of `pitch` bytes) in `format`; true on success.
bool DecodeImageFile(ImageFileReader* reader, void* destination, int pitch, int format);
void CloseImageFile(ImageFileReader** reader);
