#include "game/client/ui/developer/WorldPropertyEditorPanel.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/developer/WorldPropertyRow.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

// The editor's filter text, shared by every editor of the process.
RefWString& FilterText()
{
    static RefWString text;
    return text;
}

constexpr std::uint32_t kListSized = 19, kTextChanged = 40, kTextKey = 63;

} // namespace

WorldPropertyEditorPanel::~WorldPropertyEditorPanel()
{
    m_headers.clear();
}

UIElement* WorldPropertyEditorPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

const RefWString& WorldPropertyEditorPanel::GetFilterText()
{
    return FilterText();
}

UIElement* WorldPropertyEditorPanel::GetHeader(std::uint32_t category) const
{
    const auto it = m_headers.find(category);
    return it != m_headers.end() ? it->second : nullptr;
}

void WorldPropertyEditorPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindChildElement(this, kList);
    m_list = list != nullptr ? static_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber)) : nullptr;
    for (UIElementID id : {kMarkedA, kMarkedB})
        if (UIElement* child = FindChildElement(this, id)) child->SetBoolProperty(kMarkFlag, true);
    if (UIElement_Text* search = devtext::AsText(FindChildElement(this, kSearchBox))) search->SetCharacterFilter(&NameCharFilter128);
    if (m_list == nullptr) return;
    m_list->ClearItems();
    m_headers.clear();
    BuildHeaders();
    AddRows();
}

void WorldPropertyEditorPanel::BuildHeaders()
{
    std::vector<std::pair<std::uint32_t, RefString>> entries;
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    if (!services.CategoryEntries(entries)) return;
    for (const auto& [value, name] : entries) {
        if (value == 0) continue;
        UIElement* header = services.MakeMappedElement(kHeaderLayout, kHeader);
        if (header == nullptr) return;
        UIElement_Text* text = devtext::AsText(header);
        if (text == nullptr) continue;
        text->SetLiteralText(RefWString::FromAnsi(name.CStr() != nullptr ? name.CStr() : ""));
        header->SetEnumProperty(kHeaderCategory, value);
        m_headers.emplace(value, header);
        m_list->AppendItem(header);
    }
}

void WorldPropertyEditorPanel::AddRows()
{
    std::vector<DID> descriptors;
    if (!GetDeveloperPanelServices().DescriptorList(descriptors)) return;
    for (DID descriptor : descriptors)
        if (descriptor != InvalidDID) AddRow(descriptor);
}

void WorldPropertyEditorPanel::AddRow(DID descriptor)
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    WorldPropertyRowPresentation presentation;
    if (!services.RowPresentation(descriptor, presentation)) return;
    UIElement* made = services.MakeLayoutElement(presentation.layout, presentation.element);
    if (made == nullptr) return;
    auto* row = static_cast<WorldPropertyRow*>(made->IsA(WorldPropertyRow::kClassId));
    if (row == nullptr) {
        made->DestroyLater();
        return;
    }
    row->SetDataIDProperty(WorldPropertyRow::kDescriptor, DataID(descriptor, 50));
    UIElement* header = GetHeader(presentation.category);
    std::u16string search = devtext::Wide(row->GetDisplayName());
    if (UIElement_Text* headerText = devtext::AsText(header)) search += devtext::Wide(headerText->GetText());
    SetElementItemLabelLiteral(row, RefWString(search.c_str()), false);
    // A row goes under its category's header; without one, at the end of the list.
    if (header != nullptr)
        m_list->InsertItemBefore(row, header);
    else
        m_list->AppendItem(row);
    row->FitToContent();
}

bool WorldPropertyEditorPanel::HidesItem(const UIElement* item)
{
    return devtext::HidesByItemLabel(FilterText(), item);
}

void WorldPropertyEditorPanel::ApplyFilter()
{
    UIElement_Text* search = devtext::AsText(FindChildElement(this, kSearchBox));
    if (m_list == nullptr || search == nullptr) return;
    FilterText() = search->GetText();
    // The tree keeps the rows its filter answers true for.
    m_list->SetFilter([](const UIElement* item) { return !HidesItem(item); });
    m_list->Layout();
}

int WorldPropertyEditorPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kListSized && m_list != nullptr && message.target == m_list) FitListItemsToWidth(m_list);
    if ((message.type == kTextChanged || message.type == kTextKey) && message.targetId == kSearchBox) ApplyFilter();
    return UIElement_Type14::HandleMessage(message);
}
