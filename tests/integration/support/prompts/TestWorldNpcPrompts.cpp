#include "integration/support/prompts/TestWorldNpcPrompts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kEntityChoicePicture = 0x410004C0, kNpcPromptPicture = 0x410004C1, kRequestPicture = 0x410004C2,
              kOfferListPicture = 0x410004C3, kOfferRowFace = 0x410004C4, kPromptButtonPicture = 0x410004C5,
              kCharacterChoicePicture = 0x410004C6, kCharacterRowFace = 0x410004C7, kRecordOfferPicture = 0x410004C8,
              kNpcOffersPicture = 0x410004C9, kNpcOfferRowFace = 0x410004CA, kQuantityPicture = 0x410004CB,
              kCurrencyConfirmPicture = 0x410004CC, kDocumentPicture = 0x410004CD, kBookPicture = 0x410004CE;
constexpr std::uint32_t kPromptPanelType = 14, kPromptTextType = 16, kPromptButtonType = 9, kPromptListType = 7;

// The entity choice window: its close button and its two choices, and the button a script may show.
constexpr UIElementID kChoiceWindow = 0x100020B1, kPromptChoiceClose = 0x10002039, kChoiceFirst = 0x100026B5,
                      kChoiceSecond = 0x100026B6, kChoiceOptional = 0x100020C4;
// The NPC prompt: its title and body, its close, decline and accept buttons.
constexpr UIElementID kPromptWindow = 0x10000BDA, kPromptTitle = 0x10000BDF, kPromptBody = 0x10000BE0,
                      kPromptClose = 0x10000BDD, kPromptDecline = 0x10000BE1, kPromptAccept = 0x10000BE2;
// The request dialog: its title and body, its close, decline and accept buttons.
constexpr UIElementID kRequestWindow = 0x10001776, kRequestTitle = 0x1000177B, kRequestBody = 0x1000177C,
                      kRequestClose = 0x10001779, kRequestDecline = 0x1000177D, kRequestAccept = 0x1000177E;
// The offer list dialog: its title, text and extra text, its list, its accept and two decline
// buttons; an entry's row with its picture, quantity, name and text.
constexpr UIElementID kOfferWindow = 0x1000168B, kOfferTitle = 0x100016A4, kOfferText = 0x100016A5,
                      kOfferExtra = 0x10002EA7, kOfferList = 0x10001695, kOfferAccept = 0x100016A6,
                      kOfferDeclineA = 0x1000168E, kOfferDeclineB = 0x100016A7;
constexpr UIElementID kOfferRow = 0x10001696, kOfferRowPicture = 0x10001697, kOfferRowQuantity = 0x10001698,
                      kOfferRowName = 0x10001699, kOfferRowText = 0x1000169A;
// The character choice window: its title, its list, its choose and decline buttons; a row (made
// by the list from its template, the test world's own struct) with its name, category and value.
constexpr UIElementID kCharacterPanel = 0x10000350, kCharacterTitle = 0x10000355, kPromptCharacterList = 0x10000356,
                      kCharacterChoose = 0x10000358, kCharacterDecline = 0x10000359, kCharacterRow = 0x1000035A;
constexpr UIElementID kCharacterHeaders[3] = {0x100010D2, 0x100010D3, 0x100010D4};
constexpr UIElementID kCharacterArrows[2] = {0x10000EB3, 0x10000EB4};
constexpr UIElementID kCharacterName = 0x100010D8, kCharacterCategory = 0x100010D0, kCharacterValue = 0x100010D1;
constexpr PropertyID kPromptCharacterRowTemplate = 0x7E0C04C0;
// The record offer dialog: its title, the holder of its list, the list, the text item it puts
// there, its accept and two decline buttons; the name property of the record's data object.
constexpr UIElementID kRecordOfferWindow = 0x1000053A, kRecordOfferTitle = 0x1000053D, kRecordOfferHolder = 0x1000053E,
                      kRecordOfferList = 0x1000053F, kRecordOfferItem = 0x10000543, kRecordOfferAccept = 0x10000545,
                      kRecordOfferDeclineA = 0x10000542, kRecordOfferDeclineB = 0x10000546;
constexpr PropertyID kOfferedRecordName = 0x10000895;
// The NPC offers window: its title, list (a tree view), action buttons, close button, the element
// shown while the list is empty, its value texts and search box; an offer's row with its name, and
// a category's header row.
constexpr UIElementID kNpcOffersWindow = 0x10000B83, kNpcOffersTitle = 0x10000B87, kNpcOffersList = 0x10000B8E,
                      kNpcOffersButtonA = 0x100034D5, kNpcOffersButtonB = 0x100034D6, kNpcOffersClose = 0x10000B88,
                      kNpcOffersEmpty = 0x10001046, kNpcOffersValue = 0x100034F1, kNpcOffersSearch = 0x100034FD,
                      kNpcOfferRow = 0x10000B90, kNpcOfferName = 0x10000B91, kNpcOfferHeader = 0x100034FA;
constexpr std::uint32_t kPromptTreeType = 10;
// The quantity prompt: its OK, cancel, all, half and one buttons, its less and more buttons, the
// item's slot, the quantity's edit box and the cost view.
constexpr UIElementID kQuantityWindow = 0x10001E96, kQuantityOk = 0x10001EA3, kQuantityCancel = 0x10001EA4,
                      kQuantityAll = 0x10001E97, kQuantityHalf = 0x10001E98, kQuantityOne = 0x10001E99,
                      kQuantityLess = 0x10001E9C, kQuantityMore = 0x10001E9D, kQuantitySlot = 0x10001EA7,
                      kQuantityEdit = 0x10001EA0, kQuantityCost = 0x1000012E;
constexpr std::uint32_t kQuantitySlotType = 0x10000081, kQuantityCostType = 0x10000063;
// The currency confirmation panel: its close, shortfall and confirm buttons, its description,
// price and amount texts, the currency's slot and the balance of its type.
constexpr UIElementID kCurrencyRoot = 0x10003582, kCurrencyClose = 0x1000357A, kCurrencyShortfall = 0x1000357D,
                      kCurrencyConfirm = 0x1000357B, kCurrencyDescription = 0x10003576, kCurrencyPrice = 0x10003577,
                      kCurrencyAmount = 0x10003579, kCurrencySlot = 0x1000357E, kCurrencyBalance = 0x1000366C;
constexpr std::uint32_t kCurrencyBalanceType = 0x10000202;
// The document windows' parts: root, close buttons, save button (the editors'), icon, title (the
// one-page editor's has a second, plain title), author line, body (the reader's two pages) and
// counter, and the reader's page buttons.
struct DocumentParts {
    UIElementID root;
    std::initializer_list<UIElementID> buttons;
    std::initializer_list<UIElementID> texts;
    UIElementID icon;
};
constexpr DocumentParts kDocumentEditorParts{
    0x10000AEF, {0x10000AF0, 0x100025FB, 0x10000AF8}, {0x10000AF3, 0x10000F33, 0x10000AF4, 0x10000AF6, 0x10000AF7},
    0x10000AF2};
constexpr DocumentParts kBookEditorParts{
    0x10000AD2, {0x10000AD4, 0x10000ADC}, {0x10000AD7, 0x10000AD8, 0x10000AD9, 0x10000ADB}, 0x10000AD6};
constexpr DocumentParts kBookReaderParts{0x10000ADE,
                                         {0x10000ADF, 0x10000AE7, 0x10000AE9, 0x10000AEB, 0x10000AED},
                                         {0x10000AE2, 0x10000AE3, 0x10000AE5, 0x10000AE6},
                                         0x10000AE1};

void PromptPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// A window of the shared frame in its colour's picture, its buttons along its bottom edge from the left.
ElementDesc PromptWindow(UIElementID id, DID picture, std::initializer_list<UIElementID> buttons)
{
    using F = NpcPromptFrame;
    ElementDesc window = Element(id, kPromptPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    PromptPicture(window, picture);
    int x = F::kFirstButtonX;
    for (UIElementID button : buttons) {
        ElementDesc face = Element(button, kPromptButtonType, x, F::kButtonY, F::kButtonSize, F::kButtonSize);
        PromptPicture(face, kPromptButtonPicture);
        window.AddChild(face);
        x += F::kButtonStep;
    }
    return window;
}

ElementDesc PromptText(UIElementID id, int y)
{
    using F = NpcPromptFrame;
    return Element(id, kPromptTextType, F::kTitleX, y, F::kWidth - 2 * F::kTitleX, F::kTitleHeight);
}

void AddPromptLayout(clcachetest::ClientSetLayout& layout, DID did, std::initializer_list<ElementDesc> elements,
                     std::uint32_t dataVersion)
{
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(did);
    for (const ElementDesc& element : elements) desc->AddElement(element);
    AddLayoutDescFile(layout, desc, dataVersion);
}

} // namespace

ElementDesc CurrencyButtonElement()
{
    using B = CurrencyButtonPlace;
    ElementDesc button = Element(B::kId, B::kClass, B::kX, B::kY, B::kWidth, B::kHeight);
    SetText(button, kCurrencyButtonText);
    return button;
}

ElementDesc EntityChoiceWindowElement()
{
    // The button a script may show stands last; the controller hides it until a script allows it.
    return PromptWindow(kChoiceWindow, kEntityChoicePicture, {kChoiceFirst, kChoiceSecond, kPromptChoiceClose, kChoiceOptional});
}

void AddTestWorldNpcPrompts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = NpcPromptFrame;
    using O = OfferListFrame;
    ElementDesc prompt = PromptWindow(kPromptWindow, kNpcPromptPicture, {kPromptAccept, kPromptDecline, kPromptClose});
    prompt.AddChild(PromptText(kPromptTitle, F::kTitleY));
    prompt.AddChild(PromptText(kPromptBody, F::kTitleY + 2 * F::kTitleHeight));
    AddPromptLayout(layout, kNpcPromptLayout, {prompt}, dataVersion);

    ElementDesc request =
        PromptWindow(kRequestWindow, kRequestPicture, {kRequestAccept, kRequestDecline, kRequestClose});
    request.AddChild(PromptText(kRequestTitle, F::kTitleY));
    request.AddChild(PromptText(kRequestBody, F::kTitleY + 2 * F::kTitleHeight));
    AddPromptLayout(layout, kRequestDialogLayout, {request}, dataVersion);

    ElementDesc offer = PromptWindow(kOfferWindow, kOfferListPicture, {kOfferAccept, kOfferDeclineA, kOfferDeclineB});
    offer.AddChild(PromptText(kOfferTitle, F::kTitleY));
    offer.AddChild(PromptText(kOfferText, F::kTitleY + F::kTitleHeight + 2));
    offer.AddChild(PromptText(kOfferExtra, F::kTitleY + 2 * F::kTitleHeight + 4));
    offer.AddChild(Element(kOfferList, kPromptListType, O::kListX, O::kListY, O::kListWidth, O::kListHeight));
    // A row: the entry's quantity, then its name, over the row's face; its picture and the
    // scripts' text take no room.
    ElementDesc row = Element(kOfferRow, kPromptPanelType, 0, 0, O::kListWidth, O::kRowHeight);
    PromptPicture(row, kOfferRowFace);
    row.AddChild(Element(kOfferRowPicture, kPromptPanelType, 0, 0, 0, 0));
    row.AddChild(Element(kOfferRowQuantity, kPromptTextType, 4, 2, O::kQuantityWidth, O::kRowHeight - 4));
    row.AddChild(Element(kOfferRowName, kPromptTextType, 4 + O::kQuantityWidth, 2,
                         O::kListWidth - 8 - O::kQuantityWidth, O::kRowHeight - 4));
    row.AddChild(Element(kOfferRowText, kPromptTextType, 0, 0, 0, 0));
    AddPromptLayout(layout, kOfferListDialogLayout, {offer, row}, dataVersion);

    // The character choice: its headers (each with its two arrows) above the list, whose rows it
    // makes from the row of this layout.
    ElementDesc characters =
        PromptWindow(kCharacterPanel, kCharacterChoicePicture, {kCharacterChoose, kCharacterDecline});
    characters.AddChild(PromptText(kCharacterTitle, F::kTitleY));
    for (int i = 0; i < 3; ++i) {
        ElementDesc header = Element(kCharacterHeaders[i], kPromptPanelType, O::kListX + i * (O::kListWidth / 3),
                                     O::kListY - 20, O::kListWidth / 3, 18);
        for (UIElementID arrow : kCharacterArrows) header.AddChild(Element(arrow, kPromptPanelType, 0, 0, 8, 8));
        characters.AddChild(header);
    }
    {
        for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                       std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                       std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                       std::pair{kPromptCharacterRowTemplate, PropertyType::Struct}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        ElementDesc list = Element(kPromptCharacterList, kPromptListType, O::kListX, O::kListY, O::kListWidth, O::kListHeight);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kPromptCharacterRowTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        templateLayout.SetUInt(kCharacterChoiceLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(kCharacterRow);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
        list.properties.Set(templates);
        characters.AddChild(list);
    }
    ElementDesc character = Element(kCharacterRow, kPromptPanelType, 0, 0, O::kListWidth, O::kRowHeight);
    PromptPicture(character, kCharacterRowFace);
    character.AddChild(Element(kCharacterName, kPromptTextType, 4, 2, O::kListWidth / 2, O::kRowHeight - 4));
    character.AddChild(Element(kCharacterCategory, kPromptTextType, 4 + O::kListWidth / 2, 2, O::kListWidth / 4,
                               O::kRowHeight - 4));
    character.AddChild(Element(kCharacterValue, kPromptTextType, 4 + 3 * O::kListWidth / 4, 2, O::kListWidth / 4 - 8,
                               O::kRowHeight - 4));
    AddPromptLayout(layout, kCharacterChoiceLayout, {characters, character}, dataVersion);

    ElementDesc recordOffer = PromptWindow(kRecordOfferWindow, kRecordOfferPicture,
                                           {kRecordOfferAccept, kRecordOfferDeclineA, kRecordOfferDeclineB});
    recordOffer.AddChild(PromptText(kRecordOfferTitle, F::kTitleY));
    ElementDesc holder = Element(kRecordOfferHolder, kPromptPanelType, O::kListX, O::kListY, O::kListWidth, O::kListHeight);
    holder.AddChild(Element(kRecordOfferList, kPromptListType, 0, 0, O::kListWidth, O::kListHeight));
    recordOffer.AddChild(holder);
    AddPromptLayout(layout, kRecordOfferLayout,
                    {recordOffer, Element(kRecordOfferItem, kPromptTextType, 0, 0, O::kListWidth, O::kRowHeight)},
                    dataVersion);
    if (MasterProperty::Get()->FindDefinition(kOfferedRecordName) == nullptr)
        AddMasterDefinitions(layout, {{kOfferedRecordName, PropertyType::StringInfo}});
    {
        PropertyCollection values;
        StringInfo name;
        name.SetLiteral(RefWString(kRecordOfferName), false);
        values.SetStringInfo(kOfferedRecordName, name);
        datfiletest::BuildFile data;
        data.id = kRecordOfferData;
        data.version = dataVersion;
        data.bytes = proptest::WriteDBProperties(kRecordOfferData, values);
        layout.gameLogicFiles.push_back(std::move(data));
    }

    // The NPC offers window: the title, the search box under it, the list and, while it is empty,
    // its empty-list text in its place.
    ElementDesc offers =
        PromptWindow(kNpcOffersWindow, kNpcOffersPicture, {kNpcOffersButtonA, kNpcOffersButtonB, kNpcOffersClose});
    offers.AddChild(PromptText(kNpcOffersTitle, F::kTitleY));
    offers.AddChild(PromptText(kNpcOffersSearch, F::kTitleY + F::kTitleHeight + 2));
    // The offers stand under their category's header, which opens with the list.
    ElementDesc offerList = Element(kNpcOffersList, kPromptTreeType, O::kListX, O::kListY, O::kListWidth, O::kListHeight);
    if (MasterProperty::Get()->FindDefinition(treeprop::kStartExpanded) == nullptr)
        AddMasterDefinitions(layout, {{treeprop::kStartExpanded, PropertyType::Bool}});
    offerList.properties.SetBool(treeprop::kStartExpanded, true);
    offers.AddChild(offerList);
    offers.AddChild(Element(kNpcOffersEmpty, kPromptTextType, O::kListX, O::kListY, O::kListWidth, O::kRowHeight));
    offers.AddChild(Element(kNpcOffersValue, kPromptTextType, F::kFirstButtonX + 3 * F::kButtonStep, F::kButtonY,
                            F::kWidth - F::kFirstButtonX - 3 * F::kButtonStep - 8, F::kButtonSize));
    ElementDesc offerRow = Element(kNpcOfferRow, kPromptPanelType, 0, 0, O::kListWidth, O::kRowHeight);
    PromptPicture(offerRow, kNpcOfferRowFace);
    offerRow.AddChild(Element(kNpcOfferName, kPromptTextType, 4, 2, O::kListWidth - 8, O::kRowHeight - 4));
    AddPromptLayout(layout, kNpcOffersLayout,
                    {offers, offerRow, Element(kNpcOfferHeader, kPromptTextType, 0, 0, O::kListWidth, O::kRowHeight)},
                    dataVersion);

    // The quantity prompt: the chosen quantity on the top line, the item's slot and the cost below.
    ElementDesc quantity = PromptWindow(kQuantityWindow, kQuantityPicture,
                                        {kQuantityOk, kQuantityCancel, kQuantityAll, kQuantityHalf, kQuantityOne});
    quantity.AddChild(PromptText(kQuantityEdit, F::kTitleY));
    quantity.AddChild(Element(kQuantitySlot, kQuantitySlotType, O::kListX, O::kListY, 32, 32));
    quantity.AddChild(Element(kQuantityCost, kQuantityCostType, O::kListX + 40, O::kListY, 100, O::kRowHeight));
    for (const auto& [id, x] : {std::pair{kQuantityLess, F::kWidth - 60}, std::pair{kQuantityMore, F::kWidth - 30}}) {
        ElementDesc button = Element(id, kPromptButtonType, x, F::kTitleY, 20, 18);
        SetText(button, id == kQuantityLess ? u"-" : u"+");
        quantity.AddChild(button);
    }
    AddPromptLayout(layout, kQuantityPromptLayout, {quantity}, dataVersion);

    ElementDesc currency = PromptWindow(kCurrencyRoot, kCurrencyConfirmPicture,
                                        {kCurrencyClose, kCurrencyShortfall, kCurrencyConfirm});
    currency.AddChild(PromptText(kCurrencyDescription, F::kTitleY));
    currency.AddChild(PromptText(kCurrencyPrice, F::kTitleY + F::kTitleHeight + 2));
    currency.AddChild(PromptText(kCurrencyAmount, F::kTitleY + 2 * F::kTitleHeight + 4));
    currency.AddChild(Element(kCurrencySlot, kQuantitySlotType, O::kListX, O::kListY, 32, 32));
    currency.AddChild(Element(kCurrencyBalance, kCurrencyBalanceType, O::kListX + 40, O::kListY, 120, O::kRowHeight));
    AddPromptLayout(layout, kCurrencyConfirmLayout, {currency}, dataVersion);
    // The purchase the buy command asks for is made at the walking character.
    {
        constexpr PropertyID kPurchaseTarget = 0x10005E57;
        if (MasterProperty::Get()->FindDefinition(kPurchaseTarget) == nullptr)
            AddMasterDefinitions(layout, {{kPurchaseTarget, PropertyType::InstanceID}});
        PropertyCollection parameters;
        parameters.SetInstanceID(kPurchaseTarget, world::kWalker);
        datfiletest::BuildFile file;
        file.id = scripts::kBuyParameters;
        file.version = dataVersion;
        file.bytes = proptest::WriteDBProperties(scripts::kBuyParameters, parameters);
        layout.gameLogicFiles.push_back(std::move(file));
    }

    // The document windows: their texts one under another from the title line, the icon at the
    // right of the title line.
    for (const auto& [parts, did, picture] : {std::tuple{&kDocumentEditorParts, kDocumentEditorLayout, kDocumentPicture},
                                              std::tuple{&kBookEditorParts, kBookEditorLayout, kBookPicture},
                                              std::tuple{&kBookReaderParts, kBookReaderLayout, kBookPicture}}) {
        ElementDesc document = PromptWindow(parts->root, picture, parts->buttons);
        int y = F::kTitleY;
        for (UIElementID text : parts->texts) {
            document.AddChild(PromptText(text, y));
            y += F::kTitleHeight + 2;
        }
        document.AddChild(Element(parts->icon, kPromptPanelType, F::kWidth - 26, F::kTitleY, 18, 18));
        AddPromptLayout(layout, did, {document}, dataVersion);
    }

    for (const auto& [picture, colour] :
         {std::pair{kEntityChoicePicture, kEntityChoiceColour}, std::pair{kNpcPromptPicture, kNpcPromptColour},
          std::pair{kRequestPicture, kRequestDialogColour}, std::pair{kOfferListPicture, kOfferListColour},
          std::pair{kOfferRowFace, O::kRowColour}, std::pair{kPromptButtonPicture, F::kButtonColour},
          std::pair{kCharacterChoicePicture, kCharacterChoiceColour}, std::pair{kCharacterRowFace, kCharacterRowColour},
          std::pair{kRecordOfferPicture, kRecordOfferColour}, std::pair{kNpcOffersPicture, kNpcOffersColour},
          std::pair{kNpcOfferRowFace, kNpcOfferRowColour}, std::pair{kQuantityPicture, kQuantityPromptColour},
          std::pair{kCurrencyConfirmPicture, kCurrencyConfirmColour}, std::pair{kDocumentPicture, kDocumentColour},
          std::pair{kBookPicture, kBookColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 32, dataVersion));
}

} // namespace testworld
