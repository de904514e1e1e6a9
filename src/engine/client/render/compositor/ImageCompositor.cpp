/*
 * Composes one image from levels of alternative layers, then shares the results. Serialize fills
 * the levels, LoadTextures turns their ids into surfaces, and Compose needs both done before it
 * picks a layer per level, tints it through its sub-layer masks and lays it on the output. A
 * ComposedImage keeps one such result with its device texture, and the cache hands the same entry
 * to requests with an equal compositor and selection, counting uses. CompositorRequest holds one
 * entry at a time and swaps it in Refresh when marked dirty. The cache must be started before a
 * request can obtain anything.
 */
#include "engine/client/render/compositor/ImageCompositor.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/kernel/PixelOps.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

#include <algorithm>

namespace {

// When set, this replaces the database as the source of surfaces in LoadTexture.
std::function<Surface*(DID)> g_textureLoader;
ComposedImageCache* g_composedImageCache = nullptr;

// Smallest stored sizes, to check counts against the bytes left before allocating.
constexpr std::uint32_t kLevelBytes = 8;     // id, layer count
constexpr std::uint32_t kLayerBytes = 24;    // id, two ids, x, y, sub-layer count
constexpr std::uint32_t kSubLayerBytes = 12; // id, two ids

// Unload releases what this returns, so an installed loader must hand over a reference with each
// surface.
Surface* LoadTexture(DID id)
{
    if (id == InvalidDID) return nullptr;
    if (g_textureLoader) return g_textureLoader(id);
    return GetDBObjectAs<Surface>(id);
}

// Clearing the caller's pointer lets a second release of the same slot do nothing.
void ReleaseTexture(Surface*& texture)
{
    if (texture != nullptr) texture->Release();
    texture = nullptr;
}

// Refuses a count that the remaining bytes cannot hold, before anything is allocated for it: 10
// layers need at least 240 bytes, so with 200 left the archive goes into error. When writing, the
// size check is skipped.
bool ReadCount(Archive& archive, std::uint32_t& count, std::uint32_t minimumBytes)
{
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return false;
    // The product is taken in 64 bits because a 32-bit one could wrap: 0x20000000 levels of 8
    // bytes would come out as 0 and pass.
    if (archive.IsReading() && std::uint64_t{count} * minimumBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

// Clamps first, then truncates: 0.5 gives 127, and values above 1 give 255.
std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

} // namespace

// Pairs must match in order, because their index stands for the level. Floats are compared
// exactly, so the slightest change of weight or tint makes a different selection and hence another
// cache entry.
bool CompositorSelection::operator==(const CompositorSelection& other) const
{
    if (pairs.size() != other.pairs.size() || tints.size() != other.tints.size()) return false;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].layerId != other.pairs[i].layerId || pairs[i].weight != other.pairs[i].weight) return false;
    // With equal sizes, finding each of our ids in the other map is enough; no reverse pass is
    // needed.
    for (const auto& [id, colour] : tints) {
        auto found = other.tints.find(id);
        if (found == other.tints.end() || found->second != colour) return false;
    }
    return true;
}

// Affects later loads only; surfaces already held by a compositor stay until it unloads.
void ImageCompositor::SetTextureLoader(std::function<Surface*(DID)> loader)
{
    g_textureLoader = std::move(loader);
}

ImageCompositor::~ImageCompositor()
{
    Clear();
}

// One routine serves both directions: when reading, each element is appended just before its
// fields are filled; when writing, the existing ones are walked. An error while reading leaves the
// elements read so far in place, so the caller has to check the archive.
void ImageCompositor::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    const bool reading = archive.IsReading();
    std::uint32_t levelCount = static_cast<std::uint32_t>(m_levels.size());
    if (reading) {
        Clear();
        // Assumed complete until a layer without a texture id turns up below.
        m_complete = true;
    }
    if (!ReadCount(archive, levelCount, kLevelBytes)) return;
    for (std::uint32_t i = 0; i < levelCount && !archive.IsInError(); ++i) {
        if (reading) m_levels.emplace_back();
        ImageCompositorLevel& level = m_levels[i];
        archive.SerializeUInt32(level.id);
        std::uint32_t layerCount = static_cast<std::uint32_t>(level.layers.size());
        if (!ReadCount(archive, layerCount, kLayerBytes)) return;
        for (std::uint32_t j = 0; j < layerCount && !archive.IsInError(); ++j) {
            if (reading) level.layers.emplace_back();
            ImageCompositorLayer& layer = level.layers[j];
            archive.SerializeUInt32(layer.id);
            archive.SerializeUInt32(layer.unusedId);
            archive.SerializeUInt32(layer.textureId);
            // Positions are stored as unsigned words; the casts carry negative ones through, so -5
            // travels as 0xFFFFFFFB and comes back as -5.
            std::uint32_t x = static_cast<std::uint32_t>(layer.x), y = static_cast<std::uint32_t>(layer.y);
            archive.SerializeUInt32(x);
            archive.SerializeUInt32(y);
            layer.x = static_cast<std::int32_t>(x);
            layer.y = static_cast<std::int32_t>(y);
            if (reading) {
                // The stored id has to be consumed to keep the stream aligned, but its value is
                // dropped, so LoadTexture later yields null for it.
                layer.unusedId = InvalidDID;
                // A single layer without a texture id makes Compose refuse the whole compositor,
                // whichever layers are selected.
                if (layer.textureId == InvalidDID) m_complete = false;
            }
            std::uint32_t subCount = static_cast<std::uint32_t>(layer.subLayers.size());
            if (!ReadCount(archive, subCount, kSubLayerBytes)) return;
            for (std::uint32_t k = 0; k < subCount && !archive.IsInError(); ++k) {
                if (reading) layer.subLayers.emplace_back();
                ImageCompositorSubLayer& sub = layer.subLayers[k];
                archive.SerializeUInt32(sub.id);
                archive.SerializeUInt32(sub.unusedId);
                archive.SerializeUInt32(sub.maskId);
                if (reading) sub.unusedId = InvalidDID;
            }
        }
    }
    if (archive.IsInError()) return;
    // GetBytes gives the place of one byte in the archive, which is filled when writing and
    // examined when reading. Values other than 0 and 1 put the archive in error and leave m_flag
    // unchanged.
    std::uint8_t* flag = archive.GetBytes(1);
    if (flag == nullptr) return;
    if (!reading) {
        *flag = m_flag ? 1 : 0;
    } else if (*flag > 1) {
        archive.SetError(E_FAIL);
    } else {
        m_flag = *flag == 1;
    }
}

// Reports the ids that Compose draws from, layer textures and masks; the unused ids are left out.
void ImageCompositor::CollectDependencies(DataIDSet& set)
{
    for (const ImageCompositorLevel& level : m_levels)
        for (const ImageCompositorLayer& layer : level.layers) {
            if (layer.textureId != InvalidDID) set.Add(DataID(layer.textureId, Surface::kDataType));
            for (const ImageCompositorSubLayer& sub : layer.subLayers)
                if (sub.maskId != InvalidDID) set.Add(DataID(sub.maskId, Surface::kDataType));
        }
}

// Loads once; further calls return at the top until Unload resets the state. A surface that cannot
// be obtained stays null here without failing the call, and Compose checks the layer textures
// itself.
bool ImageCompositor::LoadTextures()
{
    if (m_loaded) return true;
    for (ImageCompositorLevel& level : m_levels)
        for (ImageCompositorLayer& layer : level.layers) {
            layer.unusedTexture = LoadTexture(layer.unusedId);
            layer.texture = LoadTexture(layer.textureId);
            for (ImageCompositorSubLayer& sub : layer.subLayers) {
                sub.unusedTexture = LoadTexture(sub.unusedId);
                sub.maskTexture = LoadTexture(sub.maskId);
            }
        }
    m_loaded = true;
    return true;
}

// Gives back the references taken by LoadTextures but keeps the ids, so the textures can be loaded
// again. Until then Compose fails.
void ImageCompositor::Unload()
{
    for (ImageCompositorLevel& level : m_levels)
        for (ImageCompositorLayer& layer : level.layers) {
            ReleaseTexture(layer.unusedTexture);
            ReleaseTexture(layer.texture);
            for (ImageCompositorSubLayer& sub : layer.subLayers) {
                ReleaseTexture(sub.unusedTexture);
                ReleaseTexture(sub.maskTexture);
            }
        }
    m_loaded = false;
}

void ImageCompositor::Clear()
{
    // The surfaces must be released while the levels still exist: they are held by plain pointers,
    // so clearing the vector first would lose the references.
    Unload();
    m_levels.clear();
}

// The first level with that id counts. An unknown id gives 0, just like a level without layers.
std::uint32_t ImageCompositor::GetLayerCount(std::uint32_t levelId) const
{
    for (const ImageCompositorLevel& level : m_levels)
        if (level.id == levelId) return static_cast<std::uint32_t>(level.layers.size());
    return 0;
}

namespace {

struct KernelView {
    std::uint32_t format;
    std::uint8_t* bits;
    std::int32_t pitch;
};

// Describes a surface for the pixel kernels, failing when its format has no kernel index or it has
// no pixels. The view borrows the memory and takes no reference, so the surface must outlive it.
bool ViewOf(Surface& s, KernelView& view)
{
    const int index = KernelFormatIndex(s.GetFormat());
    if (index < 0 || s.GetPixels() == nullptr) return false;
    view = {static_cast<std::uint32_t>(index), s.GetPixels(), s.GetPitch()};
    return true;
}

// Lays the layer texture (image mode) and the tint through the mask (colour mode) over the
// temporary target; both have the layer texture's size.
bool Combine(Surface& target, Surface& layer, std::uint32_t imageMode, Surface* mask, std::uint32_t colourMode,
             const TintColour& tint)
{
    KernelView dst, src;
    if (!ViewOf(target, dst) || !ViewOf(layer, src)) return false;
    PixelOpArgs image;
    image.mode = imageMode;
    image.sourceFormat = src.format;
    image.sourceBits = src.bits;
    image.sourcePitch = src.pitch;
    image.destFormat = dst.format;
    image.destBits = dst.bits;
    image.destPitch = dst.pitch;
    image.width = target.GetWidth();
    image.height = target.GetHeight();
    image.opacity = 255;
    ColourOpArgs colour;
    colour.mode = colourMode;
    // Tint elements 0 and 2 change places to match the byte order of the pixels: a tint of {1,
    // 0.5, 0, 1} becomes the bytes 0, 127, 255, 255.
    colour.colour[0] = ToByte(tint[2]);
    colour.colour[1] = ToByte(tint[1]);
    colour.colour[2] = ToByte(tint[0]);
    colour.colour[3] = ToByte(tint[3]);
    colour.width = image.width;
    colour.height = image.height;
    // The mask matters only when a colour is applied. With an untinted layer, a mask of an
    // unsupported format is therefore ignored instead of failing the composition.
    if (mask != nullptr && colourMode != kPixelOpNone) {
        const int kind = MaskFormatIndex(mask->GetFormat());
        if (kind < 0 || mask->GetPixels() == nullptr) return false;
        colour.maskKind = static_cast<std::uint32_t>(kind);
        colour.maskBits = mask->GetPixels();
        colour.maskPitch = mask->GetPitch();
    }
    ApplyPixelOps(image, &colour);
    return true;
}

// Copies (first level) or blends with the weight the temporary target into the output at
// (x, y), clipped to the output.
bool Transfer(Surface& output, Surface& from, std::int32_t x, std::int32_t y, bool plain, float weight)
{
    KernelView dst, src;
    if (!ViewOf(output, dst) || !ViewOf(from, src)) return false;
    std::int32_t sx = 0, sy = 0;
    std::int32_t w = static_cast<std::int32_t>(from.GetWidth()), h = static_cast<std::int32_t>(from.GetHeight());
    // A negative position moves the start into the source and shrinks the area: x = -3 with a
    // width of 10 gives sx = 3, w = 7, x = 0. x must be zeroed last because the other two steps
    // use it.
    if (x < 0) sx = -x, w += x, x = 0;
    if (y < 0) sy = -y, h += y, y = 0;
    // Cuts what would pass the far edge: at x = 5 in an output 8 wide, a width of 10 becomes 3.
    w = std::min(w, static_cast<std::int32_t>(output.GetWidth()) - x);
    h = std::min(h, static_cast<std::int32_t>(output.GetHeight()) - y);
    // A layer wholly outside the output is no error; there is just nothing to copy.
    if (w <= 0 || h <= 0) return true;
    const std::uint32_t dstBpp = dst.format == kPixelFormatBgr ? 3 : 4, srcBpp = src.format == kPixelFormatBgr ? 3 : 4;
    PixelOpArgs args;
    args.mode = plain ? kPixelOpNormal : kPixelOpOverlay;
    args.sourceFormat = src.format;
    // The row and column offsets are widened before multiplying, so they are not limited to the
    // 32-bit types of the pitch and position.
    args.sourceBits = src.bits + static_cast<std::ptrdiff_t>(sy) * src.pitch + static_cast<std::ptrdiff_t>(sx) * srcBpp;
    args.sourcePitch = src.pitch;
    args.destFormat = dst.format;
    args.destBits = dst.bits + static_cast<std::ptrdiff_t>(y) * dst.pitch + static_cast<std::ptrdiff_t>(x) * dstBpp;
    args.destPitch = dst.pitch;
    args.width = static_cast<std::uint32_t>(w);
    args.height = static_cast<std::uint32_t>(h);
    // A plain transfer is fully opaque, so the weight of the first level does not fade it; for
    // other levels 0.5 becomes an opacity of 127.
    args.opacity = plain ? 255 : ToByte(weight);
    ApplyPixelOps(args, nullptr);
    return true;
}

// The caller owns the returned surface and must release it; a failed Init gives null and leaves
// nothing behind.
Surface* NewTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format)
{
    Surface* s = new Surface();
    if (!s->Init(width, height, format, 0)) {
        s->Release();
        return nullptr;
    }
    return s;
}

} // namespace

// Checks the whole selection before allocating, then builds each chosen layer in a temporary
// surface and lays it on the output, lowest level first. On success the caller owns the surface in
// *target.
HRESULT ImageCompositor::Compose(const CompositorSelection& selection, bool useDeviceFormat, Surface** target)
{
    if (target == nullptr) return E_FAIL;
    // The previous surface is released first, so *target must be null or an owned reference on
    // entry. After a failure it is null.
    ReleaseTexture(*target);
    if (!m_complete || !m_loaded) return E_FAIL;
    // No levels means success with a null target, so callers have to test the surface as well as
    // the result.
    if (m_levels.empty()) return S_OK;
    // Pairs are matched to levels by index, one for each level.
    if (selection.pairs.size() != m_levels.size()) return E_FAIL;
    const ImageCompositorLevel& base = m_levels[0];
    // The base level falls back to its first layer when the selection names layer 0 or an id it
    // does not have.
    std::size_t baseIndex = 0;
    if (selection.pairs[0].layerId != 0)
        for (std::size_t j = 0; j < base.layers.size(); ++j)
            if (base.layers[j].id == selection.pairs[0].layerId) {
                baseIndex = j;
                break;
            }
    // Counts down from the last level to level 1 and leaves out the base: with three levels i is
    // 2, then 1. In each level the layers up to and including the wanted one must have textures,
    // so a null one ahead of it also fails. An id that is not found has all layers of its level
    // checked.
    for (std::size_t i = m_levels.size(); i-- > 1;) {
        const std::uint32_t wanted = selection.pairs[i].layerId;
        if (wanted == 0) continue;
        for (const ImageCompositorLayer& layer : m_levels[i].layers) {
            if (layer.texture == nullptr) return E_FAIL;
            if (layer.id == wanted) break;
        }
    }
    if (base.layers.empty() || base.layers[0].texture == nullptr) return E_FAIL;
    // The base layers must be interchangeable: all have the size of the first and sit at (0, 0),
    // including those not selected. The output takes its size from this level.
    const Surface& first = *base.layers[0].texture;
    for (const ImageCompositorLayer& layer : base.layers)
        if (layer.texture == nullptr || layer.texture->GetWidth() != first.GetWidth() ||
            layer.texture->GetHeight() != first.GetHeight() || layer.x != 0 || layer.y != 0)
            return E_FAIL;
    if (baseIndex >= base.layers.size()) return E_FAIL;
    Surface& baseTexture = *base.layers[baseIndex].texture;
    const std::uint32_t format =
        useDeviceFormat ? GetSurfaceDevice().PreferredColourAlphaFormat() : baseTexture.GetFormat();
    Surface* output = NewTarget(baseTexture.GetWidth(), baseTexture.GetHeight(), format);
    if (output == nullptr) return E_FAIL;
    std::uint32_t drawn = 0;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        const ImageCompositorLevel& level = m_levels[i];
        const ImageCompositorLayer* layer = nullptr;
        if (i == 0) {
            layer = &level.layers[baseIndex];
        } else {
            for (const ImageCompositorLayer& candidate : level.layers)
                if (candidate.id == selection.pairs[i].layerId) {
                    layer = &candidate;
                    break;
                }
        }
        // A level without the chosen layer, or with too small a weight, adds nothing and is not
        // counted. The negated comparison also skips a weight that is not a number.
        if (layer == nullptr || layer->texture == nullptr || !(selection.pairs[i].weight > kMinimumWeight)) continue;
        Surface& texture = *layer->texture;
        // Combine works on both surfaces over the same area, so the temporary copies the size and
        // format of the layer texture.
        Surface* temporary = NewTarget(texture.GetWidth(), texture.GetHeight(), texture.GetFormat());
        if (temporary == nullptr) {
            output->Release();
            return E_FAIL;
        }
        bool ok = true;
        bool combined = false;
        for (const ImageCompositorSubLayer& sub : layer->subLayers) {
            Surface* mask = sub.maskTexture;
            // A mask of another size cannot be laid pixel for pixel over the texture, so its
            // sub-layer is passed over. If that happens to all of them, the layer is drawn plain
            // after the loop.
            if (mask != nullptr && (mask->GetWidth() != texture.GetWidth() || mask->GetHeight() != texture.GetHeight()))
                continue;
            TintColour tint{1, 1, 1, 1};
            // Tints are looked up by sub-layer id, and a sub-layer without one counts as white.
            // Alpha is forced to 1, so a tint cannot change the strength through its fourth
            // element.
            if (auto found = selection.tints.find(sub.id); found != selection.tints.end()) tint = found->second;
            tint[3] = 1.0f;
            const bool white = tint[0] == 1.0f && tint[1] == 1.0f && tint[2] == 1.0f;
            // The first sub-layer used copies the texture; later ones apply only their colour to
            // the result. With two tinted sub-layers the modes are normal and multiply, then none
            // and multiply. Copying again would wipe out the earlier tint.
            ok = Combine(*temporary, texture, combined ? kPixelOpNone : kPixelOpNormal, mask,
                         white ? kPixelOpNone : kPixelOpMultiply, tint);
            combined = true;
            if (!ok) break;
        }
        // Covers a layer that has no usable sub-layers, whose texture has not been copied yet.
        if (ok && !combined) ok = Combine(*temporary, texture, kPixelOpNormal, nullptr, kPixelOpNone, {1, 1, 1, 1});
        ok = ok && Transfer(*output, *temporary, layer->x, layer->y, i == 0, selection.pairs[i].weight);
        temporary->Release();
        if (!ok) {
            output->Release();
            return E_FAIL;
        }
        ++drawn;
    }
    m_lastComposedLevels = drawn;
    *target = output;
    return S_OK;
}

// --- ComposedImage and its cache ---

ComposedImage::ComposedImage(ImageCompositor* owner, const CompositorSelection& chosen)
    : compositor(owner), selection(chosen)
{
    // The entry keeps its compositor alive, because Build composes from it and the cache compares
    // its address.
    if (compositor != nullptr) compositor->AddRef();
}

ComposedImage::~ComposedImage()
{
    if (deviceTexture != nullptr) {
        // Nobody shows this composition any more: let the memory governor take it first.
        deviceTexture->lastUseTime = GraphicsResourceClock() - 1000.0;
        deviceTexture->Release();
    }
    ReleaseTexture(composed);
    if (compositor != nullptr) compositor->Release();
}

// Composes in the device's preferred format, then makes the texture from that surface. If
// composing fails, the old device texture is dropped too, so the entry does not go on showing an
// earlier image.
bool ComposedImage::Build()
{
    ReleaseTexture(composed);
    if (compositor == nullptr || FAILED(compositor->Compose(selection, true, &composed)) || composed == nullptr) {
        if (deviceTexture != nullptr) deviceTexture->Release();
        deviceTexture = nullptr;
        return false;
    }
    if (deviceTexture != nullptr) deviceTexture->Release();
    TextureFromSurfaceRequest request;
    request.surface = composed;
    request.withAlpha = true;
    const bool ok = SUCCEEDED(CreateTextureFromSurface(request));
    deviceTexture = request.texture;
    return ok;
}

HRESULT ComposedImageCache::Startup()
{
    if (g_composedImageCache == nullptr) g_composedImageCache = new ComposedImageCache();
    return S_OK;
}

// Deletes the entries whatever their use count, so no request may use its current entry
// afterwards. A request released later finds no instance and just forgets its pointer.
void ComposedImageCache::Shutdown()
{
    if (g_composedImageCache == nullptr) return;
    for (ComposedImage* entry : g_composedImageCache->m_entries)
        delete entry;
    delete g_composedImageCache;
    g_composedImageCache = nullptr;
}

ComposedImageCache* ComposedImageCache::Instance()
{
    return g_composedImageCache;
}

// Returns an existing entry with one more use, or builds a new one that starts at 1. Each
// successful call needs a matching Release. Comparing compositors by address is enough, as an
// entry's own reference keeps that address from being reused while the entry exists.
HRESULT ComposedImageCache::Acquire(ImageCompositor* compositor, const CompositorSelection& selection,
                                    ComposedImage** entry)
{
    if (entry == nullptr) return E_FAIL;
    *entry = nullptr;
    for (ComposedImage* candidate : m_entries)
        if (candidate->compositor == compositor && candidate->selection == selection) {
            ++candidate->useCount;
            *entry = candidate;
            return S_OK;
        }
    // Owned by the smart pointer until it is in the list, so a failed Build deletes it. Failures
    // are not cached, and the next Acquire tries again.
    auto created = std::make_unique<ComposedImage>(compositor, selection);
    if (!created->Build()) return E_FAIL;
    created->useCount = 1;
    m_entries.push_back(created.get());
    *entry = created.release();
    return S_OK;
}

void ComposedImageCache::Release(ComposedImage* entry)
{
    // The pointer is looked up before it is dereferenced, so an entry the cache does not hold,
    // null included, is ignored.
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end()) return;
    if (--entry->useCount > 0) return;
    *found = m_entries.back();
    // The last entry has taken the freed slot, so removal shifts nothing but does not keep the
    // order: removing A from A, B, C leaves C, B.
    m_entries.pop_back();
    delete entry;
}

// --- CompositorRequest ---

CompositorRequest::CompositorRequest(ImageCompositor* compositor, std::uint32_t word1, std::uint32_t word2)
    : m_compositor(compositor), m_word1(word1), m_word2(word2)
{
    if (m_compositor != nullptr) m_compositor->AddRef();
}

CompositorRequest::~CompositorRequest()
{
    Release();
    if (m_compositor != nullptr) m_compositor->Release();
}

void CompositorRequest::Refresh()
{
    if (!dirty) return;
    ComposedImageCache* cache = ComposedImageCache::Instance();
    // Without a cache the request stays dirty, so a Refresh after Startup can still succeed.
    if (cache == nullptr) return;
    // The old entry goes before the new one is acquired. If this request was its last user, its
    // surface is freed before the next is built, and even an equal selection is composed again.
    if (current != nullptr) cache->Release(current);
    current = nullptr;
    // On failure current stays null. The dirty mark is cleared either way, so another attempt
    // waits until it is set again.
    cache->Acquire(m_compositor, selection, &current);
    dirty = false;
}

void CompositorRequest::Release()
{
    if (current == nullptr) return;
    if (ComposedImageCache* cache = ComposedImageCache::Instance()) cache->Release(current);
    current = nullptr;
    // Marks the request so that the next Refresh acquires an entry for the same selection again.
    dirty = true;
}

// The texture is borrowed from the entry: Refresh or Release may free it, so fetch it again after
// either. Null means nothing is composed.
RenderTexture* CompositorRequest::GetTexture() const
{
    return current != nullptr ? current->deviceTexture : nullptr;
}

bool RegisterImageCompositorType()
{
    return RegisterDefaultTypeCache<ImageCompositor>();
}
