// A two-dimensional image: the pixels of a texture level, a file or a CPU drawing target.
//
// A surface is a database object (data type 5) holding two images: the source image as read
// from an archive record or a file (possibly JPEG bytes) and the surface image in its final
// pixel format, which the CPU locks (one lock at a time). Records whose stored size does not
// match their width, height and format are refused with E_FAIL before any pixel is touched.
// It is also a graphics resource (kind 2, its CPU bytes counted as system memory) and the
// surface the render device binds as a target. The hardware half (device objects, hardware
// copies) belongs to the device's surface class, reached through SurfaceDevice.
#pragma once

#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/format/PixelFormatDescriptor.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/database/DBObject.h"

#include <cstdint>

class Surface : public DBObject, public GraphicsResource, public SurfacePort {
public:
    static constexpr std::uint32_t kDataType = 5;
    // Usage flags.
    static constexpr std::uint32_t kUsageHardwareOnly = 1;
    static constexpr std::uint32_t kUsageKeepA = 2;
    static constexpr std::uint32_t kUsageKeepB = 4;
    static constexpr std::uint32_t kUsageRenderTarget = 8;
    static constexpr std::uint32_t kUsageMultisampled = 0x10;
    // Lock flag: read-only.
    static constexpr std::uint32_t kLockReadOnly = 2;
    // The caller writes the whole rectangle: what was there need not be kept.
    static constexpr std::uint32_t kLockDiscard = 0x2000;
    // Surface classes set by the file path (13 fonts, 15 UI).
    static constexpr std::uint32_t kClassFont = 13;
    static constexpr std::uint32_t kClassUi = 15;

    Surface();

    // One reference count serves the database object and the device's surface port.
    std::uint32_t AddRef() override { return DBObject::AddRef(); }
    std::uint32_t Release() override { return DBObject::Release(); }
    // The graphics resource: the plain surface has no device object to release or restore.
    bool Release(bool force, bool keepData) override { return GraphicsResource::Release(force, keepData); }
    std::uint32_t GetKind() const override { return GraphicsResource::Surface; }
    void Describe(RefString& text) const override { text = Describe(); }

    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new Surface(); }
    void Serialize(Archive& archive) override;
    // Turns the source image into the surface image (decoding JPEG bytes, converting to the
    // target format). False on allocation, decode or conversion errors: no pixels then.
    virtual bool FinishLoad();
    // A surface read from the archives turns its stored image into its pixels once loaded.
    bool Activate() override { return FinishLoad(); }
    virtual void ReleaseAll();

    virtual bool Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage);
    virtual bool InitRenderTarget(std::uint32_t width, std::uint32_t height, bool multisample);
    // Makes the surface a view of existing pixels (pitch 0: computed).
    bool Wrap(const BufferSlice& owner, std::uint32_t width, std::uint32_t height, std::uint32_t format,
              std::uint32_t pitch);
    virtual bool Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits);
    // Returns false in every case (callers ignore it); a write lock marks the surface modified.
    virtual bool Unlock();
    virtual bool CopyIfSameShape(Surface& other);
    virtual bool CopyFrom(Surface& other);
    // Reads a DDS, JPEG or (through the image file reader) TGA/ILBM file into the source
    // image, classifying the surface by its path; FinishLoad then makes the surface image.
    virtual bool LoadFromFile(const char* path);
    // By extension: ".dds", ".jpg" or ".tga"; false for others and unsupported formats.
    bool SaveToFile(const char* path);
    // Converts to R8G8B8 first when needed (through a temporary surface), then saves.
    bool SaveAs24Bit(const char* path);
    // "<format name> <width>x<height>".
    RefString Describe() const;

    // The surface class is the header word.
    std::uint32_t GetSurfaceClass() const { return GetHeaderWord(); }
    void SetSurfaceClass(std::uint32_t surfaceClass);
    std::uint32_t GetDBFlags() const { return m_dbFlags; }

    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    std::uint32_t GetByteSize() const { return m_byteSize; }
    std::uint32_t GetFormat() const { return m_format.format; }
    const PixelFormatDescriptor& GetFormatDescriptor() const { return m_format; }
    std::int32_t GetPitch() const { return m_pitch; }
    std::uint8_t* GetPixels() const { return m_pixels; }
    bool IsLocked() const { return m_locked; }
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }
    bool HasCpuCopy() const { return m_hasCpuCopy; }
    std::uint32_t GetUsage() const { return m_usage; }
    bool IsLoadedFromArchive() const { return m_loadedFromArchive; }
    SurfaceRegion& GetWholeRegion() { return m_region; }

    // Source image (as read).
    std::uint32_t GetSourceWidth() const { return m_sourceWidth; }
    std::uint32_t GetSourceHeight() const { return m_sourceHeight; }
    std::uint32_t GetSourceSize() const { return m_sourceSize; }
    const PixelFormatDescriptor& GetSourceFormat() const { return m_sourceFormat; }
    const std::uint8_t* GetSourceData() const { return m_sourceData; }
    // Hands the surface source bytes to decode in FinishLoad (files: JPEG or raw pixels).
    void SetSource(BufferSlice data, std::uint32_t width, std::uint32_t height, std::uint32_t format);

    // Bytes held in system memory and counted for the graphics resource.
    std::int64_t GetSystemMemory() const { return GetSystemBytes(); }

    // Bytes a width × height image of the format takes; block formats in whole 4×4 blocks.
    static std::uint64_t ImageBytes(const PixelFormatDescriptor& format, std::uint32_t width, std::uint32_t height);

protected:
    ~Surface() override;
    // The lock bookkeeping of Lock without the pixels (device surfaces lock their own): false
    // while locked. UndoLockBookkeeping takes back a lock whose device half failed.
    bool LockBookkeeping(std::uint32_t flags);
    void UndoLockBookkeeping();
    void SetModified() { m_modified = true; }

private:
    bool AllocatePixels();
    void FreeSource();
    void FreePixels();
    bool DecodeSourceInto(Surface& target);

    std::uint32_t m_dbFlags = 0;
    // Source image.
    std::uint32_t m_sourceWidth = 0, m_sourceHeight = 0, m_sourceSize = 0;
    std::uint8_t* m_sourceData = nullptr;
    PixelFormatDescriptor m_sourceFormat;
    BufferSlice m_sourceSlice;
    bool m_sourceCounted = false;
    // Surface image.
    std::uint32_t m_width = 0, m_height = 0, m_byteSize = 0;
    SurfaceRegion m_region;
    bool m_locked = false;
    bool m_readOnlyLock = false;
    PixelFormatDescriptor m_format;
    std::uint8_t* m_pixels = nullptr;
    bool m_modified = false;
    BufferSlice m_pixelSlice;
    bool m_hasCpuCopy = true;
    bool m_countsMemory = true;
    std::int32_t m_pitch = 0;
    std::uint32_t m_usage = 0;
    bool m_loadedFromArchive = false;
};
