/*
 * Holds an image in two stages, the source bytes as read and the pixels the CPU locks, and moves
 * data from the first to the second. Source bytes arrive through Serialize or SetSource, and
 * FinishLoad then adopts, copies, decodes or converts them into the surface image. Init, Wrap and
 * InitRenderTarget set up a surface image directly instead. Both stages add their bytes to the
 * resource's system memory count, so the Free methods must run while the old sizes and counting
 * flags still stand. Choices that depend on the platform, such as the UI format and hardware
 * copies, go through the one installed SurfaceDevice.
 */
#include "engine/client/render/core/texture/Surface.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/format/SurfaceFormatNames.h"
#include "engine/client/render/core/imagefile/ImageLimits.h"
#include "engine/client/render/core/texture/JpegCodec.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "platform/base/Result.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kJpegFormat = 500;
constexpr std::uint32_t kR8G8B8 = 20;

SurfaceDevice g_defaultSurfaceDevice;
// Null means that nothing is installed, and GetSurfaceDevice then falls back to the default
// object.
SurfaceDevice* g_surfaceDevice = nullptr;

// True for data that cannot be walked one pixel row at a time, so DecodeSourceInto copies it as a
// single run.
bool IsCompressedData(const PixelFormatDescriptor& format)
{
    return (format.flags & (PixelFormatDescriptor::kBlockCompressed | PixelFormatDescriptor::kCompressedImage)) != 0;
}

} // namespace

// Defined here because the header only forward-declares Surface, and new needs the complete type.
Surface* SurfaceDevice::CreatePlainSurface()
{
    return new Surface();
}

SurfaceDevice& GetSurfaceDevice()
{
    return g_surfaceDevice != nullptr ? *g_surfaceDevice : g_defaultSurfaceDevice;
}

void SetSurfaceDevice(SurfaceDevice* device)
{
    g_surfaceDevice = device;
}

Surface::Surface()
{
    // Binds the region to this surface with an empty rectangle, so GetWholeRegion can be used
    // before any Init.
    m_region.SetRect(this, {0, 0, 0, 0});
}

Surface::~Surface()
{
    m_region.Unlock();
    FreeSource();
    FreePixels();
}

std::uint64_t Surface::ImageBytes(const PixelFormatDescriptor& format, std::uint32_t width, std::uint32_t height)
{
    // Partial blocks count as whole ones: a 5x5 image takes 2 * 2 = 4 blocks, which is 32 bytes at
    // 4 bits per pixel and 64 otherwise. A zero width or height gives 0 blocks.
    if (format.IsBlockCompressed()) {
        const std::uint64_t blocks = (std::uint64_t{width} + 3) / 4 * ((std::uint64_t{height} + 3) / 4);
        return blocks * (format.bitsPerPixel == 4 ? 8 : 16);
    }
    // Rows are packed without padding: 3x2 pixels of 24 bits take 24 * 2 * 3 / 8 = 18 bytes.
    return std::uint64_t{format.bitsPerPixel} * height * width / 8;
}

void Surface::SetSurfaceClass(std::uint32_t surfaceClass)
{
    SetHeaderWord(surfaceClass);
    // Both named classes set the flag to 1; changing to another class puts it back to 0.
    m_dbFlags = surfaceClass == kClassFont || surfaceClass == kClassUi ? 1 : 0;
}

// Subtracts the current m_sourceSize, so call it before storing a new size. It leaves the source
// width, height, size and format in place, which FinishLoad relies on after dropping the bytes.
// Repeated calls subtract nothing more, because the counted flag is cleared.
void Surface::FreeSource()
{
    if (m_sourceCounted) SubtractSystemBytes(m_sourceSize);
    m_sourceCounted = false;
    m_sourceSlice.Release();
    m_sourceData = nullptr;
}

void Surface::FreePixels()
{
    // Only bytes that were added are taken off: a view made by Wrap has m_countsMemory false.
    // m_byteSize and m_countsMemory must still describe the old pixels here, so callers free first
    // and change the fields afterwards.
    if (m_pixels != nullptr && m_countsMemory && m_pixelSlice.GetBlock() != nullptr) SubtractSystemBytes(m_byteSize);
    m_pixelSlice.Release();
    m_pixels = nullptr;
}

bool Surface::AllocatePixels()
{
    FreePixels();
    // An empty image succeeds but leaves m_pixels null, so a later Lock on it returns false.
    if (m_byteSize == 0) return true;
    // Reserving into a local slice means a failed allocation leaves the surface with no pixels and
    // the memory count unchanged.
    BufferSlice slice;
    if (!slice.Reserve(m_byteSize, BufferSlice::kReserveExactLength) || slice.GetData() == nullptr) return false;
    m_pixelSlice = std::move(slice);
    m_pixels = m_pixelSlice.GetData();
    std::memset(m_pixels, 0, m_byteSize);
    AddSystemBytes(m_byteSize);
    return true;
}

bool Surface::Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage)
{
    // The old pixels go first, while the fields still describe them; from here on a failure cannot
    // bring them back.
    m_region.Unlock();
    FreePixels();
    m_width = width;
    m_height = height;
    m_locked = false;
    m_readOnlyLock = false;
    m_modified = false;
    m_format.InitFromFormat(format);
    m_hasCpuCopy = (usage & kUsageHardwareOnly) == 0;
    // The pitch covers one row of pixels without padding, so 5 pixels of 24 bits give 15. Block
    // formats use the same formula, which makes it the bytes per pixel row and not per row of
    // blocks.
    m_pitch = static_cast<std::int32_t>(std::uint64_t{m_format.bitsPerPixel} * width / 8);
    m_usage = usage;
    m_countsMemory = true;
    const std::uint64_t bytes = ImageBytes(m_format, width, height);
    // The size is computed in 64 bits because m_byteSize holds only 32; a larger image is refused
    // before anything is allocated.
    if (bytes > 0xFFFFFFFFu) return false;
    m_byteSize = static_cast<std::uint32_t>(bytes);
    m_region.SetRect(this, {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    // A hardware-only surface still records its size and pitch but gets no CPU pixels, so Lock
    // refuses it.
    return m_hasCpuCopy ? AllocatePixels() : true;
}

bool Surface::Wrap(const BufferSlice& owner, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   std::uint32_t pitch)
{
    m_region.Unlock();
    FreePixels();
    m_width = width;
    m_height = height;
    m_locked = m_readOnlyLock = m_modified = false;
    m_format.InitFromFormat(format);
    const std::uint64_t bytes = ImageBytes(m_format, width, height);
    const std::uint64_t rowBytes = std::uint64_t{m_format.bitsPerPixel} * width / 8;
    const std::uint64_t usedPitch = pitch != 0 ? pitch : rowBytes;
    // The view must hold every row the surface's size implies.
    const std::uint64_t needed = height == 0 ? 0 : usedPitch * (height - 1) + rowBytes;
    // The last row needs no padding after it: 4x3 pixels of 32 bits at a pitch of 20 need 20 * 2 +
    // 16 = 56 bytes. The pitch must also fit the signed m_pitch. On refusal the previous pixels
    // are already gone.
    if (bytes > 0xFFFFFFFFu || usedPitch > 0x7FFFFFFFu || needed > owner.GetLength()) return false;
    m_byteSize = static_cast<std::uint32_t>(bytes);
    m_pitch = static_cast<std::int32_t>(usedPitch);
    m_hasCpuCopy = true;
    // The viewed bytes are not added to the memory count, and this flag keeps FreePixels from
    // subtracting them.
    m_countsMemory = false;
    m_usage = 0;
    m_pixelSlice = owner;
    m_pixels = m_pixelSlice.GetData();
    m_region.SetRect(this, {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    return true;
}

bool Surface::InitRenderTarget(std::uint32_t width, std::uint32_t height, bool)
{
    // Checked before anything is freed, so a refused call leaves the surface as it was.
    if (width == 0 || height == 0) return false;
    m_region.Unlock();
    FreePixels();
    m_width = width;
    m_height = height;
    m_usage = kUsageRenderTarget;
    m_format.InitFromFormat(GetSurfaceDevice().BackBufferFormat());
    m_pitch = static_cast<std::int32_t>(std::uint64_t{m_format.bitsPerPixel} * width / 8);
    const std::uint64_t bytes = ImageBytes(m_format, width, height);
    // No pixels are allocated here, so a size beyond 32 bits does not fail the call; it is
    // recorded as 0.
    m_byteSize = bytes > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(bytes);
    m_region.SetRect(this, {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    return true;
}

bool Surface::Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits)
{
    // There is one lock at a time for the whole surface, even when two rectangles would not
    // overlap.
    if (m_locked || !m_hasCpuCopy || m_pixels == nullptr) return false;
    const std::int32_t x = rect != nullptr ? rect->left : 0;
    const std::int32_t y = rect != nullptr ? rect->top : 0;
    // Only the top left corner is checked, and it may lie on the far edge. The rectangle's right
    // and bottom are not read, so the caller must keep its own access inside the image.
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) > m_width || static_cast<std::uint32_t>(y) > m_height)
        return false;
    if (pitch != nullptr) *pitch = m_pitch;
    // Gives the address of the rectangle's first pixel: at x 2, y 3 with a pitch of 40 and 32 bits
    // per pixel the offset is 3 * 40 + 2 * 32 / 8 = 128.
    if (bits != nullptr)
        *bits = m_pixels + static_cast<std::ptrdiff_t>(y) * m_pitch +
                static_cast<std::ptrdiff_t>(std::uint64_t{static_cast<std::uint32_t>(x)} * m_format.bitsPerPixel / 8);
    m_locked = true;
    m_readOnlyLock = (flags & kLockReadOnly) != 0;
    return true;
}

bool Surface::LockBookkeeping(std::uint32_t flags)
{
    if (m_locked) return false;
    m_locked = true;
    m_readOnlyLock = (flags & kLockReadOnly) != 0;
    return true;
}

void Surface::UndoLockBookkeeping()
{
    m_locked = false;
    m_readOnlyLock = false;
}

bool Surface::Unlock()
{
    if (!m_locked) return false;
    // Must be decided before m_readOnlyLock is cleared below, or a read-only lock would also mark
    // the surface modified.
    if (!m_readOnlyLock) m_modified = true;
    m_locked = false;
    m_readOnlyLock = false;
    return false;
}

void Surface::ReleaseAll()
{
    m_region.Unlock();
    // Both frees come before the sizes are zeroed, since they subtract those sizes from the memory
    // count.
    FreeSource();
    FreePixels();
    m_sourceWidth = m_sourceHeight = m_sourceSize = 0;
    m_sourceFormat = PixelFormatDescriptor();
    m_width = m_height = m_byteSize = 0;
    m_locked = m_readOnlyLock = m_modified = false;
    m_format = PixelFormatDescriptor();
    m_hasCpuCopy = true;
    m_countsMemory = true;
    m_pitch = 0;
    m_usage = 0;
    m_loadedFromArchive = false;
    m_region.SetRect(this, {0, 0, 0, 0});
}

void Surface::SetSource(BufferSlice data, std::uint32_t width, std::uint32_t height, std::uint32_t format)
{
    // Drops the old source while m_sourceSize is still its size. The new bytes stay uncounted, as
    // m_sourceCounted is now false; FinishLoad counts them if it adopts the buffer.
    FreeSource();
    m_sourceSlice = std::move(data);
    // Read from the member, because the parameter has been moved from.
    m_sourceData = m_sourceSlice.GetData();
    m_sourceSize = m_sourceSlice.GetLength();
    m_sourceWidth = width;
    m_sourceHeight = height;
    m_sourceFormat.InitFromFormat(format);
}

void Surface::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsWriting()) {
        // The source image is preferred, so a surface that still has it is written back in its
        // stored format, JPEG included.
        std::uint32_t width = m_sourceWidth, height = m_sourceHeight, format = m_sourceFormat.format,
                      size = m_sourceSize;
        const std::uint8_t* data = m_sourceData;
        if (data == nullptr) {
            // A surface made in code stores its surface image.
            width = m_width, height = m_height, format = m_format.format, size = m_pixels ? m_byteSize : 0;
            data = m_pixels;
        }
        archive.SerializeUInt32(width);
        archive.SerializeUInt32(height);
        archive.SerializeUInt32(format);
        archive.SerializeUInt32(size);
        if (size > 0) {
            std::uint8_t* out = archive.GetBytes(size);
            if (out != nullptr) std::memcpy(out, data, size);
        }
        return;
    }
    std::uint32_t width = 0, height = 0, format = 0, size = 0;
    archive.SerializeUInt32(width);
    archive.SerializeUInt32(height);
    archive.SerializeUInt32(format);
    archive.SerializeUInt32(size);
    if (archive.IsInError()) return;
    // Everything is read into locals and checked first, so a refused record leaves the existing
    // source image untouched.
    PixelFormatDescriptor descriptor;
    if (!descriptor.InitFromFormat(format)) {
        archive.SetError(E_FAIL);
        return;
    }
    // Sizes in 64 bits; block formats need at least their whole blocks, raw pixels exactly
    // their bytes, so later locks and copies stay inside the data.
    const std::uint64_t expected = ImageBytes(descriptor, width, height);
    bool consistent = ImageSizeAllowed(width, height);
    if (descriptor.IsBlockCompressed())
        consistent = consistent && size >= expected;
    else if ((descriptor.flags & PixelFormatDescriptor::kCompressedImage) != 0)
        consistent = consistent && size > 0 && JpegSizeFits(width, height, size);
    else
        consistent = consistent && expected == size;
    if (!consistent) {
        archive.SetError(E_FAIL);
        return;
    }
    // Taken before GetBytes moves past the data, so it marks where the image bytes start in the
    // archive's buffer.
    const std::uint32_t at = archive.GetCursor();
    if (archive.GetBytes(size) == nullptr) return;
    FreeSource();
    m_sourceFormat = descriptor;
    m_sourceWidth = width;
    m_sourceHeight = height;
    m_sourceSize = size;
    m_sourceSlice = archive.GetBufferSlice().SubSlice(at, size);
    m_sourceData = m_sourceSlice.GetData();
    AddSystemBytes(size);
    // Pairs with the addition above: FreeSource subtracts the bytes, or FinishLoad hands the count
    // over to the pixels.
    m_sourceCounted = true;
    m_loadedFromArchive = true;
}

// The target must already be initialised with the source's width and height and with the decoded
// format. The write lock taken here also leaves it marked modified.
bool Surface::DecodeSourceInto(Surface& target)
{
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!target.Lock(nullptr, 0, &pitch, &bits)) return false;
    bool ok = true;
    if (m_sourceFormat.format == kJpegFormat) {
        std::string error;
        ok = DecodeJpegBgr(m_sourceData, m_sourceSize, m_sourceWidth, m_sourceHeight, bits, pitch, &error);
    } else {
        const std::uint64_t rowBytes = std::uint64_t{m_sourceFormat.bitsPerPixel} * m_sourceWidth / 8;
        const std::uint32_t bytes = target.GetByteSize();
        // With equal pitches the rows lie back to back and one copy does it. The smaller size is
        // used because a block-format source may hold more bytes than the target image.
        if (static_cast<std::uint64_t>(pitch) == rowBytes || IsCompressedData(m_sourceFormat)) {
            std::memcpy(bits, m_sourceData, std::min(bytes, m_sourceSize));
        } else {
            // The target's rows are spaced differently from the packed source, so each row is
            // placed at its own pitch.
            for (std::uint32_t y = 0; y < m_sourceHeight; ++y)
                std::memcpy(bits + static_cast<std::ptrdiff_t>(y) * pitch, m_sourceData + y * rowBytes, rowBytes);
        }
    }
    // The result is ignored because Unlock returns false even when it succeeds.
    target.Unlock();
    return ok;
}

// Picks a target format, then takes one of three ways: use the source bytes as they are, decode
// JPEG straight into this surface, or decode into a temporary surface and convert by a region
// copy. A surface without source bytes has nothing to do and succeeds.
bool Surface::FinishLoad()
{
    if (m_sourceData == nullptr) return true;
    SurfaceDevice& device = GetSurfaceDevice();
    const bool jpeg = m_sourceFormat.format == kJpegFormat;
    std::uint32_t target = jpeg ? kR8G8B8 : m_sourceFormat.format;
    // UI surfaces on a client switch to the device's UI format, except block-compressed ones,
    // which keep their own.
    if (GetSurfaceClass() == kClassUi && device.IsClient() && device.HasGraphicsCore() && device.UseUiFormat() &&
        !m_sourceFormat.IsBlockCompressed())
        target = device.UiFormat();
    if (target == m_sourceFormat.format && !jpeg) {
        m_region.Unlock();
        FreePixels();
        m_width = m_sourceWidth;
        m_height = m_sourceHeight;
        m_format = m_sourceFormat;
        m_byteSize = m_sourceSize;
        m_pitch = static_cast<std::int32_t>(std::uint64_t{m_format.bitsPerPixel} * m_width / 8);
        m_countsMemory = true;
        m_hasCpuCopy = true;
        m_region.SetRect(this, {0, 0, static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)});
        // A client takes over the source buffer without copying, so the source image is gone
        // afterwards and Serialize writes the surface image.
        if (device.IsClient()) {
            m_pixelSlice = std::move(m_sourceSlice);
            m_pixels = m_sourceData;
            m_sourceData = nullptr;
            // The byte count passes from source to pixels. Bytes already counted by Serialize are
            // not added again, and clearing the flag leaves FreePixels as the only one to subtract
            // them.
            if (!m_sourceCounted) AddSystemBytes(m_byteSize);
            m_sourceCounted = false;
            return true;
        }
        // Without the client flag the source is kept and the pixels are a separate copy, with both
        // counted if the source was.
        if (!AllocatePixels()) return false;
        std::memcpy(m_pixels, m_sourceData, m_byteSize);
        return true;
    }
    const std::uint32_t decodedFormat = jpeg ? kR8G8B8 : m_sourceFormat.format;
    // JPEG decodes to format 20, so no second surface is needed when that is also the target. A UI
    // JPEG with target 21 is decoded as 20 into the temporary and then converted.
    const bool inPlace = jpeg && target == kR8G8B8;
    Surface* intermediate = inPlace ? this : new Surface();
    bool ok = intermediate->Init(m_sourceWidth, m_sourceHeight, decodedFormat, 0) && DecodeSourceInto(*intermediate);
    // Must follow the decoding, which reads these bytes. The source width and height survive
    // FreeSource and are used by the Init below.
    if (device.IsClient()) FreeSource();
    if (ok && !inPlace) {
        ok = Init(m_sourceWidth, m_sourceHeight, target, 0) &&
             SurfaceRegion::CopyRegion(m_region, intermediate->GetWholeRegion());
    }
    if (!inPlace) intermediate->Release();
    // Clears a partly decoded or unconverted image, so failure leaves no pixels behind.
    if (!ok) FreePixels();
    return ok;
}

namespace {

// Format pairs whose whole-region copy the CPU does directly.
bool DirectCopyPair(std::uint32_t source, std::uint32_t dest)
{
    if (source == dest) return true;
    struct Pair {
        std::uint32_t from, to;
    };
    // The pairs have a direction: 20 to 32 and 28 to 32 are listed, but their reverses are not and
    // go through hardware in CopyFrom.
    static constexpr Pair kPairs[] = {{21, 32}, {32, 21}, {21, 28}, {28, 21}, {20, 21}, {21, 20}, {28, 32}, {20, 32}};
    for (const Pair& p : kPairs)
        if (p.from == source && p.to == dest) return true;
    return false;
}

} // namespace

// Copies without scaling or format conversion and refuses any mismatch. CopyFrom uses it to carry
// pixels between a surface and its hardware twin.
bool Surface::CopyIfSameShape(Surface& other)
{
    if (m_width != other.m_width || m_height != other.m_height || m_format.format != other.m_format.format)
        return false;
    return SurfaceRegion::CopyRegion(m_region, other.m_region);
}

// Equal sizes with a listed format pair are copied by the CPU. Otherwise, copying a 256x256 CPU
// surface to a 128x128 one uploads the source to a 256x256 hardware surface, copies that to a
// 128x128 one, and reads the result back here.
bool Surface::CopyFrom(Surface& other)
{
    if (m_width == other.m_width && m_height == other.m_height && m_hasCpuCopy && other.m_hasCpuCopy &&
        DirectCopyPair(other.m_format.format, m_format.format))
        return SurfaceRegion::CopyRegion(m_region, other.m_region);
    // Through hardware: hardware-only copies of the sides that have CPU pixels.
    SurfaceDevice& device = GetSurfaceDevice();
    Surface* hardwareSource = &other;
    Surface* hardwareDest = this;
    bool ok = true;
    if (other.m_hasCpuCopy) {
        hardwareSource = device.CreateSurface();
        // CreateSurface returns null when there is no device, and the whole copy then fails.
        ok = hardwareSource != nullptr &&
             hardwareSource->Init(other.m_width, other.m_height, other.m_format.format, kUsageHardwareOnly) &&
             hardwareSource->CopyIfSameShape(other);
    }
    if (ok && m_hasCpuCopy) {
        hardwareDest = device.CreateSurface();
        ok = hardwareDest != nullptr && hardwareDest->Init(m_width, m_height, m_format.format, kUsageHardwareOnly);
    }
    // A virtual call, so hardware surfaces made by the device run their own class's copy.
    ok = ok && hardwareDest->CopyFrom(*hardwareSource);
    if (ok && m_hasCpuCopy) ok = CopyIfSameShape(*hardwareDest);
    // Only the temporaries created above are released; the caller's surface and this one are left
    // alone.
    if (hardwareSource != nullptr && hardwareSource != &other) hardwareSource->Release();
    if (hardwareDest != nullptr && hardwareDest != this) hardwareDest->Release();
    return ok;
}

RefString Surface::Describe() const
{
    char text[96];
    // Text longer than the buffer is cut off and still terminated.
    std::snprintf(text, sizeof text, "%s %ix%i", GetSurfaceFormatName(m_format.format).CStr(),
                  static_cast<int>(m_width), static_cast<int>(m_height));
    return RefString(text);
}
