// StoreGoodsPage: the store window's page of what the NPC offers. Each row is an item slot with
// its unit price, stack size, category and restriction; the shown price is the cost of what the
// held command keys would acquire (one, a stack, up to the limit, or a chosen quantity through
// the quantity prompt), rows the player cannot afford are marked, and the list sorts and filters
// by category. The page only asks the scripts; it refreshes when the money and inventory notices
// arrive. A quantity answer is taken only for the page's own pending request. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class UIElement_Menu;
class UIElement_TreeView;
class WorldEntity;

class StoreGoodsPage : public UIMessageHandler,
                       public ECM_Game04,
                       public ECM_Game07,
                       public ECM_Game15,
                       public ECM_Session,
                       public ECM_Physics,
                       public PropertyObserver,
                       public ECM_Game05 {
public:
    static constexpr UIElementID kPage = 0x10000BBD, kListFrame = 0x10000BAD, kList = 0x10000BCA,
                                 kCategoryMenu = 0x10000BB3, kSortMenu = 0x10000BB2, kAction = 0x10000BAF,
                                 kSecondary = 0x1000114A, kRow = 0x10000BC8;
    static constexpr std::uint32_t kRowLayout = 0x10000050;
    static constexpr PropertyID kMoney = 0x100010BF, kCategory = 0x10000065, kNpcLinks = 0x100006D6,
                                kSecondaryFlag = 0x10001997;
    static constexpr std::uint32_t kModePrompt = 512, kModeStack = 2048, kModeLimit = 256, kModeOne = 1024;
    static constexpr std::uint32_t kBitPrompt = 0x200, kBitStack = 0x800, kBitLimit = 0x100;
    static constexpr std::uint32_t kCommandStack = 0x10000007, kCommandPrompt = 0x1000017B,
                                   kCommandLimit = 0x1000017C, kCommandFirstCategory = 0x100001CE;
    static constexpr std::uint32_t kReasonShort = 0x10000273, kReasonLimit = 0x100004A7;
    static constexpr std::uint32_t kTextTable = 0x1000000E, kLabelOne = 0x0638F094, kLabelLimit = 0x06AB72A4,
                                   kLabelPrompt = 0x06F13C84, kLabelStack = 0x08DCCA14, kAllCategories = 0x0C730E0C,
                                   kFlaggedCategoryText = 0x067B3250;
    // Category 43 has its own text for a player whose id carries flag 0.
    static constexpr std::uint32_t kFlaggedCategory = 43;
    // The UI command the open page's element stands ready for.
    static constexpr std::uint32_t kGoodsCommand = 0x10000004;

    struct Row {
        ItemSlotElement* element = nullptr;
        DID item = InvalidDID;
        std::uint32_t category = 0;
        std::uint32_t stackSize = 1;
        std::uint32_t unitPrice = 0;
        std::uint32_t shownPrice = 0;
        std::uint32_t restriction = 0;
        std::uint32_t shownQuantity = 1;
        bool marked = false;
    };
    enum class Sort : std::uint8_t { NameUp, NameDown, PriceUp, PriceDown };
    // One category of the category menu with its display text.
    struct CategoryEntry {
        std::uint32_t category = 0;
        StringInfo text;
    };

    StoreGoodsPage(UIMessageHandlerBase* host, UIElement* window);
    ~StoreGoodsPage() override;

    void Open(InstanceID npc);
    void Close();
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity*, std::uint32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;
    void RecvNotice_10000335(std::uint32_t request, std::int32_t item, std::uint32_t quantity) override;
    void RecvNotice_1000047F(NoticeObject* text) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    // A command key pressed (true) or released.
    void OnCommand(std::uint32_t command, bool pressed);
    void Select(std::int32_t index);
    void Acquire();
    // The money as the player's property gives it; then the marks and the action button.
    void ReadMoney();
    void UpdateMarks();
    void UpdatePrices();
    void UpdateActionButton();
    // The category chosen (0: all), stored on the player; the list shows the rows of it.
    void ChooseCategory(std::uint32_t category);
    void ChooseSort(Sort sort);
    // The mode the held keys select.
    std::uint32_t Mode() const;
    std::uint32_t Limit(DID item);
    std::uint32_t PriceFor(DID item);
    bool IsRowShown(const Row& row) const;
    // The shown rows in list order.
    std::vector<const Row*> ShownRows() const;
    // The category menu's entries after "all", in menu order: with more than one category sorted
    // by their texts without case.
    std::vector<CategoryEntry> CategoryEntries() const;

    InstanceID GetNpc() const { return m_npc; }
    std::uint32_t GetModeWord() const { return m_modeWord; }
    std::uint32_t GetMoney() const { return m_money; }
    std::uint32_t GetPending() const { return m_pending; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    const std::vector<std::uint32_t>& GetCategories() const { return m_categories; }
    std::int32_t GetSelected() const { return m_selected; }
    bool IsActionEnabled() const { return m_actionEnabled; }
    std::uint32_t GetActionReason() const { return m_actionReason; }
    std::uint32_t GetActionLabel() const { return m_actionLabel; }
    UIElement* GetPage() const { return m_page; }

    // The goods' order: names without case, prices compared (never subtracted).
    static bool Less(Sort sort, const Row& a, const Row& b);

private:
    void Fill();
    bool MakeRow(WorldEntity* player, DID item, Row& out);
    void BuildSortMenu();
    void BuildCategoryMenu();
    void ApplyFilter();
    void Attach();
    void Detach();
    void Refresh();
    void UpdateSecondaryButton();
    void RunSecondaryAction();
    void ClearRows();
    const Row* SelectedRow() const;

    UIElement* m_page = nullptr;
    UIElement_TreeView* m_list = nullptr;
    UIElement_Menu* m_categoryMenu = nullptr;
    UIElement_Menu* m_sortMenu = nullptr;
    UIElement* m_action = nullptr;
    UIElement* m_secondary = nullptr;
    std::uint32_t m_money = 0;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::uint32_t m_modeWord = kModeOne;
    std::unordered_map<DID, std::uint32_t> m_limits;
    bool m_limitsStale = true;
    std::vector<std::uint32_t> m_categories;
    std::uint32_t m_chosenCategory = 0;
    Sort m_sort = Sort::NameUp;
    std::uint32_t m_pending = 0;
    std::vector<Row> m_rows;
    std::int32_t m_selected = -1;
    bool m_attached = false;
    bool m_actionEnabled = false;
    std::uint32_t m_actionReason = 0;
    std::uint32_t m_actionLabel = kLabelOne;
};
