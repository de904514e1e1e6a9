/*
 * Opens an item's confirmation question and remembers the item under the dialog's number. When the
 * closing notice arrives, the number leads back to the item and the answer goes out as a game
 * notice.
 */
#include "game/client/program/gameplay/ProgramItemConfirmDialog.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

ProgramItemConfirmDialog::ProgramItemConfirmDialog()
{
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    SetItemConfirmDialog(this);
}

ProgramItemConfirmDialog::~ProgramItemConfirmDialog()
{
    if (GetItemConfirmDialog() == this) SetItemConfirmDialog(nullptr);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
}

std::uint32_t ProgramItemConfirmDialog::OpenItemConfirmation(const StringInfo& text, InstanceID item)
{
    PropertyCollection question;
    question.SetEnum(dialogprop::kKind, kQuestionKind);
    question.SetStringInfo(dialogprop::kQuestionText, text);
    const std::uint32_t request = ShowUIDialog(nullptr, question);
    // Number 0 means no dialog was opened, so nothing is remembered and the caller gets 0.
    if (request == 0) return 0;
    m_open[request] = item;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item confirmation: dialog %u asks about item 0x%016llX\n",
                     static_cast<unsigned>(request), static_cast<unsigned long long>(item));
    return request;
}

void ProgramItemConfirmDialog::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool accepted = IsUIDialogAccepted(properties);
    const auto open = m_open.find(request);
    // Closings of dialogs opened elsewhere arrive here too and are ignored.
    if (open == m_open.end()) return;
    const InstanceID item = open->second;
    // The item is copied first because erasing invalidates the iterator, and the entry is gone
    // before listeners hear the answer.
    m_open.erase(open);
    ECM_Game15::SendNotice_100001F2(request, item, accepted != 0 ? 1u : 0u);
}
