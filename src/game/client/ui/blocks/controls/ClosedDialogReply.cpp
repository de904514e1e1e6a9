#include "game/client/ui/blocks/controls/ClosedDialogReply.h"

#include "engine/client/ui/uidialog/UIDialog.h"

PropertyCollection TakeClosedDialogReply(std::uint32_t request, std::uint32_t answer)
{
    PropertyCollection reply;
    // A later dialog's closing replaces the stored answer; the notice's word still holds.
    if (!GetClosedUIDialogAnswer(request, reply)) reply = PropertyCollection();
    bool stored = false;
    if (!reply.GetBool(dialogprop::kQuestionAnswer, stored)) reply.SetBool(dialogprop::kQuestionAnswer, answer != 0);
    return reply;
}
