/*
 * Backs surfaces and textures with objects of the core library, made when needed and dropped when
 * memory is wanted. The registered makers give each object its library pointer; CreateDeviceObject
 * fills m_handle, and GetCoreHandle is the way to it that makes a missing object again where it
 * can and marks the resource as used. Surface operations that find a CPU copy go to the base class
 * instead. Byte counts are added when an object is made and taken back when it is released, so the
 * flags and sizes they rest on must not change in between.
 */
#include "engine/client/render/core/texture/CoreLibTextures.h"

#include <new>

#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"

namespace corelibtextures_detail {

constexpr std::uint32_t kLockRead = 1;
constexpr std::uint32_t kLockWrite = 2;

// Allocation does not throw here, so running out of memory gives the caller null.
SurfacePort* MakeCoreLibSurface(CoreDeviceInterface* library)
{
    return new (std::nothrow) CoreLibSurface(library);
}

TexturePort* MakeCoreLibTexture(CoreDeviceInterface* library)
{
    return new (std::nothrow) CoreLibTexture(library);
}

// The library surface of a surface that has none on the CPU, or null.
void* HardwareOf(Surface& surface)
{
    auto* own = dynamic_cast<CoreLibSurface*>(&surface);
    return own != nullptr && !own->HasCpuCopy() ? own->GetCoreHandle() : nullptr;
}

} // namespace corelibtextures_detail

using namespace corelibtextures_detail;

// Has to run before the makers are first used; from then on they decide which class stands behind
// a new surface or texture.
void RegisterCoreLibTextureTypes()
{
    GetCoreLibResourceMakers().surface = &MakeCoreLibSurface;
    GetCoreLibResourceMakers().texture = &MakeCoreLibTexture;
}

// ---------------------------------------------------------------- CoreLibSurface

CoreLibSurface::~CoreLibSurface()
{
    ReleaseDeviceObject();
}

// Gives back exactly what CreateDeviceObject counted, using the stored m_accounted rather than a
// fresh GetByteSize. An attached surface has neither flag set and so only drops its reference.
// Calling it again does nothing, as the handle is already null.
void CoreLibSurface::ReleaseDeviceObject()
{
    if (m_handle == nullptr) return;
    if (m_library != nullptr) m_library->ReleaseObject(m_handle);
    m_handle = nullptr;
    if (m_targetSurface) {
        GraphicsMemoryStats::Remove(GraphicsMemoryStats::TargetSurfaces, m_accounted);
        SubtractVideoBytes(m_accounted);
    } else if (m_systemSurface) {
        GraphicsMemoryStats::Remove(GraphicsMemoryStats::SystemSurfaces, m_accounted);
    }
    m_accounted = 0;
}

// Makes the library object for the size, format and usage already set by Surface::Init. The caller
// must set m_targetSurface or m_systemSurface first, since they choose which statistic the bytes
// go to. An existing handle counts as success and is not counted twice.
HRESULT CoreLibSurface::CreateDeviceObject()
{
    if (m_handle != nullptr) return S_OK;
    std::uint32_t coreFormat = 0;
    if (m_library == nullptr || !RenderFormatToCoreFormat(GetFormat(), coreFormat)) return E_FAIL;
    CoreTextureDesc desc;
    desc.width = GetWidth();
    desc.height = GetHeight();
    desc.format = coreFormat;
    // Without a current device the description keeps its default sample settings.
    if ((GetUsage() & kUsageMultisampled) != 0) {
        if (const RenderDevice* device = GetCurrentRenderDevice()) {
            desc.sampleCount = device->GetMultisampleLevel();
            desc.sampleQuality = device->GetMultisampleQuality();
        }
    }
    const bool target = (GetUsage() & kUsageRenderTarget) != 0;
    desc.usage = target ? 2 : 8;
    desc.bind = target ? 0x40 : 0;
    desc.cpuAccess = target ? 0 : 3;
    void* handle = nullptr;
    if (m_library->CreateSurface(desc, &handle) < 0 || handle == nullptr) return E_FAIL;
    m_handle = handle;
    if (m_targetSurface) {
        m_accounted = GetByteSize();
        AddVideoBytes(m_accounted);
        GraphicsMemoryStats::Add(GraphicsMemoryStats::TargetSurfaces, m_accounted);
    } else if (m_systemSurface) {
        m_accounted = GetByteSize();
        GraphicsMemoryStats::Add(GraphicsMemoryStats::SystemSurfaces, m_accounted);
    }
    contentsLost = false;
    return S_OK;
}

// Must run while the old size is still in place: the system bytes are subtracted by GetByteSize,
// which has to match what Init added. The flags are cleared last because ReleaseDeviceObject reads
// them to pick the statistic.
void CoreLibSurface::Forget()
{
    ReleaseDeviceObject();
    if (m_systemSurface) SubtractSystemBytes(GetByteSize());
    m_systemSurface = m_targetSurface = false;
}

bool CoreLibSurface::Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage)
{
    Forget();
    if (!Surface::Init(width, height, format, usage)) return false;
    // With a CPU copy no library object is needed, so nothing is created or counted here.
    if (HasCpuCopy()) return true;
    AddSystemBytes(GetByteSize());
    // Set before the creation so that the object's bytes are counted as a system surface. If
    // creation fails the flag stays set, and the next Forget takes back the system bytes added
    // above.
    m_systemSurface = true;
    return SUCCEEDED(CreateDeviceObject());
}

bool CoreLibSurface::InitRenderTarget(std::uint32_t width, std::uint32_t height, bool multisample)
{
    Forget();
    if (width == 0 || height == 0) return false;
    std::uint32_t usage = kUsageRenderTarget | kUsageHardwareOnly;
    const RenderDevice* device = GetCurrentRenderDevice();
    // A request for multisampling is dropped quietly when there is no device or its level is 0;
    // the target is then made with single samples.
    if (multisample && device != nullptr && device->GetMultisampleLevel() != 0) usage |= kUsageMultisampled;
    if (!Surface::Init(width, height, GetSurfaceDevice().BackBufferFormat(), usage)) return false;
    m_targetSurface = true;
    return SUCCEEDED(CreateDeviceObject());
}

// Restores on demand: a surface without a CPU copy whenever its handle is missing, one with a CPU
// copy only after its contents were lost. The result can still be null if Restore could not make
// the object, so callers check it.
void* CoreLibSurface::GetCoreHandle()
{
    if (m_handle == nullptr && (contentsLost || !HasCpuCopy())) Restore(0);
    Touch();
    return m_handle;
}

// The lock is recorded before the library is asked to map, and undone if there is no handle or the
// mapping fails, so a false return leaves no lock behind. On success the pitch is the library's
// and may differ from width times pixel size.
bool CoreLibSurface::Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits)
{
    if (HasCpuCopy()) return Surface::Lock(rect, flags, pitch, bits);
    if (!LockBookkeeping(flags)) return false;
    void* handle = GetCoreHandle();
    // A null rectangle is passed on as null, not as this zeroed area, which would describe an
    // empty region.
    std::array<std::int32_t, 4> area{};
    if (rect != nullptr) area = {rect->left, rect->top, rect->right, rect->bottom};
    void* mapped = nullptr;
    std::int32_t mappedPitch = 0;
    if (handle == nullptr ||
        m_library->MapSurface(handle, rect != nullptr ? &area : nullptr,
                              (flags & kLockReadOnly) != 0 ? kLockRead : kLockWrite, &mapped, mappedPitch) < 0 ||
        mapped == nullptr) {
        UndoLockBookkeeping();
        return false;
    }
    if (pitch != nullptr) *pitch = mappedPitch;
    if (bits != nullptr) *bits = static_cast<std::uint8_t*>(mapped);
    return true;
}

// The library mapping is ended before the base class updates its lock state, because IsLocked is
// what tells whether there is a mapping to end.
bool CoreLibSurface::Unlock()
{
    if (!HasCpuCopy() && IsLocked() && m_handle != nullptr) {
        Touch();
        m_library->UnmapSurface(m_handle);
    }
    return Surface::Unlock();
}

// Copies between two library objects; if either side has a CPU copy the base class does it.
// Differing size or format returns false before a handle is asked for, and SetModified is reached
// only after the library's copy succeeded.
bool CoreLibSurface::CopyIfSameShape(Surface& other)
{
    if (HasCpuCopy() || other.HasCpuCopy()) return Surface::CopyIfSameShape(other);
    if (GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight() || GetFormat() != other.GetFormat())
        return false;
    void* from = HardwareOf(other);
    void* to = GetCoreHandle();
    if (from == nullptr || to == nullptr ||
        m_library->CopyRect(to, from, 0, 0, static_cast<std::int32_t>(GetWidth()),
                            static_cast<std::int32_t>(GetHeight()), 0, 0) < 0)
        return false;
    SetModified();
    return true;
}

// Unlike CopyIfSameShape this compares no sizes or formats itself and leaves the library to accept
// or refuse the pair.
bool CoreLibSurface::CopyFrom(Surface& other)
{
    if (HasCpuCopy() || other.HasCpuCopy()) return Surface::CopyFrom(other);
    void* from = HardwareOf(other);
    void* to = GetCoreHandle();
    if (from == nullptr || to == nullptr || m_library->CopyWhole(to, from) < 0) return false;
    SetModified();
    return true;
}

void CoreLibSurface::ReleaseAll()
{
    Forget();
    Surface::ReleaseAll();
}

// Returns true only if an object was really let go. A kept surface refuses unless forced. Setting
// contentsLost lets GetCoreHandle make the object again later, though its old pixels are gone.
bool CoreLibSurface::Release(bool force, bool)
{
    if (m_handle == nullptr) return false;
    if (KeepsObject() && !force) return false;
    ReleaseDeviceObject();
    contentsLost = true;
    return true;
}

bool CoreLibSurface::Restore(std::uint32_t)
{
    // A kept surface lost nothing (its object goes only when forced, and an attached one has
    // nothing to make again).
    if (KeepsObject()) return true;
    if (m_handle != nullptr) {
        contentsLost = false;
        return true;
    }
    return SUCCEEDED(CreateDeviceObject());
}

// The library surface is described and its format translated before Forget, so a surface that
// cannot be attached leaves the present one untouched. The keep bits make KeepsObject true, which
// stops an unforced Release from dropping an object that CreateDeviceObject could not replace with
// the same one.
std::int32_t CoreLibSurface::AttachDeviceSurface(void* librarySurface)
{
    if (librarySurface == nullptr || m_library == nullptr) return E_INVALIDARG;
    std::uint32_t width = 0, height = 0, coreFormat = 0, format = 0;
    if (m_library->DescribeSurface(librarySurface, width, height, coreFormat) < 0 ||
        !CoreFormatToRenderFormat(coreFormat, format))
        return E_FAIL;
    Forget();
    if (!Surface::Init(width, height, format, kUsageHardwareOnly | kUsageKeepA | kUsageKeepB)) return E_FAIL;
    m_library->AddRefObject(librarySurface);
    m_handle = librarySurface;
    contentsLost = false;
    return S_OK;
}

// ---------------------------------------------------------------- CoreLibTexture

CoreLibTexture::~CoreLibTexture()
{
    ReleaseDeviceObject();
}

bool CoreLibTexture::Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                            std::uint32_t usage)
{
    // The base class stores the usage, so the extra bit must be added before the call for Create
    // to see it later.
    if ((usage & kUsageGenerateMips) != 0) usage |= kUsageRenderTarget;
    return RenderTexture::Init2D(width, height, mips, format, usage);
}

// Builds the description from kind, usage and format, and optionally hands over first contents.
// CreateDeviceObject passes none; UpdateLevel passes its data when the texture is a single level
// of a single layer.
HRESULT CoreLibTexture::Create(const void* initial, std::uint32_t pitch)
{
    if (m_handle != nullptr) return S_OK;
    const std::uint8_t kind = GetTextureKind();
    if ((kind != kKind2D && kind != kKindCube && kind != kKindArray) || m_library == nullptr) return E_FAIL;
    std::uint32_t coreFormat = 0;
    if (GetMips() == 0 || !RenderFormatToCoreFormat(GetFormat(), coreFormat)) return E_FAIL;
    const std::uint32_t usage = GetUsage();
    CoreTextureDesc desc;
    desc.width = kind == kKindCube ? GetEdge() : GetWidth();
    desc.height = kind == kKindCube ? GetEdge() : GetHeight();
    desc.levels = GetMips();
    desc.layers = GetLayers();
    desc.format = coreFormat;
    if ((usage & 0x20) != 0) {
        if (const RenderDevice* device = GetCurrentRenderDevice()) {
            desc.sampleCount = device->GetMultisampleLevel();
            desc.sampleQuality = device->GetMultisampleQuality();
        }
    }
    // System memory wins over dynamic when both bits are set, here and in cpuAccess below. For
    // example, usage 5 (render target 1 plus generated mips 4) gives desc.usage 2 and bind 8 |
    // 0x20 = 0x28.
    desc.usage = (usage & kUsageSystemMemory) != 0 ? 8 : (usage & kUsageDynamic) != 0 ? 4 : 2;
    desc.bind = desc.usage != 8 ? 8 : 0;
    if ((usage & 0x10) != 0) desc.bind |= 0x40;
    if ((usage & kUsageRenderTarget) != 0) desc.bind |= 0x20;
    if ((usage & 0x40) != 0) desc.bind |= 0x80;
    if ((usage & kUsageGenerateMips) != 0) {
        desc.bind |= 8;
        desc.generateMips = true;
    }
    desc.cpuAccess = (usage & kUsageSystemMemory) != 0 ? 3 : (usage & kUsageDynamic) != 0 ? 1 : 0;
    desc.cube = kind == kKindCube;
    const std::uint32_t bytes = GetMemorySize();
    void* handle = nullptr;
    if (m_library->CreateTexture(desc, initial, pitch, &handle) < 0 || handle == nullptr) {
        // Once more after the resource manager let idle textures go.
        handle = nullptr;
        FreeVideoMemory(bytes);
        if (m_library->CreateTexture(desc, initial, pitch, &handle) < 0 || handle == nullptr) return E_FAIL;
    }
    m_handle = handle;
    // Paired with UncountDeviceObject in ReleaseDeviceObject, so it is reached only once a handle
    // is held.
    CountDeviceObject((usage & kUsageSystemMemory) != 0, bytes);
    contentsLost = false;
    return S_OK;
}

HRESULT CoreLibTexture::CreateDeviceObject()
{
    return Create(nullptr, 0);
}

void CoreLibTexture::ReleaseDeviceObject()
{
    if (m_handle == nullptr) return;
    if (m_library != nullptr) m_library->ReleaseObject(m_handle);
    m_handle = nullptr;
    UncountDeviceObject();
}

// Shapes must match exactly, otherwise E_INVALIDARG; a source of another class gives E_FAIL.
// Either texture is created first if it has no object yet.
HRESULT CoreLibTexture::CopyFrom(RenderTexture& source)
{
    if (source.GetWidth() != GetWidth() || source.GetHeight() != GetHeight() || source.GetLayers() != GetLayers() ||
        source.GetMips() != GetMips() || source.GetFormat() != GetFormat())
        return E_INVALIDARG;
    auto* from = dynamic_cast<CoreLibTexture*>(&source);
    if (from == nullptr || m_library == nullptr) return E_FAIL;
    if (!from->HasDeviceObject() && FAILED(from->CreateDeviceObject())) return E_FAIL;
    if (!HasDeviceObject() && FAILED(CreateDeviceObject())) return E_FAIL;
    return m_library->CopyFromTexture(m_handle, from->m_handle) >= 0 ? S_OK : E_FAIL;
}

// The output is nulled before the checks that follow, so a failure never leaves a stale pointer.
// On success the caller owns the new wrapper's reference. Faces of a cube and layers of an array
// share one index, bounded by GetLayers.
HRESULT CoreLibTexture::GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface)
{
    if (surface == nullptr) return E_INVALIDARG;
    *surface = nullptr;
    if (level >= GetMips() || face >= GetLayers()) return E_FAIL;
    if (!HasDeviceObject() && FAILED(CreateDeviceObject())) return E_FAIL;
    void* librarySurface = nullptr;
    if (m_library->GetTextureLevel(m_handle, face, level, &librarySurface) < 0 || librarySurface == nullptr)
        return E_FAIL;
    auto* wrapper = new CoreLibSurface(m_library);
    const std::int32_t attached = wrapper->AttachDeviceSurface(librarySurface);
    // The wrapper took its own reference.
    m_library->ReleaseObject(librarySurface);
    if (attached < 0) {
        wrapper->Release();
        return E_FAIL;
    }
    *surface = wrapper;
    return S_OK;
}

// Refused while an upload is pending, as the smaller levels would be built from contents not there
// yet.
HRESULT CoreLibTexture::GenerateMips()
{
    if (m_handle == nullptr || IsUploadPending()) return E_FAIL;
    return m_library->GenerateMips(m_handle) >= 0 ? S_OK : E_FAIL;
}

HRESULT CoreLibTexture::UpdateLevel(const void* data, std::uint32_t pitch, std::uint32_t level, std::uint32_t layer)
{
    if (data == nullptr || (GetUsage() & kUsageSystemMemory) != 0 || level >= GetMips() || layer >= GetLayers())
        return E_INVALIDARG;
    if (m_handle == nullptr && (GetUsage() & kUsageGenerateMips) == 0 && GetMips() == 1 && GetLayers() == 1 &&
        level == 0)
        return Create(data, pitch);
    if (m_handle == nullptr && FAILED(CreateDeviceObject())) return E_FAIL;
    // Levels are numbered layer by layer: with 5 mips, level 3 of layer 2 is 2 * 5 + 3 = 13.
    return m_library->UpdateTexture(m_handle, data, pitch, layer * GetMips() + level) >= 0 ? S_OK : E_FAIL;
}

void* CoreLibTexture::GetCoreHandle()
{
    if (GetTextureKind() == kKindMovie) {
        // A movie shows through its display texture, fed on use.
        auto* display = dynamic_cast<CoreLibTexture*>(UpdateMovieFrame());
        // Going through the display texture's own GetCoreHandle gives it the same upload and Touch
        // as other textures. No frame, or one of another class, gives null.
        return display != nullptr ? display->GetCoreHandle() : nullptr;
    }
    if ((!HasDeviceObject() || IsUploadPending()) && !Upload()) return nullptr;
    Touch();
    return m_handle;
}
