/*
 * Turns stored tables of per-level surface ids into textures the graphics device can use. For a
 * texture read from an archive, control runs from Serialize through CollectDependencies, which
 * trims the level table, to Activate and Build. Build normally assembles the surfaces in a
 * separate system-memory texture, AttachSourceTexture keeps that as m_source, and Upload copies it
 * into the device object; Restore goes through the same Upload. Movie textures branch off in
 * Build: they open a movie, and UpdateMovieFrame passes its frames through a staging texture to a
 * display texture. The free functions choose formats and mip counts and make a texture from one
 * surface.
 */
#include "engine/client/render/core/texture/RenderTexture.h"

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/format/PixelFormatDescriptor.h"
#include "engine/client/render/core/format/SurfaceFormatNames.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"

#include <algorithm>
#include <cstdio>

namespace {

// Whether the data holds this object decides if detail setting 4 keeps the top level or drops one.
constexpr DID kVeryHighMarker = 0x01080000;
// Movie textures open their movies with alpha, without sound and with the extra copy flag.
constexpr std::uint32_t kTextureMovieFlags = 14;
// While this is null, OpenMovieOfTexture fails, and so does Build for a movie texture.
TextureMovieOpener g_movieOpener = nullptr;

// Maps the detail setting to a number of top levels: 0 drops four, 3 drops one. Settings outside 0
// to 4 drop nothing. The caller limits the result to the levels a texture has.
std::uint32_t LevelsToDrop(std::int32_t detail)
{
    switch (detail) {
    case 0: return 4;
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 4: return GetSurfaceDevice().HasDataObject(kVeryHighMarker) ? 0 : 1;
    default: return 0;
    }
}

RefString SurfaceName(const Surface& surface)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", surface.GetDID());
    return RefString(text);
}

} // namespace

void SetTextureMovieOpener(TextureMovieOpener opener)
{
    g_movieOpener = opener;
}
bool HasTextureMovieOpener() noexcept { return g_movieOpener != nullptr; }

RenderTexture::~RenderTexture()
{
    ReleaseMovie();
    ReleaseSurfaces();
    if (m_source != nullptr) m_source->Release();
    if (m_level0Surface != nullptr) m_level0Surface->Release();
}

// The record is five bytes (kind, level count, load flags, two zero bytes that reading ignores),
// then the surface ids level by level, then the movie id and frame rate. m_fullLevels is what gets
// written, so a reduced m_levels does not change the stored record.
void RenderTexture::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    std::uint8_t* p = archive.GetBytes(5);
    if (p == nullptr) return;
    std::uint32_t count = static_cast<std::uint32_t>(m_fullLevels.size());
    if (archive.IsWriting()) {
        p[0] = m_kind;
        p[1] = static_cast<std::uint8_t>(count);
        p[2] = m_loadFlags;
        p[3] = p[4] = 0;
    } else {
        m_kind = p[0];
        count = p[1];
        m_loadFlags = p[2];
    }
    std::uint32_t faces;
    // A movie texture's table is normally empty; its record is otherwise that of a 2D texture.
    if (m_kind == kKind2D || m_kind == kKindMovie)
        faces = 1;
    else if (m_kind == kKindCube)
        faces = 6;
    else {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsReading()) {
        // Four bytes per entry must be there before the table grows.
        if (std::uint64_t{count} * faces * 4 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // The tables hold raw pointers that own references. They must be released here, because
        // the assignments to m_fullLevels and m_levels overwrite the entries without releasing
        // anything.
        ReleaseSurfaces();
        m_fullLevels.assign(count, Level{});
    }
    // Faces vary fastest: a cube with 3 levels stores 18 ids, the six of level 0 first. For the
    // one-face kinds, entries 1 to 5 of each level keep InvalidDID.
    for (Level& level : m_fullLevels)
        for (std::uint32_t f = 0; f < faces; ++f)
            archive.SerializeUInt32(level[f].surfaceId);
    archive.SerializeUInt32(m_movieId);
    archive.SerializeUInt32(m_movieFrameRate);
    if (archive.IsReading()) {
        // The working table starts as the full one, and clearing m_reduced lets ReduceResolution
        // run again for the new record.
        m_levels = m_fullLevels;
        m_reduced = false;
    }
}

// Rebuilds m_levels as the tail of m_fullLevels. It has to run before surfaces are loaded into
// m_levels, since the assignment replaces entries without releasing them.
void RenderTexture::ReduceResolution()
{
    if (m_reduced) return;
    // Set before the early returns, so a call that reduces nothing also counts as the one
    // reduction until another record is read.
    m_reduced = true;
    m_levels = m_fullLevels;
    if (!GetSurfaceDevice().HasGraphicsCore() || (m_loadFlags & kLoadNeverReduce) != 0) return;
    const std::uint32_t n = static_cast<std::uint32_t>(m_fullLevels.size());
    if (n <= 1) return;
    const std::uint32_t wanted = LevelsToDrop(GetSurfaceDevice().TextureDetail());
    // Only a reduction looks at repeated top levels; a value that drops nothing keeps them all.
    if (wanted == 0) return;
    // With 5 levels and detail 1, wanted is 3 and levels 3 and 4 remain. The limit of n - 1 keeps
    // at least one level.
    std::uint32_t drop = std::min(wanted, n - 1);
    std::uint32_t repeats = 0;
    // Counts how many leading levels repeat the surface id of the one before, looking at face 0.
    // For ids A A A B C and wanted 1, repeats is 2, so two levels go and A B C remains.
    for (std::uint32_t k = 1; k < n && m_fullLevels[k][0].surfaceId == m_fullLevels[k - 1][0].surfaceId; ++k)
        ++repeats;
    if (repeats > drop) drop = repeats;
    drop = std::min(drop, n - 1);
    m_levels.assign(m_fullLevels.begin() + drop, m_fullLevels.end());
}

void RenderTexture::CollectDependencies(DataIDSet& set)
{
    // The reduction comes first so that the surfaces of dropped levels are not requested at all.
    if (GetSurfaceDevice().IsClient()) ReduceResolution();
    // A texture that already has a source, or an initialised one with its device object, does not
    // need its surfaces again.
    if (m_source == nullptr && !(m_initialized && HasDeviceObject())) {
        const bool protectTop = m_levels.size() >= 2 && (m_loadFlags & kLoadNeverReduce) == 0;
        for (std::size_t i = 0; i < m_levels.size(); ++i)
            for (const LevelEntry& entry : m_levels[i])
                if (entry.surfaceId != InvalidDID)
                    set.Add(DataID(entry.surfaceId, Surface::kDataType), i == 0 && protectTop ? 20 : 16);
    }
    if (m_movieId != InvalidDID) set.Add(DataID(m_movieId, 8), 16);
}

bool RenderTexture::Activate()
{
    SurfaceDevice& device = GetSurfaceDevice();
    // The last two conditions keep a texture that is already built or was made by code from being
    // built over. Build's result is ignored on purpose of the return value: activation succeeds
    // either way.
    if (device.IsClient() && device.HasGraphicsCore() && !m_initialized && m_source == nullptr) Build();
    return true;
}

// Fetches what the working table lacks. Entries that already hold a surface are kept, and those
// without an id are skipped, so surfaces attached by hand survive. After a failure the surfaces
// fetched so far stay in the table, and a later call goes on from there.
bool RenderTexture::LoadSurfaces()
{
    for (Level& level : m_levels)
        for (std::uint32_t f = 0; f < FacesOfKind(); ++f) {
            LevelEntry& entry = level[f];
            if (entry.surface != nullptr || entry.surfaceId == InvalidDID) continue;
            entry.surface = GetDBObjectAs<Surface>(entry.surfaceId);
            if (entry.surface == nullptr) return false;
        }
    return true;
}

// Drops the references but keeps the ids, so LoadSurfaces can fetch the surfaces again.
// LoadSurfaces and AttachLevelSurface fill m_levels alone; a pointer held in both tables would be
// released twice.
void RenderTexture::ReleaseSurfaces()
{
    for (std::vector<Level>* table : {&m_levels, &m_fullLevels})
        for (Level& level : *table)
            for (LevelEntry& entry : level) {
                if (entry.surface != nullptr) entry.surface->Release();
                entry.surface = nullptr;
            }
}

bool RenderTexture::AttachLevelSurface(std::uint32_t level, std::uint32_t face, Surface* surface)
{
    if (level >= m_levels.size() || face >= 6) return false;
    LevelEntry& entry = m_levels[level][face];
    // The new reference is taken before the old one is dropped, so attaching the surface an entry
    // already holds cannot destroy it. A null surface clears the entry.
    if (surface != nullptr) surface->AddRef();
    if (entry.surface != nullptr) entry.surface->Release();
    entry.surface = surface;
    return true;
}

bool RenderTexture::Build()
{
    SurfaceDevice& device = GetSurfaceDevice();
    if (!device.IsClient() || !device.HasGraphicsCore()) return false;
    if (m_kind == kKindMovie) return OpenMovieOfTexture();
    if (m_kind != kKind2D && m_kind != kKindCube) return false;
    // Requiring level 0 of face 0 guarantees that the list below is not empty and that its first
    // element is the highest kept level.
    if (m_levels.empty() || !LoadSurfaces() || m_levels[0][0].surface == nullptr) return false;
    std::vector<Surface*> surfaces;
    // Faces run in the outer loop because SetLevelsFromSurfaces consumes the list layer by layer,
    // with all levels of one face together.
    for (std::uint32_t f = 0; f < FacesOfKind(); ++f)
        for (Level& level : m_levels)
            if (level[f].surface != nullptr) surfaces.push_back(level[f].surface);
    Surface& first = *surfaces.front();
    const std::uint32_t target =
        m_formatOverride != kNoFormat ? m_formatOverride : ChooseDeviceFormat(first.GetFormat());
    auto reportMismatch = [&](const Surface& surface) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Data error detected with texture [0x%08X] - At least one of the surface files [%s][%s] "
                      "associated with this texture is in a different format than the highest resolution surface "
                      "[%s][%s].  This is not allowed.",
                      GetDID(), SurfaceName(surface).CStr(), GetSurfaceFormatName(surface.GetFormat()).CStr(),
                      SurfaceName(first).CStr(), GetSurfaceFormatName(first.GetFormat()).CStr());
        m_lastDataError = text;
    };
    // These copies are owned by this call, while the pointers in `surfaces` are borrowed from the
    // level table.
    std::vector<Surface*> converted;
    auto releaseConverted = [&converted] {
        for (Surface* s : converted)
            s->Release();
    };
    for (Surface* s : surfaces) {
        if (s->GetFormat() != first.GetFormat()) {
            reportMismatch(*s);
            return false;
        }
        if (target != first.GetFormat()) {
            Surface* copy = device.CreateSurface();
            if (copy == nullptr || !copy->Init(s->GetWidth(), s->GetHeight(), target, 0) || !copy->CopyFrom(*s)) {
                if (copy != nullptr) copy->Release();
                releaseConverted();
                return false;
            }
            converted.push_back(copy);
        }
    }
    const std::vector<Surface*>& levels = converted.empty() ? surfaces : converted;
    const std::uint32_t count = static_cast<std::uint32_t>(levels.size());
    // With kLoadDirect the texture fills its own levels and gets no source. Otherwise a second
    // texture receives them and becomes the source.
    RenderTexture* built = this;
    if ((m_loadFlags & kLoadDirect) == 0) {
        built = device.CreateTexture();
        if (built == nullptr) {
            releaseConverted();
            return false;
        }
    }
    // For a cube, count covers all six faces: 18 surfaces give 18 / 6 = 3 mips. A 2D texture has
    // one mip per surface.
    const bool ok =
        (m_kind == kKindCube ? built->InitCube(first.GetWidth(), count / 6, target, kUsageSystemMemory)
                             : built->Init2D(first.GetWidth(), first.GetHeight(), count, target, kUsageSystemMemory)) &&
        SUCCEEDED(built->SetLevelsFromSurfaces(levels));
    releaseConverted();
    if (!ok) {
        if (built != this) built->Release();
        return false;
    }
    // AttachSourceTexture stores the pointer before it can fail, so the reference belongs to
    // m_source even on false and must not be released here.
    if (built != this && !AttachSourceTexture(built)) return false;
    // Surfaces are let go only when both the texture and its top surface have ids. Surfaces
    // attached to a texture made by code may have no id to fetch them by.
    if (m_levels[0][0].surfaceId != InvalidDID && GetDID() != InvalidDID) ReleaseSurfaces();
    // The result is not checked: if the upload fails, m_uploadPending stays set and the next
    // Upload tries again.
    if (m_source != nullptr && !DeferredUploadSwitch() && (m_usage & kUsageSystemMemory) == 0) Upload();
    return true;
}

void RenderTexture::ReleaseMovie()
{
    for (RenderTexture** texture : {&m_movieStaging, &m_movieDisplay}) {
        if (*texture != nullptr) (*texture)->Release();
        *texture = nullptr;
    }
    if (m_movie != nullptr) m_movie->Release();
    m_movie = nullptr;
}

bool RenderTexture::OpenMovieOfTexture()
{
    // Opening again starts over. The staging and display textures go too, since they were sized
    // for the previous movie.
    ReleaseMovie();
    if (g_movieOpener == nullptr || m_movieId == InvalidDID) return false;
    m_movie = g_movieOpener(m_movieId, kTextureMovieFlags);
    if (m_movie == nullptr) return false;
    m_width = m_movie->Width();
    m_height = m_movie->Height();
    // The frame clock starts at opening, but UpdateMovieFrame still decodes at once on the call
    // that makes the staging texture.
    m_lastMovieFrameTime = FrameTimerSeconds.load(std::memory_order_relaxed);
    return true;
}

RenderTexture* RenderTexture::UpdateMovieFrame()
{
    if (m_kind != kKindMovie || m_movie == nullptr) return nullptr;
    SurfaceDevice& device = GetSurfaceDevice();
    bool due = false;
    if (m_movieStaging == nullptr) {
        RenderTexture* staging = device.CreateTexture();
        if (staging == nullptr) return m_movieDisplay;
        if (!staging->Init2D(m_width, m_height, 1, device.PreferredColourAlphaFormat(), kUsageSystemMemory)) {
            staging->Release();
            return m_movieDisplay;
        }
        m_movieStaging = staging;
        due = true;
    }
    const double now = FrameTimerSeconds.load(std::memory_order_relaxed);
    // The default rate of 15 gives about 0.067 seconds. Rate 0 gives 0, which makes a frame due
    // whenever the timer has moved on; repeated calls at the same timer value still return the
    // current display texture.
    const double interval = m_movieFrameRate != 0 ? 1.0 / m_movieFrameRate : 0.0;
    if (!due && now - m_lastMovieFrameTime <= interval) return m_movieDisplay;
    Surface* level = nullptr;
    if (FAILED(m_movieStaging->GetSurfaceLevel(0, 0, &level)) || level == nullptr) return m_movieDisplay;
    bool copied = false;
    m_movie->DecodeFrame(*level, false, &copied);
    level->Release();
    // Updated even when no new frame was copied, so the next attempt waits a full interval. Time
    // lost to a late call is not made up by extra decodes.
    m_lastMovieFrameTime = now;
    if (!copied) return m_movieDisplay;
    // The display texture is made once a first frame has really arrived, so callers get null
    // instead of an empty picture until then.
    if (m_movieDisplay == nullptr) {
        std::uint32_t usage = 0;
        if (device.SupportsAutoMips()) usage |= kUsageGenerateMips;
        if (device.SupportsDynamicTextures()) usage |= kUsageDynamic;
        RenderTexture* display = device.CreateTexture();
        if (display == nullptr) return nullptr;
        if (!display->Init2D(m_width, m_height, 1, m_movieStaging->GetFormat(), usage)) {
            display->Release();
            return nullptr;
        }
        m_movieDisplay = display;
    }
    // Checked per frame, as the device object may be missing on a display texture that already
    // exists.
    if (!m_movieDisplay->HasDeviceObject()) m_movieDisplay->CreateDeviceObject();
    m_movieDisplay->CopyFrom(*m_movieStaging);
    return m_movieDisplay;
}

bool RenderTexture::AttachSourceTexture(RenderTexture* source)
{
    if (m_source != nullptr) m_source->Release();
    m_source = source;
    if (source == nullptr) return true;
    // Set before the shape test, because a source of identical shape still brings new contents to
    // copy.
    m_uploadPending = true;
    if (m_initialized && source->m_width == m_width && source->m_height == m_height && source->m_format == m_format &&
        source->m_mips == m_mips)
        return true;
    // The hardware texture takes the source's shape; one source level may grow its mips on
    // the device. Direct3D 9 generates mips for every format, other cores not for DXT formats.
    std::uint32_t usage = m_usage & ~(kUsageSystemMemory | kUsageGenerateMips);
    const bool blockFormat = source->m_format >= 0x31545844u && source->m_format <= 0x35545844u;
    if (m_autoMips && source->m_mips == 1 && GetSurfaceDevice().SupportsAutoMips() &&
        (GetSurfaceDevice().GraphicsCoreType() == 1 || !blockFormat))
        usage |= kUsageGenerateMips;
    const std::uint8_t kind = m_kind;
    // The device object has the old shape. It is released before Init2D or InitCube sets the new
    // one, so that Upload can make a matching object.
    ReleaseDeviceObject();
    switch (kind) {
    // A texture that has no kind yet becomes a 2D texture through its source.
    case kKindNone:
    case kKind2D: return Init2D(source->m_width, source->m_height, source->m_mips, source->m_format, usage);
    case kKindCube: return InitCube(source->m_edge, source->m_mips, source->m_format, usage);
    default: return false;
    }
}

bool RenderTexture::Upload()
{
    // When the resource manager has taken the device object (the texture was unused a while), the
    // new one is filled again: from the source when it was kept, else an archive texture (which
    // lets its source go after the first upload) is built again from its surfaces. Otherwise it
    // would come back empty and draw black; surfaces that cannot be had leave it so.
    if (contentsLost && !HasDeviceObject()) {
        if (m_source != nullptr) {
            m_uploadPending = true;
        } else if (!m_rebuilding && !m_levels.empty() && m_levels[0][0].surfaceId != InvalidDID) {
            // Build can end by calling Upload, which then runs nested inside this call and copies
            // the new source. The flag keeps a nested call from starting another Build.
            m_rebuilding = true;
            Build();
            m_rebuilding = false;
        }
    }
    if (!HasDeviceObject() && FAILED(CreateDeviceObject())) return false;
    if (m_source != nullptr && m_uploadPending) {
        // On failure the pending flag stays set, so a later Upload repeats the copy.
        if (FAILED(CopyFrom(*m_source))) return false;
        m_uploadPending = false;
        // The source can go when surface ids allow a rebuild. Without them it is kept, as it is
        // what a lost device object would be refilled from.
        if (!DeferredUploadSwitch() && m_levels.size() > 0 && m_levels[0][0].surfaceId != InvalidDID) {
            m_source->Release();
            m_source = nullptr;
        }
    }
    Touch();
    return true;
}

bool RenderTexture::Release(bool force, bool)
{
    if (!force && (m_usage & kUsageSystemMemory) != 0) return false;
    ReleaseDeviceObject();
    return true;
}

bool RenderTexture::Restore(std::uint32_t)
{
    return Upload();
}

// Serves face 0. The surface comes with a reference that the caller has to release.
SurfacePort* RenderTexture::GetSurfaceLevel(std::uint32_t level)
{
    Surface* surface = nullptr;
    return SUCCEEDED(GetSurfaceLevel(0, level, &surface)) ? surface : nullptr;
}

std::uint32_t RenderTexture::GetMemorySize() const
{
    const std::uint64_t bytes = TextureMemorySize(m_width, m_height, m_mips, m_format);
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

// Records the shape without making a device object. The refused combination of render target and
// system memory returns before any field changes, so the previous shape survives.
bool RenderTexture::Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                           std::uint32_t usage)
{
    if ((usage & kUsageRenderTarget) != 0 && (usage & kUsageSystemMemory) != 0) return false;
    m_kind = kKind2D;
    m_layers = 1;
    m_width = width;
    m_height = height;
    m_mips = static_cast<std::uint8_t>(mips);
    m_format = format;
    m_usage = usage;
    contentsLost = false;
    placement = (usage & kUsageSystemMemory) == 0;
    m_initialized = true;
    return true;
}

bool RenderTexture::InitArray(std::uint32_t width, std::uint32_t height, std::uint32_t layers, std::uint32_t mips,
                              std::uint32_t format, std::uint32_t usage)
{
    // Must come first: Init2D sets the kind to 2D and the layers to 1, which the lines below
    // replace.
    if (!Init2D(width, height, mips, format, usage)) return false;
    m_kind = kKindArray;
    m_layers = static_cast<std::uint8_t>(layers);
    return true;
}

bool RenderTexture::InitCube(std::uint32_t edge, std::uint32_t mips, std::uint32_t format, std::uint32_t usage)
{
    if (!GetSurfaceDevice().SupportsCubeTextures() || !Init2D(edge, edge, mips, format, usage)) return false;
    m_kind = kKindCube;
    m_layers = 6;
    m_edge = edge;
    return true;
}

// Remembers the size and category so that UncountDeviceObject takes back exactly what was added,
// even if the texture's shape has changed in between.
void RenderTexture::CountDeviceObject(bool system, std::uint32_t bytes)
{
    m_deviceBytes = bytes;
    if (system) {
        m_deviceCategory = GraphicsMemoryStats::SystemTextures;
        AddSystemBytes(bytes);
    } else {
        m_deviceCategory = GraphicsMemoryStats::VideoTextures;
        AddVideoBytes(bytes);
    }
    GraphicsMemoryStats::Add(m_deviceCategory, bytes);
}

void RenderTexture::UncountDeviceObject()
{
    GraphicsMemoryStats::Remove(m_deviceCategory, m_deviceBytes);
    if (m_deviceCategory == GraphicsMemoryStats::SystemTextures)
        SubtractSystemBytes(m_deviceBytes);
    else
        SubtractVideoBytes(m_deviceBytes);
    m_deviceBytes = 0;
}

// Copies face 0 for as many levels as this texture has. A source with fewer levels makes it fail,
// with the earlier levels already copied.
HRESULT RenderTexture::CopyRegionFrom(RenderTexture& source)
{
    for (std::uint32_t level = 0; level < GetMips(); ++level) {
        Surface* from = nullptr;
        Surface* to = nullptr;
        bool ok = SUCCEEDED(source.GetSurfaceLevel(0, level, &from)) && SUCCEEDED(GetSurfaceLevel(0, level, &to)) &&
                  to->CopyFrom(*from);
        if (from != nullptr) from->Release();
        if (to != nullptr) to->Release();
        if (!ok) return E_FAIL;
    }
    return S_OK;
}

// Success hands the caller a reference. On failure `*surface` is left as it was, which is why
// callers here start with a null pointer.
HRESULT RenderTexture::GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface)
{
    if (surface == nullptr) return E_INVALIDARG;
    if (m_kind == kKind2D && face == 0 && level == 0 && m_level0Surface != nullptr) {
        m_level0Surface->AddRef();
        *surface = m_level0Surface;
        return S_OK;
    }
    return E_FAIL;
}

// Needs the region's surface to have exactly this texture's format; Build converts its surfaces
// beforehand for that reason. The face is not checked here but left to GetSurfaceLevel.
HRESULT RenderTexture::SetLevelFromRegion(SurfaceRegion& region, std::uint32_t face, std::uint32_t level)
{
    if (level >= m_mips) return E_INVALIDARG;
    if (region.GetSurface() == nullptr || region.GetSurface()->GetFormat() != m_format) return E_FAIL;
    Surface* target = nullptr;
    const HRESULT hr = GetSurfaceLevel(face, level, &target);
    if (FAILED(hr) || target == nullptr) return FAILED(hr) ? hr : E_FAIL;
    const bool ok = SurfaceRegion::CopyRegion(target->GetWholeRegion(), region);
    target->Release();
    return ok ? S_OK : E_FAIL;
}

// Surface number layer × mips + level fills that level: with 3 mips, surfaces[4] goes to layer 1,
// level 1. Too few surfaces fail after the earlier levels were written; extra ones are ignored.
HRESULT RenderTexture::SetLevelsFromSurfaces(const std::vector<Surface*>& surfaces)
{
    std::size_t next = 0;
    for (std::uint32_t layer = 0; layer < m_layers; ++layer)
        for (std::uint32_t level = 0; level < m_mips; ++level) {
            if (next >= surfaces.size()) return E_FAIL;
            const HRESULT hr = SetLevelFromRegion(surfaces[next++]->GetWholeRegion(), layer, level);
            if (FAILED(hr)) return hr;
        }
    return S_OK;
}

RefString RenderTexture::Describe() const
{
    if (!m_initialized) return RefString("UNINITIALIZED");
    char text[160];
    const RefString name = GetSurfaceFormatName(m_format);
    switch (m_kind) {
    case kKind2D:
        std::snprintf(text, sizeof text, "%s %ix%i (%i mips)", name.CStr(), static_cast<int>(m_width),
                      static_cast<int>(m_height), static_cast<int>(m_mips));
        break;
    case kKindCube:
        std::snprintf(text, sizeof text, "%s %ix%ix6 (%i mips)", name.CStr(), static_cast<int>(m_edge),
                      static_cast<int>(m_edge), static_cast<int>(m_mips));
        break;
    case kKindArray:
        std::snprintf(text, sizeof text, "%s %ix%ix6 (%i subresources, %i mips)", name.CStr(), static_cast<int>(m_edge),
                      static_cast<int>(m_edge), static_cast<int>(m_layers), static_cast<int>(m_mips));
        break;
    default: return RefString();
    }
    return RefString(text);
}

std::uint64_t TextureMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format)
{
    const PixelFormatDescriptor descriptor(format);
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < mips; ++level) {
        // Widened to 64 bits before multiplying, so large sizes do not wrap. At 32 bits per pixel,
        // 4×4 with 3 mips gives 64 + 16 + 4 = 84 bytes.
        total += std::uint64_t{descriptor.bitsPerPixel} * width * height / 8;
        width /= 2;
        height /= 2;
    }
    return total;
}

std::uint32_t ChooseDeviceFormat(std::uint32_t format)
{
    SurfaceDevice& device = GetSurfaceDevice();
    const PixelFormatDescriptor d(format);
    if (!device.IsClient() || !device.HasGraphicsCore() || !device.SubstituteFormats() || d.IsBlockCompressed())
        return format;
    // The combined case has to be tested first, or a format with both colour and alpha would be
    // taken for an alpha-only one.
    if (d.HasColour() && d.HasAlpha()) return device.PreferredColourAlphaFormat();
    if (d.HasAlpha()) return device.PreferredAlphaFormat();
    if (d.HasColour()) return device.PreferredColourFormat();
    return format;
}

// Follows the longer side down to 1. For 256×64 the result is 9; for 5×5 it is 3 (sides 5, 2, 1).
// Without makeMips, or for a side below 2, it is 1.
std::uint32_t MipCountForSurface(std::uint32_t width, std::uint32_t height, bool makeMips)
{
    std::uint32_t mips = 1;
    std::uint32_t d = std::max(width, height);
    if (!makeMips || d < 2) return mips;
    for (;;) {
        ++mips;
        // Both 2 and 3 halve to 1, so the level just counted is the last.
        if (d <= 3) break;
        d /= 2;
    }
    return mips;
}

HRESULT CreateTextureFromSurface(TextureFromSurfaceRequest& request)
{
    // Cleared first, so the caller finds null after any failure.
    request.texture = nullptr;
    if (request.surface == nullptr) return E_FAIL;
    Surface& surface = *request.surface;
    SurfaceDevice& device = GetSurfaceDevice();
    const std::uint32_t mips = MipCountForSurface(surface.GetWidth(), surface.GetHeight(), request.makeMips);
    const std::uint32_t format = ChooseDeviceFormat(surface.GetFormat());
    RenderTexture* intermediate = nullptr;
    if (format != surface.GetFormat() || request.makeMips) {
        intermediate = device.CreateTexture();
        if (intermediate == nullptr ||
            !intermediate->Init2D(surface.GetWidth(), surface.GetHeight(), mips, format,
                                  RenderTexture::kUsageSystemMemory) ||
            FAILED(intermediate->SetLevelFromRegion(surface.GetWholeRegion(), 0, 0)) ||
            (request.makeMips && FAILED(intermediate->GenerateMips()))) {
            if (intermediate != nullptr) intermediate->Release();
            return E_FAIL;
        }
    }
    // withAlpha has an effect only together with compress.
    const std::uint32_t finalFormat = request.compress ? (request.withAlpha ? 0x33545844u : 0x31545844u) : format;
    RenderTexture* texture = device.CreateTexture();
    bool ok = texture != nullptr && texture->Init2D(surface.GetWidth(), surface.GetHeight(), mips, finalFormat,
                                                    RenderTexture::kUsageSystemMemory);
    // Stops at the first failure, yet the releases at the end of the body still run for that
    // round.
    for (std::uint32_t level = 0; ok && level < mips; ++level) {
        Surface* destination = nullptr;
        ok = SUCCEEDED(texture->GetSurfaceLevel(0, level, &destination)) && destination != nullptr;
        // Without an intermediate texture makeMips was false, so mips is 1 and the surface itself
        // supplies the single level.
        Surface* from = &surface;
        Surface* fromLevel = nullptr;
        if (ok && intermediate != nullptr) {
            ok = SUCCEEDED(intermediate->GetSurfaceLevel(0, level, &fromLevel)) && fromLevel != nullptr;
            from = fromLevel;
        }
        if (ok)
            ok = request.compress ? destination->CopyFrom(*from)
                                  : SurfaceRegion::CopyRegion(destination->GetWholeRegion(), from->GetWholeRegion());
        if (fromLevel != nullptr) fromLevel->Release();
        if (destination != nullptr) destination->Release();
    }
    if (intermediate != nullptr) intermediate->Release();
    if (!ok) {
        if (texture != nullptr) texture->Release();
        return E_FAIL;
    }
    // The reference from CreateTexture passes to the caller. The texture is in system memory and
    // has not been uploaded.
    request.texture = texture;
    return S_OK;
}
