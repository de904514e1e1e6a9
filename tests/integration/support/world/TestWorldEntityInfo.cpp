/*
 * Covers both ends of the "/info" exchange: the panel's layout and picture, the test for the
 * client's request, and the notice that answers it. The layout goes into the client's files ahead
 * of time, while the other two functions work on messages and share no state with it. The notice
 * carries kFirstCharacter as its only argument.
 */
#include "integration/support/world/TestWorldEntityInfo.h"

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

constexpr DID kEntityInfoPicture = 0x410003E6;
constexpr std::uint32_t kEntityInfoPlainType = 14, kEntityInfoTextType = 16, kEntityInfoButtonType = 9;
constexpr UIElementID kEntityInfoTitle = 0x10000FD3;

} // namespace

void AddTestWorldEntityInfo(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = EntityInfoFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kEntityInfoLayout);
    ElementDesc root = Element(F::kRoot, kEntityInfoPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* image = new SetImageAction();
    image->image = kEntityInfoPicture;
    root.actions.push_back(image);
    ElementDesc title = Element(kEntityInfoTitle, kEntityInfoTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Character");
    root.AddChild(title);
    ElementDesc close = Element(F::kClose, kEntityInfoButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    // The line is added without text, unlike the title and the close button, which get theirs
    // through SetText.
    root.AddChild(Element(F::kAlignment, kEntityInfoTextType, F::kLineX, F::kLineY, F::kLineWidth, F::kLineHeight));
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kEntityInfoLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kEntityInfoPicture, F::kColour, 32, dataVersion));
}

// The word is compared only after the message has been read, so a message of another type or one
// that does not parse gives false. The text is read along with it but plays no part in the answer.
bool IsTestWorldInfoRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kInfoRequestWord;
}

NetMessage* TestWorldInfoOpenNotice()
{
    MemoryArchive writer;
    writer.InitForWrite();
    // The flag is set before the id is written, since it governs how the archive encodes what
    // follows.
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t player = kFirstCharacter;
    SerializeUInt64Field(writer, player);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = ControlledRoleList::kInfoOpen;
    // The slice refers to the local writer's output, so the bytes are copied into the message
    // before the writer goes out of scope.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    return message;
}

} // namespace testworld
