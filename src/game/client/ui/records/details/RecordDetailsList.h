// RecordDetailsList (0x10000085): one game record in detail, as list sections made from the record
// layout table: a header (title with level, subtitle, category, state, badge), the record's script
// text, its second text, its entries (a text list, or numbered entry texts in the script-section
// case) and its rewards. The record is DataID property 0x10000D18; the list follows the player's
// record notices and shows the record again when it changes.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class RecordViewServices;
struct RecordViewFacts;
class StringInfo;

// The record views' shared constants.
struct RecordViewIds {
    static constexpr PropertyID kRecord = 0x10000D18;
    static constexpr std::uint32_t kTitleTable = 0x10000041, kLevelLessTitle = 0x0B355705, kLevelTitle = 0x0108CAB5;
    static constexpr std::uint32_t kLevelVariable = 0x0050AA9C, kNameVariable = 0x0058E905;
    static constexpr std::uint32_t kSections = 0x10000054;
};

class RecordDetailsList : public UIElement_ListBox, public ECM_Game11, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x10000085;
    static constexpr PropertyID kViewKind = 0x10000417, kHideFlag = 0x100014B0, kFitHeight = 0x10000E0E;
    static constexpr PropertyID kShowHeader = 0x1000099F, kShowScriptText = 0x100007BB, kShowSecondText = 0x100014AF,
                                kShowRewards = 0x10000FF7, kInstance = 0x100019AF, kOwnTitle = 0x10001DAE;
    static constexpr std::uint32_t kScriptRecordKind = 0x30000000, kRemovedKind = 0x10000000;
    static constexpr std::uint32_t kHeader = 0x10001603, kSeparator = 0x100001CB, kScriptText = 0x100001CA,
                                   kSecondHeading = 0x100001C8, kSecondText = 0x100001C9, kNumberedHeading = 0x100001CC,
                                   kEntryText = 0x100001CD, kTextListEntry = 0x100026D2, kRewardListEntry = 0x100026D3;
    static constexpr UIElementID kTitle = 0x10001609, kSubtitle = 0x10001606, kCategory = 0x10001607,
                                 kStateChild = 0x10001608, kBadge = 0x1000160A;

    RecordDetailsList(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordDetailsList() override;
    UIElement* IsA(std::uint32_t classNumber) override;
    void ApplyProperty(const PropertyValue& value) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000020D(Entity* source, std::int32_t record) override;
    void RecvNotice_1000019F(Entity* source, std::int32_t record, std::int32_t kind) override;

    void ReadSettings();
    void Show(DID record);
    void FitHeight();

    std::uint32_t GetViewKind() const { return m_viewKind; }
    std::uint32_t GetShowCount() const { return m_shows; }
    void SetServicesForTest(RecordViewServices* services) { m_services = services; }

private:
    RecordViewServices& Services();
    bool IsScriptCase() const;
    bool Setting(PropertyID id, bool fallback) const;
    void AttachToPlayer();
    bool AddSection(UIElement* section);
    UIElement* TextSection(std::uint32_t entry, const StringInfo& text);
    void AddHeader(DID record, const RecordViewFacts& facts);
    void AddScriptText(DID record);
    void AddSecondText(DID record);
    void AddEntries(DID record);
    void AddEntryText(DID record, std::uint32_t index);
    void AddRewards(DID record);
    DID CurrentRecord() const;

    std::uint32_t m_viewKind = 3;
    std::uint32_t m_recordKind = 0;
    bool m_hideFlag = false;
    DID m_lastRecord = InvalidDID;
    std::uint32_t m_alignment = 0;
    std::uint32_t m_shows = 0;
    RecordViewServices* m_services = nullptr;
};
