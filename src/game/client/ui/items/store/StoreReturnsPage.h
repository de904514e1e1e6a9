// StoreReturnsPage: the store window's page of the player's returns list (the player's array
// property 0x1000105A): each entry names an item, its quantity and the price of taking it back.
// Entries the player cannot pay for are marked; the take-back button asks a script to take the
// selected entry back. The list is rebuilt whenever the property changes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class PropertyCollection;

class StoreReturnsPage : public UIMessageHandler,
                         public ECM_Game07,
                         public ECM_Session,
                         public ECM_Physics,
                         public PropertyObserver,
                         public ECM_Game05 {
public:
    static constexpr UIElementID kPage = 0x10000BBC, kListFrame = 0x10000BA7, kList = 0x10000BCA,
                                 kTakeBack = 0x10000BA8, kRow = 0x10000BC8;
    static constexpr std::uint32_t kRowLayout = 0x10000050;
    static constexpr PropertyID kReturns = 0x1000105A, kMoney = 0x100010BF, kKey = 0x1000056B, kItem = 0x10000487,
                                kPrice = 0x10000910, kDescription = 0x100010EF, kDescriptionList = 0x100012C5,
                                kQuantity = 0x10000E7B;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18;

    struct Row {
        ItemSlotElement* element = nullptr;
        std::int32_t key = 0;
        InstanceID item = kInvalidEntityInstanceID;
        std::uint32_t price = 0;
        std::int32_t quantity = 1;
        bool marked = false;
    };

    StoreReturnsPage(UIMessageHandlerBase* host, UIElement* window);
    ~StoreReturnsPage() override;

    void Open(InstanceID npc);
    void Close();
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity*, std::uint32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override;
    void RecvNotice_1000047F(NoticeObject* text) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Rebuild(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Rebuild(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Rebuild(); }

    void Fill();
    void Select(std::int32_t index);
    void TakeBack();
    void ReadMoney();
    void UpdateMarks();
    void UpdateButton();

    InstanceID GetNpc() const { return m_npc; }
    std::uint32_t GetMoney() const { return m_money; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    bool IsTakeBackEnabled() const { return m_enabled; }

private:
    bool MakeRow(const PropertyCollection& entry, Row& out);
    void ClearRows();
    void Rebuild();
    void Attach();

    UIElement* m_page = nullptr;
    UIElement* m_list = nullptr;
    UIElement* m_button = nullptr;
    std::uint32_t m_money = 0;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::vector<Row> m_rows;
    std::int32_t m_selected = -1;
    bool m_enabled = false;
};
