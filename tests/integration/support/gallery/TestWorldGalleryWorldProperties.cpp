/*
 * Builds the test data behind the gallery's world-property rows and their editor from one constant
 * table that pairs a row class with a descriptor, a property, a type and a name. The query
 * functions read that table for class ids, descriptor ids, editor presentations and the row count,
 * so their results stay in the same order. GiveGalleryWorldPropertyParts fills a single row's
 * cell, while AddGalleryWorldPropertyData writes the matching descriptors, the editor layout and
 * the category names into the client set. A cell shows its descriptor only if both have run for
 * the same table.
 */
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/developer/BoolWorldPropertyRow.h"
#include "game/client/ui/developer/EnumWorldPropertyRow.h"
#include "game/client/ui/developer/FloatWorldPropertyRow.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/StringWorldPropertyRow.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// One descriptor a row class, the world property it presents (of the row's type) and its name.
struct WorldPropertyRowData {
    std::uint32_t classId;
    DID descriptor;
    PropertyID property;
    // Used to define the property when the master table lacks it, so it has to agree with the row
    // class in the same entry.
    PropertyType type;
    const char16_t* name;
};
// Order matters: the editor's element ids are counted from kEditorRowBase in this order, so Flag
// gets 0x7E0C1E80 and Mode, the fifth, 0x7E0C1E84. Descriptor ids must stay unique, because the
// layout code finds a row by its descriptor.
constexpr WorldPropertyRowData kWorldPropertyRows[] = {
    {BoolWorldPropertyRow::kClassId, 0x79007EB0, 0x7E0C0F20, PropertyType::Bool, u"Flag"},
    {StringWorldPropertyRow::kClassId, 0x79007EB1, 0x7E0C0F21, PropertyType::String, u"Word"},
    {IntWorldPropertyRow::kClassId, 0x79007EB2, 0x7E0C0F22, PropertyType::Int, u"Count"},
    {FloatWorldPropertyRow::kClassId, 0x79007EB3, 0x7E0C0F23, PropertyType::Float, u"Rate"},
    {EnumWorldPropertyRow::kClassId, 0x79007EB4, 0x7E0C0F24, PropertyType::Enum, u"Mode"},
};
// The same number goes into each descriptor, each presentation and the category enumeration; a
// change in only one of them would leave rows under a category without a name.
constexpr std::uint32_t kWorldPropertyCategory = 1;
// The editor's rows in the gallery's world-property layout: one element a descriptor, each with
// its name label and, beside it, its value label, short enough that a header and its rows stand
// in a cell; the header above them. The category's name is the enumeration's entry.
constexpr UIElementID kEditorRowBase = 0x7E0C1E80;
// The header and five rows come to 6 * 12 = 72 in height, so another table entry adds 12.
constexpr int kEditorLineHeight = 12;
constexpr DID kWorldPropertyCategories = 0x23007E8E;
constexpr std::uint32_t kCategoryMapperKey = 0x100000C9;

// Returns a pointer into the constant table, valid for the whole run, or null for a class that has
// no entry.
const WorldPropertyRowData* FindWorldPropertyRow(std::uint32_t classId)
{
    const auto* found = std::find_if(std::begin(kWorldPropertyRows), std::end(kWorldPropertyRows),
                                     [classId](const WorldPropertyRowData& row) { return row.classId == classId; });
    return found != std::end(kWorldPropertyRows) ? found : nullptr;
}

} // namespace

const std::vector<std::uint32_t>& GalleryWorldPropertyRowClasses()
{
    // Built on the first call and kept, so the returned reference stays valid for callers that
    // hold it.
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all;
        for (const WorldPropertyRowData& row : kWorldPropertyRows) all.push_back(row.classId);
        return all;
    }();
    return classes;
}

std::vector<DID> GalleryWorldPropertyDescriptors()
{
    std::vector<DID> all;
    for (const WorldPropertyRowData& row : kWorldPropertyRows) all.push_back(row.descriptor);
    return all;
}

std::vector<GalleryWorldPropertyPresentation> GalleryWorldPropertyPresentations()
{
    std::vector<GalleryWorldPropertyPresentation> all;
    std::uint32_t element = kEditorRowBase;
    // The post-increment gives the first row the base id itself and each later row the next one.
    for (const WorldPropertyRowData& row : kWorldPropertyRows)
        all.push_back({row.descriptor, kGalleryWorldPropertyLayout, element++, kWorldPropertyCategory});
    return all;
}

std::size_t GalleryWorldPropertyEditorRows()
{
    // Follows the table's size; the header element is not counted.
    return std::size(kWorldPropertyRows);
}

void GiveGalleryWorldPropertyParts(ElementDesc& element, std::uint32_t classId)
{
    const WorldPropertyRowData* row = FindWorldPropertyRow(classId);
    // A class outside the table leaves the element untouched, so callers may pass other class ids.
    if (row == nullptr) return;
    using P = GalleryPlace;
    constexpr std::uint32_t kTextType = 16;
    // The labels first: the descriptor loads as the row's properties apply, after its children
    // are made, and writes into them then. The name above, the value below.
    element.AddChild(Element(WorldPropertyRow::kNameLabel, kTextType, 0, 0, P::kElementWidth, P::kElementHeight / 2));
    element.AddChild(Element(WorldPropertyRow::kValueLabel, kTextType, 0, P::kElementHeight / 2, P::kElementWidth,
                             P::kElementHeight / 2));
    element.properties.SetUInt(WorldPropertyRow::kDescriptor, row->descriptor);
}

void AddGalleryWorldPropertyData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // A definition is added only where the master table has none, which avoids defining a property
    // twice. The help and read-only properties are defined here too, though the descriptors below
    // set only category, property and name.
    for (const auto& [id, type] : {std::pair{PropertyID{WorldPropertyRow::kDescriptor}, PropertyType::UInt32},
                                   std::pair{PropertyID{WorldPropertyRow::kCategory}, PropertyType::Enum},
                                   std::pair{PropertyID{WorldPropertyRow::kDescCategory}, PropertyType::Enum},
                                   std::pair{PropertyID{WorldPropertyRow::kDescProperty}, PropertyType::Enum},
                                   std::pair{PropertyID{WorldPropertyRow::kDescName}, PropertyType::String},
                                   std::pair{PropertyID{WorldPropertyRow::kDescHelp}, PropertyType::String},
                                   std::pair{PropertyID{WorldPropertyRow::kDescReadOnly}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    for (const WorldPropertyRowData& row : kWorldPropertyRows) {
        if (MasterProperty::Get()->FindDefinition(row.property) == nullptr)
            AddMasterDefinitions(layout, {{row.property, row.type}});
        PropertyCollection descriptor;
        // A failed set is reported by the test but does not stop the loop, so the descriptor file
        // is still written.
        EXPECT_TRUE(descriptor.SetEnum(WorldPropertyRow::kDescCategory, kWorldPropertyCategory));
        EXPECT_TRUE(descriptor.SetEnum(WorldPropertyRow::kDescProperty, row.property));
        EXPECT_TRUE(descriptor.SetText(WorldPropertyRow::kDescName, RefWString(row.name)));
        datfiletest::BuildFile file;
        file.id = row.descriptor;
        file.version = dataVersion;
        // The id is written into the bytes as well as set on the file, and both must name the same
        // descriptor.
        file.bytes = proptest::WriteDBProperties(row.descriptor, descriptor);
        layout.gameLogicFiles.push_back(std::move(file));
    }

    // The editor's header and rows.
    using P = GalleryPlace;
    constexpr std::uint32_t kTextType = 16;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryWorldPropertyLayout);
    desc->AddElement(Element(WorldPropertyEditorPanel::kHeader, kTextType, 0, 0, P::kElementWidth, kEditorLineHeight));
    for (const GalleryWorldPropertyPresentation& shown : GalleryWorldPropertyPresentations()) {
        // The search needs no end check: each presentation takes its descriptor from this same
        // table. Descriptor 0x79007EB2, for instance, finds the Int row, whose element is
        // 0x7E0C1E82.
        const WorldPropertyRowData* row =
            std::find_if(std::begin(kWorldPropertyRows), std::end(kWorldPropertyRows),
                         [&shown](const WorldPropertyRowData& data) { return data.descriptor == shown.descriptor; });
        // Unlike a gallery cell, this element carries no descriptor property; the presentation's
        // element id is what ties it to one. Every row is placed at 0, 0, so the layout itself
        // does not stack them.
        ElementDesc element = Element(shown.element, row->classId, 0, 0, P::kElementWidth, kEditorLineHeight);
        element.AddChild(
            Element(WorldPropertyRow::kNameLabel, kTextType, 0, 0, P::kElementWidth / 2, kEditorLineHeight));
        // Starts at half the width, beside the name, where a gallery cell puts the value below it.
        element.AddChild(Element(WorldPropertyRow::kValueLabel, kTextType, P::kElementWidth / 2, 0,
                                 P::kElementWidth / 2, kEditorLineHeight));
        desc->AddElement(element);
    }
    AddLayoutDescFile(layout, desc, dataVersion);
    dbtest::EnumMapperContent categories;
    categories.names = {{kWorldPropertyCategory, "WORLD"}};
    datfiletest::BuildFile categoriesFile;
    categoriesFile.id = kWorldPropertyCategories;
    categoriesFile.version = dataVersion;
    categoriesFile.bytes = dbtest::WriteEnumMapper(kWorldPropertyCategories, categories);
    layout.generalFiles.push_back(std::move(categoriesFile));
    // Ties the mapper key to the file just added; the file itself carries only its own id, so a
    // lookup by key depends on this entry.
    layout.enumEntries.push_back({kCategoryMapperKey, kWorldPropertyCategories});
}

} // namespace testworld
