/*
 * Asks the game about an object and shows the answer as a tree of property sets, properties and
 * values. SendQuery turns the query button off and passes the text to the services; the answer
 * comes later as one of two notices, which empties the tree, fills it through AddSection,
 * AddValueRows and MakeRow, and turns the button on again. Each row gets a label holding its full
 * path, which the filter reads, and a key in m_sortKeys, which the ordering reads. The filter text
 * is shared by all panels of this class.
 */
#include "game/client/ui/developer/EntityInspectorPanel.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyEnumText.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

// The caret command that moves to the end of the text.
constexpr std::uint32_t kCaretToEnd = 1;
constexpr const char16_t* kUnknown = u"<unknown>";

// Created on first use and kept until the program ends. GetFilterText hands out a reference to
// this same object, so what a caller sees through it changes with the filter input.
RefWString& SharedFilter()
{
    static RefWString filter;
    return filter;
}

// Turns narrow text into UTF-16. A null pointer is replaced by an empty string before it reaches
// the format call.
std::u16string Narrowed(const RefString& text)
{
    return devtext::Wide(RefWString::FromFormat(u"%hs", text.CStr() != nullptr ? text.CStr() : ""));
}

// The token picks a sentence from the panel's text table; callers then fill in its variables for
// name, count, type or value.
StringInfo RowText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, EntityInspectorPanel::kTextTable);
    return text;
}

void ShowLiteral(UIElement* element, const RefWString& text)
{
    if (UIElement_Text* shown = devtext::AsText(element)) shown->SetLiteralText(text);
}

// The values of a set grouped by property, in the set's order within a property.
std::map<PropertyID, std::vector<PropertyValue>> ValuesByProperty(const PropertyCollection& set)
{
    // The map yields ascending property ids: values with the ids 7, 3, 7 become one group of one
    // for 3 and one group of two for 7. A set that cannot give its values yields an empty map.
    std::map<PropertyID, std::vector<PropertyValue>> out;
    Buffer<PropertyValue> values;
    if (!set.GetValues(values)) return out;
    for (std::uint32_t i = 0; i < values.Count(); ++i) out[values[i].GetPropertyID()].push_back(values[i]);
    return out;
}

} // namespace

EntityInspectorPanel::EntityInspectorPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
}

EntityInspectorPanel::~EntityInspectorPanel() = default;

UIElement* EntityInspectorPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

const RefWString& EntityInspectorPanel::GetFilterText()
{
    return SharedFilter();
}

void EntityInspectorPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindChildElement(this, kResultList);
    m_list = list != nullptr ? static_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber)) : nullptr;
    if (UIElement_Text* filter = devtext::AsText(FindChildElement(this, kFilterInput)))
        filter->SetCharacterFilter(&NameCharFilter128);
    // Orders rows by the keys MakeRow stored. The function holds this panel's pointer, so it may
    // run only while the panel lives.
    if (m_list != nullptr)
        m_list->SetSortFunction(
            [this](const UIElement* a, const UIElement* b) { return SortKeyOf(a).compare(SortKeyOf(b)); }, 0);
    // The answers to a query arrive through these two notices, so a panel hears none before this
    // method has run.
    ECM_Game17::Subscribe(ECM_Game17::kId_100000C5, this);
    ECM_Game17::Subscribe(ECM_Game17::kId_10000141, this);
}

std::u16string EntityInspectorPanel::SortKeyOf(const UIElement* row) const
{
    // A row without a key gets the empty string, which compares below any other key.
    const auto it = m_sortKeys.find(row);
    return it != m_sortKeys.end() ? it->second : std::u16string();
}

void EntityInspectorPanel::SendQuery()
{
    UIElement_Text* input = devtext::AsText(FindChildElement(this, kQueryInput));
    if (input == nullptr) return;
    const std::u16string text = devtext::Trim(devtext::Wide(input->GetText()));
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    // The button goes off only when a query is really sent: without a player no answer would come
    // to turn it on again. The input is emptied in both cases.
    if (WorldEntity* player = services.LocalPlayer()) {
        SetChildElementDisabled(this, kQueryButton, true);
        services.InspectObject(player, RefWString(text.c_str()));
    }
    input->SetLiteralText(RefWString());
}

void EntityInspectorPanel::EnableQueryButton()
{
    SetChildElementDisabled(this, kQueryButton, false);
}

void EntityInspectorPanel::ClearList()
{
    if (m_list == nullptr) return;
    m_list->ClearItems();
    // The keys are row addresses, so they have to go together with the rows. Left behind, they
    // would name removed rows and also spoil the row count that the inspection notice logs from
    // this map's size.
    m_sortKeys.clear();
}

// Builds one row, labels it, stores its sort key and puts it into the list, at the end when there
// is no parent. The label is path and own text together, while sorting uses the own text alone,
// since the path is the same for rows under one parent. Null means there is no list or the row
// could not be made, and callers then leave out the rows beneath it.
UIElement* EntityInspectorPanel::MakeRow(UIElementID kind, const StringInfo& text, const std::u16string& own,
                                         const std::u16string& path, UIElement* parent, std::int32_t index)
{
    if (m_list == nullptr) return nullptr;
    UIElement* row = GetDeveloperPanelServices().MakeMappedElement(kRowLayout, kind);
    if (row == nullptr) return nullptr;
    if (UIElement_Text* shown = devtext::AsText(row)) shown->SetTextContent(text);
    // Filtering matches on the full path; entries of a list keep their order.
    // Escaped, so that the brackets of "Unknown Group [0x...]" and " [%d]" stay text.
    StringInfo label;
    label.SetLiteral(RefWString((path + own).c_str()), true);
    SetElementItemLabel(row, label, false);
    // An index of 0 or more marks an array entry, which sorts by position. Five padded digits make
    // text order agree with number order: "00002" stands before "00010", while plain "10" would
    // come before "2". The key is stored before the row enters the list, so it is there if
    // inserting sorts.
    m_sortKeys[row] = index >= 0 ? devtext::Wide(RefWString::FromFormat(u"%05d", index)) : own;
    if (parent != nullptr)
        m_list->InsertItemBefore(row, parent);
    else
        m_list->AppendItem(row);
    return row;
}

void EntityInspectorPanel::AddSection(const char16_t* title, const PropertyCollection* set)
{
    // A missing set adds nothing at all, while an empty one still gets its header, with a count of
    // 0.
    if (m_list == nullptr || set == nullptr) return;
    const auto byProperty = ValuesByProperty(*set);
    StringInfo headerText = RowText(kSectionToken);
    headerText.SetStringVariable(kNameVariable, RefWString(title));
    // Counts different properties, not values: five values spread over two properties show 2 here,
    // and each property's own header shows how many values it has.
    headerText.SetIntVariable(kCountVariable, static_cast<std::int64_t>(byProperty.size()));
    UIElement* section = MakeRow(kHeaderRow, headerText, title, std::u16string(), nullptr, -1);
    if (section == nullptr) return;
    // A later equal name replaces the id.
    std::map<std::u16string, PropertyID> names;
    for (const auto& [id, values] : byProperty) {
        RefString name;
        // The id is part of the replacement name, so properties without a name do not overwrite
        // one another in this map.
        names[MasterProperty::GetGroupName(id, name)
                  ? Narrowed(name)
                  : devtext::Wide(RefWString::FromFormat(u"Unknown Group [0x%08X]", id))] = id;
    }
    // Each level adds its name and a space to the path. Under the section "Server Volume", the
    // values of a property "Foo" get the path "Server Volume Foo ", so filtering by a section or
    // property name also finds the values below it.
    const std::u16string path = std::u16string(title) + u" ";
    for (const auto& [name, id] : names) {
        // This lookup cannot fail, because the ids in names were taken from byProperty.
        const std::vector<PropertyValue>& values = byProperty.at(id);
        if (values.empty()) continue;
        StringInfo text = RowText(kPropertyToken);
        text.SetStringVariable(kNameVariable, RefWString(name.c_str()));
        text.SetIntVariable(kCountVariable, static_cast<std::int64_t>(values.size()));
        UIElement* header = MakeRow(kHeaderRow, text, name, path, section, -1);
        if (header != nullptr)
            AddValueRows(values.data(), static_cast<std::uint32_t>(values.size()), path + name + u" ", false, header);
    }
}

// Adds one row for each value and calls itself for arrays and structs, with the row just made as
// the parent. indexed is true only for the entries of an array, which are numbered and keep their
// order; other values sort by their text.
void EntityInspectorPanel::AddValueRows(const PropertyValue* values, std::uint32_t count, const std::u16string& path,
                                        bool indexed, UIElement* parent)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue& value = values[i];
        RefWString wideName;
        std::u16string name = MasterProperty::GetPropertyName(value.GetPropertyID(), wideName) ? devtext::Wide(wideName)
                                                                                                 : kUnknown;
        RefString typeName;
        const std::u16string type = value.GetTypeName(typeName) ? Narrowed(typeName) : kUnknown;
        // Numbers start at 0 and appear only when there are several entries: three entries named
        // "Foo" read "Foo [0]" to "Foo [2]", and a single one stays "Foo".
        if (indexed && count > 1) name += devtext::Wide(RefWString::FromFormat(u" [%d]", static_cast<int>(i)));
        const std::int32_t index = indexed ? static_cast<std::int32_t>(i) : -1;
        const PropertyType kind = value.GetType();
        if (kind == PropertyType::Struct || kind == PropertyType::Array) {
            // Array entries and struct members are gathered in the same vector, so one recursive
            // call serves both. The vector lives until that call returns, which keeps the pointer
            // passed to it valid.
            std::vector<PropertyValue> entries;
            if (kind == PropertyType::Array) {
                std::uint32_t size = 0;
                value.GetArraySize(size);
                for (std::uint32_t e = 0; e < size; ++e) {
                    PropertyValue entry;
                    // Entries that cannot be read are left out, and the count shown on the row is
                    // of those kept.
                    if (value.GetArrayElement(e, entry)) entries.push_back(entry);
                }
            } else if (const PropertyCollection* members = value.GetSubCollection()) {
                Buffer<PropertyValue> memberValues;
                if (members->GetValues(memberValues))
                    for (std::uint32_t e = 0; e < memberValues.Count(); ++e) entries.push_back(memberValues[e]);
            }
            // The count comes from the gathered entries, so this row has to be made after them and
            // before its children, which need it as their parent.
            StringInfo text = RowText(kNestedToken);
            text.SetStringVariable(kNameVariable, RefWString(name.c_str()));
            text.SetStringVariable(kTypeVariable, RefWString(type.c_str()));
            text.SetIntVariable(kCountVariable, static_cast<std::int64_t>(entries.size()));
            UIElement* nested = MakeRow(kValueRow, text, name, path, parent, index);
            if (nested != nullptr)
                AddValueRows(entries.data(), static_cast<std::uint32_t>(entries.size()), path + name + u" ",
                             kind == PropertyType::Array, nested);
            continue;
        }
        RefWString shown;
        // A value without a text form still gets its row, with a fixed text in place of the value.
        const std::u16string valueText =
            GetEnumText(value, shown, false) ? devtext::Wide(shown) : std::u16string(u"<can't convert to string>");
        StringInfo text = RowText(kValueToken);
        text.SetStringVariable(kNameVariable, RefWString(name.c_str()));
        // The shown value passes through an ANSI string, while the label and sort key made below
        // use the wide text.
        text.SetNarrowStringVariable(kValueVariable, RefString::FromWideAnsi(valueText.c_str()));
        text.SetStringVariable(kTypeVariable, RefWString(type.c_str()));
        // The value is part of the row's own text, so the filter finds values as well as names,
        // and equal names are ordered by value. That order is by text: "10" comes before "9".
        MakeRow(kValueRow, text, name + u" " + valueText, path, parent, index);
    }
}

void EntityInspectorPanel::RecvNotice_100000C5(std::uint64_t id, NoticeObject* clientInstance,
                                               NoticeObject* serverInstance, NoticeObject* clientClass,
                                               NoticeObject* serverClass, NoticeObject* clientVolume,
                                               NoticeObject* serverVolume, NoticeObject* clientAccount,
                                               NoticeObject* serverAccount)
{
    // The raiser hands each property set as its collection.
    const auto set = [](NoticeObject* object) { return static_cast<const PropertyCollection*>(object); };
    UIElement* idText = FindChildElement(this, kIdText);
    UIElement* nameText = FindChildElement(this, kNameText);
    UIElement* descriptionText = FindChildElement(this, kDescriptionText);
    // The list and all three texts are needed. The log line is written either way and says when
    // they are not all there; in that case nothing is shown.
    const bool complete = m_list != nullptr && idText != nullptr && nameText != nullptr && descriptionText != nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityInspectorPanel 0x%08X: hears the inspection of 0x%016llX%s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(id),
                     complete ? "" : ", no list and texts to show it");
    if (!complete) return;
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    ShowLiteral(idText, RefWString::FromFormat(u"0x%016llX", static_cast<unsigned long long>(id)));
    ShowLiteral(nameText, services.InspectedName(id));
    StringInfo description;
    bool described = false;
    // Each description found replaces the one before, so the last source in this list wins: the
    // client instance first, then the server instance, the client class and the server class.
    for (NoticeObject* source : {serverClass, clientClass, serverInstance, clientInstance}) {
        StringInfo found;
        if (set(source) != nullptr && set(source)->GetStringInfo(kDescription, found)) {
            description = found;
            described = true;
        }
    }
    if (UIElement_Text* shown = devtext::AsText(descriptionText)) {
        if (described)
            shown->SetTextContent(description);
        else
            shown->SetLiteralText(RefWString(kUnknown));
    }
    // The old rows go before any section is added, so the tree holds one answer at a time.
    ClearList();
    AddSection(u"Client Entity Instance (local)", set(clientInstance));
    AddSection(u"Client Entity Class (shared)", set(clientClass));
    AddSection(u"Server Entity Instance (local)", set(serverInstance));
    AddSection(u"Server Entity Class (shared)", set(serverClass));
    AddSection(u"Client Volume ", set(clientVolume));
    AddSection(u"Server Volume", set(serverVolume));
    WorldEntity* player = services.LocalPlayer();
    // The account sets are shown only when the inspected object is the local player's own entity.
    if (player != nullptr && player->instanceID == id) {
        AddSection(u"Client Player Account ", set(clientAccount));
        AddSection(u"Server Player Account", set(serverAccount));
    }
    EnableQueryButton();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityInspectorPanel: 0x%016llX answered, %zu rows\n",
                     static_cast<unsigned long long>(id), m_sortKeys.size());
}

void EntityInspectorPanel::RecvNotice_10000141(NoticeObject* description, NoticeObject* clientClass,
                                               NoticeObject* serverClass)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityInspectorPanel 0x%08X: hears a singleton's classes%s\n",
                     static_cast<unsigned>(GetElementID()), m_list != nullptr ? "" : ", no list to show them");
    SetChildLiteralText(this, kIdText, RefWString(u"Unrecognized Singleton"));
    // A singleton has no instance id, so the invalid one is passed; the default services answer it
    // with "<unknown>".
    SetChildLiteralText(this, kNameText, GetDeveloperPanelServices().InspectedName(kInvalidEntityInstanceID));
    if (UIElement_Text* shown = devtext::AsText(FindChildElement(this, kDescriptionText))) {
        if (description != nullptr)
            shown->SetTextContent(*static_cast<const StringInfo*>(description));
    }
    // This works without a list too, since ClearList and AddSection both return at once when there
    // is none; that is why this notice has no early return.
    ClearList();
    AddSection(u"Client Class (shared)", static_cast<const PropertyCollection*>(clientClass));
    AddSection(u"Server Class (shared)", static_cast<const PropertyCollection*>(serverClass));
    EnableQueryButton();
}

int EntityInspectorPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kTextChanged || message.type == kTextKey) {
        if (message.targetId == kFilterInput) {
            UIElement_Text* filter = devtext::AsText(FindChildElement(this, kFilterInput));
            if (filter != nullptr && m_list != nullptr) {
                // Stored before the filter is set, because the function given to the tree captures
                // nothing and reads the shared text each time it runs. Typing in one panel
                // therefore also changes the text that the filter functions of other panels
                // compare with.
                SharedFilter() = filter->GetText();
                // The tree keeps the rows its filter answers true for.
                m_list->SetFilter([](const UIElement* row) { return !devtext::HidesByItemLabel(SharedFilter(), row); });
                m_list->SetCurrentItem(nullptr, false);
                m_list->Layout();
            }
        } else if (message.targetId == kQueryInput && message.param1 == kEnterKey) {
            // Enter starts the new query unfiltered. The input and the shared text are separate
            // copies, and the tree's filter reads only the shared one, so both are emptied. The
            // query button further down sends the query and keeps the filter.
            if (UIElement_Text* filter = devtext::AsText(FindChildElement(this, kFilterInput))) {
                filter->SetLiteralText(RefWString());
                SharedFilter() = RefWString();
            }
            SendQuery();
        }
    } else if (message.type == kPointerDown && message.targetId == kValueRow && message.param1 == kDoubleClick) {
        if (UIElement_Text* text = devtext::AsText(message.target)) text->MoveCaret(kCaretToEnd);
    } else if (message.type == kClick && message.targetId == kQueryButton) {
        SendQuery();
    }
    return UIElement_Type14::HandleMessage(message);
}
