/*
 * Supplies both ends of the request panel's exchange: the layout the client shows, and the
 * server's side of the conversation. IsTestWorldRequestRequest recognises the command's message,
 * TestWorldRequestNotice builds the notice that answers it, and IsTestWorldRequestAccepted
 * recognises the report sent once the player accepts. The functions share no state, so the caller
 * keeps track of how far the exchange has come.
 */
#include "integration/support/prompts/TestWorldRequestPanel.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kRequestPanelPicture = 0x410003E9;
constexpr std::uint32_t kRequestPanelPlainType = 14, kRequestPanelTextType = 16, kRequestPanelButtonType = 9;

} // namespace

void AddTestWorldRequestPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = RequestPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kRequestPanelLayout);
    ElementDesc root = Element(F::kRoot, kRequestPanelPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* image = new SetImageAction();
    image->image = kRequestPanelPicture;
    root.actions.push_back(image);
    // The three texts are left blank here, since the request package supplies them. They start at
    // 8, 32 and 56 and are 18 high, so the last ends at 74, above the buttons at 88.
    for (const auto& [id, y] : {std::pair{F::kTitle, F::kTitleY}, std::pair{F::kBody, F::kBodyY}, std::pair{F::kNote, F::kNoteY}})
        root.AddChild(Element(id, kRequestPanelTextType, F::kTextX, y, F::kTextWidth, F::kTextHeight));
    root.AddChild(Element(F::kAccept, kRequestPanelButtonType, F::kAcceptX, F::kButtonY, F::kButtonWidth, F::kButtonHeight));
    // Decline is the one element with a fixed label; the accept button's comes from the request
    // package.
    ElementDesc decline = Element(F::kDecline, kRequestPanelButtonType, F::kDeclineX, F::kButtonY, F::kButtonWidth, F::kButtonHeight);
    SetText(decline, u"No");
    root.AddChild(decline);
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kRequestPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRequestPanelPicture, F::kColour, 32, dataVersion));
}

// The word is compared only after the message has been read successfully, so a message of another
// type or with a bad block gives false. The text is read but plays no part.
bool IsTestWorldRequestRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kFavourRequestWord;
}

bool IsTestWorldRequestAccepted(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kFavourAcceptedWord;
}

NetMessage* TestWorldRequestNotice()
{
    // The block holds the 64-bit character id and then the 32-bit request value. The compact flag
    // is set before either is written, as it governs how the archive writes them.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t player = kFirstCharacter;
    SerializeUInt64Field(writer, player);
    std::uint32_t value = RequestPanelFrame::kRequestValue;
    writer.SerializeUInt32(value);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = ControlledRoleList::kRequestOpen;
    // Copies the bytes, so the message does not depend on the writer, which ends with this
    // function.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    return message;
}

} // namespace testworld
