/*
 * Shows a count that the scripts supply for one stat id, and tags elements with the player and the
 * stat that their tooltip is about. Login and UpdateChildren share one start path, which
 * subscribes to the player's notices and refreshes; later notices for the same id refresh again.
 */
#include "game/client/ui/blocks/entity/player/StatCountText.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

StatCountText::StatCountText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    std::uint32_t id = 0;
    m_statId = GetEnumProperty(kStatId, id) ? static_cast<std::int32_t>(id) : 0;
    SetFlags2(kF2Tooltip, true);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetFlags2(kF2MouseEnabled, true);
}

void StatCountText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // Comparing instance ids means that remaking the children for a player already heard does
    // nothing further.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player->instanceID != m_hearing)
        RecvNotice_LoginFinished();
}

void StatCountText::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // A repeated login notice for the same player refreshes without subscribing twice, while a
    // player with a new instance id is subscribed to afresh.
    if (player->instanceID != m_hearing) {
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000055, this);
        m_hearing = player->instanceID;
    }
    Refresh();
    SetFlags2(kF2Tooltip, true);
}

void StatCountText::RecvNotice_10000055(Entity*, std::int32_t statId)
{
    LogNoticeHeard("StatCountText", *this, "hears the player's stat counts");
    if (statId == m_statId) Refresh();
}

void StatCountText::Refresh()
{
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTable);
    text.SetUIntVariable(kValueVariable, InvokeScript_01C8_0002(m_statId));
    SetTextContent(text);
    MarkTooltipSource(this);
    std::uint32_t mirrorId = 0;
    // The mirror element receives only the tooltip marks, not the count text. An id of 0 means
    // there is no mirror.
    if (GetEnumProperty(kMirror, mirrorId) && mirrorId != 0)
        if (UIElement* mirror = FindRelative(mirrorId)) MarkTooltipSource(mirror);
}

void StatCountText::MarkTooltipSource(UIElement* element) const
{
    if (element == nullptr) return;
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    element->SetInstanceIDProperty(kSourceInstance, player);
    element->SetEnumProperty(kSourceStat, static_cast<std::uint32_t>(m_statId));
    element->SetFlags2(kF2Tooltip, true);
    element->SetFlags1(kMarkedBit, false);
}
