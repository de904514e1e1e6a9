/*
 * Reads JPEG sizes, and converts between JPEG data and rows of 3-byte BGR pixels through libjpeg.
 * ReadJpegInfo and DecodeJpegBgr share RunJpegDecode, which stops after the header when it is
 * given no rows; EncodeJpegBgr goes the other way. Both directions install the same error manager,
 * which turns a fatal library error into a jump back to the function that started the work. That
 * function then stores the message, frees the library's state and returns false.
 */
#include "engine/client/render/core/texture/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <jpeglib.h>

namespace {

// The base must stay the first member: libjpeg only knows a pointer to it, and JpegErrorExit casts
// that pointer back to the whole structure.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, as the library
// cannot go on after a fatal error. The jump runs no destructors, so the functions that call
// setjmp keep only plain locals.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print to stderr.
void JpegQuiet(j_common_ptr, int) {}

void SetError(std::string* error, const char* text)
{
    if (error != nullptr) *error = text;
}

// Output colour space BGR where the library has it (libjpeg-turbo's extension); else RGB
// swapped afterwards.
#ifdef JCS_EXTENSIONS
constexpr bool kLibraryGivesBgr = true;
#else
constexpr bool kLibraryGivesBgr = false;
#endif

} // namespace

namespace {

// Reads the header and, when rows are given, decodes the picture (which must be exactly
// width × height) into them. The one place that runs libjpeg's decompressor.
bool RunJpegDecode(const std::uint8_t* data, std::size_t size, JpegInfo& info, std::uint8_t* rows, std::uint32_t width,
                   std::uint32_t height, std::int32_t pitch, std::string* error)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.emit_message = JpegQuiet;
    errors.message[0] = 0;
    // Reached a second time, with a nonzero value, when a library call below fails. It has to
    // precede those calls, or the jump would have no valid target.
    if (setjmp(errors.jump) != 0) {
        SetError(error, errors.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Filled in before the size check, so the caller has the picture's real size even when that
    // check or the decoding fails.
    info.width = cinfo.image_width;
    info.height = cinfo.image_height;
    if (rows == nullptr) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (cinfo.image_width != width || cinfo.image_height != height) {
        SetError(error, "JPEG size differs from the surface's");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
#ifdef JCS_EXTENSIONS
    // Must be chosen after jpeg_read_header, which sets a default, and before
    // jpeg_start_decompress, which acts on it.
    cinfo.out_color_space = JCS_EXT_BGR;
#else
    cinfo.out_color_space = JCS_RGB;
#endif
    jpeg_start_decompress(&cinfo);
    // The rows are laid out with 3 bytes per pixel, so any other count would not fit them.
    if (cinfo.output_components != 3) {
        SetError(error, "JPEG does not decode to three components");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // The signed cast lets a negative pitch walk upwards in memory: with pitch -96, scanline 2
        // lands 192 bytes before rows.
        JSAMPROW row = rows + static_cast<std::ptrdiff_t>(cinfo.output_scanline) * pitch;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (!kLibraryGivesBgr)
            for (std::uint32_t x = 0; x < width; ++x)
                std::swap(row[x * 3], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

// Null rows select the header-only path, so the zero width, height and pitch are never looked at.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, JpegInfo& info, std::string* error)
{
    return RunJpegDecode(data, size, info, nullptr, 0, 0, 0, error);
}

bool DecodeJpegBgr(const std::uint8_t* data, std::size_t size, std::uint32_t width, std::uint32_t height,
                   std::uint8_t* rows, std::int32_t pitch, std::string* error)
{
    JpegInfo info;
    return rows != nullptr && RunJpegDecode(data, size, info, rows, width, height, pitch, error);
}

// Compresses rows of BGR pixels into out, which is replaced only on success. The library allocates
// and grows the output buffer itself through jpeg_mem_dest.
bool EncodeJpegBgr(const std::uint8_t* rows, std::int32_t pitch, std::uint32_t width, std::uint32_t height, int quality,
                   std::string& out, std::string* error)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    // Set before setjmp: locals changed between setjmp and the jump would be indeterminate.
    unsigned char* const swapped =
        kLibraryGivesBgr ? nullptr : static_cast<unsigned char*>(std::malloc(std::size_t{width} * 3 + 1));
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.emit_message = JpegQuiet;
    errors.message[0] = 0;
    if (setjmp(errors.jump) != 0) {
        SetError(error, errors.message);
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        std::free(swapped);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &bufferSize);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
#ifdef JCS_EXTENSIONS
    cinfo.in_color_space = JCS_EXT_BGR;
#else
    cinfo.in_color_space = JCS_RGB;
#endif
    // Needs in_color_space to be set already, since the defaults depend on it; the quality comes
    // after, because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + static_cast<std::ptrdiff_t>(cinfo.next_scanline) * pitch);
        // Red and blue are exchanged in a scratch row, as the caller's pixels are const. BGR bytes
        // 10, 20, 30 are passed on as 30, 20, 10.
        if (swapped != nullptr) {
            for (std::uint32_t x = 0; x < width; ++x) {
                swapped[x * 3] = row[x * 3 + 2];
                swapped[x * 3 + 1] = row[x * 3 + 1];
                swapped[x * 3 + 2] = row[x * 3];
            }
            row = swapped;
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not free the memory destination's buffer, so it can still be
    // copied here and must then be freed by hand.
    out.assign(reinterpret_cast<const char*>(buffer), bufferSize);
    std::free(buffer);
    std::free(swapped);
    return true;
}
