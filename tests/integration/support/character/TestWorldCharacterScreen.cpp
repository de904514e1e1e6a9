/*
 * Builds the character screen's interface as data files in memory and appends them to the client
 * data set of a test world: layouts, a stage scene, slot type names and solid-colour pictures.
 * AddTestWorldCharacterScreen is the way in; it registers property definitions first, then adds
 * the scene, the layouts, the enumeration and the surfaces. Each layout comes from a helper that
 * fills a LayoutDesc, writes it to bytes and releases it. Rows stand beside their page as
 * top-level elements, and the selection, race and naming lists point to them by layout id and row
 * id. Picture ids tie the two halves together, since a layout only names a picture and the
 * matching surface is written at the end.
 */
#include "integration/support/character/TestWorldCharacterScreen.h"

#include <utility>
#include <vector>

#include "core/math/Color.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"

namespace testworld {

namespace {

// An id here is used twice, once by CharacterPicture in a layout and once by WriteSolidSurface in
// AddTestWorldCharacterScreen, so a new picture needs both. The preset row takes its id from the
// creation scripts' icon, so anything else that shows that icon gets the same solid colour.
constexpr DID kCharacterScreenPicture = 0x41000031, kCharacterRowPicture = 0x41000032, kRaceRowPicture = 0x41C60001,
              kClassRowPicture = 0x41000200, kPresetRowPicture = scripts::kCreationPresetIcon,
              kOptionRowPicture = 0x41000202, kTemplateScreenPicture = 0x41000288,
              kTemplateChoicePicture = 0x41000289, kTemplateItemsPicture = 0x4100028A,
              kTemplateInfoPicture = 0x4100028B, kTemplateMemberRowPicture = 0x4100028C,
              kTemplateOwnRowPicture = 0x4100028D;
// The race and class page's root, its race list, the row template and the row's name; a row's
// race value and variant flag.
constexpr UIElementID kRaceClassRoot = 0x100023A2, kRaceList = 0x100023B4, kRaceRowTemplate = 0x10C60001,
                      kRaceRowName = 0x100023C8;
// These two are used here only to register their types, an enum and a bool; no layout below stores
// a value for them.
constexpr PropertyID kRaceValue = 0x100005F4, kRaceHasVariants = 0x1000399D;
// Its class list below the races: the row template and the row's name; a row's class value.
constexpr UIElementID kClassList = 0x100023C4, kClassRowTemplate = 0x10000EC0, kClassRowName = 0x100023CD;
// Registered below as an enum; the class row template itself carries no value for it.
constexpr PropertyID kClassValue = 0x100007CA;
// The naming page's root, its name box and its preset list (the row template and the row's
// name); a row's preset.
constexpr UIElementID kNamingRoot = 0x10000D3B, kNameBox = 0x10000D59, kPresetList = 0x10002450,
                      kPresetRowTemplate = 0x10000EC1, kPresetRowName = 0x10002459;
// Registered as an enum, like the class value, and likewise not set on the row template.
constexpr PropertyID kPresetValue = 0x10000D26;
// Below the presets, the naming page's list of appearance options and its stepper row (the
// stepper's class and its label).
constexpr UIElementID kOptionList = 0x10000D46, kStepperRow = 0x10000D61, kStepperLabel = 0x10000BFC;
// The element class of the stepper rows. The naming page passes it as the last PageList value, in
// place of the plain class the other rows get by default.
constexpr std::uint32_t kStepperRowElement = 0x10000034;
// The screen's root and the container of its sections; the selection page's root, its list,
// the row template, the row's name and its race and class line.
constexpr UIElementID kCharacterScreenRoot = 0x10000D8E, kCharacterSectionContainer = 0x10000D9A;
constexpr UIElementID kCharacterSelectRoot = 0x10000D65, kCharacterList = 0x10000D6B, kCharacterRowTemplate = 0x10000D76,
                      kCharacterRowName = 0x10000D77, kCharacterRowDetail = 0x10000D78;
// The element class numbers passed as Element's second argument: a plain box, a text and a list.
constexpr std::uint32_t kCharacterPlainElement = 14, kCharacterTextElement = 16, kCharacterListElement = 7;
// The list's template entry (a record of the template's layout and id).
constexpr PropertyID kCharacterRowTemplateEntry = 0x7A61;
// The screen's 3D view and its ambient light.
constexpr UIElementID kCharacterSceneView = 0x10000D92;
// The ambient property takes a four-part vector and the mode property an enum value. Neither is
// among the definitions AddTestWorldCharacterScreen adds.
constexpr PropertyID kStageAmbientProperty = 116, kStageObjectModeProperty = 515;
constexpr std::uint32_t kStageObjectModeCanvas = 3;
// The stage's camera and its marker stand as the model previews' camera and model do.
constexpr float kStageCameraDistance = 2.4f, kStageCameraHeight = 1.0f;
// The slot-type enumeration and its key.
constexpr DID kSlotTypes = 0x23000E64; // an enumeration mapper's range
// AddTestWorldCharacterScreen enters this key in the set's enumeration entries, pointing to the
// mapper's id above.
constexpr std::uint32_t kSlotTypesKey = 100;

// Makes a new action on each call, so no two elements share one even when they show the same
// picture.
SetImageAction* CharacterPicture(DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    return image;
}

// Writes the screen's own layout: one root with the section container on the left and the 3D view
// on the right. Children are placed relative to their parent. The container covers x 20 to 340 and
// the view x 400 to 680, so both fit the panel's width of 720 without touching. The container is
// left empty here, as the pages that go into it have layouts of their own.
std::vector<std::uint8_t> CharacterScreenLayoutBytes(std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kCharacterScreenLayout);
    ElementDesc panel = Element(kCharacterScreenRoot, kCharacterPlainElement, P::kX, P::kY, P::kWidth, P::kHeight);
    panel.actions.push_back(CharacterPicture(kCharacterScreenPicture));
    panel.AddChild(Element(kCharacterSectionContainer, kCharacterPlainElement, P::kSectionX, P::kSectionY, P::kSectionWidth,
                           P::kSectionHeight));
    // The stage's 3D view, lit white all round and drawn on a surface of its own; the screen names
    // its scene and camera.
    using S = CharacterStage;
    // The view is given its properties before it is added to the panel, and the panel is complete
    // before it is added to the layout. The other builders keep the same order, so the result does
    // not depend on whether adding takes a copy.
    ElementDesc view = Element(kCharacterSceneView, UIElement_Viewport::kClassNumber, S::kViewX, S::kViewY, S::kViewWidth,
                               S::kViewHeight);
    PropertyValue ambient(kStageAmbientProperty);
    ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
    view.properties.Set(ambient);
    view.properties.SetEnum(kStageObjectModeProperty, kStageObjectModeCanvas);
    panel.AddChild(view);
    layout->AddElement(panel);
    // Written while this function still holds its reference; the pointer must not be used after
    // Release. The bytes are a separate vector and outlive the description.
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The template screen's root and its wait text.
constexpr UIElementID kTemplateScreenRoot = 0x1000304C, kTemplateWaitText = 0x10003051;

// Uses the same rectangle as the character screen's panel, so one covers the other's place, and
// only the picture's colour tells them apart. The wait text is a bare text element with no words
// set here.
std::vector<std::uint8_t> TemplateScreenLayoutBytes(std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kTemplateScreenLayout);
    ElementDesc root = Element(kTemplateScreenRoot, kCharacterPlainElement, P::kX, P::kY, P::kWidth, P::kHeight);
    root.actions.push_back(CharacterPicture(kTemplateScreenPicture));
    root.AddChild(Element(kTemplateWaitText, kCharacterTextElement, P::kSectionX, P::kSectionY, P::kNameWidth,
                          P::kNameHeight));
    layout->AddElement(root);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The choice page's root, its close and choose buttons, its two template lists with their row
// (and the row's name), its member list and the player's own row with its text.
constexpr UIElementID kChoiceRoot = 0x100031A8, kChoiceClose = 0x100031C1, kChoiceButton = 0x10003253,
                      kChoiceFirstList = 0x1000324D, kChoiceSecondList = 0x1000324E, kChoiceRow = 0x1000324F,
                      kChoiceRowName = 0x1000323A, kChoiceMembers = 0x10003235, kChoiceOwnRow = 0x10003242,
                      kChoiceOwnRowText = 0x10003243, kChoiceMemberRow = 0x10003236;

// Writes three top-level elements: the page, the row for its template lists and the row for its
// members. The lists are plain list elements without the template entry that TemplatedList adds,
// so nothing in the layout links them to those rows but the ids. From top to bottom the page holds
// lists at y 10 to 130 and 140 to 260, members at 270 to 330, the own row at 340 to 360 and the
// buttons at 370 to 390, inside a height of 400.
std::vector<std::uint8_t> TemplateChoiceLayoutBytes(std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kTemplateChoiceLayout);
    ElementDesc root = Element(kChoiceRoot, kCharacterPlainElement, P::kChoiceX, P::kChoiceY, P::kChoiceWidth,
                               P::kChoiceHeight);
    root.actions.push_back(CharacterPicture(kTemplateChoicePicture));
    // The page's width of 300 less a margin of 10 on each side. It is a literal, so change it
    // together with kChoiceWidth.
    constexpr int kInner = 280;
    root.AddChild(Element(kChoiceFirstList, kCharacterListElement, 10, 10, kInner, 120));
    root.AddChild(Element(kChoiceSecondList, kCharacterListElement, 10, 140, kInner, 120));
    root.AddChild(Element(kChoiceMembers, kCharacterListElement, P::kMembersX, P::kMembersY, kInner, 60));
    ElementDesc own = Element(kChoiceOwnRow, kCharacterPlainElement, P::kOwnRowX, P::kOwnRowY, kInner, 20);
    own.actions.push_back(CharacterPicture(kTemplateOwnRowPicture));
    own.AddChild(Element(kChoiceOwnRowText, kCharacterTextElement, 0, 0, kInner, 20));
    root.AddChild(own);
    // The two buttons are plain elements of 130 pixels, at x 10 to 140 and 150 to 280, and carry
    // no text.
    root.AddChild(Element(kChoiceButton, kCharacterPlainElement, 10, 370, 130, 20));
    root.AddChild(Element(kChoiceClose, kCharacterPlainElement, 150, 370, 130, 20));
    layout->AddElement(root);
    ElementDesc row = Element(kChoiceRow, kCharacterPlainElement, 0, 0, kInner, P::kRowHeight);
    // The name starts 8 pixels in, and taking 16 off the width leaves the same 8 on the right: 280
    // - 16 = 264, ending at 272.
    row.AddChild(Element(kChoiceRowName, kCharacterTextElement, P::kNameX, P::kNameY, kInner - 16, P::kNameHeight));
    layout->AddElement(row);
    // A member's row: its picture with the member's text on it.
    ElementDesc member = Element(kChoiceMemberRow, kCharacterPlainElement, 0, 0, kInner, P::kMemberRowHeight);
    member.actions.push_back(CharacterPicture(kTemplateMemberRowPicture));
    // The text has the same id as the one in the player's own row, so the id alone does not tell
    // which row a text belongs to; look it up within its row.
    member.AddChild(Element(kChoiceOwnRowText, kCharacterTextElement, 0, 0, kInner, P::kMemberRowHeight));
    layout->AddElement(member);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The items page's root, its close button, its item list with the row (and the row's name); the
// info page's root and its close button.
constexpr UIElementID kItemsRoot = 0x10003289, kItemsClose = 0x1000328B, kItemsList = 0x1000328C,
                      kItemsRow = 0x100032DD, kItemsRowName = 0x100032E2, kInfoRoot = 0x100032D9,
                      kInfoClose = 0x100032DB;

// Writes the items page and its row. The page is 340 by 190, so the list gets 320 by 140 and ends
// at y 150, and the close button stands at 160 to 180. Rows are 40 high, so three fit whole. As on
// the choice page, the list has no template entry and the row is found by its id.
std::vector<std::uint8_t> TemplateItemsLayoutBytes(std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kTemplateItemsLayout);
    ElementDesc root = Element(kItemsRoot, kCharacterPlainElement, P::kItemsX, P::kItemsY, P::kPageWidth, P::kPageHeight);
    root.actions.push_back(CharacterPicture(kTemplateItemsPicture));
    root.AddChild(Element(kItemsList, kCharacterListElement, 10, 10, P::kPageWidth - 20, P::kPageHeight - 50));
    root.AddChild(Element(kItemsClose, kCharacterPlainElement, 10, P::kPageHeight - 30, 130, 20));
    layout->AddElement(root);
    ElementDesc row = Element(kItemsRow, kCharacterPlainElement, 0, 0, P::kPageWidth - 20, P::kRowHeight);
    row.AddChild(Element(kItemsRowName, kCharacterTextElement, P::kNameX, P::kNameY, P::kPageWidth - 36, P::kNameHeight));
    layout->AddElement(row);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// Writes a page with only a close button, the same size as the items page and directly below it.
// With the header's numbers the items page covers y 100 to 290 and this one 310 to 500, which is
// also where the choice page ends.
std::vector<std::uint8_t> TemplateInfoLayoutBytes(std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kTemplateInfoLayout);
    ElementDesc root = Element(kInfoRoot, kCharacterPlainElement, P::kInfoX, P::kInfoY, P::kPageWidth, P::kPageHeight);
    root.actions.push_back(CharacterPicture(kTemplateInfoPicture));
    root.AddChild(Element(kInfoClose, kCharacterPlainElement, 10, P::kPageHeight - 30, 130, 20));
    layout->AddElement(root);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// A list of a page, whose rows (pictures with a name on them) come from the template of the
// same layout.
struct PageList {
    // The list's id, the id of its row template and the id of the name text inside the row. The
    // specs are filled by position, so the order of these fields must stay as it is or the calls
    // below must change with it.
    UIElementID list, row, name;
    // The picture drawn behind each row; it needs a surface of its own in the set.
    DID rowPicture;
    // The list's top and height within the page, in pixels. The left edge and width are the same
    // for each list and come from CharacterScreenPanel.
    int y, height;
    // The rows' element class.
    std::uint32_t rowClass = kCharacterPlainElement;
};

// A page of the section size with its lists (and a name box above them when `nameBox` is set).
// The choice dialog's root with its header, list, second text and confirm button, and the list's
// row: its check box and the character's name.
constexpr UIElementID kChoiceDialogRoot = 0x10002331, kChoiceDialogList = 0x10002332, kChoiceDialogHeader = 0x10002334,
                      kChoiceDialogRow = 0x10002335, kChoiceDialogTick = 0x10002336, kChoiceDialogName = 0x10002337,
                      kChoiceDialogSecondText = 0x10002338, kChoiceDialogConfirm = 0x10002339;
// Backgrounds of the dialog and of its rows; their surfaces are the last two written.
constexpr DID kChoiceDialogPicture = 0x41002331, kChoiceDialogRowPicture = 0x41002335;
// The class of the dialog's confirm button and of a row's check box, unlike the choice page's
// buttons, which are plain elements.
constexpr std::uint32_t kChoiceButtonElement = 9;

// A list whose rows come from the template of that id in the layout.
ElementDesc TemplatedList(UIElementID id, DID layoutId, UIElementID row, int x, int y, int width, int height);

// Adds two top-level elements to a layout the caller is still building: the dialog and the row its
// list repeats. `layoutId` must be the id of that same layout, because the list's template entry
// looks for the row there. The dialog starts at x 800, clear of the screen's panel, which ends at
// 760.
void AddChoiceDialog(LayoutDesc& layout, DID layoutId)
{
    using C = CharacterChoicePlace;
    ElementDesc root = Element(kChoiceDialogRoot, kCharacterPlainElement, C::kX, C::kY, C::kWidth, C::kHeight);
    root.actions.push_back(CharacterPicture(kChoiceDialogPicture));
    root.AddChild(Element(kChoiceDialogHeader, kCharacterTextElement, C::kListX, 10, C::kListWidth, 20));
    root.AddChild(TemplatedList(kChoiceDialogList, layoutId, kChoiceDialogRow, C::kListX, C::kListY, C::kListWidth,
                                C::kListHeight));
    root.AddChild(Element(kChoiceDialogSecondText, kCharacterTextElement, C::kListX, C::kListY + C::kListHeight,
                          C::kListWidth, 20));
    root.AddChild(Element(kChoiceDialogConfirm, kChoiceButtonElement, C::kListX, C::kHeight - 24, 80, 20));
    layout.AddElement(root);
    // Four rows of 30 fill the list's height of 120. The check box takes x 4 to 24 and the name
    // starts at 30, so they do not overlap.
    ElementDesc row = Element(kChoiceDialogRow, kCharacterPlainElement, 0, 0, C::kListWidth, C::kRowHeight);
    row.actions.push_back(CharacterPicture(kChoiceDialogRowPicture));
    row.AddChild(Element(kChoiceDialogTick, kChoiceButtonElement, 4, 5, 20, 20));
    row.AddChild(Element(kChoiceDialogName, kCharacterTextElement, C::kNameX, C::kNameY, C::kNameWidth, C::kNameHeight));
    layout.AddElement(row);
}

// Makes a list that names its own row template through nested properties: an array holding one
// record, whose two members are the layout id and the row's element id. The value types match the
// definitions AddTestWorldCharacterScreen registers: array, struct, unsigned integer and enum.
// Change a type in one place and the other must follow.
ElementDesc TemplatedList(UIElementID id, DID layoutId, UIElementID row, int x, int y, int width, int height)
{
    ElementDesc list = Element(id, kCharacterListElement, x, y, width, height);
    PropertyValue templates(listprop::kTemplates);
    PropertyValue entry(kCharacterRowTemplateEntry);
    // The record is filled through this pointer, so both members are set before the entry is
    // appended to the array, and the array is complete before it is set on the list.
    PropertyPayload* fields = entry.MakePayloadUnique();
    PropertyValue templateLayout(listprop::kTemplateLayout);
    templateLayout.SetUInt(layoutId);
    PropertyValue templateId(listprop::kTemplateId);
    templateId.SetEnum(row);
    fields->SetMember(listprop::kTemplateLayout, templateLayout);
    fields->SetMember(listprop::kTemplateId, templateId);
    templates.Append(entry);
    list.properties.Set(templates);
    return list;
}

// Writes a whole section page: the page with its lists, then one top-level row per list. `did`
// serves as the layout's own id and as the layout each list looks in for its row, so the two
// cannot drift apart. The page sits at 0, 0 because it goes into the screen's section container,
// which gives it its place.
std::vector<std::uint8_t> PageLayoutBytes(DID did, UIElementID root, const std::vector<PageList>& lists,
                                          UIElementID nameBox, std::uint32_t dataVersion)
{
    using P = CharacterScreenPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(did);
    ElementDesc page = Element(root, kCharacterPlainElement, 0, 0, P::kSectionWidth, P::kSectionHeight);
    // Zero means no name box. Otherwise the box stands at x 18, in line with the names in the rows
    // below, and covers y 10 to 30, above the lists that start at 40.
    if (nameBox != 0)
        page.AddChild(Element(nameBox, kCharacterTextElement, P::kListX + P::kNameX, P::kNameY, P::kNameWidth,
                              P::kNameHeight));
    // The lists are children of the page and must be in it before it is added to the layout. The
    // rows are not children, so they get a second pass over the same specs.
    for (const PageList& spec : lists)
        page.AddChild(TemplatedList(spec.list, did, spec.row, P::kListX, spec.y, P::kListWidth, spec.height));
    layout->AddElement(page);
    // The selection page's layout holds its character choice dialog too.
    if (did == kCharacterSelectLayout) AddChoiceDialog(*layout, did);
    for (const PageList& spec : lists) {
        // The width is the list's and the position is 0, 0, since the row is only a pattern for
        // the list to repeat.
        ElementDesc row = Element(spec.row, spec.rowClass, 0, 0, P::kListWidth, P::kRowHeight);
        row.actions.push_back(CharacterPicture(spec.rowPicture));
        row.AddChild(Element(spec.name, kCharacterTextElement, P::kNameX, P::kNameY, P::kNameWidth, P::kNameHeight));
        // Only the selection page's row has this second text. It starts at x 100 and is 192 wide,
        // so it ends at 292, the same right edge as the name: 8 + 284.
        if (spec.row == kCharacterRowTemplate)
            row.AddChild(Element(kCharacterRowDetail, kCharacterTextElement, P::kDetailX, P::kNameY, P::kDetailWidth,
                                 P::kNameHeight));
        layout->AddElement(row);
    }
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

} // namespace

// Appends to the set and returns nothing; it does not look for earlier entries, so a second call
// on the same set would add the files, surfaces and enumeration entry again.
void AddTestWorldCharacterScreen(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // A property is added only when a master table is installed and does not define it yet, so an
    // existing definition keeps its type. Without a table this step does nothing and the rest
    // still runs. The PropertyID{...} wrapping gives the pairs one common type, which the braced
    // list needs in order to compile.
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{kCharacterRowTemplateEntry, PropertyType::Struct},
                                   std::pair{kRaceValue, PropertyType::Enum},
                                   std::pair{kRaceHasVariants, PropertyType::Bool},
                                   std::pair{kClassValue, PropertyType::Enum},
                                   std::pair{kPresetValue, PropertyType::Enum},
                                   std::pair{PropertyID{scripts::kCreationOptionList}, PropertyType::Array},
                                   std::pair{PropertyID{scripts::kCreationOptionRecord}, PropertyType::Struct},
                                   std::pair{PropertyID{scripts::kCreationOptionProperty}, PropertyType::Int},
                                   std::pair{PropertyID{scripts::kCreationOptionStepperKey}, PropertyType::Bool},
                                   std::pair{PropertyID{scripts::kCreationOptionEditedKey}, PropertyType::Enum},
                                   std::pair{PropertyID{scripts::kCreationOptionLabelKey}, PropertyType::StringInfo}})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, type}});
    {
        using S = CharacterStage;
        auto* scene = new UISceneDesc();
        scene->SetDID(S::kScene);
        // Both entries are of the camera kind and have no object of their own; only their labels
        // tell the real camera from the marker.
        EntityDesc camera(UISceneObject::kKindCamera, InvalidDID), stand(UISceneObject::kKindCamera, InvalidDID);
        camera.label = RefString(S::kCameraRoleName);
        // The camera stands 2.4 back along y and 1.0 up, at (0, -2.4, 1.0). The marker's frame is
        // left as constructed, so moving the marker means moving the camera with it to keep the
        // view.
        camera.frame.origin = Vec3(0.0f, -kStageCameraDistance, kStageCameraHeight);
        // The marker is the role the scene roles name "PlayerCamera".
        stand.label = RefString("PlayerCamera");
        scene->entries = {camera, stand};
        layout.localFiles.push_back(content::ContentFile(S::kScene, dbtest::WriteObject(*scene, dataVersion), dataVersion));
        scene->Release();
    }
    // Layouts are kept in the language file.
    layout.localFiles.push_back(content::ContentFile(kCharacterScreenLayout, CharacterScreenLayoutBytes(dataVersion), dataVersion));
    using P = CharacterScreenPanel;
    // The id is given twice, to the file and to the layout inside it, and the two must agree. This
    // id also makes PageLayoutBytes add the choice dialog. The list's height of 320 holds eight
    // rows of 40.
    layout.localFiles.push_back(content::ContentFile(
        kCharacterSelectLayout,
        PageLayoutBytes(kCharacterSelectLayout, kCharacterSelectRoot,
                        {{kCharacterList, kCharacterRowTemplate, kCharacterRowName, kCharacterRowPicture, P::kListY,
                          P::kListHeight}},
                        0, dataVersion),
        dataVersion));
    // Two lists share the page: races at y 40 to 200 and classes at 200 to 360, four rows of 40 in
    // each. On the screen the first class row is therefore at 40 + 20 + 200 = 260, which is the
    // header's kClassRowY.
    layout.localFiles.push_back(content::ContentFile(
        kRaceClassLayout,
        PageLayoutBytes(kRaceClassLayout, kRaceClassRoot,
                        {{kRaceList, kRaceRowTemplate, kRaceRowName, kRaceRowPicture, P::kListY, P::kRaceListHeight},
                         {kClassList, kClassRowTemplate, kClassRowName, kClassRowPicture, P::kClassListY,
                          P::kClassListHeight}},
                        0, dataVersion),
        dataVersion));
    // Presets and options reuse the places of the race and class lists. The option spec has a
    // seventh value, the stepper's element class, while the preset spec leaves it out and gets the
    // plain class. This is the one page with a name box.
    layout.localFiles.push_back(content::ContentFile(
        kNamingLayout,
        PageLayoutBytes(kNamingLayout, kNamingRoot,
                        {{kPresetList, kPresetRowTemplate, kPresetRowName, kPresetRowPicture, P::kListY,
                          P::kRaceListHeight},
                         {kOptionList, kStepperRow, kStepperLabel, kOptionRowPicture, P::kClassListY,
                          P::kClassListHeight, kStepperRowElement}},
                        kNameBox, dataVersion),
        dataVersion));
    // For this layout and the three after it, the id here must match the one its builder passes to
    // SetDID.
    layout.localFiles.push_back(
        content::ContentFile(kTemplateScreenLayout, TemplateScreenLayoutBytes(dataVersion), dataVersion));
    layout.localFiles.push_back(
        content::ContentFile(kTemplateChoiceLayout, TemplateChoiceLayoutBytes(dataVersion), dataVersion));
    layout.localFiles.push_back(
        content::ContentFile(kTemplateItemsLayout, TemplateItemsLayoutBytes(dataVersion), dataVersion));
    layout.localFiles.push_back(
        content::ContentFile(kTemplateInfoLayout, TemplateInfoLayoutBytes(dataVersion), dataVersion));
    // The slot types the account's list counts, as every data set names them.
    {
        // Unlike the layouts, the mapper goes into the general file, and it also needs an entry
        // that leads from its key to its id.
        dbtest::EnumMapperContent slotTypes;
        slotTypes.names = {{1, "Standard"}, {2, "Extra"}};
        datfiletest::BuildFile slotTypesFile;
        slotTypesFile.id = kSlotTypes;
        slotTypesFile.version = dataVersion;
        slotTypesFile.bytes = dbtest::WriteEnumMapper(kSlotTypes, slotTypes);
        // The file is moved from here and not used again; the entry below is made from the
        // constants.
        layout.generalFiles.push_back(std::move(slotTypesFile));
        layout.enumEntries.push_back({kSlotTypesKey, kSlotTypes});
    }
    // From here on there is one solid surface for each picture the layouts name, fourteen in all.
    // The colours come from the header as A8R8G8B8 and differ from one another, so a pixel's
    // colour shows which picture was drawn there.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCharacterScreenPicture, CharacterScreenPanel::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCharacterRowPicture, CharacterScreenPanel::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRaceRowPicture, CharacterScreenPanel::kRaceRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kClassRowPicture, CharacterScreenPanel::kClassRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPresetRowPicture, CharacterScreenPanel::kPresetRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kOptionRowPicture, CharacterScreenPanel::kOptionRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTemplateScreenPicture, CharacterScreenPanel::kTemplateColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTemplateChoicePicture, CharacterScreenPanel::kChoiceColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTemplateItemsPicture, CharacterScreenPanel::kItemsColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTemplateInfoPicture, CharacterScreenPanel::kInfoColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(
        kTemplateMemberRowPicture, CharacterScreenPanel::kMemberRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTemplateOwnRowPicture, CharacterScreenPanel::kOwnRowColour, 32, dataVersion));
    // The dialog's two colours come from CharacterChoicePlace, where its geometry is kept, not
    // from CharacterScreenPanel.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kChoiceDialogPicture, CharacterChoicePlace::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kChoiceDialogRowPicture, CharacterChoicePlace::kRowColour, 32, dataVersion));
}

} // namespace testworld
