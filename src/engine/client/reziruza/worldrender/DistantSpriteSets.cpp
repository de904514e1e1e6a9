/*
 * Turns one sector's raw placement records into sprites placed relative to the landscape centre,
 * and builds the lookup those records are resolved through. ReadSectorSpriteData has to fill a
 * SectorSpriteData first; BuildSectorSpriteSet then joins each placement to its sprite type by key
 * and returns a set that borrows its two textures from that data. Nothing is kept between calls.
 */
#include "engine/client/reziruza/worldrender/DistantSpriteSets.h"

#include <cmath>
#include <cstring>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"

namespace {

constexpr double kSpriteSetPi = 3.14159265358979323846;
// Sprites of the sector's own square and its near ring keep the placement's value; farther
// ones are sized for the screen instead.
constexpr float kNearLow = -160.0f;
constexpr float kNearHigh = 320.0f;
constexpr float kMirrorCentre = 160.0f;
constexpr float kGapDivisor = 31.0f;
constexpr float kPixelDivisor = 248.0f;

float SpriteFloatOf(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t SpriteBitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool InNearSquare(float v)
{
    return v >= kNearLow && v <= kNearHigh;
}

} // namespace

DistantSpriteSet BuildSectorSpriteSet(const Vec3& origin, const std::vector<ChunkSpriteRecord>& placements,
                                      const SectorSpriteData& data, const DistantSpriteView& view)
{
    DistantSpriteSet set;
    set.first = &data.first;
    set.second = data.hasSecond ? &data.second : nullptr;
    set.cellWidth = data.cellWidth;
    set.cellHeight = data.cellHeight;
    set.gapX = data.cellWidth / kGapDivisor;
    set.gapY = data.cellHeight / kGapDivisor;
    set.allowPointSprites = true;
    // Pixels per radian divided by 248; a screen 992 high with a field of view of 1 gives 4. A
    // field of view of zero gives a scale of 0 instead of a division by zero.
    const float pixelScale = view.fieldOfView > 0.0f ? view.screenHeight / view.fieldOfView / kPixelDivisor : 0.0f;
    const float distanceScale = view.drawDistanceScale != 0.0f ? view.drawDistanceScale : 1.0f;
    set.sprites.reserve(placements.size());
    for (const ChunkSpriteRecord& placement : placements) {
        const auto type = data.types.find(placement.shortValue);
        if (type == data.types.end()) continue;
        const float scale = SpriteFloatOf(placement.valueA);
        DistantSprite sprite{};
        sprite.position[0] = origin.x + placement.position.x;
        sprite.position[1] = origin.y + placement.position.y;
        sprite.position[2] = origin.z + placement.position.z;
        sprite.column = type->second.column;
        sprite.row = type->second.row;
        sprite.size = type->second.width * scale;
        sprite.baseHeight = type->second.height * scale;
        const float p0 = sprite.position[0], p2 = sprite.position[2];
        // The colour field has two meanings. Inside the near square on both axes it carries valueB
        // untouched; elsewhere it holds the bits of a float, so size 10 with pixel scale 4 and
        // distance scale 2 stores the bits of 20.0.
        sprite.colour = InNearSquare(p0) && InNearSquare(p2) ? placement.valueB : SpriteBitsOf(sprite.size * pixelScale / distanceScale);
        // The heading byte covers a full turn in 256 steps, so 64 is 90 degrees. The sign of the
        // sum tells on which side of a line through (160, 160) the sprite stands: heading 0
        // mirrors sprites with p2 above 160.
        const double heading = placement.byteValue * 360.0 / 256.0 * kSpriteSetPi / 180.0;
        sprite.mirror =
            std::cos(heading) * (p2 - kMirrorCentre) + std::sin(heading) * (p0 - kMirrorCentre) > 0.0 ? 1 : 0;
        sprite.sortKey = 0.0f;
        set.sprites.push_back(sprite);
    }
    return set;
}

void ReadSectorSpriteData(const LandscapeTextureTable& table, SectorSpriteData& out)
{
    out = SectorSpriteData();
    const auto atlas = [](DID id, const RenderTexture* loaded, DistantSpriteTexture& texture) {
        // An invalid id becomes 0, which the return value reports as no atlas; for the second
        // atlas this leaves hasSecond false and the set's second pointer null.
        texture.id = id != InvalidDID ? id : 0;
        texture.upsideDown = loaded != nullptr && (loaded->GetLoadFlags() & 1u) != 0;
        return texture.id != 0;
    };
    atlas(table.textureId1, table.texture1, out.first);
    out.hasSecond = atlas(table.textureId2, table.texture2, out.second);
    out.cellWidth = table.valueE;
    out.cellHeight = table.valueF;
    for (const auto& node : table.entries) {
        // Narrowing a larger key would wrap it onto another type: 0x10001 would overwrite type 1.
        if (node.key > 0xFFFFu) continue;
        const LandscapeTextureEntry& entry = node.value;
        out.types[static_cast<std::uint16_t>(node.key)] =
            DistantSpriteType{entry.a, entry.b, entry.c, SpriteFloatOf(entry.d)};
    }
}
