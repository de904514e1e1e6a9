// StatValueText (0x1000007E): a stat of the local player chosen by an id in the layout: its
// value (never below 0) and a tooltip that explains it: the scripts' own tooltip when it renders,
// else one built from base, bonus, difference and level. A notice for another stat id changes
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class StatValueText : public UIElement_Text, public ECM_Session, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x1000007E;
    static constexpr PropertyID kStatId = 0x10000998;
    static constexpr PropertyID kMirror = 0x100011B1;
    static constexpr PropertyID kPlayerLevel = 0x100054BD;
    static constexpr std::uint32_t kTable = 0x10000005, kTextToken = 0x026B3125;
    static constexpr std::uint32_t kSpecialToken = 0x07408CBC, kHigherToken = 0x040852B6;
    static constexpr std::uint32_t kLowerToken = 0x0862EFC6, kSameToken = 0x09A0077C;
    static constexpr std::uint32_t kStatNames = 0x1000000D;
    static constexpr std::uint32_t kValueVariable = 0x005A6195, kDifferenceVariable = 0x00005234;
    static constexpr std::uint32_t kLevelVariable = 0x0050AA9C, kBaseVariable = 0x00058864;
    static constexpr std::uint32_t kBonusVariable = 0x00480683, kShownVariable = 0x0059485C;
    static constexpr std::uint32_t kTypeVariable = 0x00059E45, kPercentVariable = 0x08A76A74;
    static constexpr std::uint32_t kExtraVariable = 0x054A7234;

    StatValueText(LayoutDesc* layout, const ElementDesc& desc);

    // A text built after the player became available starts here: the session's notice that
    // would start it has gone by.
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000164(std::int32_t statId, float base, float bonus, float value, float extra,
                             NoticeObject* tooltip) override;

    void Refresh(float base, float bonus, float value, float extra, const StringInfo& tooltip);
    std::int32_t GetStatId() const { return m_statId; }

private:
    void Start();

    std::int32_t m_statId = 0;
    bool m_hearing = false, m_heardOne = false;
};

