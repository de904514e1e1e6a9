// What the gallery's world-property rows draw: each row loads the world-property descriptor its
// DataID property names as that property applies, and shows the descriptor's display name in its
// name label and the world property's value in its value label. The test world's data holds one
// descriptor a row class, each presenting a world property of the row's own type (none of which
// the world sets, so each shows its type's fallback), and each row's cell names its descriptor and
// holds the two labels: the row draws its name and value as its page opens.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The row classes whose cells draw their descriptor's name and value as their page opens.
const std::vector<std::uint32_t>& GalleryWorldPropertyRowClasses();

// The world-property editor lists the same descriptors: the game's DataID list under
// kWorldPropertyDescriptorListKey names them, the enumeration under key 0x100000C9 names their one
// category, the layout map's key 0x100000CC gives kGalleryWorldPropertyLayout for its header,
// and the scripts' row presentation query names each descriptor's row in that layout.
inline constexpr std::uint32_t kWorldPropertyDescriptorListKey = 0x10000002;
inline constexpr DID kGalleryWorldPropertyLayout = 0x22007E8E;
struct GalleryWorldPropertyPresentation {
    DID descriptor;
    DID layout;
    std::uint32_t element, category;
};
std::vector<DID> GalleryWorldPropertyDescriptors();
std::vector<GalleryWorldPropertyPresentation> GalleryWorldPropertyPresentations();
// The rows the editor's cell makes as its page opens (registered game class elements).
std::size_t GalleryWorldPropertyEditorRows();

// The descriptor and the labels a row class's cell holds.
void GiveGalleryWorldPropertyParts(ElementDesc& element, std::uint32_t classId);
// The descriptors, the world properties they present and the definitions both need.
void AddGalleryWorldPropertyData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
