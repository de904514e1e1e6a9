// TooltipTextLabelVariant (0x100000A7): the tooltip label under a class id of its own, which also
// draws a record's icon: up to six image layers numbered 1000 to 6000, drawn in layer order,
// set one by one or filled from a record's (or a live entity's) image data ids.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/blocks/text/TooltipTextLabel.h"

class PropertyCollection;

class TooltipTextLabelVariant : public TooltipTextLabel {
public:
    static constexpr std::uint32_t kClassId = 0x100000A7;
    static constexpr std::uint32_t kFirstLayer = 1000, kLastLayer = 6000;

    TooltipTextLabelVariant(LayoutDesc* layout, const ElementDesc& desc) : TooltipTextLabel(layout, desc) {}
    ~TooltipTextLabelVariant() override;

    // One layer's image; the invalid id empties the layer. Layers outside 1000..6000 (or not a
    // multiple of 1000) are ignored. Nothing is drawn until RefreshLayers.
    void SetLayerImage(std::uint32_t layer, DID image);
    // Draws the layers that hold an image, lowest first; no layer clears the image.
    void RefreshLayers();
    // The layers from the image data ids of a record, then drawn; a record that does not load
    // leaves no layer.
    void ShowRecordIcon(const DataID& record);
    // The same from the properties of a live entity.
    void ShowEntityIcon(InstanceID instance);

    const std::map<std::uint32_t, DID>& GetLayers() const { return m_layers; }

private:
    template <class Read> void FillLayers(Read read);

    std::map<std::uint32_t, DID> m_layers;
};

// The properties of a record or an item that hold its icon's layers, by layer.
struct RecordIconLayerProperty {
    std::uint32_t layer;
    std::uint32_t property;
};
inline constexpr RecordIconLayerProperty kRecordIconLayerProperties[] = {
    {1000, 0x10000F9F}, {2000, 0x10000685}, {3000, 0x10001070}, {4000, 0x10000E9C}, {6000, 0x100030C9},
};
