// UIElement_MapFog (game UI class 0x10000064): the exploration fog laid over a map image. It keeps
// one bit per cell of 16 x 16 map pixels (set once the cell was visited) and a fog picture whose
// alpha hides what was not explored; the bits are what is saved (an archive section "FOWV",
// version 1, carried in an ArchiveBlob), the picture is what is drawn. Owners drive it in pixels
// of the map image; it knows nothing of world positions. While disabled it neither draws nor
// changes. A saved section is trusted for nothing: its sizes must equal the element's own, and
// its mask block must declare exactly the mask's length before anything is inflated, so a blob
// can never size an allocation. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/map/world/MapFogTexture.h"

class Archive;
class ArchiveBlob;

class UIElement_MapFog : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000064;
    static constexpr std::uint32_t kSectionTag = 0x464F5756; // "FOWV"
    static constexpr std::uint32_t kSectionVersion = 1;
    static constexpr std::int32_t kDefaultCellShift = 4;
    static constexpr float kLiveRevealRadius = 12.0f, kLoadRevealRadius = 16.0f, kBrushOuterRadius = 32.0f;
    static constexpr std::uint8_t kFogAlphaThreshold = 153; // 0.6 of 255

    UIElement_MapFog(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement_MapFog() override;

    UIElement* IsA(std::uint32_t classNumber) override { return classNumber == kClassId ? this : nullptr; }
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
              UIDrawContext* context) override;

    bool CreateStorage(std::int32_t length, std::int32_t width, std::int32_t height);
    bool SetMaskSize(std::int32_t width, std::int32_t height);
    void RevealAt(std::int32_t x, std::int32_t y);
    void PaintReveal(std::int32_t x, std::int32_t y, float innerRadius);
    bool IsRevealedAt(std::int32_t x, std::int32_t y) const;
    bool RevealAll();
    bool HideAll();
    void Serialize(Archive& archive);
    bool SaveToBlob(ArchiveBlob& blob);
    bool LoadFromBlob(ArchiveBlob& blob);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool HasStorage() const { return m_texture != nullptr && !m_mask.empty(); }
    const MapFogTexture* GetTexture() const { return m_texture.get(); }
    const std::vector<std::uint8_t>& GetMask() const { return m_mask; }
    std::int32_t GetMaskWidth() const { return m_width; }
    std::int32_t GetMaskHeight() const { return m_height; }
    std::int32_t GetBytesPerRow() const { return m_bytesPerRow; }
    std::int32_t GetMaskLength() const { return m_maskLength; }
    std::int32_t GetCellShift() const { return m_cellShift; }
    std::int32_t GetLastRevealX() const { return m_lastRevealX; }
    std::int32_t GetLastRevealY() const { return m_lastRevealY; }
    // The cells over the map image, and how many of them are explored.
    std::uint32_t GetCellCount() const;
    std::uint32_t GetExploredCellCount() const;
    // Times the live reveal invalidated the element (a stand-still reveal does not).
    std::uint32_t GetRevealCount() const { return m_revealCount; }

private:
    void FreeStorage();
    void ReadSection(Archive& archive);
    void WriteSection(Archive& archive);
    bool Inside(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::unique_ptr<MapFogTexture> m_texture;
    bool m_enabled = true;
    std::vector<std::uint8_t> m_mask;
    std::int32_t m_width = 0, m_height = 0, m_bytesPerRow = 0, m_maskLength = 0;
    std::int32_t m_lastRevealX = 0, m_lastRevealY = 0;
    std::int32_t m_cellShift = kDefaultCellShift;
    std::uint32_t m_revealCount = 0;
};
