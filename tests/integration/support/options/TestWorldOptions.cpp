#include "integration/support/options/TestWorldOptions.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/options/TestWorldOptionPages.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kOptionsFramePicture = 0x41000023;
// The check boxes' box: a light square, so a row shows without its label's text.
constexpr DID kOptionsCheckPicture = 0x41000024;
// The drop-downs' box and their pop-up list's panel.
constexpr DID kDropDownPicture = 0x41000F84, kDropDownPopupPicture = 0x41000F85;
constexpr std::uint32_t kCheckColour = 0xFFF0F0F0;
// The element classes the window's controller, its pages and rows look their parts up by.
constexpr std::uint32_t kPanelType = 14, kTextType = 16, kButtonType = 9, kListType = 7, kTabsType = 8,
                        kSliderType = 5, kMenuType = 4;
// The window's parts.
constexpr UIElementID kWindow = 0x100004CB, kTitle = 0x100004CC, kTabs = 0x100004CD, kGraphicsTab = 0x100004D0,
                      kClose = 0x100004E3;
// Each page's parts, below its own panel.
constexpr UIElementID kList = 0x100004E6, kDefaults = 0x100004EA, kUndo = 0x100004E8;
// The pages: their tab's button, their panel and the tab's label, in the order the tabs show.
struct OptionsTab {
    UIElementID button, page;
    const char16_t* label;
};
constexpr OptionsTab kOptionsTabs[] = {
    {kGraphicsTab, 0x100004D1, u"Graphics"}, {0x100004CE, 0x100004CF, u"Display"},
    {0x100004D2, 0x100004D3, u"Sound"},      {0x100004D5, 0x100004D6, u"Mouse"},
    {0x100004DD, 0x100004DE, u"Keys"},       {0x100004D9, 0x100004DA, u"Chat"},
    {0x100004D7, 0x100004D8, u"Interface"},  {0x100004DF, 0x100004E0, u"Trouble"},
    {0x10000ECD, 0x10000ECE, u"Player 1"},   {0x10000ED1, 0x10000ED2, u"Player 2"},
    {0x10000ED3, 0x10000ED4, u"Player 3"},
};
// The tab strip holds the tabs' buttons in four lines and, below them, the pages.
constexpr int kTabsPerLine = OptionsFrame::kTabsPerLine, kTabWidth = OptionsFrame::kTabWidth,
              kTabHeight = OptionsFrame::kTabHeight, kTabsX = OptionsFrame::kTabsX, kTabsY = OptionsFrame::kTabsY;
// The rows the pages make from the layout: the section header, the check box, the slider and the
// drop-down.
constexpr UIElementID kHeader = 0x100004FA;
// The scale group's records: a data object under key 0x10000049 whose list holds one record a
// slider (its target, its player property, its range and steps).
constexpr std::uint32_t kScaleGroupKey = 0x10000049;
constexpr DID kScaleGroupData = 0x79000C70;
constexpr PropertyID kScaleList = 0x10005E3A, kScaleRecord = 0x7E00084C, kScaleTargetField = 0x10005E3E,
                     kScalePropertyField = 0x10005E3C, kScaleMinimumField = 0x10005E40,
                     kScaleMaximumField = 0x10005E3F, kScaleStepsField = 0x10005E3D;

void AddScaleGroup(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kScaleList, PropertyType::Array},
                                  {kScaleRecord, PropertyType::Struct},
                                  {kScaleTargetField, PropertyType::Enum},
                                  {kScalePropertyField, PropertyType::Enum},
                                  {kScaleMinimumField, PropertyType::Float},
                                  {kScaleMaximumField, PropertyType::Float},
                                  {kScaleStepsField, PropertyType::Int},
                                  {kScaleProperty, PropertyType::Float}});
    PropertyValue record(kScaleRecord);
    record.MakePayloadUnique();
    PropertyCollection* fields = record.GetWritableSubCollection();
    ASSERT_NE(fields, nullptr) << "no fields for the scale record";
    fields->SetEnum(kScaleTargetField, kScaleTarget);
    fields->SetEnum(kScalePropertyField, kScaleProperty);
    fields->SetFloat(kScaleMinimumField, kScaleMinimum);
    fields->SetFloat(kScaleMaximumField, kScaleMaximum);
    fields->SetInt(kScaleStepsField, kScaleSteps);
    PropertyValue list(kScaleList);
    EXPECT_TRUE(list.Append(record));
    PropertyCollection object;
    object.Set(list);
    datfiletest::BuildFile file;
    file.id = kScaleGroupData;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kScaleGroupData, object);
    layout.gameLogicFiles.push_back(std::move(file));
    layout.objectMapEntries.push_back({kScaleGroupKey, kScaleGroupData});
}
constexpr UIElementID kCheckRow = 0x100004ED, kCheckLabel = 0x100004EE, kCheckMark = 0x100004EF;
constexpr UIElementID kSliderRow = 0x100004F0, kSliderLabel = 0x100004F1, kSliderValue = 0x100004F2,
                      kSlider = 0x100004F3;
constexpr UIElementID kDropDownRow = 0x100004F7, kDropDownLabel = 0x100004F8, kDropDownMenu = 0x100004F9;
// The drop-downs' pop-up with its list, a value's text in the list and the menu's label of the
// chosen value: the test data's own elements.
constexpr UIElementID kDropDownPopup = 0x10000F80, kDropDownList = 0x10000F81, kDropDownItem = 0x10000F82,
                      kDropDownValue = 0x10000F83;
// The chat page's colour row: its label, written in the row's colour, and its menu of colours.
constexpr UIElementID kColourRow = 0x100004FE, kColourLabel = 0x100004FF, kColourMenu = 0x10000500;
// The chat colour enumeration and its names, one a colour the menu offers.
constexpr std::uint32_t kChatColourEnumeration = 0x10000053;
constexpr DID kChatColourNames = 0x230005F3;
constexpr int kRowWidth = OptionsFrame::kMenuX + OptionsFrame::kMenuWidth, kRowHeight = 20;

// The file of the options' string table (the layout names a table by its file).
DID OptionsTableFile()
{
    for (const auto& [key, file] : TestWorldTextKeys())
        if (key == gmOptionsPage::kOptionsTable) return file;
    ADD_FAILURE() << "the test world writes no options string table";
    return kInvalidDID;
}

// While a text of the options' table is made, that file is known as a string table, so the text
// keeps its table.
class OptionsKnownTable final : public StringTableServices {
public:
    OptionsKnownTable() : m_previous(GetStringTableServices()), m_table(OptionsTableFile())
    {
        SetStringTableServices(this);
    }
    ~OptionsKnownTable() override { SetStringTableServices(m_previous); }
    OptionsKnownTable(const OptionsKnownTable&) = delete;
    OptionsKnownTable& operator=(const OptionsKnownTable&) = delete;
    StringTable* AcquireStringTable(std::uint32_t) override { return nullptr; }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kInvalidDID; }
    std::uint32_t GetTypeOfDID(std::uint32_t did) override { return did == m_table ? kStringTableDataType : 0; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTableServices* m_previous;
    DID m_table;
};

StringInfo OptionsTableText(std::uint32_t token)
{
    OptionsKnownTable known;
    StringInfo text;
    text.SetTokenAndTableID(token, OptionsTableFile());
    return text;
}

ElementDesc Window()
{
    using F = OptionsFrame;
    ElementDesc window = Element(kWindow, kPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kOptionsFramePicture;
    window.actions.push_back(picture);
    // Opened by the player's key: in front of what is open, the plug-ins' windows too (the form
    // window's lower edge stood over its top).
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(kTitle, kTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Options");
    window.AddChild(title);
    ElementDesc close = Element(kClose, kButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc tabs = Element(kTabs, kTabsType, kTabsX, kTabsY, F::kWidth - 2 * kTabsX, F::kHeight - kTabsY);
    PropertyValue entries(tabprop::kEntries);
    int place = 0;
    for (const OptionsTab& tab : kOptionsTabs) {
        ElementDesc button = Element(tab.button, kButtonType, (place % kTabsPerLine) * kTabWidth,
                                     (place / kTabsPerLine) * kTabHeight, kTabWidth - 2, kTabHeight);
        SetText(button, tab.label);
        tabs.AddChild(button);
        ++place;
        PropertyValue entry(tabprop::kEntry);
        PropertyPayload* payload = entry.MakePayloadUnique();
        EXPECT_NE(payload, nullptr);
        PropertyValue pressed(tabprop::kButton), shown(tabprop::kPage), atStart(tabprop::kSelectedAtStart);
        pressed.SetEnum(tab.button);
        shown.SetEnum(tab.page);
        atStart.SetBool(tab.button == kGraphicsTab);
        if (payload != nullptr)
            for (const PropertyValue* field : {&pressed, &shown, &atStart}) payload->SetMember(field->GetPropertyID(), *field);
        EXPECT_TRUE(entries.Append(entry));
    }
    tabs.properties.Set(entries);
    for (const OptionsTab& tab : kOptionsTabs) {
        ElementDesc page = Element(tab.page, kPanelType, F::kListX - kTabsX, F::kListY - kTabsY, F::kListWidth,
                                   F::kHeight - F::kListY);
        page.AddChild(Element(kList, kListType, 0, 0, F::kListWidth, F::kListHeight));
        // The buttons' texts are the page panel's: the page gives them to its buttons.
        page.properties.SetStringInfo(gmOptionsPage::kDefaultsText, OptionsTableText(kOptionsDefaultsToken));
        page.properties.SetStringInfo(gmOptionsPage::kUndoText, OptionsTableText(kOptionsUndoToken));
        page.AddChild(Element(kDefaults, kButtonType, F::kDefaultsX, F::kButtonsY, F::kButtonWidth, F::kButtonHeight));
        page.AddChild(Element(kUndo, kButtonType, F::kUndoX, F::kButtonsY, F::kButtonWidth, F::kButtonHeight));
        tabs.AddChild(page);
    }
    window.AddChild(tabs);
    return window;
}

ElementDesc CheckBoxRow()
{
    ElementDesc row = Element(kCheckRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    ElementDesc mark = Element(kCheckMark, kButtonType, 4, 4, 12, 12);
    auto* box = new SetImageAction();
    box->image = kOptionsCheckPicture;
    mark.actions.push_back(box);
    row.AddChild(mark);
    row.AddChild(Element(kCheckLabel, kTextType, 28, 0, kRowWidth - 28, kRowHeight));
    return row;
}

// A drop-down menu: a dark blue box that shows the chosen value in a label of its own and opens
// the pop-up list of the values, which closes on a choice.
ElementDesc DropDownMenu(UIElementID id)
{
    ElementDesc menu = Element(id, kMenuType, OptionsFrame::kMenuX, 0, OptionsFrame::kMenuWidth, kRowHeight);
    auto* box = new SetImageAction();
    box->image = kDropDownPicture;
    menu.actions.push_back(box);
    for (auto [part, value] : {std::pair{menuprop::kPopupId, kDropDownPopup}, std::pair{menuprop::kListId, kDropDownList},
                               std::pair{menuprop::kItemId, kDropDownItem}, std::pair{menuprop::kLabelId, kDropDownValue}}) {
        PropertyValue named(part);
        named.SetEnum(value);
        menu.properties.Set(named);
    }
    PropertyValue closes(menuprop::kCloseOnChoice);
    closes.SetBool(true);
    menu.properties.Set(closes);
    menu.AddChild(Element(kDropDownValue, kTextType, 4, 0, OptionsFrame::kMenuWidth - 8, kRowHeight));
    return menu;
}

// A drop-down row: its label and, right of it, its menu.
ElementDesc DropDownRow()
{
    ElementDesc row = Element(kDropDownRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    row.AddChild(Element(kDropDownLabel, kTextType, 0, 0, OptionsFrame::kMenuX - 4, kRowHeight));
    row.AddChild(DropDownMenu(kDropDownMenu));
    return row;
}

// The drop-downs' pop-up, a purple panel round the list of values, and the values' text.
ElementDesc DropDownPopup()
{
    using F = OptionsFrame;
    ElementDesc popup = Element(kDropDownPopup, kPanelType, 0, 0, F::kPopupWidth, F::kPopupHeight);
    auto* picture = new SetImageAction();
    picture->image = kDropDownPopupPicture;
    popup.actions.push_back(picture);
    ElementDesc list = Element(kDropDownList, kListType, 2, 2, F::kPopupWidth - 4, F::kPopupHeight - 4);
    list.properties.SetBool(listprop::kSelectOnPress, true); // a press on a value chooses it
    popup.AddChild(list);
    return popup;
}

ElementDesc ChatColourRow()
{
    ElementDesc row = Element(kColourRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    row.AddChild(Element(kColourLabel, kTextType, 0, 0, 240, kRowHeight));
    row.AddChild(DropDownMenu(kColourMenu));
    return row;
}

ElementDesc SliderRow()
{
    ElementDesc row = Element(kSliderRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    row.AddChild(Element(kSliderLabel, kTextType, 0, 0, 180, kRowHeight));
    row.AddChild(Element(kSlider, kSliderType, 190, 4, 140, 12));
    row.AddChild(Element(kSliderValue, kTextType, 336, 0, 44, kRowHeight));
    return row;
}

} // namespace

void AddTestWorldOptions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{tabprop::kEntries, PropertyType::Array},
                                  {tabprop::kEntry, PropertyType::Struct},
                                  {tabprop::kButton, PropertyType::Enum},
                                  {tabprop::kPage, PropertyType::Enum},
                                  {tabprop::kSelectedAtStart, PropertyType::Bool},
                                  {menuprop::kPopupId, PropertyType::Enum},
                                  {menuprop::kListId, PropertyType::Enum},
                                  {menuprop::kItemId, PropertyType::Enum},
                                  {menuprop::kLabelId, PropertyType::Enum},
                                  {menuprop::kCloseOnChoice, PropertyType::Bool},
                                  {static_cast<PropertyID>(listprop::kSelectOnPress), PropertyType::Bool},
                                  {gmOptionsPage::kDefaultsText, PropertyType::StringInfo},
                                  {gmOptionsPage::kUndoText, PropertyType::StringInfo}});
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    auto* options = static_cast<LayoutDesc*>(LayoutDesc::Create());
    options->SetDID(kOptionsLayout);
    options->AddElement(Window());
    AddTestWorldOptionPageRows(*options);
    options->AddElement(Element(kHeader, kTextType, 0, 0, kRowWidth, kRowHeight));
    options->AddElement(CheckBoxRow());
    options->AddElement(SliderRow());
    options->AddElement(DropDownRow());
    options->AddElement(DropDownPopup());
    options->AddElement(Element(kDropDownItem, kTextType, 0, 0, OptionsFrame::kPopupWidth - 8, kRowHeight));
    options->AddElement(ChatColourRow());
    datfiletest::BuildFile file;
    file.id = kOptionsLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*options, dataVersion);
    options->Release();
    EXPECT_FALSE(file.bytes.empty());
    // Layouts are kept in the language file.
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kOptionsFramePicture, OptionsFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOptionsCheckPicture, kCheckColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kDropDownPicture, OptionsFrame::kDropDownColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kDropDownPopupPicture, OptionsFrame::kPopupColour, 32, dataVersion));
    AddTestWorldOptionPageData(layout, dataVersion);
    dbtest::EnumMapperContent colours;
    colours.names = {{0, "White"}, {1, "Gold"}, {2, "Sky"}};
    datfiletest::BuildFile coloursFile;
    coloursFile.id = kChatColourNames;
    coloursFile.version = dataVersion;
    coloursFile.bytes = dbtest::WriteEnumMapper(kChatColourNames, colours);
    layout.generalFiles.push_back(std::move(coloursFile));
    layout.enumEntries.push_back({kChatColourEnumeration, kChatColourNames});
    AddScaleGroup(layout, dataVersion);
}

} // namespace testworld
