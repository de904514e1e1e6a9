// gmItemPairPanel: a notice (0x100004EA) opens it for an item, optionally with a second item: a
// first list of options for the item and a second list of choices under group headers. Once a
// row is chosen in each list one of two submit buttons sends the pair: without a second item to
// the scripts (or as a notice when the scripts ask for it), with one as notice 0x100004EB. A
// first item the scripts give no rows for closes the panel at once; either item leaving the
// world closes it. A refresh (0x100004E7) keeps both choices and selects their rows again when
// they still exist. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class UIElement_ListBox;

class gmItemPairPanel : public GameUIPanel, public ECM_Game52, public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000010B, kRowLayout = 0x100000B3, kHeaderLayout = 0x1000000B;
    // The enumeration whose value names are the group headers' texts.
    static constexpr std::uint32_t kGroupEnumeration = 0x10000056;
    static constexpr UIElementID kPanel = 0x10003CA4, kFirstList = 0x10003CAB, kSecondList = 0x10003CB7,
                                 kFirstSlot = 0x10003CC5, kSecondSlot = 0x10003CD2, kNoSecondMark = 0x10003CB6,
                                 kCloseButton = 0x10003CB0, kSubmitA = 0x10003CD3, kSubmitB = 0x10003CD4,
                                 kValueText = 0x10003CC4, kFirstRow = 0x10003CE4, kSecondRow = 0x10003CB5,
                                 kHeaderRow = 0x10003CBA;
    static constexpr PropertyID kFirstKey = 0x10003CE5, kGroup = 0x100062A5, kChoiceFirst = 0x10005E34,
                                kChoiceSecond = 0x10005E35, kChoiceItem = 0x10005E36, kPairFirst = 0x10002F2D,
                                kPairSecond = 0x10002F17;
    static constexpr std::uint32_t kNone = 0, kSelectionChanged = 60, kNoticeKind = 25;

    explicit gmItemPairPanel(UIMessageHandlerBase* host);
    ~gmItemPairPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100004EA(std::uint64_t first, std::int32_t preselect, std::uint64_t second) override;
    void RecvNotice_100004E7(std::uint64_t item, NoticeObject*) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    bool Fill();
    void Choose(bool firstList, std::uint32_t value);
    void Submit();
    void Close();

    std::uint32_t GetFirstChoice() const { return m_firstChoice; }
    std::uint32_t GetSecondChoice() const { return m_secondChoice; }
    const std::vector<std::uint32_t>& GetFirstValues() const { return m_firstValues; }
    const std::vector<std::uint32_t>& GetSecondValues() const { return m_secondValues; }
    // Which submit button shows, and whether it is disabled.
    bool UsesSubmitA() const { return m_usesA; }
    bool IsSubmitDisabled() const { return m_submitDisabled; }

    using RowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID row);
    static void SetRowMaker(RowMaker maker);

private:
    void UpdateButtons();
    void Watch(InstanceID item, bool on);
    UIElement* Find(UIElementID id) const;
    void Reselect(bool firstList, std::uint32_t value);

    InstanceID m_firstItem = kInvalidEntityInstanceID, m_secondItem = kInvalidEntityInstanceID;
    std::uint32_t m_firstChoice = kNone, m_secondChoice = kNone;
    UIElement_ListBox* m_lists[2] = {};
    std::vector<std::uint32_t> m_firstValues, m_secondValues;
    std::map<UIElement*, std::uint32_t> m_rowValues;
    std::map<std::uint32_t, UIElement*> m_headers;
    bool m_usesA = false, m_submitDisabled = true;
};
