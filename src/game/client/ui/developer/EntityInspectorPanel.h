// EntityInspectorPanel (0x1000007C): the developer panel that asks the game about an object by a
// typed query and shows the answer: its InstanceID, description and name, and in a filterable
// tree every property of its client and server property sets, grouped by property, with list
// and map values opened into their entries. The query goes to the game scripts; the answer comes
// back as an entity or a singleton inspection notice. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyCollection;
class PropertyValue;
class StringInfo;
class UIElement_TreeView;

class EntityInspectorPanel : public ECM_Game17, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000007C;
    static constexpr UIElementID kIdText = 0x10000618, kDescriptionText = 0x1000061A, kNameText = 0x10002B75;
    static constexpr UIElementID kQueryInput = 0x10000615, kFilterInput = 0x10002B18, kResultList = 0x1000061E;
    static constexpr UIElementID kQueryButton = 0x10000614;
    static constexpr std::uint32_t kRowLayout = 0x10000020;
    static constexpr UIElementID kHeaderRow = 0x10000620, kValueRow = 0x10000623;
    static constexpr std::uint32_t kTextTable = 0x10000067;
    static constexpr std::uint32_t kSectionToken = 0x1ABA679, kPropertyToken = 0x8B4E29, kNestedToken = 0xFB1EA49,
                                   kValueToken = 0x61FC129;
    static constexpr std::uint32_t kNameVariable = 0x52615, kCountVariable = 0x53A16A2, kTypeVariable = 0x59E45,
                                   kValueVariable = 0x5A6195;
    static constexpr PropertyID kDescription = 852;
    static constexpr std::uint32_t kTextChanged = 40, kTextKey = 63, kPointerDown = 50, kClick = 53;
    static constexpr std::uintptr_t kEnterKey = 162, kDoubleClick = 51;

    EntityInspectorPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityInspectorPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    // The entity answer: client and server instance, class, volume and account sets.
    void RecvNotice_100000C5(std::uint64_t id, NoticeObject* clientInstance, NoticeObject* serverInstance,
                             NoticeObject* clientClass, NoticeObject* serverClass, NoticeObject* clientVolume,
                             NoticeObject* serverVolume, NoticeObject* clientAccount,
                             NoticeObject* serverAccount) override;
    // The singleton answer: its description text and its client and server class sets.
    void RecvNotice_10000141(NoticeObject* description, NoticeObject* clientClass, NoticeObject* serverClass) override;

    void SendQuery();
    // A titled section of the set's properties at the root of the result list.
    void AddSection(const char16_t* title, const PropertyCollection* set);

    static const RefWString& GetFilterText();
    UIElement_TreeView* GetList() const { return m_list; }
    // The text a row is sorted by (empty for a row of another list).
    std::u16string SortKeyOf(const UIElement* row) const;

private:
    UIElement* MakeRow(UIElementID kind, const StringInfo& text, const std::u16string& own, const std::u16string& path,
                       UIElement* parent, std::int32_t index);
    void AddValueRows(const PropertyValue* values, std::uint32_t count, const std::u16string& path, bool indexed,
                      UIElement* parent);
    void ClearList();
    void EnableQueryButton();

    UIElement_TreeView* m_list = nullptr;
    std::unordered_map<const UIElement*, std::u16string> m_sortKeys;
};
