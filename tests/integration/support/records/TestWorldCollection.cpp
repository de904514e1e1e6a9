/*
 * Fills a client data set with what the test world's collection window reads: its layout, the
 * solid pictures it names, two preview scenes, and the property objects of two collections and a
 * previewable entry. AddTestWorldCollection is the way in; it builds the window from the element
 * helpers, serialises it, then runs the data helpers. Elements, pictures and entries refer to each
 * other only by id, so an id used on one side has to be filed on the other. The helpers also share
 * the master property table, where a property's definition is added by whichever step comes to it
 * first, so their order matters.
 */
#include "integration/support/records/TestWorldCollection.h"

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCollectionWindowPicture = 0x41000304;
// The views' own scene: a camera behind and above the place the previewed entity stands at, in the
// role of a view of the player (the role the panel gives its normal view).
constexpr DID kCollectionScene = 0x21000302;
// The entry preview's own scene of the same camera: a model it previews stands in no other view.
constexpr DID kEntryPreviewScene = 0x21000303;
constexpr UIElementID kCollectionTitle = 0x1000280C, kCollectionClose = 0x1000280D;
constexpr PropertyID kCollectionCaption = 0x10003B56;
// These classes go into the same type argument of Element as the plain, text, button and list
// types below.
constexpr std::uint32_t kCollectionPanelClass = 0x10000236, kCollectionPreviewClass = 0x10000038;
constexpr std::uint32_t kCollectionPlainType = 14, kCollectionTextType = 16, kCollectionButtonType = 9,
                        kCollectionListType = 10;
// The views preview only what the panel gives them: the player property they would follow by
// default is one the player never holds.
constexpr PropertyID kCollectionViewScene = 977, kCollectionViewNamedProperty = 0x10000D15,
                     kCollectionViewAmbient = 116, kCollectionViewMode = 515;
constexpr std::uint32_t kCollectionViewUnheldProperty = 0x10000F96, kCollectionViewCanvas = 3;

constexpr PropertyID kCollectionEntryList = 0x10000EEC, kCollectionEntryId = 0x10000C1E,
                     kCollectionCommandText = 0x100006CD, kCollectionDetailTitle = 0x100063A5,
                     kCollectionNeedsAcquiring = 0x100006CC, kCollectionPreviewRole = 0x100063A7;
// The camera role the views' scene has (the player's), which "wave" previews in.
constexpr std::uint32_t kCollectionPlayerRole = 0x10000042;
constexpr DID kCollectionRowPicture = 0x41000305, kCollectionNotOwnedPicture = 0x41000306;
// The item layouts the panel asks for: a plain entry, one to acquire, its variant.
constexpr UIElementID kCollectionItemLayouts[3] = {0x1000404E, 0x1000404C, 0x1000404F};
constexpr UIElementID kCollectionItemIcon = 0x10004047, kCollectionItemLabel = 0x10004048,
                      kCollectionItemNotOwned = 0x1000407C;

// The element only names its picture, and the surface under that DID has to be filed separately.
// For the rows and marks AddCollectionEntries does that; for the preview's button it is
// AddEntryPreviewData, not the function that builds the button.
ElementDesc CollectionPicture(UIElementID id, std::uint32_t type, int x, int y, int width, int height, DID picture)
{
    ElementDesc element = Element(id, type, x, y, width, height);
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
    return element;
}

// Files one property object among the game logic files, so that an entry can be found later from
// nothing but the id in a collection's list.
void AddCollectionObject(clcachetest::ClientSetLayout& layout, DID did, const PropertyCollection& values,
                         std::uint32_t dataVersion)
{
    // An object of the property object type is read from the file its id maps to.
    const DID mapped = MapToPropertyObjectDID(did);
    datfiletest::BuildFile file;
    // An id that has no mapping is filed under itself. The id must be settled before the bytes are
    // written, because the same value is passed to the writer.
    file.id = mapped != InvalidDID ? mapped : did;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(file.id, values);
    layout.gameLogicFiles.push_back(std::move(file));
}

// The command collection has two levels: one object holds just the list of entry ids, and each
// entry's facts sit in an object of their own under that id. An id in the list without such an
// object would lead nowhere.
void AddCollectionEntries(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CollectionWindowFrame;
    using E = CollectionEntries;
    // A property's type comes from its master definition, so these are seen to before values are
    // built from the ids. The lookup skips ids already defined, which lets several helpers name
    // the same property without adding it twice.
    for (const auto& [id, type] : {std::pair{kCollectionEntryList, PropertyType::Array},
                                   std::pair{kCollectionEntryId, PropertyType::UInt32},
                                   std::pair{kCollectionCommandText, PropertyType::StringInfo},
                                   std::pair{kCollectionDetailTitle, PropertyType::StringInfo},
                                   std::pair{kCollectionNeedsAcquiring, PropertyType::Bool},
                                   std::pair{kCollectionPreviewRole, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kSelectOnPress}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    PropertyValue list(kCollectionEntryList);
    // The entry ids set the bound, while kCommands and kTitles are read with the same index, so
    // both need at least as many elements as kEntries.
    for (std::size_t i = 0; i < std::size(E::kEntries); ++i) {
        PropertyValue entry(kCollectionEntryId);
        entry.SetUInt(E::kEntries[i]);
        EXPECT_TRUE(list.Append(entry));
        // A fresh collection for each entry keeps the role or the acquiring flag of one from
        // carrying over to the next.
        PropertyCollection facts;
        StringInfo command, title;
        command.SetLiteral(RefWString(E::kCommands[i]), false);
        title.SetLiteral(RefWString(E::kTitles[i]), false);
        EXPECT_TRUE(facts.SetStringInfo(kCollectionCommandText, command));
        EXPECT_TRUE(facts.SetStringInfo(kCollectionDetailTitle, title));
        // The first previews in the player's role; the second must be acquired, and the player has not.
        if (i == 0) {
            EXPECT_TRUE(facts.SetEnum(kCollectionPreviewRole, kCollectionPlayerRole));
        } else {
            // Further entries added to kEntries would land in this branch too and need acquiring;
            // only index 0 is exempt.
            EXPECT_TRUE(facts.SetBool(kCollectionNeedsAcquiring, true));
        }
        AddCollectionObject(layout, E::kEntries[i], facts, dataVersion);
    }
    PropertyCollection collection;
    EXPECT_TRUE(collection.Set(list));
    AddCollectionObject(layout, kCommandCollection, collection, dataVersion);

    // The items: a row of its own colour with the entry's command text, and the not-owned mark at
    // its right end, hidden until the panel shows it.
    auto* items = static_cast<LayoutDesc*>(LayoutDesc::Create());
    items->SetDID(kCollectionItemsLayout);
    // The three layouts are identical but for their id, so the look of a row does not tell which
    // of them the panel asked for. A test that needs to know has to go by the element id.
    for (UIElementID id : kCollectionItemLayouts) {
        ElementDesc row = CollectionPicture(id, kCollectionPlainType, 0, 0, F::kRowWidth, F::kRowHeight, kCollectionRowPicture);
        row.AddChild(Element(kCollectionItemIcon, kCollectionPlainType, 0, 0, 4, F::kRowHeight));
        // The label runs from 6 to 20 short of the row's right edge. The mark below starts 16
        // short of it and is 12 wide, which leaves a gap of 4 on either side of the mark, so even
        // a label that fills its box stays clear of it.
        row.AddChild(Element(kCollectionItemLabel, kCollectionTextType, 6, 0, F::kRowWidth - 26, F::kRowHeight));
        ElementDesc mark = CollectionPicture(kCollectionItemNotOwned, kCollectionPlainType, F::kRowWidth - 16, 3, 12,
                                             F::kRowHeight - 6, kCollectionNotOwnedPicture);
        mark.properties.SetBool(uiprop::kHidden, true);
        row.AddChild(mark);
        items->AddElement(row);
    }
    AddLayoutDescFile(layout, items, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCollectionRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCollectionNotOwnedPicture, F::kNotOwnedColour, 32, dataVersion));
}

// The scripted collection: its entry list and the entry's name and label.
void AddScriptedCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The name and label ids are the same numbers as kPreviewEntryName and
    // kPreviewEntryDescription. Both lists therefore have to give them the same type, StringInfo;
    // a change in one place must be made in the other.
    constexpr PropertyID kScriptedEntryList = 0x1000648D, kScriptedEntryName = 0x10006097,
                         kScriptedEntryLabel = 0x10000B83;
    for (const auto& [id, type] :
         {std::pair{kScriptedEntryList, PropertyType::Array}, std::pair{kScriptedEntryName, PropertyType::StringInfo},
          std::pair{kScriptedEntryLabel, PropertyType::StringInfo}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    PropertyValue list(kScriptedEntryList);
    // The list's elements reuse the command collection's entry id property. Its definition is not
    // in the list above but in that of AddCollectionEntries, which therefore has to run first.
    PropertyValue entry(kCollectionEntryId);
    entry.SetUInt(kScriptedCollectionEntry);
    EXPECT_TRUE(list.Append(entry));
    PropertyCollection collection;
    EXPECT_TRUE(collection.Set(list));
    AddCollectionObject(layout, kScriptedCollection, collection, dataVersion);
    PropertyCollection facts;
    StringInfo name;
    name.SetLiteral(RefWString(kScriptedCollectionEntryName), false);
    EXPECT_TRUE(facts.SetStringInfo(kScriptedEntryName, name));
    // Name and label carry the same text, so the text alone cannot tell which of the two a panel
    // has drawn.
    EXPECT_TRUE(facts.SetStringInfo(kScriptedEntryLabel, name));
    AddCollectionObject(layout, kScriptedCollectionEntry, facts, dataVersion);
}

// The defaults describe the window's two model views; the entry preview passes its own size and
// scene. The scene is only named by its DID here, and AddTestWorldCollection files a scene for
// each of the two DIDs in use.
ElementDesc CollectionView(UIElementID id, int x, int y, int width = CollectionWindowFrame::kViewWidth,
                           int height = CollectionWindowFrame::kViewHeight, DID scene = kCollectionScene)
{
    ElementDesc view = Element(id, kCollectionPreviewClass, x, y, width, height);
    view.properties.SetUInt(kCollectionViewScene, scene);
    view.properties.SetEnum(kCollectionViewMode, kCollectionViewCanvas);
    view.properties.SetEnum(kCollectionViewNamedProperty, kCollectionViewUnheldProperty);
    PropertyValue ambient(kCollectionViewAmbient);
    // White at full strength in every channel, so the ambient light adds no tint of its own to the
    // previewed model.
    ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
    view.properties.Set(ambient);
    return view;
}

constexpr std::uint32_t kEntryPreviewClass = 0x1000022B;
constexpr PropertyID kPreviewEntry = 0x10000319, kPreviewEntryName = 0x10006097, kPreviewEntryDescription = 0x10000B83,
                     kPreviewEntryModel = 0x10006099, kPreviewEntryRole = 0x100060E1;
constexpr UIElementID kPreviewName = 0x10003BFF, kPreviewDescription = 0x10003C1D, kPreviewModelView = 0x10003C00;
constexpr DID kEntryButtonPicture = 0x41000307;

// Builds the preview's panel and also sees to the definitions of the entry's properties.
// AddEntryPreviewData sets those same properties without defining them, so it must come after
// this.
ElementDesc EntryPreviewElement(clcachetest::ClientSetLayout& layout)
{
    using P = EntryPreviewPlace;
    for (const auto& [id, type] : {std::pair{kPreviewEntry, PropertyType::UInt32},
                                   std::pair{kPreviewEntryName, PropertyType::StringInfo},
                                   std::pair{kPreviewEntryDescription, PropertyType::StringInfo},
                                   std::pair{kPreviewEntryModel, PropertyType::UInt32},
                                   std::pair{kPreviewEntryRole, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The height is what remains of the window below kY, so the panel ends at the window's bottom
    // edge whatever kY is.
    ElementDesc panel = Element(P::kPanel, kEntryPreviewClass, P::kX, P::kY, P::kWidth, CollectionWindowFrame::kHeight - P::kY);
    ElementDesc button = CollectionPicture(P::kButton, kCollectionButtonType, 0, 0, P::kWidth, P::kRowHeight, kEntryButtonPicture);
    // The button carries the id of the entry it stands for, and AddEntryPreviewData files the
    // entry's object under the same P::kEntry. If the two differed, the button would name an entry
    // with no data.
    EXPECT_TRUE(button.properties.SetUInt(kPreviewEntry, P::kEntry));
    SetText(button, P::kName);
    panel.AddChild(button);
    // Row n starts at n times kRowHeight. The button already fills row 0, so kNameRow and
    // kDescriptionRow have to be 1 or more, and different from each other, to keep the texts
    // apart.
    panel.AddChild(Element(kPreviewName, kCollectionTextType, 0, P::kNameRow * P::kRowHeight, P::kWidth, P::kRowHeight));
    panel.AddChild(
        Element(kPreviewDescription, kCollectionTextType, 0, P::kDescriptionRow * P::kRowHeight, P::kWidth, P::kRowHeight));
    ElementDesc view = CollectionView(kPreviewModelView, 0, P::kViewY, P::kWidth, P::kViewHeight, kEntryPreviewScene);
    view.properties.SetBool(uiprop::kHidden, true);
    panel.AddChild(view);
    return panel;
}

// Supplies what the preview's elements refer to: the entry's object, with its name, description,
// model and role, and the surface of the button. The entry's name is the text the button shows as
// well.
void AddEntryPreviewData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = EntryPreviewPlace;
    PropertyCollection entry;
    StringInfo name, description;
    name.SetLiteral(RefWString(P::kName), false);
    description.SetLiteral(RefWString(P::kDescription), false);
    EXPECT_TRUE(entry.SetStringInfo(kPreviewEntryName, name));
    EXPECT_TRUE(entry.SetStringInfo(kPreviewEntryDescription, description));
    EXPECT_TRUE(entry.SetUInt(kPreviewEntryModel, world::kDescription));
    // The same role as the first command entry previews in.
    EXPECT_TRUE(entry.SetEnum(kPreviewEntryRole, kCollectionPlayerRole));
    AddCollectionObject(layout, P::kEntry, entry, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kEntryButtonPicture, P::kButtonColour, 32, dataVersion));
}

} // namespace

// Builds the whole window in memory, writes it out as one layout file, and then adds the scenes
// and property objects its elements name. The window is complete before it is serialised; an
// element added to it after that point would not reach the file.
void AddTestWorldCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CollectionWindowFrame;
    // Both properties are set further down, the caption on the window and the named property in
    // CollectionView, so their definitions have to be in place before any element is built.
    for (const auto& [id, type] : {std::pair{kCollectionCaption, PropertyType::StringInfo},
                                   std::pair{kCollectionViewNamedProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCollectionWindowLayout);
    ElementDesc window = Element(F::kWindow, kCollectionPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* image = new SetImageAction();
    image->image = kCollectionWindowPicture;
    window.actions.push_back(image);
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Collection"), false);
    // The caption is a property of the window itself; the title element added below is given no
    // text here.
    window.properties.SetStringInfo(kCollectionCaption, caption);
    // Made hidden: the panel fills its list and previews the player only when the window opens.
    window.properties.SetBool(uiprop::kHidden, true);
    window.AddChild(Element(kCollectionTitle, kCollectionTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // The button is 20 wide and starts 28 from the right edge, which leaves a margin of 8 there,
    // the same as above it.
    ElementDesc close = Element(kCollectionClose, kCollectionButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The panel fills the window below the title: its grid and search box on the left, its two
    // model views on the right, one over the other.
    ElementDesc panel = Element(F::kPanel, kCollectionPanelClass, 0, 0, F::kWidth, F::kHeight);
    panel.AddChild(Element(F::kSearch, kCollectionTextType, 10, F::kViewY, 140, 16));
    // The search box is 16 high, and the 20 taken off the height allows for it and a gap of 4. The
    // grid ends level with the views as long as kGridY lies 20 below kViewY.
    ElementDesc grid = Element(F::kGrid, kCollectionListType, F::kGridX, F::kGridY, F::kRowWidth, F::kViewHeight - 20);
    // A press on a row makes it the current one, which shows its details.
    grid.properties.SetBool(listprop::kSelectOnPress, true);
    panel.AddChild(grid);
    panel.AddChild(Element(F::kCountText, kCollectionTextType, F::kLeftX, F::kLinesY, F::kRowWidth, F::kLineHeight));
    panel.AddChild(Element(F::kHeaderText, kCollectionTextType, F::kRightX, F::kLinesY, F::kLineWidth, F::kLineHeight));
    panel.AddChild(Element(F::kDetailText, kCollectionTextType, F::kRightX, F::kLinesY + F::kLineHeight, F::kLineWidth,
                           F::kLineHeight));
    panel.AddChild(CollectionView(F::kNormalView, F::kViewX, F::kViewY));
    // Both views share place, size and scene and differ only in their id. If both were shown at
    // once, they would cover each other.
    panel.AddChild(CollectionView(F::kAlternateView, F::kViewX, F::kViewY));
    window.AddChild(panel);
    // The preview is a child of the window, not of the collection panel, so it belongs to a panel
    // class of its own beside that one.
    window.AddChild(EntryPreviewElement(layout));
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kCollectionWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The bytes have been taken by now, and the description is not used again after this.
    desc->Release();
    // Checked before the move below, which hands the bytes over. A failed expectation is recorded
    // but does not stop the function, so an empty file would still be added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCollectionWindowPicture, F::kColour, 32, dataVersion));

    // The views name their scenes by these two DIDs, so a scene given to CollectionView needs an
    // entry here too. Both files hold the same single camera and differ only in their id.
    for (DID sceneId : {kCollectionScene, kEntryPreviewScene}) {
        auto* scene = new UISceneDesc();
        scene->SetDID(sceneId);
        EntityDesc camera(UISceneObject::kKindCamera, InvalidDID);
        camera.label = RefString("PlayerCamera");
        // The camera is moved back along negative y and raised along z, with x at 0, so it is
        // centred sideways on an entity standing at the origin.
        camera.frame.origin = Vec3(0.0f, -ModelPreviewPlace::kCameraDistance, ModelPreviewPlace::kCameraHeight);
        scene->entries = {camera};
        datfiletest::BuildFile sceneFile;
        sceneFile.id = sceneId;
        sceneFile.version = dataVersion;
        sceneFile.bytes = dbtest::WriteObject(*scene, dataVersion);
        scene->Release();
        EXPECT_FALSE(sceneFile.bytes.empty());
        layout.localFiles.push_back(std::move(sceneFile));
    }
    // The order counts: this call sees to the entry id's definition, which AddScriptedCollection
    // relies on, and AddEntryPreviewData relies on those made while the window was built.
    AddCollectionEntries(layout, dataVersion);
    AddEntryPreviewData(layout, dataVersion);
    AddScriptedCollection(layout, dataVersion);
}

} // namespace testworld
