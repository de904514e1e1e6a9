/*
 * Builds what a gallery cell needs so that a container-like class has something to draw, and keeps
 * the texts that say why other such classes stay blank. GiveGalleryContainerParts picks the
 * children and properties for one class id, and AddGalleryContainerLayouts adds the property
 * definitions those values rely on, so the ids and types in the two functions must stay in step.
 * The list of drawing classes is built once and serves both GalleryContainerDrawingClasses and
 * GalleryContainerDraws. The two state-keyed elements get parts here but are not in that list,
 * because their look waits for a state the server sends later.
 */
#include "integration/support/gallery/TestWorldGalleryContainers.h"

#include <algorithm>
#include <iterator>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/blocks/text/FrameRateText.h"
#include "game/client/ui/character/sheet/TargetActionButton.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryPanels.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The frame rate text shows "<rate> FPS" from the first screen's own table (TestWorldPanel): the
// same template, in a text child of the cell.
constexpr DID kContainersRateTable = 0x25000101;
constexpr std::uint32_t kContainersRateToken = 0x0F0A0001;
// The cell's kTextChild property and the text element added to the cell both use this id; if they
// differed, the property would name a child the cell does not hold.
constexpr UIElementID kContainersRateLabel = 0x7E0C0610;

// The keyed icon's table holds two keys; the cell's key picks the second, whose icon is the
// panels' face (the first names a picture no file holds, so a wrong pick draws nothing).
constexpr PropertyID kContainersIconRecord = 0x7E0C0611;
// kContainersIconKey is written twice, in the second table record and on the cell itself, and that
// match is what selects the icon.
constexpr std::uint32_t kContainersIconKey = 0x7E0C0612, kContainersOtherIconKey = 0x7E0C0613;
constexpr DID kContainersMissingIcon = 0x417E0B7F;

// The state-keyed elements watch a state of the player's that the server gives only while their
// page shows (GalleryContainerPageState), as 4. The visual element's table takes that key to a
// state of its own, whose look is the face; the properties element's table takes it to a setting
// that shows its hidden child, a face. Before it comes neither has a key to show.
constexpr std::int32_t kContainersPlayerState = static_cast<std::int32_t>(kGalleryContainerPageStateValue);
// These three ids wrap other members rather than hold a plain value, so AddGalleryContainerLayouts
// defines each of them as a Struct.
constexpr PropertyID kContainersStateRecord = 0x7E0C0614, kContainersSettingRecord = 0x7E0C0615,
                     kContainersChildSetting = 0x7E0C0616;
// Links the table to the look: the record's kState member holds this id, and the StateDesc added
// to the same element carries it as its stateId.
constexpr StateID kContainersKeyedState = 0x7E0C0617;
// Names the face both as the setting's target child and as the element's own id.
constexpr UIElementID kContainersShownChild = 0x7E0C0618;

// One row of the table of blank classes. The text is a string literal, so the pointer
// GalleryContainerBlankReason hands out stays valid for the whole run and the caller must not free
// it.
struct ContainersReason {
    std::uint32_t classId;
    const char* reason;
};
// The lookup is a linear scan that stops at the first matching id, so a second row for the same
// class would never be read.
constexpr ContainersReason kContainersReasons[] = {
    {0x10000010, "KeyedTextPanel: a panel of three fixed texts and four keyed ones that its user (the preview "
                 "choice dialog) fills; it writes none of them itself, and the dialog fills only the panel its own "
                 "0x100007C7 names inside it, so a cell of its own has no user (the dialog's cell, fed by "
                 "\"/tryon\", names none, and that offer brings empty texts and no keyed ones)"},
    {0x10000048, "PackedKeySlotGrid: holds the binding slots its layout lists, keyed by their place; a container "
                 "that draws nothing of its own"},
    {0x1000005A, "TargetInfoPanel: binds the name text, icon and detail text its record names for its owner to "
                 "fill; it fills none of them itself"},
    {0x1000005E, "ModelPreviewPanel: the frame around a model preview element, its rotate buttons and slot "
                 "container, all from its layout; the frame draws nothing of its own"},
    {0x1000006B, "PlainPanel: a plain container whose look and children come from its layout only; game code finds "
                 "it by class"},
    {0x100000EF, "TwoPartPanel: places its two named children side by side and takes their size; a container that "
                 "draws nothing of its own"},
    {0x100000F5, "EntityBoundPanel: a plain container that carries one entity id for its owner; draws nothing of its "
                 "own"},
    {0x10000138, "ElementGroupB: finds a leader and member elements its bag names, for game code to reach; draws "
                 "nothing of its own"},
    {0x1000013C, "ElementGroupA: collects the sibling controls its bag names, for game code to reach; draws nothing "
                 "of its own"},
    {0x1000013D, "LinkedPanel: a plain container carrying one element reference for other game code; draws nothing "
                 "of its own"},
    {0x1000013E, "BoundChildrenPanel: a plain container that binds three descendants its record names; draws "
                 "nothing of its own"},
    {0x1000013F, "PlayerRefreshGroup: refreshes the member elements its bag names for the player; draws nothing of "
                 "its own"},
    {0x10000153, "ItemListElement: the frame around a list of item slots that the option panel adds, one per item; "
                 "without items it has nothing to show"},
    {0x10000160, "EntityRateRow: shows an entity's name, running total and rate from the samples its owner pushes; "
                 "no window pushes samples to a row here"},
    {0x10000162, "LinkedElementPanel: a plain panel that remembers the meter its layout names; draws nothing of its "
                 "own"},
    {0x1000016A, "UIElement_Type14: a registered plain panel with no behaviour of its own; its look is its layout's"},
    {0x10000176, "AutoCompleteBox: a text entry whose text is what the user types and whose drop-down offers the "
                 "suggestions the mail composer gives it; no composer gives any here, and nothing can be typed: a "
                 "press on an entry takes the keyboard only in a window that was once activated, and the pages "
                 "open without activation, so that the chat line keeps the keyboard for their commands"},
    {0x100001AD, "ConditionalVisibilityElement: a show-if container that hides while a condition holds; draws "
                 "nothing of its own"},
    {0x100001BE, "ListHostPanel: a plain container that finds its list box for game code; draws nothing of its own"},
    {0x10000203, "RecordProgressBlock: the record tracker fills its state, meter and text rows from a tracked "
                 "record; without the tracker it shows nothing"},
    {0x10000226, "DragSourcePanel: a draggable container whose drag image is made from its own layout when a drag "
                 "starts; draws nothing of its own"},
    {0x10000230, "SplitProgressBar: sizes and fills its two meter parts from the values given to its SetValues, "
                 "which no class of the client calls, so no window gives it values"},
};

// True for an id that has an action and is not one of the two excluded ones. The null test matters
// to GiveGalleryContainerParts, which dereferences the FindAction result with no check of its own
// once this has returned true.
bool ContainersTargetAction(std::uint32_t classId)
{
    // The two the panels' file faces stay its own.
    return classId != 0x100000CC && classId != 0x100000DE && TargetActionButton::FindAction(classId) != nullptr;
}

// The vector is filled on the first call and the same object is returned afterwards, so callers
// may keep the reference. Later changes to the action list would not show up in it.
const std::vector<std::uint32_t>& ContainersDrawn()
{
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all;
        // Uses the same predicate that decides which cells get a button face, so a button class is
        // listed exactly when its cell is given something to draw.
        for (const TargetAction& action : TargetActionButton::Actions())
            if (ContainersTargetAction(action.classId)) all.push_back(action.classId);
        // These classes are named one by one because no shared table lists them. A class added
        // here also needs its branch in GiveGalleryContainerParts, or its cell is announced as
        // drawing without having a source.
        all.insert(all.end(), {FrameRateText::kClassId, KeyedIconElement::kClassId, PlacesPanel::kClassId,
                               WorldPropertyEditorPanel::kClassId});
        return all;
    }();
    return classes;
}

// A record of the table the state-keyed elements read: the player's state as its key list, and
// the member that key leads to.
PropertyValue ContainersKeyedRecord(PropertyID record, PropertyID keys, const PropertyValue& member)
{
    // Builds a record of the shape { keys: [page state = 4], member }. If no writable payload can
    // be had, the record comes back without members, so no key leads anywhere.
    PropertyValue entry(record);
    if (PropertyPayload* fields = entry.MakePayloadUnique(); fields != nullptr) {
        PropertyValue keyList(keys);
        // The key's property id says which state is meant and its enum value says which value of
        // it matches, here 4.
        PropertyValue key(kGalleryContainerPageState);
        key.SetEnum(static_cast<std::uint32_t>(kContainersPlayerState));
        keyList.Append(key);
        fields->SetMember(keys, keyList);
        // The member is filed under its own id, so one helper serves both tables: a single state
        // id for the visual element, an array of settings for the properties element.
        fields->SetMember(member.GetPropertyID(), member);
    }
    return entry;
}

// A panel covering the whole cell with the panels' face as its image. The caller chooses the id,
// since that is how the class under test finds the child.
ElementDesc ContainersFace(UIElementID id)
{
    constexpr std::uint32_t kPanelType = 14;
    ElementDesc face = Element(id, kPanelType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* image = new SetImageAction();
    image->image = kGalleryPanelFace;
    face.actions.push_back(image);
    return face;
}

} // namespace

const std::vector<std::uint32_t>& GalleryContainerDrawingClasses()
{
    return ContainersDrawn();
}

bool GalleryContainerDraws(std::uint32_t classId)
{
    return std::ranges::count(ContainersDrawn(), classId) != 0;
}

const char* GalleryContainerBlankReason(std::uint32_t classId)
{
    for (const ContainersReason& reason : kContainersReasons)
        if (reason.classId == classId) return reason.reason;
    // Null means only that the table has no row for this id; it does not say that the class draws,
    // and an unknown id gives null too.
    return nullptr;
}

std::size_t GalleryContainerCellGameParts(std::uint32_t classId)
{
    // Counts the rows the editor makes for itself, not the list child that
    // GiveGalleryContainerParts adds. The number comes from the world-property data, so it follows
    // changes made there.
    return classId == WorldPropertyEditorPanel::kClassId ? GalleryWorldPropertyEditorRows() : 0;
}

// The branches are separate tests on the class id, and an id that matches none leaves the element
// as it was. The element is changed in place, with children and properties added to whatever it
// already holds.
void GiveGalleryContainerParts(ElementDesc& element, std::uint32_t classId)
{
    using P = GalleryPlace;
    // A target action button's look is the button it runs its action for.
    if (ContainersTargetAction(classId)) element.AddChild(ContainersFace(TargetActionButton::FindAction(classId)->button));
    // The places panel lists the test world's named places, a row of the world's mapped row
    // layout each, in its list; its input (empty) filters nothing out.
    if (classId == PlacesPanel::kClassId) {
        constexpr std::uint32_t kListType = 7, kTextType = 16;
        element.AddChild(Element(PlacesPanel::kList, kListType, 0, 0, P::kElementWidth, P::kElementHeight));
        // The input gets a size of 1 by 1, which leaves practically the whole cell to the list.
        element.AddChild(Element(PlacesPanel::kInput, kTextType, 0, 0, 1, 1));
    }
    // The world-property editor lists the test world's descriptors under their category's header
    // in its list, a tree.
    if (classId == WorldPropertyEditorPanel::kClassId) {
        constexpr std::uint32_t kTreeType = 10;
        element.AddChild(
            Element(WorldPropertyEditorPanel::kList, kTreeType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == FrameRateText::kClassId) {
        // The inner block keeps the KnownStringTable alive just for the call that sets the token,
        // while rateText lives on to be stored in the cell's properties.
        StringInfo rateText;
        {
            KnownStringTable known(kContainersRateTable);
            rateText.SetTokenAndTableID(kContainersRateToken, kContainersRateTable);
        }
        element.properties.SetStringInfo(FrameRateText::kTextTemplate, rateText);
        element.properties.SetEnum(FrameRateText::kTextChild, kContainersRateLabel);
        constexpr std::uint32_t kTextType = 16;
        element.AddChild(Element(kContainersRateLabel, kTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == KeyedIconElement::kClassId) {
        PropertyValue table(KeyedIconElement::kIconTable);
        // Both pairs must deduce to the same type for this braced list to compile, so the two keys
        // need a common type, and so do the two icons.
        for (const auto& [key, icon] : {std::pair{kContainersOtherIconKey, kContainersMissingIcon},
                                        std::pair{kContainersIconKey, kGalleryPanelFace}}) {
            PropertyValue entry(kContainersIconRecord);
            // The append below stands outside this test, so a record whose payload could not be
            // made still takes its place in the table, without key or icon.
            if (PropertyPayload* fields = entry.MakePayloadUnique(); fields != nullptr) {
                PropertyValue keyField(KeyedIconElement::kKey);
                keyField.SetEnum(key);
                PropertyValue iconField(KeyedIconElement::kIcon);
                iconField.SetUInt(icon);
                fields->SetMember(KeyedIconElement::kKey, keyField);
                fields->SetMember(KeyedIconElement::kIcon, iconField);
            }
            table.Append(entry);
        }
        // A PropertyValue carries its own id, here kIconTable, so Set needs no separate key.
        element.properties.Set(table);
        // The same property id plays two parts: inside a record it is the key to compare with, on
        // the cell it is the key to look up. Here 0x7E0C0612 passes over the first record
        // (0x7E0C0613) and matches the second, which gives kGalleryPanelFace.
        element.properties.SetEnum(KeyedIconElement::kKey, kContainersIconKey);
    }
    if (classId == EntityStateVisualElement::kClassId) {
        using Visual = EntityStateVisualElement;
        // The value stored is itself a property id: it names the state to watch, not the value
        // expected of it.
        element.properties.SetEnum(Visual::kWatched, kGalleryContainerPageState);
        PropertyValue table(Visual::kStateTable);
        PropertyValue state(Visual::kState);
        state.SetEnum(kContainersKeyedState);
        // The table's single record reads: page state 4 leads to kContainersKeyedState. With
        // another value no record matches.
        table.Append(ContainersKeyedRecord(kContainersStateRecord, Visual::kKeys, state));
        element.properties.Set(table);
        // The table yields just a state id; the picture comes from this state description, without
        // which the element would enter a state that has no look.
        StateDesc look;
        look.stateId = kContainersKeyedState;
        auto* face = new SetImageAction();
        face->image = kGalleryPanelFace;
        look.actions.push_back(face);
        element.AddState(look);
    }
    if (classId == EntityStatePropertiesElement::kClassId) {
        using Properties = EntityStatePropertiesElement;
        element.properties.SetEnum(Properties::kWatched, kGalleryContainerPageState);
        // The setting: its child, and the one value it applies there (shown).
        PropertyValue setting(kContainersChildSetting);
        if (PropertyPayload* fields = setting.MakePayloadUnique(); fields != nullptr) {
            PropertyValue child(Properties::kChild);
            child.SetEnum(kContainersShownChild);
            PropertyValue values(Properties::kValues);
            // The value is a kHidden property set to false, so applying it to the child makes the
            // child visible.
            PropertyValue shown(uiprop::kHidden);
            shown.SetBool(false);
            values.Append(shown);
            fields->SetMember(Properties::kChild, child);
            fields->SetMember(Properties::kValues, values);
        }
        PropertyValue settings(Properties::kSettings);
        settings.Append(setting);
        PropertyValue table(Properties::kSettingsTable);
        // The nesting, from outside in, is: table, record with keys [page state = 4], settings
        // array, setting with its child id, values array, kHidden = false. Each level needs its
        // own definition below.
        table.Append(ContainersKeyedRecord(kContainersSettingRecord, Properties::kKeys, settings));
        element.properties.Set(table);
        ElementDesc hidden = ContainersFace(kContainersShownChild);
        // The child must start hidden. Otherwise its face would show before the state arrived, and
        // a drawn cell would not prove that the setting was applied.
        hidden.properties.SetBool(uiprop::kHidden, true);
        element.AddChild(hidden);
    }
}

// The version parameter has no name because it is not used: this adds property definitions and no
// versioned files.
void AddGalleryContainerLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t)
{
    const auto define = [&](PropertyID id, PropertyType type) {
        // An id the master property table already defines keeps that definition, and only a
        // missing one is added to the layout.
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    };
    // Each type has to suit the way the value is filled above: Enum for SetEnum, UInt32 for
    // SetUInt, Array for values that get Append, Struct for records whose payload takes members.
    // Change a setter and its line here together.
    define(FrameRateText::kTextTemplate, PropertyType::StringInfo);
    define(FrameRateText::kTextChild, PropertyType::Enum);
    define(KeyedIconElement::kIconTable, PropertyType::Array);
    define(kContainersIconRecord, PropertyType::Struct);
    define(KeyedIconElement::kKey, PropertyType::Enum);
    define(KeyedIconElement::kIcon, PropertyType::UInt32);
    define(EntityStateVisualElement::kWatched, PropertyType::Enum);
    define(EntityStateVisualElement::kStateTable, PropertyType::Array);
    define(kContainersStateRecord, PropertyType::Struct);
    define(EntityStateVisualElement::kKeys, PropertyType::Array);
    define(EntityStateVisualElement::kState, PropertyType::Enum);
    define(EntityStatePropertiesElement::kWatched, PropertyType::Enum);
    define(EntityStatePropertiesElement::kSettingsTable, PropertyType::Array);
    define(kContainersSettingRecord, PropertyType::Struct);
    define(EntityStatePropertiesElement::kKeys, PropertyType::Array);
    define(EntityStatePropertiesElement::kSettings, PropertyType::Array);
    define(kContainersChildSetting, PropertyType::Struct);
    define(EntityStatePropertiesElement::kChild, PropertyType::Enum);
    define(EntityStatePropertiesElement::kValues, PropertyType::Array);
    define(uiprop::kHidden, PropertyType::Bool);
    // The watched state needs a definition as well, because it appears as a property of its own
    // inside the key lists, besides being the value of kWatched.
    define(kGalleryContainerPageState, PropertyType::Enum);
}

} // namespace testworld
