// NoticeRecordButton (0x10000006): a button that shows one game record of the local player: a
// level, two numbers, a text and a data id, followed by the values the game script adds for the
// level, as its array property 0x100012C5; its visual state follows the level. The record comes
// from the script when the player is bound and from the player's record notice (0x100001AE)
// afterwards. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class NoticeRecordButton : public UIElement_Button, public ECM_Session, public ECM_Physics, public ECM_Game63 {
public:
    static constexpr std::uint32_t kClassId = 0x10000006;
    static constexpr PropertyID kRecord = 0x100012C5;
    static constexpr PropertyID kLevel = 0x10000B60;
    static constexpr PropertyID kFirst = 0x100007D6;
    static constexpr PropertyID kSecond = 0x1000100A;
    static constexpr PropertyID kText = 0x10000D31;
    static constexpr PropertyID kDataId = 0x100015A2;
    static constexpr PropertyID kShownDataId = 0x10000421;
    static constexpr std::uint32_t kShownDataKey = 0x10000084;
    static constexpr std::uint32_t kShownDataMap = 10;
    static constexpr StateID kFirstLevelState = 0x10000068;
    static constexpr std::int32_t kHighestLevel = 20;

    NoticeRecordButton(LayoutDesc* layout, const ElementDesc& desc);
    ~NoticeRecordButton() override = default;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001AE(Entity* source, std::int32_t level, std::int32_t a, std::int32_t b, NoticeObject* text,
                             std::int32_t id) override;

    void BindToPlayer(WorldEntity* player);
    void ShowRecord(std::int32_t level, std::int32_t a, std::int32_t b, const StringInfo& text, std::uint32_t id);
    // Levels 0 to 20 each have their state; others take the nearest end.
    static StateID StateForLevel(std::int32_t level);
    InstanceID GetBoundPlayer() const { return m_player; }

private:
    InstanceID m_player = kInvalidEntityInstanceID;
};
