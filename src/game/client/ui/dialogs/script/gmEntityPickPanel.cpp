/*
 * Forwards the script object and entity of its one notice to the Open of the shared base.
 */
#include "game/client/ui/dialogs/script/gmEntityPickPanel.h"

gmEntityPickPanel::gmEntityPickPanel(UIMessageHandlerBase* host) : EntityOptionPanelBase(host, kIds)
{
    ECM_Game53::Subscribe(ECM_Game53::kId_100004E1, this);
}

void gmEntityPickPanel::RecvNotice_100004E1(std::int32_t scriptObject, std::uint64_t entity)
{
    Open(scriptObject, entity);
}
