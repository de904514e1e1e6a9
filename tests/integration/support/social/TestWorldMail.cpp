#include "integration/support/social/TestWorldMail.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kMailPicture = 0x41000380, kMailRowPicture = 0x41000381, kLetterSlotPicture = 0x4100038E;
constexpr std::uint32_t kMailTitle = 0x10001A20, kMailRowBar = 0x10001A21;
constexpr std::uint32_t kMailPanelType = 14, kMailTextType = 16, kMailButtonType = 9, kMailListType = 7;

void MailPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldMail(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = MailFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kMailLayout);
    ElementDesc window = Element(F::kWindow, kMailPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    MailPicture(window, kMailPicture);
    ElementDesc title = Element(kMailTitle, kMailTextType, 10, 6, 100, 18);
    SetText(title, u"Mailbox");
    window.AddChild(title);
    ElementDesc close = Element(0x100003F0, kMailButtonType, F::kWidth - 28, 6, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    window.AddChild(Element(F::kList, kMailListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The window's buttons take no room here.
    for (std::uint32_t button : {0x100003ECu, 0x100003EDu, 0x100014A2u})
        window.AddChild(Element(button, kMailButtonType, 0, 0, 0, 0));
    desc->AddElement(window);
    // Each letter's row: a bar a few lines short of the next row, the sender's line over the
    // subject's on it, and the row's other texts and icons taking no room.
    ElementDesc row = Element(F::kRow, kMailPanelType, 0, 0, F::kListWidth, F::kRowHeight - 4);
    // A row is no button: its tooltip makes it take the pointer, so a press reaches the mailbox
    // through it and opens the letter.
    row.properties.SetBool(uiprop::kShowsTooltip, true);
    StringInfo tip;
    tip.SetLiteral(RefWString(u"Open the letter"), true);
    row.properties.SetStringInfo(uiprop::kTooltipText, tip);
    ElementDesc bar = Element(kMailRowBar, kMailPanelType, 0, 3, F::kListWidth, F::kRowHeight - 10);
    MailPicture(bar, kMailRowPicture);
    row.AddChild(bar);
    row.AddChild(Element(F::kSender, kMailTextType, F::kTextX, F::kSenderY, F::kTextWidth, F::kTextHeight));
    row.AddChild(Element(F::kSubject, kMailTextType, F::kTextX, F::kSubjectY, F::kTextWidth, F::kTextHeight));
    for (std::uint32_t text : {0x100003F5u, 0x100003F8u, 0x10001400u})
        row.AddChild(Element(text, kMailTextType, 0, 0, 0, 0));
    for (std::uint32_t plain : {0x100003F6u, 0x100003F7u, 0x10003B22u})
        row.AddChild(Element(plain, kMailPanelType, 0, 0, 0, 0));
    desc->AddElement(row);
    // The window an opened letter shows in: a message read panel with the letter's subject over
    // its sender.
    using L = LetterFrame;
    ElementDesc letter = Element(L::kWindow, L::kReadPanelClass, L::kX, L::kY, L::kWidth, L::kHeight);
    MailPicture(letter, kMailPicture);
    letter.AddChild(Element(L::kSubjectText, kMailTextType, 10, 10, L::kWidth - 20, 18));
    letter.AddChild(Element(L::kSenderText, kMailTextType, 10, 32, L::kSenderWidth, 18));
    // The state button has the two looks a letter's items give it: takeable (11) and nothing to take (18).
    ElementDesc state = Element(L::kStateButton, kMailButtonType, L::kStateX, L::kStateY, L::kStateWidth, L::kStateHeight);
    for (const StateID look : {StateID{11}, StateID{18}}) {
        StateDesc desc;
        desc.stateId = look;
        state.AddState(desc);
    }
    letter.AddChild(state);
    letter.AddChild(Element(L::kAttachmentList, kMailListType, L::kListX, L::kListY, L::kListWidth, L::kListHeight));
    desc->AddElement(letter);
    // The slot each attached item gets in the letter's list. Its layout lets it be dragged, as an
    // item slot's elsewhere would be: the read panel is what keeps a letter's items in place.
    ElementDesc slot = Element(L::kAttachmentSlot, L::kItemSlotClass, 0, 0, L::kSlotSide, L::kSlotSide);
    slot.properties.SetBool(uiprop::kInteractive, true);
    slot.properties.SetBool(uiprop::kDraggable, true);
    MailPicture(slot, kLetterSlotPicture);
    desc->AddElement(slot);

    datfiletest::BuildFile file;
    file.id = kMailLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMailPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMailRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLetterSlotPicture, L::kSlotColour, 32, dataVersion));
}

void AddTestWorldMailDefinitions(MasterProperty& table)
{
    // The rows' tooltip, mail id and COD flag, the letters' own properties (an attachment's id
    // among them), and the attachment slot's item, pointer and drag switches.
    for (const auto& [id, type] :
         {std::pair{std::uint32_t{uiprop::kShowsTooltip}, PropertyType::Bool},
          std::pair{std::uint32_t{uiprop::kTooltipText}, PropertyType::StringInfo},
          std::pair{0x100014A2u, PropertyType::InstanceID}, std::pair{0x10001622u, PropertyType::Bool},
          std::pair{0x100026F7u, PropertyType::InstanceID}, std::pair{0x10000926u, PropertyType::StringInfo},
          std::pair{0x10000F90u, PropertyType::StringInfo}, std::pair{0x10000AD7u, PropertyType::InstanceID},
          std::pair{0x10005E74u, PropertyType::InstanceID}, std::pair{std::uint32_t{uiprop::kDraggable}, PropertyType::Bool},
          std::pair{std::uint32_t{uiprop::kInteractive}, PropertyType::Bool}})
        if (table.FindDefinition(id) == nullptr) table.AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace testworld
