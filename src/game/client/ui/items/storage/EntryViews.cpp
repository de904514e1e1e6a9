/*
 * Turns game data entries into list rows and a side preview, with every script call, reward build
 * and model display routed through one swappable services object. A row is handed an entry id
 * through SetEntry, which writes the name and reward and stores the id; progress notices then make
 * it ask the services for fresh counts. A panel reads its group number once a player is attached,
 * creates a row per entry, and turns presses on its descendants into row states or a preview. All
 * rows and panels share the services pointer, so replacing it changes what each of them reads from
 * then on.
 */
#include "game/client/ui/items/storage/EntryViews.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

namespace {

constexpr std::uint32_t kEntryPressMessage = 53;
constexpr std::uint32_t kRewardLayoutTable = 0x1000003F, kRewardItemEntry = 0x10001067;
constexpr PropertyID kMeterFill = 755;

// The pointer starts at the built-in object and the setter swaps null for that object, so it is
// never null and callers use it without a check.
EntryViewServices g_programEntryServices;
EntryViewServices* g_entryServices = &g_programEntryServices;

// The IsA test comes before the cast, so an element of another class with this id gives null, just
// as a missing one does. Callers therefore need one null check only.
UIElement_ListBox* ListChild(const UIElement* owner, UIElementID id)
{
    UIElement* element = owner->FindDescendant(id);
    return element != nullptr && element->IsA(UIElement_ListBox::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_ListBox*>(element)
               : nullptr;
}

void ShowChildText(UIElement* owner, UIElementID id, const StringInfo& text)
{
    if (UIElement* child = owner->FindDescendant(id)) ShowElementText(child, text);
}

} // namespace

// The counts are meaningful only on true. A script that did not finish may have left either output
// untouched, so the caller has to put its own values in on false.
bool EntryViewServices::Progress(DID entry, std::int32_t& done, std::int32_t& total)
{
    return InvokeScript_0F9F_0005(static_cast<std::int32_t>(entry), done, total) == RunStatus::Finished;
}

std::vector<DID> EntryViewServices::Related(DID entry)
{
    std::vector<DID> out;
    for (std::uint32_t id : InvokeScript_0F9F_0004(static_cast<std::int32_t>(entry))) out.push_back(id);
    return out;
}

std::vector<DID> EntryViewServices::GroupEntries(std::uint32_t group)
{
    std::vector<DID> out;
    for (std::uint32_t id : InvokeScript_0F9F_0001(static_cast<std::int32_t>(group))) out.push_back(id);
    return out;
}

// Elements are appended to out and the result only tells whether out holds something, so the
// caller must pass an empty vector; leftovers would turn a reward with nothing to show into true.
bool EntryViewServices::BuildReward(DID reward, std::vector<UIElement*>& out)
{
    if (reward == InvalidDID) return false;
    // The lambda captures nothing and gets the vector back through the user pointer, which is why
    // out is passed by address next to it.
    const auto collect = [](UIElement* entry, void* user) {
        if (entry != nullptr) static_cast<std::vector<UIElement*>*>(user)->push_back(entry);
    };
    RewardEntries::AddAll(reward, kRewardLayoutTable, kRewardItemEntry, false, collect, &out);
    return !out.empty();
}

ModelPreviewElement* ModelElementOfView(UIElement* view)
{
    if (view == nullptr) return nullptr;
    if (auto* preview = dynamic_cast<ModelPreviewElement*>(view)) return preview;
    auto* panel = dynamic_cast<ModelPreviewPanel*>(view);
    return panel != nullptr ? panel->GetPreview() : nullptr;
}

// A null view is harmless here, because dynamic_cast of a null pointer gives null and the heading
// is left alone.
void ResetViewParameter(UIElement* view)
{
    if (auto* panel = dynamic_cast<ModelPreviewPanel*>(view)) panel->SetHeading(0.0f);
}

void EntryViewServices::ShowModel(UIElement* view, DID model, std::uint32_t modelKind)
{
    ModelPreviewElement* preview = ModelElementOfView(view);
    if (preview == nullptr) return;
    ResetViewParameter(view);
    // The old preview is dropped before the model is tested, so passing InvalidDID is the way to
    // empty a view. The camera role is still set afterwards, with or without a model.
    preview->DropPreview();
    if (model != InvalidDID) {
        const PropertyCollection none;
        preview->ShowModel(kInvalidEntityInstanceID, model, none, &none);
    }
    preview->SetEnumProperty(ModelPreviewElement::kCameraRole, modelKind);
}

bool EntryViewServices::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

// Returns the player in the form that the per-source subscriptions take, or null before a player
// exists.
Entity* EntryViewServices::LocalPlayerSource()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? AsNoticeEntity(player) : nullptr;
}

EntryViewServices& GetEntryViewServices()
{
    return *g_entryServices;
}

// The previous object is returned so that a caller can put it back later. Nothing here takes
// ownership: a replacement has to outlive its time as the current services.
EntryViewServices* SetEntryViewServices(EntryViewServices* services)
{
    EntryViewServices* old = g_entryServices;
    g_entryServices = services != nullptr ? services : &g_programEntryServices;
    return old;
}

void SetProgressValue(UIElement* meter, std::int32_t done, std::int32_t total, UIElement* text)
{
    // The cast comes before the division because integers would give 0 for everything below the
    // total: 3 of 4 must fill 0.75. A total of 0 or less is skipped to avoid dividing by zero, so
    // the meter keeps its earlier fill. The result is not clamped, and 5 of 4 would set 1.25.
    if (meter != nullptr && total > 0)
        meter->SetFloatProperty(kMeterFill, static_cast<float>(done) / static_cast<float>(total));
    if (text != nullptr) {
        const std::string line = std::to_string(done) + " / " + std::to_string(total);
        StringInfo shown;
        shown.SetLiteral(RefWString::FromNarrow(RefString(line.c_str()), 0), false);
        ShowElementText(text, shown);
    }
}

// ------------------------------------------------------------------------------------ DataEntryView

DataEntryView::DataEntryView(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    // One notice carries the id of a single changed entry, the other has no argument and concerns
    // all entries. Both stay subscribed for the life of the row, even while it has no entry yet.
    ECM_Game29::Subscribe(ECM_Game29::kId_100004E4, this);
    ECM_Game29::Subscribe(ECM_Game29::kId_100004E5, this);
}

DataEntryView::~DataEntryView()
{
    DetachAll();
}

int DataEntryView::HandleMessage(UIMessage& message)
{
    // Only a press on the row itself toggles it; presses on elements inside it have another
    // target. Any state other than kExpanded, including the layout's starting state, goes to
    // kExpanded first. The row is refitted after the state change because the new state can alter
    // what it has to enclose.
    if (message.type == kEntryPressMessage && message.target == this) {
        SetState(GetState() == kExpanded ? kCollapsed : kExpanded);
        SizeElementToChildren(this, true, false, false);
    }
    return UIElement_Button::HandleMessage(message);
}

// Fills the row in a fixed order: name, reward, then sizes from the inside out, content before the
// row, since the row's height depends on its content. The progress is not drawn here; ShowProgress
// does that when a notice arrives.
void DataEntryView::SetEntry(DID entry)
{
    DBPropertiesRef properties(entry);
    StringInfo name;
    // A name that is present but cannot be resolved is skipped, which leaves the layout's own text
    // standing.
    if (InqDBStringInfo(&properties, kEntryName, name) && name.Resolve(true, false)) ShowChildText(this, kName, name);
    std::uint32_t reward = InvalidDID;
    if (properties) properties.InqUInt(kEntryReward, reward);
    std::vector<UIElement*> built;
    UIElement_ListBox* rewards = ListChild(this, kRewards);
    if (reward != InvalidDID && GetEntryViewServices().BuildReward(reward, built)) {
        for (UIElement* element : built) {
            gameui::HideChildForOwner(element);
            if (rewards != nullptr) {
                rewards->AppendItem(element);
                SizeElementToChildren(rewards, false, true, false);
            }
        }
    } else if (UIElement* container = FindDescendant(kRewards)) {
        // The parent is read before the container is taken out, because the sibling lookup further
        // down still needs it.
        UIElement* parent = container->GetParent();
        auto* list = parent != nullptr && parent->IsA(UIElement_ListBox::kClassNumber) != nullptr
                         ? dynamic_cast<UIElement_ListBox*>(parent)
                         : nullptr;
        // An item of a list box has to leave through RemoveItem, a plain child through
        // RemoveChild. The row has no rewards container after this branch.
        if (list != nullptr) list->RemoveItem(container);
        else if (parent != nullptr) parent->RemoveChild(container);
        container->DestroyLater();
        if (parent != nullptr)
            if (UIElement* sibling = parent->FindChild(kRewardSibling)) sibling->DestroyLater();
    }
    if (UIElement* content = FindDescendant(kContent)) SizeElementToChildren(content, true, true, false);
    SizeElementToChildren(this, false, true, false);
    m_entry = entry;
}

// Does nothing until SetEntry has stored an id. When the script fails, both counts are zeroed, so
// the text reads "0 / 0" and the meter keeps its fill.
void DataEntryView::ShowProgress()
{
    if (m_entry == InvalidDID) return;
    std::int32_t done = 0, total = 0;
    if (!GetEntryViewServices().Progress(m_entry, done, total)) done = total = 0;
    SetProgressValue(FindDescendant(kProgress), done, total, FindDescendant(kProgressText));
    if (done == total)
        if (UIElement* complete = FindDescendant(kDone)) complete->SetVisible(true);
}

// Every row hears the notice for any entry, so the id is compared and only the matching row asks
// the script again.
void DataEntryView::RecvNotice_100004E5(std::int32_t entry)
{
    const bool own = static_cast<DID>(entry) == m_entry;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "DataEntryView 0x%08X: hears the progress of entry 0x%08X, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(entry),
                     own ? "its own" : "not its entry");
    if (own) ShowProgress();
}

void DataEntryView::RecvNotice_100004E4()
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "DataEntryView 0x%08X: hears that every entry's progress changed, %s\n",
                     static_cast<unsigned>(GetElementID()), m_entry == InvalidDID ? "no entry shown" : "shown again");
    ShowProgress();
}

// -------------------------------------------------------------------------------- DataEntryListView

DataEntryListView::~DataEntryListView()
{
    m_related.Clear();
    DetachAll();
}

void DataEntryListView::SetEntry(DID entry)
{
    EntryViewServices& services = GetEntryViewServices();
    UIElement_ListBox* list = ListChild(this, kRelatedList);
    for (DID related : services.Related(entry)) {
        UIElement* item = list != nullptr ? list->CreateItemFromTemplateAt(0, nullptr) : nullptr;
        // Only entries that really got a list item of the expected class are remembered. Without
        // the list m_related stays empty, and the row then ignores changes of related entries.
        if (item == nullptr || item->IsA(kRelatedClass) == nullptr) continue;
        item->SetDataIDProperty(kRelatedEntry, DataID(related));
        m_related.InsertKey(related);
    }
    if (list != nullptr) list->Layout();
    // The source is remembered so that a second SetEntry with the same player does not subscribe
    // again and receive each change twice.
    if (Entity* player = services.LocalPlayerSource(); player != nullptr && player != m_playerSource) {
        ECM_Game13::SubscribeToSource(player, ECM_Game13::kId_100004C5, this);
        m_playerSource = player;
    }
    DataEntryView::SetEntry(entry);
}

// A change of a related entry can move the counts of the row's own entry, so the row's own
// progress is read again. Keys outside m_related cost one lookup.
void DataEntryListView::RecvNotice_100004C5(Entity*, std::int32_t key, NoticeObject*)
{
    if (m_related.Contains(static_cast<std::uint32_t>(key))) ShowProgress();
}

// -------------------------------------------------------------------------------- EntryPreviewPanel

UIElement_ListBox* EntryPreviewPanel::GetList() const
{
    return ListChild(this, kList);
}

void EntryPreviewPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // Bound once: a second bind would list the group's entries again.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void EntryPreviewPanel::OnEntityAttached(WorldEntity*)
{
    FillEntries();
}

// False means only that no group is configured. A missing list still gives true, with nothing
// created. Rows are appended and the list is not emptied first, so each call adds the whole group.
bool EntryPreviewPanel::FillEntries()
{
    std::uint32_t group = 0;
    if (!GetEnumProperty(kGroup, group)) return false;
    UIElement_ListBox* list = GetList();
    if (list == nullptr) return true;
    for (DID entry : GetEntryViewServices().GroupEntries(group)) {
        UIElement* item = list->CreateItemFromTemplateAt(0, nullptr);
        auto* row = item != nullptr ? dynamic_cast<DataEntryView*>(item) : nullptr;
        // SetEntry is virtual: a template that makes a DataEntryListView also gets its related
        // entries listed by this call.
        if (row != nullptr) row->SetEntry(entry);
    }
    return true;
}

// Sets the state outright instead of toggling it, so rows already in it stay there. Items that are
// not entry rows are passed over, and each row is refitted as after a single press.
void EntryPreviewPanel::SetAllRowStates(StateID state)
{
    UIElement_ListBox* list = GetList();
    for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
        auto* row = dynamic_cast<DataEntryView*>(list->GetItem(i));
        if (row == nullptr) continue;
        row->SetState(state);
        SizeElementToChildren(row, true, false, false);
    }
}

int EntryPreviewPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kEntryPressMessage && message.target != nullptr && message.target->IsDescendantOf(this)) {
        if (message.target->GetElementID() == kCollapseAll) SetAllRowStates(DataEntryView::kCollapsed);
        else if (message.target->GetElementID() == kExpandAll) SetAllRowStates(DataEntryView::kExpanded);
    }
    return UIElement::HandleMessage(message);
}

// The base class runs first, so its children and watcher are in place before the name is emptied
// to wait for the first preview.
void EntryPreviewListPanel::UpdateChildren()
{
    EntryPreviewPanel::UpdateChildren();
    if (UIElement* name = FindDescendant(kName))
        if (auto* text = dynamic_cast<UIElement_Text*>(name)) text->ResetContent();
}

int EntryPreviewListPanel::HandleMessage(UIMessage& message)
{
    // The base handler still sees the same press afterwards, which keeps the expand and collapse
    // buttons working. An element without an entry id makes PreviewEntry return early and leaves
    // the selection alone.
    if (message.type == kEntryPressMessage && message.target != nullptr && message.target != this &&
        message.target->IsDescendantOf(this))
        PreviewEntry(message.target);
    return EntryPreviewPanel::HandleMessage(message);
}

// Related items made by DataEntryListView carry their id in the same property number, 0x10000319,
// so pressing one of them previews that entry.
void EntryPreviewListPanel::PreviewEntry(UIElement* pressed)
{
    DataID entry;
    if (pressed == nullptr || !pressed->GetDataIDProperty(kEntry, entry) || !entry.IsValid()) return;
    // The two state values mark the selection here: the pressed element takes 7 and the one before
    // it goes back to 11. Pressing the same element again skips the first step.
    if (m_selected != nullptr && m_selected != pressed) m_selected->SetState(DataEntryView::kExpanded);
    pressed->SetState(DataEntryView::kCollapsed);
    m_selected = pressed;
    DBPropertiesRef properties(entry.did);
    std::uint32_t model = InvalidDID;
    // The second model property is a fallback for an entry whose first one is absent or invalid.
    // If both fail, model stays InvalidDID.
    if (!properties.InqUInt(kModel, model) || model == InvalidDID) {
        model = InvalidDID;
        properties.InqUInt(kOtherModel, model);
    }
    StringInfo text;
    if (InqDBStringInfo(&properties, kEntryName, text)) ShowChildText(this, kName, text);
    if (InqDBStringInfo(&properties, kEntryDescription, text)) ShowChildText(this, kDescription, text);
    UIElement* view = FindDescendant(kModelView);
    if (view == nullptr) return;
    std::uint32_t kind = 0;
    if (!properties.InqEnum(kModelKind, kind) || kind == 0) kind = kDefaultModelKind;
    // ShowModel runs even for a hidden view, because it also drops the model of the entry shown
    // before.
    view->SetVisible(model != InvalidDID);
    GetEntryViewServices().ShowModel(view, model, kind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntryPreviewListPanel: entry 0x%08X previews model 0x%08X\n",
                     entry.did, model);
}
