/*
 * Connects three notices to the shared option panel: one opens it, one refills it, and one passes
 * a choice made elsewhere to the scripts and closes it.
 */
#include "game/client/ui/dialogs/script/gmEntityOptionPanel.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"

gmEntityOptionPanel::gmEntityOptionPanel(UIMessageHandlerBase* host) : EntityOptionPanelBase(host, kIds)
{
    for (const std::uint32_t id : {ECM_Game52::kId_100002F3, ECM_Game52::kId_100002C7, ECM_Game52::kId_100004EB})
        ECM_Game52::Subscribe(id, this);
}

void gmEntityOptionPanel::RecvNotice_100002F3(std::int32_t scriptObject, std::uint64_t entity)
{
    Open(scriptObject, entity);
}

void gmEntityOptionPanel::RecvNotice_100002C7(std::int32_t, std::uint64_t)
{
    Fill();
}

void gmEntityOptionPanel::RecvNotice_100004EB(std::uint64_t, PropertyCollection* values)
{
    std::uint32_t value = 0;
    // The outside value must be present and neither 0 nor 0xFFFFFFFF, and both player and entity
    // must still exist; otherwise the panel stays as it is.
    if (GetEntity() == kInvalidEntityInstanceID || values == nullptr || !values->GetUInt(kOutsideValue, value) ||
        value == 0 || value == 0xFFFFFFFFu || GetLocalPlayerEntity() == nullptr ||
        GetLiveEntityByInstanceID(GetEntity()) == nullptr)
        return;
    const InstanceID chosen = ChosenOption();
    // With no option chosen the scripts are not called, but the panel still closes.
    if (chosen != kInvalidEntityInstanceID) ScriptPanelScripts::Get().OutsideChoice(chosen, *values);
    Close();
}
