/*
 * Shows a UI canvas on screen as one textured quad. UIRenderTarget holds the canvas the UI draws
 * into and a display copy for the device; Prepare refreshes that copy and finds which parts of a
 * CPU canvas hold nonzero texels. UISurfaceObject keeps the placement, fade, mask and material:
 * its setters either mark the matrix or material dirty or rebuild the material at once, and Render
 * settles what is dirty before it draws. Where zero texels would leave the screen unchanged,
 * Render limits the draw to those parts with scissor rectangles.
 */
#include "engine/client/render/ui/object/UISurfaceObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/time/Clock.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/Matrix4.h"

namespace uisurface_detail {

// Fade, rotation, texture transform and filter choice treat differences up to this size as no
// change.
constexpr float kEpsilon = 0.0002f;
constexpr std::uint32_t kMaterialSelector = 15;
constexpr std::uint32_t kMaterialType = 81;
constexpr const char* kSource = "src/engine/client/render/ui/object/UISurfaceObject";
// Device blend factors and operation of an alpha-over draw.
constexpr std::uint32_t kBlendSourceAlpha = 5;
constexpr std::uint32_t kBlendInverseSourceAlpha = 6;
constexpr std::uint32_t kBlendAdd = 1;

std::uint32_t NextPowerOfTwo(std::uint32_t v)
{
    // Gives the smallest power of two not below v, so 300 becomes 512 and both 0 and 1 give 1. The
    // loop stops at the top bit because one more shift would make p zero and it would never end.
    std::uint32_t p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

std::uint32_t RoundDimension(std::uint32_t v, std::uint32_t maximum)
{
    if (v == 0) return 0;
    // A maximum of zero means no limit. At or above the limit the result is the limit itself, so
    // it can be smaller than the size asked for.
    if (maximum != 0 && v >= maximum) return maximum;
    return NextPowerOfTwo(v);
}

void ReleaseTexture(RenderTexture*& texture, bool evictNow)
{
    if (texture == nullptr) return;
    // The resource manager may evict a texture nobody will draw again at once.
    if (evictNow) texture->lastUseTime -= 1000.0;
    texture->Release();
    // Clearing the caller's pointer lets Destroy run again without releasing twice.
    texture = nullptr;
}

using Matrix = std::array<float, 16>;

Matrix4 ToMatrix4(const Matrix& a)
{
    Matrix4 m;
    // Element i goes to row i / 4, column i % 4, so elements 12 to 14, the translation, form the
    // fourth row.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = a[static_cast<std::size_t>(i)];
    return m;
}

Matrix FromMatrix4(const Matrix4& m)
{
    Matrix a{};
    for (int i = 0; i < 16; ++i)
        a[static_cast<std::size_t>(i)] = m.m[i / 4][i % 4];
    return a;
}

Matrix4 Rotation(int axis, float degrees)
{
    // Whole turns are removed before the conversion, so 725 degrees is computed as 5.
    const float radians = std::fmod(degrees, 360.0f) * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix4 m;
    // The two axes that turn, in cyclic order: axis 1 gives a = 2 and b = 0. Only their four
    // elements are written, so this relies on a new Matrix4 being the identity.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m.m[a][a] = c;
    m.m[a][b] = s;
    m.m[b][a] = -s;
    m.m[b][b] = c;
    return m;
}

// D3D numbers of the blend factors, blend operations, stage operations and arguments the
// parts test reads.
constexpr std::uint32_t kBlendOne = 2, kBlendInverseSourceColour = 4;
constexpr std::uint32_t kBlendReverseSubtract = 3, kBlendMax = 5;
constexpr std::uint32_t kStageDisable = 1, kStageSelect1 = 2, kStageSelect2 = 3, kStageModulate = 4,
                        kStageModulate4x = 6;
constexpr std::uint32_t kArgCurrent = 1, kArgTexture = 2;
// Past this many parts the draws would cost more than the texels they leave out.
constexpr std::size_t kMostPartDraws = 64;

// Whether the stage operation makes zero of `zero` (an argument known to be zero).
bool OperationKeepsZero(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t zero)
{
    // A select yields zero only when it selects the zero argument, while a product needs just one
    // zero factor. Other operations get no for an answer, as do arguments that differ from the
    // plain number in any bit; that costs only the shortcut.
    switch (op) {
    case kStageSelect1: return arg1 == zero;
    case kStageSelect2: return arg2 == zero;
    default: return op >= kStageModulate && op <= kStageModulate4x && (arg1 == zero || arg2 == zero);
    }
}

std::int32_t TruncateAway(float v)
{
    // The small push away from zero makes up for rounding in the matrix maths: 4.9999995 becomes
    // texel 5 instead of 4.
    const float moved = v < 0 ? v - 0.000001f : v + 0.000001f;
    return static_cast<std::int32_t>(moved);
}

} // namespace uisurface_detail

using namespace uisurface_detail;

// Splits the canvas into tiles, keeps those with content in or near them and merges them into
// rectangles in texels that do not overlap. A canvas of zeros gives an empty list, and so do null
// bits or a zero size.
std::vector<UICanvasPart> FindCanvasParts(const std::uint8_t* bits, std::int32_t pitch, std::uint32_t width,
                                          std::uint32_t height)
{
    std::vector<UICanvasPart> parts;
    if (bits == nullptr || width == 0 || height == 0) return parts;
    // Rounded up so that a partial tile at the right or bottom edge is looked at too.
    const std::uint32_t tilesX = (width + kCanvasTile - 1) / kCanvasTile;
    const std::uint32_t tilesY = (height + kCanvasTile - 1) / kCanvasTile;
    // As long as the widest row compared below: one tile with a halo on both sides, four bytes a
    // texel.
    static const std::uint8_t kZero[(kCanvasTile + 2 * kCanvasHalo) * 4] = {};
    // Tests the tile grown by the halo, so a tile next to content is kept even if it is empty
    // itself. All four bytes count: a texel with colour but zero alpha is content.
    auto needed = [&](std::uint32_t tx, std::uint32_t ty) {
        // Comparing before subtracting keeps the first tile's unsigned start from wrapping below
        // zero.
        const std::uint32_t x0 = tx * kCanvasTile > kCanvasHalo ? tx * kCanvasTile - kCanvasHalo : 0;
        const std::uint32_t y0 = ty * kCanvasTile > kCanvasHalo ? ty * kCanvasTile - kCanvasHalo : 0;
        const std::uint32_t x1 = std::min(width, (tx + 1) * kCanvasTile + kCanvasHalo);
        const std::uint32_t y1 = std::min(height, (ty + 1) * kCanvasTile + kCanvasHalo);
        // The row is widened to 64 bits before it meets the signed pitch; a 32-bit unsigned
        // product could wrap.
        for (std::uint32_t y = y0; y < y1; ++y)
            if (std::memcmp(bits + static_cast<std::int64_t>(y) * pitch + x0 * 4, kZero, (x1 - x0) * 4) != 0)
                return true;
        return false;
    };
    // Runs of needed tiles along each row of tiles; a run that the next row repeats grows down.
    struct Run {
        std::uint32_t first, last, top; // tiles [first, last), from tile row top
    };
    // The open runs reach down to the row above and may still grow; next collects the runs of the
    // current row.
    std::vector<Run> open, next;
    auto close = [&](const Run& run, std::uint32_t bottomRow) {
        // Tiles become texels here, cut to the canvas size because the last tile may reach past
        // it.
        const std::uint32_t x = run.first * kCanvasTile, y = run.top * kCanvasTile;
        parts.push_back(UICanvasPart{x, y, std::min(width, run.last * kCanvasTile) - x,
                                     std::min(height, bottomRow * kCanvasTile) - y});
    };
    // The extra pass at tilesY finds no tiles, which leaves next empty and closes every run still
    // open.
    for (std::uint32_t ty = 0; ty <= tilesY; ++ty) {
        next.clear();
        for (std::uint32_t tx = 0; ty < tilesY && tx < tilesX;) {
            if (!needed(tx, ty)) {
                ++tx;
                continue;
            }
            const std::uint32_t first = tx;
            while (tx < tilesX && needed(tx, ty))
                ++tx;
            // Only a run with the same first and last tile inherits the top. If rows 0 and 1 both
            // need tiles [1, 3) and row 2 needs [1, 4), the first two rows become one part, two
            // tiles wide and two high, and row 2 starts a new one.
            std::uint32_t top = ty;
            for (const Run& run : open)
                if (run.first == first && run.last == tx) top = run.top;
            next.push_back(Run{first, tx, top});
        }
        for (const Run& run : open) {
            // The top is compared as well, so a run counts as continued only if its successor took
            // over its start row.
            const bool continued = std::any_of(next.begin(), next.end(), [&](const Run& n) {
                return n.first == run.first && n.last == run.last && n.top == run.top;
            });
            if (!continued) close(run, ty);
        }
        open.swap(next);
    }
    return parts;
}

// Proves from the blend and stage settings that drawing a zero canvas texel leaves the target
// pixel as it was. Every layer must pass, and whatever is not recognised gives false, which merely
// means the full quad is drawn.
bool LayersKeepTargetWhereTexelsAreZero(const std::vector<MaterialLayer>& layers, const TexturePort* canvas)
{
    if (layers.empty() || canvas == nullptr) return false;
    for (const MaterialLayer& layer : layers) {
        // A zero source leaves source × factor at zero: the destination stays when its factor
        // is one for a zero source and the operation keeps it.
        const std::uint32_t d = layer.destinationBlend, op = layer.blendOperation;
        if (d != kBlendOne && d != kBlendInverseSourceColour && d != kBlendInverseSourceAlpha) return false;
        // With a zero source, add gives 0 + destination, reverse subtract gives destination − 0,
        // and max picks the destination as the larger.
        if (op != kBlendAdd && op != kBlendReverseSubtract && op != kBlendMax) return false;
        // The canvas is the only texture known to be zero at these texels, so it has to be what
        // the first stage samples.
        if (layer.stages.empty() || layer.stages.front().texture != canvas) return false;
        for (std::size_t i = 0; i < layer.stages.size(); ++i) {
            const MaterialStage& stage = layer.stages[i];
            // A disabled later stage passes on the current colour, zero by then; the first
            // passes on the diffuse colour.
            if (i > 0 && stage.colourOp == kStageDisable) break;
            // The zero enters the first stage as the texture argument and reaches later stages as
            // the current value, provided each stage before them kept it.
            const std::uint32_t zero = i == 0 ? kArgTexture : kArgCurrent;
            if (!OperationKeepsZero(stage.colourOp, stage.colourArg1, stage.colourArg2, zero)) return false;
            // A disabled alpha operation hands on the current alpha, which the earlier stages have
            // already shown to be zero.
            if (i > 0 && stage.alphaOp == kStageDisable) continue;
            if (!OperationKeepsZero(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, zero)) return false;
        }
    }
    return true;
}

// --- UIRenderTarget ---

const std::array<std::uint16_t, 6>& UIRenderTarget::QuadIndices()
{
    // Two triangles sharing the edge 1–2, for vertices in BuildQuad's order: top left, top right,
    // bottom left, bottom right.
    static const std::array<std::uint16_t, 6> indices{0, 2, 1, 1, 2, 3};
    return indices;
}

std::uint32_t UIRenderTarget::Release()
{
    const int left = --m_references;
    if (left == 0) delete this;
    return static_cast<std::uint32_t>(left);
}

UIRenderTarget::~UIRenderTarget()
{
    Destroy();
}

bool UIRenderTarget::SizeForDevice(std::uint32_t width, std::uint32_t height, std::uint32_t& outWidth,
                                   std::uint32_t& outHeight, bool force)
{
    // Gives the texture size for a wanted canvas size. It is kept as it is where the device takes
    // any size, unless force asks for rounding; without a device it is rounded with no upper
    // limit. The result is true in each case.
    RenderDevice* device = GetCurrentRenderDevice();
    const bool anySize = device != nullptr && device->Features().nonPowerOfTwoTextures;
    if (anySize && !force) {
        outWidth = width;
        outHeight = height;
        return true;
    }
    const std::uint32_t maxWidth = device != nullptr ? device->Features().maxTextureWidth : 0;
    const std::uint32_t maxHeight = device != nullptr ? device->Features().maxTextureHeight : 0;
    outWidth = RoundDimension(width, maxWidth);
    outHeight = RoundDimension(height, maxHeight);
    return true;
}

bool UIRenderTarget::IsPowerOfTwoSize(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t w = 0, h = 0;
    // Forced rounding has to leave both sides alone: 256×128 passes, while 300×128 fails under a
    // larger device limit because 300 becomes 512.
    SizeForDevice(width, height, w, h, true);
    return w == width && h == height;
}

bool UIRenderTarget::Create(std::uint32_t width, std::uint32_t height, std::uint32_t flags)
{
    // Overwrites the texture pointers without releasing them, so an earlier canvas has to go
    // through Destroy first, as Resize does.
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || width == 0 || height == 0 || width > device->Features().maxTextureWidth ||
        height > device->Features().maxTextureHeight)
        return false;
    m_usedWidth = width;
    m_usedHeight = height;
    // The texture may come out larger than the used area; the quad's texture coordinates make up
    // for the difference.
    SizeForDevice(width, height, m_textureWidth, m_textureHeight, false);
    const std::uint32_t format = GetSurfaceDevice().BackBufferFormat();
    m_keepFormat = (flags & kKeepFormat) != 0;
    RenderTexture* texture = GetSurfaceDevice().CreateTexture();
    if (texture == nullptr) return false;
    // The UI's CPU drawing needs a canvas it can lock: one in system memory.
    const bool cpuContent = (flags & kCpuContent) != 0;
    const bool renderTarget = !cpuContent && device->Capabilities().renderTargetTextures;
    const std::uint32_t usage = renderTarget ? RenderTexture::kUsageRenderTarget : RenderTexture::kUsageSystemMemory;
    Surface* surface = nullptr;
    if (!texture->Init2D(m_textureWidth, m_textureHeight, 1, format, usage) ||
        FAILED(texture->GetSurfaceLevel(0, 0, &surface)) || surface == nullptr) {
        // Neither pointer has been stored in a member yet, so a failure only has to drop these two
        // references.
        if (surface != nullptr) surface->Release();
        texture->Release();
        return false;
    }
    // The target now owns two references, one to the texture and one to its surface level, and
    // Destroy gives back both.
    m_content = texture;
    m_drawSurface = surface;
    m_cpuContent = cpuContent;
    BuildQuad();
    m_needsClear = !cpuContent;
    // A new canvas shows nothing until the UI draws into it.
    if (cpuContent) surface->GetWholeRegion().FillRect(FloatColour{0, 0, 0, 0});
    m_created = true;
    return true;
}

void UIRenderTarget::BuildQuad()
{
    // Maps the last used texel against the last texel of the texture: 100 used of 128 gives 99 /
    // 127, about 0.78. A texture one texel wide would divide by zero, hence the fixed 1.
    const float uMax =
        m_textureWidth > 1 ? static_cast<float>(m_usedWidth - 1) / static_cast<float>(m_textureWidth - 1) : 1.0f;
    const float vMax =
        m_textureHeight > 1 ? static_cast<float>(m_usedHeight - 1) / static_cast<float>(m_textureHeight - 1) : 1.0f;
    // A unit quad centred on 0 with y up, so v runs from 0 at the top edge. Screen size and
    // position come from the world matrix alone.
    m_quad = {UIQuadVertex{-0.5f, 0.5f, 0, 0, 0}, UIQuadVertex{0.5f, 0.5f, 0, uMax, 0},
              UIQuadVertex{-0.5f, -0.5f, 0, 0, vMax}, UIQuadVertex{0.5f, -0.5f, 0, uMax, vMax}};
}

bool UIRenderTarget::Resize(std::uint32_t width, std::uint32_t height)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (!m_created || device == nullptr || width == 0 || height == 0 || width > device->Features().maxTextureWidth ||
        height > device->Features().maxTextureHeight)
        return false;
    if (width == m_usedWidth && height == m_usedHeight) return true;
    // A smaller size reuses the texture and keeps its content. In a 128×128 texture 120×90 fits,
    // but 128×90 does not, as both sides must be strictly smaller.
    if (width < m_textureWidth && height < m_textureHeight) {
        m_usedWidth = width;
        m_usedHeight = height;
        // The parts were cut to the old used size.
        m_partsKnown = false;
        BuildQuad();
        return true;
    }
    // Read before Destroy, which clears m_cpuContent; otherwise a CPU canvas would come back as a
    // render target. The new canvas does not carry over the old content.
    const std::uint32_t flags = (m_keepFormat ? kKeepFormat : 0) | (m_cpuContent ? kCpuContent : 0);
    Destroy();
    if (Create(width, height, flags)) return true;
    Destroy();
    return false;
}

// Brings the display copy and the parts up to date before a draw. It does work only after a
// change, a loss of contents or a first use, and false means there is nothing fit to show.
bool UIRenderTarget::Prepare()
{
    if (!m_created || m_drawSurface == nullptr || m_content == nullptr) return false;
    if (m_display != nullptr && m_display->contentsLost) ReleaseTexture(m_display, true);
    if (m_display == nullptr) {
        m_display = GetSurfaceDevice().CreateTexture();
        if (m_display == nullptr) return false;
        if (!m_display->Init2D(m_drawSurface->GetWidth(), m_drawSurface->GetHeight(), 1, m_drawSurface->GetFormat(),
                               0)) {
            ReleaseTexture(m_display, false);
            return false;
        }
        // A fresh display texture holds none of the canvas yet, so a copy is due even if the UI
        // drew nothing new.
        m_contentChanged = true;
    }
    if (m_contentChanged) {
        RenderDevice* device = GetCurrentRenderDevice();
        const bool renderTarget = !m_cpuContent && device != nullptr && device->Capabilities().renderTargetTextures;
        // Content in system memory goes up by the device's texture update where it has one
        // (a display texture in video memory cannot be locked), else by a locked copy.
        if (!renderTarget && !m_display->HasDeviceObject()) m_display->CreateDeviceObject();
        const bool copied =
            renderTarget ? SUCCEEDED(m_display->CopyFrom(*m_content))
                         : SUCCEEDED(m_display->CopyFrom(*m_content)) ||
                               SUCCEEDED(m_display->SetLevelFromRegion(m_drawSurface->GetWholeRegion(), 0, 0));
        // The change flag stays raised on failure, so the next Prepare tries the copy again.
        if (!copied) return false;
        m_contentChanged = false;
        m_partsKnown = false;
    }
    // Parts are sought only in a CPU canvas of plain 32-bit texels, because FindCanvasParts
    // compares four bytes a texel. With another format or a failed lock they stay unknown, and
    // Prepare still succeeds.
    if (!m_partsKnown && m_cpuContent) {
        const PixelFormatDescriptor& format = m_drawSurface->GetFormatDescriptor();
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        if (format.bitsPerPixel == 32 && !format.IsBlockCompressed() &&
            m_drawSurface->Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) {
            if (bits != nullptr) {
                m_parts = FindCanvasParts(bits, pitch, m_usedWidth, m_usedHeight);
                m_partsKnown = true;
            }
            m_drawSurface->Unlock();
        }
    }
    return true;
}

void UIRenderTarget::Destroy()
{
    // Only the display copy is marked for early eviction. The surface level goes before the
    // texture it belongs to, and the nulled pointers make a second call do nothing.
    ReleaseTexture(m_display, true);
    if (m_drawSurface != nullptr) m_drawSurface->Release();
    m_drawSurface = nullptr;
    ReleaseTexture(m_content, false);
    m_created = false;
    m_cpuContent = false;
    m_partsKnown = false;
}

// --- UISurfaceObject ---

UISurfaceObject::UISurfaceObject() = default;

UISurfaceObject::~UISurfaceObject()
{
    // The material belongs to this object alone, while the target and the mask are shared and give
    // back one reference each.
    delete m_material;
    if (m_target != nullptr) m_target->Release();
    TextureKeepAlive::ReleaseReference(m_mask);
}

void UISurfaceObject::SetRect(float x, float y, float width, float height)
{
    // An unchanged rectangle skips the owner's notification as well as the matrix rebuild.
    if (x == GetX() && y == GetY() && width == GetWidth() && height == GetHeight()) return;
    UIRenderObject::SetRect(x, y, width, height);
    m_matrixDirty = true;
}

void UISurfaceObject::SetTextureTransform(float uOffset, float vOffset, float uScale, float vScale)
{
    m_transform = {uOffset, vOffset, uScale, vScale};
    // The first transform that differs from (0, 0, 1, 1) switches to a material key with scaling.
    // Later transforms find the flag set and are only stored.
    if (!m_transformSet && (std::fabs(uOffset) > kEpsilon || std::fabs(vOffset) > kEpsilon ||
                            std::fabs(uScale - 1) > kEpsilon || std::fabs(vScale - 1) > kEpsilon)) {
        m_transformSet = true;
        RebuildMaterial();
    }
}

void UISurfaceObject::SetMaskTexture(TexturePort* texture)
{
    // An archive texture the mask lets go of stays loaded until it has been idle a while.
    const bool had = m_mask != nullptr;
    TextureKeepAlive::ReleaseReference(m_mask);
    m_mask = texture;
    TextureKeepAlive::AddUse(m_mask);
    // The material key depends only on whether there is a mask. Exchanging one mask for another
    // needs no rebuild, since Render hands over the current one at each draw.
    if (had != (m_mask != nullptr)) RebuildMaterial();
}

bool UISurfaceObject::Resize(std::uint32_t width, std::uint32_t height)
{
    return m_target != nullptr && m_target->Resize(width, height);
}

bool UISurfaceObject::GetTargetSize(std::uint32_t& width, std::uint32_t& height)
{
    if (m_target == nullptr) return false;
    width = m_target->GetUsedWidth();
    height = m_target->GetUsedHeight();
    return true;
}

void UISurfaceObject::AttachRenderTarget(UIRenderTarget* target, bool stretch)
{
    // The new target gains its reference before the old one loses its own, so attaching the same
    // target again cannot delete it midway. The caller keeps its own reference.
    if (target != nullptr) target->AddRef();
    if (m_target != nullptr) m_target->Release();
    m_target = target;
    m_stretch = stretch;
    m_linear = true;
    // Takes over the target's used size. The base method is called directly because this class's
    // SetRect would return early on an equal size without telling the owner.
    if (m_target != nullptr)
        UIRenderObject::SetRect(GetX(), GetY(), static_cast<float>(m_target->GetUsedWidth()),
                                static_cast<float>(m_target->GetUsedHeight()));
    m_matrixDirty = true;
    m_materialDirty = true;
    RebuildMaterial();
}

void UISurfaceObject::SetLinearFiltering(bool on)
{
    // Filtering can be switched on without a target, but an attached target must have content.
    const bool value = on && (m_target == nullptr || m_target->HasContent());
    if (value == m_linear) return;
    m_linear = value;
    RebuildMaterial();
}

void UISurfaceObject::SetFade(float level)
{
    // A step this small is not stored, so slow changes add up against the last stored level until
    // they pass the threshold.
    if (std::fabs(level - m_fade) <= kEpsilon) return;
    // A negative level means no fade, and the sign takes part in choosing the material. Going from
    // -1 to 0.5 rebuilds it, from 0.5 to 0.25 only updates the constant, and a move between
    // negative levels touches nothing.
    const bool signChanged = (level >= 0) != (m_fade >= 0);
    m_fade = level;
    if (signChanged)
        RebuildMaterial();
    else if (level >= 0 && m_material != nullptr)
        m_material->SetConstantWave(1043, level);
}

void UISurfaceObject::SetRotation(float x, float y, float z)
{
    // The object's own record of the rotation answers GetRotation* for surfaces too.
    UIRenderObject::SetRotation(x, y, z);
    if (std::fabs(x - m_rotation[0]) <= kEpsilon && std::fabs(y - m_rotation[1]) <= kEpsilon &&
        std::fabs(z - m_rotation[2]) <= kEpsilon)
        return;
    const auto turned = [](const std::array<float, 3>& r) {
        return std::fabs(r[0]) > kEpsilon || std::fabs(r[1]) > kEpsilon || std::fabs(r[2]) > kEpsilon;
    };
    // A turned quad samples between texels: the filters are chosen again with the material.
    if (turned(m_rotation) != turned({x, y, z})) m_materialDirty = true;
    m_rotation = {x, y, z};
    m_matrixDirty = true;
}

void UISurfaceObject::SetDepth(bool enabled, float z)
{
    // While depth is off the matrix uses 0, so a new z is only stored; switching depth on later
    // marks the matrix dirty.
    if (enabled != m_depthEnabled || (enabled && z != m_depth)) m_matrixDirty = true;
    // The material's depth switch follows, or the quad would stand at its depth untested.
    if (enabled != m_depthEnabled) m_materialDirty = true;
    m_depthEnabled = enabled;
    m_depth = z;
}

std::uint32_t UISurfaceObject::MaterialKey() const
{
    // Three yes/no questions pick one of eight materials, and a fade of zero or more counts as
    // shaded just like linear filtering. Without a mask, a linear surface gets 144, or 66 once it
    // is stretched or transformed.
    const bool mask = m_mask != nullptr;
    const bool shaded = m_linear || m_fade >= 0;
    const bool scaled = m_stretch || m_transformSet;
    if (mask) return shaded ? (scaled ? 174 : 173) : (scaled ? 172 : 171);
    return shaded ? (scaled ? 66 : 144) : (scaled ? 3 : 78);
}

bool UISurfaceObject::RebuildMaterial()
{
    // Must run whenever an input of MaterialKey changes. If it fails the material stays null, and
    // Render then draws nothing.
    delete m_material;
    m_material = nullptr;
    const std::uint32_t key = MaterialKey();
    BoundMaterialFactory factory = GetBoundMaterialFactory();
    m_material = factory != nullptr ? factory(key, kMaterialSelector, kMaterialType) : nullptr;
    if (m_material == nullptr) {
        DataErrorRecord error(key, kSource, 187);
        return false;
    }
    m_material->SetInt(4002, 0);
    // Fade takes precedence over linear filtering when both are on.
    if (m_fade >= 0) {
        m_material->SetInt(4004, 1);
        m_material->SetConstantWave(1043, m_fade);
    } else if (m_linear) {
        m_material->SetInt(4004, 0);
    }
    // Render raises 4005 and 4006 again for a scale that differs from 1.
    m_material->SetInt(4005, 0);
    m_material->SetInt(4006, 0);
    m_material->SetInt(4003, 0);
    // The new material has none of the scales, filters, blend factors or depth switch yet; this
    // makes the next Render write them.
    m_materialDirty = true;
    return true;
}

void UISurfaceObject::RebuildMatrix()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device the screen counts as 1×1, which keeps the divisions below defined.
    const float screenWidth = device != nullptr ? static_cast<float>(device->GetScreenWidth()) : 1.0f;
    const float screenHeight = device != nullptr ? static_cast<float>(device->GetScreenHeight()) : 1.0f;
    float cx = 0, cy = 0;
    // The anchor is the quad's lower left: the last pixel row is y + height − 1.
    PixelToClip(GetX(), GetY() + GetHeight() - 1, screenWidth, screenHeight, cx, cy);
    if (device == nullptr || !device->IsDirect3D10Or11()) {
        // A pixel is 2 / width of clip space, so this is a shift of half a pixel: 0.00125 on a
        // screen 800 wide. Direct3D 10 and 11 do not need it, as their pixel centres are placed
        // differently.
        cx += 1.0f / screenWidth;
        cy -= 1.0f / screenHeight;
    }
    // Clip space spans 2 units, so a quad 200 pixels wide on a screen of 800 gets a scale of 0.5.
    const float sx = 2.0f * GetWidth() / screenWidth, sy = 2.0f * GetHeight() / screenHeight;
    Matrix m{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (std::fabs(m_rotation[0]) > kEpsilon || std::fabs(m_rotation[1]) > kEpsilon ||
        std::fabs(m_rotation[2]) > kEpsilon) {
        // About x, then y, then z, around the quad's centre (the quad is centred on 0).
        m = FromMatrix4(ToMatrix4(m) * Rotation(0, m_rotation[0]) * Rotation(1, m_rotation[1]) *
                        Rotation(2, m_rotation[2]));
    }
    // The position is written after the rotation, or the quad would swing around the screen
    // centre. Half the size leads from the anchor corner to the quad's centre.
    m[12] = cx + sx * 0.5f;
    m[13] = cy + sy * 0.5f;
    m[14] = m_depthEnabled ? m_depth : 0.0f;
    m_world = m;
    m_matrixDirty = false;
}

bool UISurfaceObject::HitTest(std::int32_t x, std::int32_t y)
{
    std::int32_t tx = 0, ty = 0;
    return HitTest(x, y, tx, ty);
}

bool UISurfaceObject::HitTest(std::int32_t x, std::int32_t y, std::int32_t& texelX, std::int32_t& texelY)
{
    // Without a target the texel outputs stay untouched; with one they are written even when the
    // point misses.
    if (m_target == nullptr) return false;
    // The test uses the same matrix as the draw, so a move or turn since the last Render has to be
    // worked in first.
    if (m_matrixDirty) RebuildMatrix();
    float cx = 0, cy = 0;
    ViewportPixelToClip(static_cast<float>(x), static_cast<float>(y), cx, cy);
    // A singular matrix inverts to the identity.
    const Matrix inverse = FromMatrix4(ToMatrix4(m_world).Inverse());
    const float u = cx * inverse[0] + cy * inverse[4] + inverse[12];
    const float v = cx * inverse[1] + cy * inverse[5] + inverse[13];
    // The inverse leads back to the unit quad, where u and v run from -0.5 to 0.5. On a canvas 200
    // wide the centre, u = 0, gives texel 100; v is flipped because texel rows count downwards.
    texelX = TruncateAway(static_cast<float>(m_target->GetUsedWidth()) * (u + 0.5f));
    texelY = TruncateAway(static_cast<float>(m_target->GetUsedHeight()) * (0.5f - v));
    return texelX >= 0 && texelY >= 0 && static_cast<std::uint32_t>(texelX) <= m_target->GetUsedWidth() &&
           static_cast<std::uint32_t>(texelY) <= m_target->GetUsedHeight();
}

void UISurfaceObject::Render()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    if (m_matrixDirty) RebuildMatrix();
    static const Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The world matrix already ends in clip space, so view and projection have to be the identity.
    device->SetWorldMatrix(m_world.data());
    device->SetViewMatrix(kIdentity.data());
    device->SetProjectionMatrix(kIdentity.data());
    // Prepare has to come before the display copy is asked for, since it may create or replace
    // that texture.
    if (m_target == nullptr || !m_target->Prepare() || m_target->GetDisplayCopy() == nullptr ||
        m_target->GetQuad() == nullptr || m_material == nullptr)
        return;
    if (m_materialDirty) {
        const float usedWidth = static_cast<float>(m_target->GetUsedWidth());
        const float usedHeight = static_cast<float>(m_target->GetUsedHeight());
        if (m_stretch || m_transformSet) {
            float uScale = m_transform[2], vScale = m_transform[3];
            if (m_stretch) {
                // A rectangle 300 wide over a canvas 200 wide multiplies the horizontal scale by
                // 1.5.
                uScale *= GetWidth() / usedWidth;
                vScale *= GetHeight() / usedHeight;
            }
            m_material->SetFloat(1001, uScale);
            m_material->SetFloat(1002, vScale);
            m_material->SetFloat(1017, m_transform[0]);
            m_material->SetFloat(1018, m_transform[1]);
            m_material->SetInt(4005, std::fabs(uScale - 1) > kEpsilon ? 1 : 0);
            m_material->SetInt(4006, std::fabs(vScale - 1) > kEpsilon ? 1 : 0);
        }
        const bool rotated = std::fabs(m_rotation[0]) > kEpsilon || std::fabs(m_rotation[1]) > kEpsilon ||
                             std::fabs(m_rotation[2]) > kEpsilon;
        const bool fractional =
            std::fabs(GetX() - std::floor(GetX())) > kEpsilon || std::fabs(GetY() - std::floor(GetY())) > kEpsilon;
        // Only an unturned quad at whole pixels and the canvas's own size puts one texel on each
        // pixel; anything else needs blending between texels.
        const bool linear = std::fabs(GetWidth() - usedWidth) > kEpsilon ||
                            std::fabs(GetHeight() - usedHeight) > kEpsilon || fractional || rotated;
        for (MaterialLayer& layer : m_material->GetLayers()) {
            if (!layer.stages.empty()) layer.stages.front().minFilter = layer.stages.front().magFilter = linear ? 2 : 1;
            // A fading surface is laid over what is behind it by its alpha.
            if (m_fade >= 0) {
                layer.sourceBlend = kBlendSourceAlpha;
                layer.destinationBlend = kBlendInverseSourceAlpha;
                layer.blendOperation = kBlendAdd;
            }
        }
        m_material->SetInt(4001, m_depthEnabled ? 1 : 0);
        m_materialDirty = false;
    }
    // Set at each draw because Prepare may have made a new display copy. It comes before
    // PartsToDraw, which looks for that texture in the first stage.
    m_material->SetTexture(3000, m_target->GetDisplayCopy());
    if (m_mask != nullptr) m_material->SetTexture(3020, m_mask);
    const MaterialDrawState* instance = m_material->GetInstance();
    // Null asks for the whole quad in one draw, an empty list for no draw at all.
    const std::vector<UICanvasPart>* parts = PartsToDraw(*device, instance);
    if (parts != nullptr && parts->empty()) return; // an empty canvas would change no pixel
    const double time = Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
    const auto& quad = *m_target->GetQuad();
    // The quad sits in clip space, so distance fog would tint it by a meaningless depth.
    const bool fog = device->IsFogEnabled();
    device->SetFogEnabled(false);
    auto draw = [&] {
        device->DrawIndexedMaterialFromMemory(4, 2, UIRenderTarget::QuadIndices().data(), quad.data(), 4,
                                              UIRenderTarget::kQuadFormat, sizeof(UIQuadVertex), instance,
                                              m_material->GetLayers(), m_colour, time);
    };
    if (parts == nullptr) {
        draw();
    } else {
        // The whole quad through one scissor rectangle a part: every pixel is drawn as the
        // whole quad draws it, or not at all where it would show a zero texel.
        const std::int32_t x = static_cast<std::int32_t>(GetX()), y = static_cast<std::int32_t>(GetY());
        const auto screenWidth = static_cast<std::int64_t>(device->GetScreenWidth());
        const auto screenHeight = static_cast<std::int64_t>(device->GetScreenHeight());
        for (const UICanvasPart& part : *parts) {
            // The sums are 64-bit so that a far-off position cannot overflow. A part 64 wide at x
            // = -20 is cut to left 0, right 44.
            const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{x} + part.x);
            const std::int64_t top = std::max<std::int64_t>(0, std::int64_t{y} + part.y);
            const std::int64_t right = std::min(screenWidth, std::int64_t{x} + part.x + part.width);
            const std::int64_t bottom = std::min(screenHeight, std::int64_t{y} + part.y + part.height);
            // A part wholly off the screen would give an empty or negative rectangle.
            if (right <= left || bottom <= top) continue;
            const RenderRect rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                  static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
            device->SetScissor(&rect);
            draw();
        }
        // Lifts the scissor again, or later draws would be cut to the last part.
        device->SetScissor(nullptr);
    }
    device->SetFogEnabled(fog);
}

const std::vector<UICanvasPart>* UISurfaceObject::PartsToDraw(RenderDevice& device, const MaterialDrawState* instance)
{
    const std::vector<UICanvasPart>* parts = m_target->GetShownParts();
    // Each of these breaks the match between texels and pixels or adds an effect beyond the canvas
    // colour; with depth on, even a zero texel could write to the depth buffer.
    if (parts == nullptr || m_mask != nullptr || m_depthEnabled || m_stretch || m_transformSet) return nullptr;
    // Texels stand on pixels one for one only for an unturned quad at whole pixels and the used size.
    const bool turned = std::fabs(m_rotation[0]) > kEpsilon || std::fabs(m_rotation[1]) > kEpsilon ||
                        std::fabs(m_rotation[2]) > kEpsilon;
    // Compared exactly, not within kEpsilon, because scissor edges lie on whole pixels and Render
    // truncates the position to an integer.
    if (turned || GetX() != std::floor(GetX()) || GetY() != std::floor(GetY()) ||
        GetWidth() != static_cast<float>(m_target->GetUsedWidth()) ||
        GetHeight() != static_cast<float>(m_target->GetUsedHeight()))
        return nullptr;
    // A shader program may compute anything from a zero texel, so the stage test says something
    // only without one.
    if (instance == nullptr || instance->program != nullptr ||
        !LayersKeepTargetWhereTexelsAreZero(m_material->GetLayers(), m_target->GetDisplayCopy()))
        return nullptr;
    // Returned before the scissor and viewport tests, since an empty canvas needs no cutting.
    if (parts->empty()) return parts;
    // Parts are cut by the scissor test, in pixels of a viewport that is the whole screen.
    const RenderRect& viewport = device.GetViewport();
    if (!device.Features().scissorTest || parts->size() > kMostPartDraws || viewport.x != 0 || viewport.y != 0 ||
        viewport.width != device.GetScreenWidth() || viewport.height != device.GetScreenHeight())
        return nullptr;
    return parts;
}
