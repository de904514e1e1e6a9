/*
 * Fills the property collections that describe the common dialogs, queues them, and registers the
 * dialog classes by kind. ShowTipDialog asks for a kind that only RegisterGameDialogClasses(true)
 * registers here, so that call has to come first.
 */
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"

#include <utility>
#include <vector>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/dialog/gmChoiceDialog.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/dialog/gmTipDialog.h"

namespace {

constexpr std::uint32_t kQuestionKind = 2;

} // namespace

std::uint32_t ShowMessageDialog(const StringInfo& text)
{
    PropertyCollection request;
    request.SetEnum(dialogprop::kKind, kQuestionKind);
    request.SetBool(dialogprop::kModal, true);
    request.SetStringInfo(dialogprop::kQuestionText, text);
    return ShowUIDialog(nullptr, request);
}

std::uint32_t ShowTipDialog(const StringInfo& text, std::uint32_t tipIndex, PropertyCollection& request)
{
    // Only these five keys are set; whatever else the caller put in the collection goes along with
    // the request.
    request.SetEnum(dialogprop::kKind, gmTipDialog::kKind);
    request.SetBool(dialogprop::kModal, true);
    request.SetStringInfo(dialogprop::kQuestionText, text);
    request.SetInt(dialogprop::kWindowId, static_cast<std::int32_t>(gmTipDialog::kLayoutId));
    request.SetEnum(gmTipDialog::kTipIndexProperty, tipIndex);
    return ShowUIDialog(nullptr, request);
}

std::uint32_t RegisterGameDialogClasses(bool allKinds)
{
    RegisterUIDialogFactory(gmChoiceDialog::kKind, &gmChoiceDialog::Create);
    // Stops before the tip opener is set, so the opener is installed only together with the tip
    // dialog's factory.
    if (!allKinds) return 1;
    RegisterUIDialogFactory(gmDataLinkDialog::kKind, &gmDataLinkDialog::Create);
    RegisterUIDialogFactory(gmTipDialog::kKind, &gmTipDialog::Create);
    SetTipDialogOpener(&ShowTipDialog);
    // Counted by hand: raise it when another kind is registered above.
    return 3;
}

