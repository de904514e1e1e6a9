// WorldPropertyEditorPanel (0x1000018E): the developer editor of the world properties. It lists
// one world-property row per descriptor the game data holds, each under its category's header,
// and filters the rows by the words typed into its search box. The rows do the showing and the
// sending; the panel only builds and filters the list. The filter text is one value for the
// whole process: two editors open at once share it. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_TreeView;

class WorldPropertyEditorPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000018E;
    static constexpr UIElementID kList = 0x10002392, kSearchBox = 0x10002DD5;
    static constexpr UIElementID kMarkedA = 0x100023A1, kMarkedB = 0x10002396;
    static constexpr std::uint32_t kHeaderLayout = 0x100000CC;
    static constexpr UIElementID kHeader = 0x10002397;
    static constexpr PropertyID kMarkFlag = 897, kHeaderCategory = 0x10003970;

    WorldPropertyEditorPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~WorldPropertyEditorPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    UIElement_TreeView* GetList() const { return m_list; }
    UIElement* GetHeader(std::uint32_t category) const;
    std::size_t GetHeaderCount() const { return m_headers.size(); }
    // The shared filter text.
    static const RefWString& GetFilterText();
    // Whether the list hides the item under the shared filter text.
    static bool HidesItem(const UIElement* item);

private:
    void BuildHeaders();
    void AddRows();
    void AddRow(DID descriptor);
    void ApplyFilter();

    UIElement_TreeView* m_list = nullptr;
    std::unordered_map<std::uint32_t, UIElement*> m_headers;
};
