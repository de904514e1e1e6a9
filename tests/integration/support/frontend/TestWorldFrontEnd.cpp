/*
 * Builds the title and logon screens as serialised layouts, with their pictures and the logon
 * string table, and appends them to the client's data set. ScreenLayout and LogonStrings each fill
 * an object, write it to bytes and release it; AddTestWorldFrontEnd files those bytes under
 * localFiles and the pictures under surfaceFiles. A layout and its picture meet only through the
 * picture's DID. No state is kept between calls, so a second call on the same data set appends the
 * same files again.
 */
#include "integration/support/frontend/TestWorldFrontEnd.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/frontend/TestWorldNoticeScreen.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTitlePicture = 0x41000026, kLogonPicture = 0x41000027;
// The screens' root elements, and the logon screen's status text.
constexpr UIElementID kTitleRoot = 0x10000DCB, kLogonRoot = 0x10000DC1, kLogonStatus = 0x100005C6;
// kLogonHeading has the same value as kNoticeRoot in TestWorldNoticeScreen.cpp; the two stand in
// separate layouts.
constexpr UIElementID kTitleHeading = 0x10000DCC, kLogonHeading = 0x10000DC8;
constexpr std::uint32_t kPlainElement = 14, kTextElement = 16;

// The logon's status tokens as the logon screen shows them: connecting, the first and a later
// connection attempt, waiting for the server and logged on.
constexpr std::pair<std::uint32_t, const char16_t*> kLogonTexts[] = {
    {0x0C82E2A2, u"Connecting"},       {0x0F2C11F0, u"Logging on"}, {0x0F2C11F1, u"Logging on again"},
    {0x0F2C11F2, u"Waiting for the server"}, {0x055F2C44, u"Logged on"}};

std::vector<std::uint8_t> ScreenLayout(DID did, UIElementID root, DID picture, UIElementID heading,
                                       const char16_t* text, bool withStatus, std::uint32_t dataVersion)
{
    using P = LogonPanel;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(did);
    // Both screens take their geometry from LogonPanel, so moving that panel moves the title
    // screen's too. The heading starts at 12 and is 376 wide, so it ends at 388, 12 short of the
    // panel's 400.
    ElementDesc panel = Element(root, kPlainElement, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* image = new SetImageAction();
    image->image = picture;
    panel.actions.push_back(image);
    ElementDesc title = Element(heading, kTextElement, P::kHeadingX, P::kHeadingY, P::kHeadingWidth, P::kHeadingHeight);
    SetText(title, text);
    panel.AddChild(title);
    // Only the logon screen has this line. It gets no text here, as its content changes while the
    // logon runs.
    if (withStatus)
        panel.AddChild(Element(kLogonStatus, kTextElement, P::kStatusX, P::kStatusY, P::kStatusWidth, P::kStatusHeight));
    layout->AddElement(panel);
    // The bytes are taken before Release, which gives up this function's hold on the layout.
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

std::vector<std::uint8_t> LogonStrings(std::uint32_t dataVersion)
{
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kLogonStrings);
    for (const auto& [token, text] : kLogonTexts)
        table->AddEntry(token).pieces.PushBack(RefWString(text));
    // The notice texts and those of kLogonStringsKey share this table, and so one range of tokens,
    // with kLogonTexts. All must be in before WriteObject runs.
    AddTestWorldNoticeTexts(*table);
    AddTestWorldTextsOfKey(*table, kLogonStringsKey);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

} // namespace

void AddTestWorldFrontEnd(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // Layouts and string tables are kept in the language file.
    layout.localFiles.push_back(content::ContentFile(
        kTitleLayout, ScreenLayout(kTitleLayout, kTitleRoot, kTitlePicture, kTitleHeading, u"Qorin", false, dataVersion),
        dataVersion));
    // The DID goes both into the object and into its file entry; keep the two equal.
    layout.localFiles.push_back(content::ContentFile(kLogonLayout,
                                          ScreenLayout(kLogonLayout, kLogonRoot, kLogonPicture, kLogonHeading,
                                                       u"Logging on to the test world", true, dataVersion),
                                          dataVersion));
    layout.localFiles.push_back(content::ContentFile(kLogonStrings, LogonStrings(dataVersion), dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTitlePicture, TitlePanel::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLogonPicture, LogonPanel::kColour, 32, dataVersion));
}

} // namespace testworld
