/*
 * Writes the panel's layout and the frame rate's string table into a client set's language files,
 * then rewrites the set's layout map so that the panel is found under its key. AddTestWorldPanel
 * describes the elements in memory, turns them into bytes and releases the objects, so that just
 * the bytes stay in the set. The frame rate's text must be given its token and table id while
 * FrameRateTableType is installed. AddCountdownStrings stands apart: it fills a table that its
 * caller owns and saves.
 */
#include "integration/support/TestWorldPanel.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldGameWindow.h"
#include "integration/support/TestWorldOptions.h"
#include "integration/support/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kPanelLayout = 0x22000002;
// The start-up data set's layout map and its first screen's layout.
constexpr DID kPanelLayoutMap = 0x28000019;
constexpr DID kPanelFirstScreenLayout = 0x22000001;
// Keys of the layout map's entries. The map is replaced as a whole below, so the first screen's
// key has to be listed again beside the panel's.
constexpr std::uint32_t kPanelFirstScreenKey = 1, kPanelKey = 2;
constexpr PropertyID kPanelOpeningScriptProperty = 0x10004FC3;
// The panel's frame rate text: its text template and the child that shows it.
constexpr std::uint32_t kFrameRateTextClass = 0x100000F0;
constexpr PropertyID kFrameRateTemplate = 0x100019BC, kFrameRateChild = 0x100019BB;
constexpr UIElementID kFrameRateElement = 0x10000102, kFrameRateLabel = 0x10000103;
// The text the rate shows in: "<rate> FPS", from a string table of its own.
constexpr DID kFrameRateTable = 0x25000101;
constexpr std::uint32_t kFrameRateToken = 0x0F0A0001, kFrameRateVariable = 0x00004B53;
// The panel's countdown text and its length.
constexpr std::uint32_t kCountdownClass = 0x100000AC;
constexpr UIElementID kCountdownElement = 0x10000105;
constexpr PropertyID kCountdownLength = 0x100012B1;
// The duration form's unit variables and the number texts' tokens and variable.
constexpr std::uint32_t kDurationForm = 0x0E38E034, kNumberToken = 0x093DD17F, kPaddedNumberToken = 0x0871F54F;
constexpr std::uint32_t kNumberVariable = 0x005A6195;
// Five variables for the duration form's six pieces. Their order counts, as each one falls between
// two neighbouring pieces.
constexpr std::uint32_t kDurationUnits[] = {0x052438D3, 0x000486E3, 0x004D4A73, 0x01E3A8F3, 0x079842C3};
// The panel's page selector with its two buttons and its label.
constexpr std::uint32_t kPageSelectorClass = 0x10000185;
constexpr UIElementID kPageSelectorElement = 0x10000104;
constexpr UIElementID kNextPage = 0x100022EC, kPreviousPage = 0x100022ED, kPageLabel = 0x100022EB;

// Sets no position: an element that has to stand somewhere gets its x and y from the caller
// afterwards.
ElementDesc Sized(UIElementID id, std::uint32_t type, std::int32_t width, std::int32_t height)
{
    ElementDesc element;
    element.elementId = id;
    element.type = type;
    element.width = width;
    element.height = height;
    return element;
}

ElementDesc OnePixel(UIElementID id, std::uint32_t type)
{
    return Sized(id, type, 1, 1);
}

// While the layout is written, the frame rate's table is known as a string table, so the
// template's text keeps its table id.
class FrameRateTableType final : public StringTableServices {
public:
    // Remembers the services in force and takes their place. The destructor puts them back, so an
    // object of this class should live in a block of its own, no longer than the text needs it.
    FrameRateTableType() : m_previous(GetStringTableServices()) { SetStringTableServices(this); }
    ~FrameRateTableType() override { SetStringTableServices(m_previous); }
    StringTable* AcquireStringTable(std::uint32_t) override { return nullptr; }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kInvalidDID; }
    // The one real answer of this class: the frame rate's table is of the string table type, and
    // other ids get 0. The remaining lookups find nothing.
    std::uint32_t GetTypeOfDID(std::uint32_t did) override { return did == kFrameRateTable ? kStringTableDataType : 0; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTableServices* m_previous;
};

// Makes the table's file content. The object lives just long enough to be written, and the
// returned bytes don't depend on it.
std::vector<std::uint8_t> FrameRateTable(std::uint32_t dataVersion)
{
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kFrameRateTable);
    StringTableEntry& entry = table->AddEntry(kFrameRateToken);
    // Pieces and variables alternate, starting and ending with a piece, so there is one piece more
    // than there are variables. A rate of 60 reads "" + "60" + " FPS", which is "60 FPS".
    entry.pieces.PushBack(RefWString(u""));
    entry.pieces.PushBack(RefWString(u" FPS"));
    entry.variableHashes.PushBack(kFrameRateVariable);
    entry.variableNames.PushBack(RefWString(u"RATE"));
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

} // namespace

// Adds the form that joins the units and the two number texts that fill them. The entries go into
// the caller's table, which is neither written nor released here.
void AddCountdownStrings(StringTableObject& table)
{
    StringTableEntry& form = table.AddEntry(kDurationForm);
    // With the five units between them, the pieces put " H " after the third unit and " MIN "
    // after the fourth. The empty pieces keep the count right and add no text.
    for (const char16_t* piece : {u"", u"", u"", u" H ", u" MIN ", u""})
        form.pieces.PushBack(RefWString(piece));
    for (std::uint32_t unit : kDurationUnits)
        form.variableHashes.PushBack(unit);
    // Both number texts have one variable between two pieces and differ in the first piece alone:
    // a 5 reads "5" with the plain token and "05" with the padded one.
    for (const auto& [token, lead] : {std::pair{kNumberToken, u""}, std::pair{kPaddedNumberToken, u"0"}}) {
        StringTableEntry& number = table.AddEntry(token);
        number.pieces.PushBack(RefWString(lead));
        number.pieces.PushBack(RefWString(u""));
        number.variableHashes.PushBack(kNumberVariable);
    }
}

void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The definitions come first because a property's value takes its type from its definition,
    // and the elements below set all four of these properties.
    AddMasterDefinitions(layout, {{kPanelOpeningScriptProperty, PropertyType::Enum},
                                  {kFrameRateTemplate, PropertyType::StringInfo},
                                  {kFrameRateChild, PropertyType::Enum},
                                  {kCountdownLength, PropertyType::Float}});
    // A plain element without a picture: it draws nothing itself, so the world's pictures stay
    // as they were but for the frame rate's label.
    auto* panel = static_cast<LayoutDesc*>(LayoutDesc::Create());
    panel->SetDID(kPanelLayout);
    // The panel reaches from the top of the frame rate text to the bottom of the countdown. With
    // the rate at y 10 and a countdown at y 40 that is 20 high, it would be 40 + 20 - 10 = 50
    // high.
    ElementDesc element = Sized(kPanelElement, 14, FrameRatePlace::kWidth,
                                CountdownPlace::kY + CountdownPlace::kHeight - FrameRatePlace::kY);
    element.x = FrameRatePlace::kX;
    element.y = FrameRatePlace::kY;
    element.properties.SetEnum(kPanelOpeningScriptProperty, kPanelOpeningScript);
    // A frame rate text and a page selector ride on the panel.
    ElementDesc rate = Sized(kFrameRateElement, kFrameRateTextClass, FrameRatePlace::kWidth, FrameRatePlace::kHeight);
    StringInfo rateText;
    {
        // Installed for this block alone: the closing brace brings the former services back before
        // the rest of the layout is built.
        FrameRateTableType known;
        rateText.SetTokenAndTableID(kFrameRateToken, kFrameRateTable);
    }
    rate.properties.SetStringInfo(kFrameRateTemplate, rateText);
    // Names the label by its element id, so it must be the id of the child added on the next line.
    rate.properties.SetEnum(kFrameRateChild, kFrameRateLabel);
    rate.AddChild(Sized(kFrameRateLabel, 16, FrameRatePlace::kWidth, FrameRatePlace::kHeight));
    element.AddChild(rate);
    ElementDesc countdown = Sized(kCountdownElement, kCountdownClass, CountdownPlace::kWidth, CountdownPlace::kHeight);
    // A child's position counts from its parent's corner, while both places are given in the same
    // outer coordinates. The panel's corner is therefore taken off: a countdown at x 30 in a panel
    // at x 10 would get x 20.
    countdown.x = CountdownPlace::kX - FrameRatePlace::kX;
    countdown.y = CountdownPlace::kY - FrameRatePlace::kY;
    countdown.properties.SetFloat(kCountdownLength, CountdownPlace::kLength);
    element.AddChild(countdown);
    // The selector and its parts are there to be found by their ids. At one pixel each, they take
    // up next to no room in the panel.
    ElementDesc pages = OnePixel(kPageSelectorElement, kPageSelectorClass);
    pages.AddChild(OnePixel(kNextPage, 9));
    pages.AddChild(OnePixel(kPreviousPage, 9));
    pages.AddChild(OnePixel(kPageLabel, 16));
    element.AddChild(pages);
    panel->AddElement(element);
    datfiletest::BuildFile file;
    file.id = kPanelLayout;
    file.version = dataVersion;
    // The bytes have to be taken before the release on the next line, after which the layout
    // object must not be used.
    file.bytes = dbtest::WriteObject(*panel, dataVersion);
    panel->Release();
    // A failed check marks the test as failed but doesn't end the function: the file is still
    // added and the map still changed.
    EXPECT_FALSE(file.bytes.empty());
    // Layouts and string tables are kept in the language file.
    layout.localFiles.push_back(std::move(file));
    datfiletest::BuildFile strings;
    // The same id that the rate's template text carries; with another one the text would point to
    // a table that this file doesn't hold.
    strings.id = kFrameRateTable;
    strings.version = dataVersion;
    strings.bytes = FrameRateTable(dataVersion);
    EXPECT_FALSE(strings.bytes.empty());
    layout.localFiles.push_back(std::move(strings));
    // The map's file is swapped for a new one, not extended, so a layout needs its entry in this
    // list to be found by key. The options and game window layouts are just named here and have to
    // be added by their own functions. A set without a file of this id is left as it is.
    for (datfiletest::BuildFile& map : layout.generalFiles)
        if (map.id == kPanelLayoutMap)
            map = clcachetest::DIDMapFile(kPanelLayoutMap, {{kPanelFirstScreenKey, kPanelFirstScreenLayout},
                                                            {kPanelKey, kPanelLayout},
                                                            {kOptionsLayoutKey, kOptionsLayout},
                                                            {kGameWindowLayoutKey, kGameWindowLayout}});
}

} // namespace testworld
