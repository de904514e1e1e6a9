/*
 * Keeps a map of image layers and draws it as one layered image. ShowRecordIcon and ShowEntityIcon
 * differ only in the reader they pass to FillLayers, which empties the map, reads the listed
 * properties and redraws. SetLayerImage changes the map alone, so a caller using it directly must
 * call RefreshLayers afterwards.
 */
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"

TooltipTextLabelVariant::~TooltipTextLabelVariant() = default;

void TooltipTextLabelVariant::SetLayerImage(std::uint32_t layer, DID image)
{
    // 2000 passes; 2500 fails the remainder test and 7000 the range test.
    if (layer < kFirstLayer || layer > kLastLayer || layer % 1000 != 0) return;
    if (image == InvalidDID)
        m_layers.erase(layer);
    else
        m_layers[layer] = image;
}

void TooltipTextLabelVariant::RefreshLayers()
{
    std::vector<UILayeredImageLayer> layers;
    // The map iterates by ascending key, which gives the drawing order without a sort.
    for (const auto& [layer, image] : m_layers) layers.push_back(UILayeredImageLayer{image, 4});
    if (layers.empty())
        ClearImage();
    else
        SetLayeredImage(layers, 4);
}

template <class Read> void TooltipTextLabelVariant::FillLayers(Read read)
{
    // Clearing first keeps images of the previous record from showing through where the new one
    // has none. The property table has no entry for layer 5000, so a fill also drops an image set
    // there by hand.
    m_layers.clear();
    for (const RecordIconLayerProperty& entry : kRecordIconLayerProperties) {
        PropertyValue value;
        std::uint32_t image = InvalidDID;
        if (read(entry.property, value) && value.GetUInt(image)) SetLayerImage(entry.layer, image);
    }
    RefreshLayers();
}

void TooltipTextLabelVariant::ShowRecordIcon(const DataID& record)
{
    PropertyCollection values;
    // The validity test short-circuits, so an invalid id is never resolved or loaded; the reader
    // then fails for each layer and the image is cleared.
    const bool loaded = record.IsValid() && LoadDBProperties(ResolvePropertyObjectDID(record), values);
    FillLayers([&](PropertyID id, PropertyValue& out) { return loaded && values.Get(id, out); });
}

void TooltipTextLabelVariant::ShowEntityIcon(InstanceID instance)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(instance);
    FillLayers([&](PropertyID id, PropertyValue& out) { return entity != nullptr && EntityProperties::Inq(entity, id, out); });
}
