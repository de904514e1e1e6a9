// StoreOwnItemsPage: the store window's page of the player's own items the NPC will take, each
// with the value the NPC gives. The list follows the inventory notices live, a grade filter
// (stored on the player) narrows it, the exclusion toggle hides items their row reports as
// excluded, and the page shows the summed value of what is listed. Handing in is a script call.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class RecordViewElement;
class UIElement_Menu;

class StoreOwnItemsPage : public UIMessageHandler, public ECM_Game04, public ECM_Game15, public ECM_Game05 {
public:
    static constexpr UIElementID kPage = 0x10000BBE, kList = 0x10000BCA, kTotal = 0x10000BD4,
                                 kHandInSelected = 0x10000BD1, kHandInAll = 0x10000BD2, kGradeMenu = 0x10000BD6,
                                 kToggle = 0x10000F8D, kRow = 0x10000BC7;
    static constexpr std::uint32_t kRowLayout = 0x10000050;
    static constexpr PropertyID kGrade = 0x10000501, kExclusionSetting = 0x10000040;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18, kOnState = 7;

    struct Row {
        ItemSlotElement* element = nullptr;
        InstanceID item = kInvalidEntityInstanceID;
        std::uint32_t value = 0;
        std::uint32_t grade = 0;
        bool excluded = false;
    };

    StoreOwnItemsPage(UIMessageHandlerBase* host, UIElement* window);
    ~StoreOwnItemsPage() override;

    void Open(InstanceID npc);
    void Reset();
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_100001B9(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        AddItem(id);
    }
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        AddItem(id);
    }
    void RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        RemoveItem(id);
    }
    void RecvNotice_10000184(std::uint64_t id, NoticeObject*, std::int32_t, NoticeObject*) override { RemoveItem(id); }
    void RecvNotice_10000098(std::uint64_t id, std::uint32_t, NoticeObject*) override { RefreshItem(id); }
    void RecvNotice_100000AF(std::uint64_t id, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override
    {
        RefreshItem(id);
    }
    void RecvNotice_100000E6(std::uint64_t id, std::uint32_t, std::uint32_t) override { RefreshItem(id); }
    void RecvNotice_10000003(std::uint64_t, bool) override;
    void RecvNotice_100001FC() override;
    void RecvNotice_1000047F(NoticeObject* text) override;

    void AddItem(InstanceID item);
    void RemoveItem(InstanceID item);
    void RefreshItem(InstanceID item);
    // The grade filter value g (0 or 1: every grade).
    void ChooseGrade(std::uint32_t grade);
    void FlipToggle();
    void HandInSelected();
    void HandInAll();
    void Select(std::int32_t index);
    void UpdateTotalAndButtons();

    // Whether a row of grade c passes the filter value g.
    static bool GradePasses(std::uint32_t g, std::uint32_t c);
    bool IsRowShown(const Row& row) const;

    InstanceID GetNpc() const { return m_npc; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    std::uint32_t GetTotal() const { return m_total; }
    bool IsHandInSelectedEnabled() const { return m_selectedEnabled; }
    bool IsHandInAllEnabled() const { return m_allEnabled; }
    bool IsExclusionOn() const { return m_exclusionOn; }
    const std::vector<std::uint32_t>& GetGradeValues() const { return m_grades; }

private:
    void Fill();
    void ClearRows();
    bool MakeRow(InstanceID item, Row& out);
    void BuildGradeMenu();
    void ApplyFilter();
    void ReadToggle();
    void Attach();
    std::uint32_t PlayerGrade() const;

    UIElement* m_page = nullptr;
    UIElement* m_list = nullptr;
    RecordViewElement* m_totalView = nullptr;
    UIElement* m_selectedButton = nullptr;
    UIElement* m_allButton = nullptr;
    UIElement_Menu* m_gradeMenu = nullptr;
    UIElement* m_toggle = nullptr;
    std::uint32_t m_total = 0;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::vector<std::uint32_t> m_grades;
    std::vector<Row> m_rows;
    std::int32_t m_selected = -1;
    bool m_exclusionOn = true;
    bool m_selectedEnabled = false;
    bool m_allEnabled = false;
};
