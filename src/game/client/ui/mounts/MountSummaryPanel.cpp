/*
 * Keeps a mount summary in step with the local player: preview, name editing, mode indicator, flag
 * element and bag view. UpdateChildren supplies the child pointers and OnEntityAttached the
 * player. Either may come first, so each binds the bag view only when the other half is already
 * there. Input comes through HandleMessage, which renames the mount or drops an item on it through
 * GetMountScripts. Property changes and notices lead to small refresh methods that read the player
 * again instead of trusting the value they were sent.
 */
#include "game/client/ui/mounts/MountSummaryPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"
#include "game/client/ui/mounts/MountScripts.h"

namespace {

UIElement_Text* TextChild(UIElement* element)
{
    // IsA answers null for an element of another class, so a child that is not a text is treated
    // like one that was not found.
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// The first element of the subtree, the element itself first, then its children in order,
// depth first, of the class.
UIElement* FirstOfClass(UIElement* element, std::uint32_t classId, int depth = 0)
{
    // Bounds the recursion: an element at depth 64 is still looked at, its children at 65 are not.
    if (element == nullptr || depth > 64) return nullptr;
    if (element->IsA(classId) != nullptr) return element;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement* found = FirstOfClass(child, classId, depth + 1)) return found;
    return nullptr;
}

} // namespace

MountSummaryPanel::MountSummaryPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    BindWatcher();
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

MountSummaryPanel::~MountSummaryPanel()
{
    UnbindWatcher();
    // m_player is only tested here, not followed. The listeners come off whatever entity the saved
    // id still finds; when it finds none, there is nothing to remove.
    if (m_player != nullptr)
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
    DetachAll();
}

void MountSummaryPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Only the first tree of the class in the panel's subtree is populated.
    if (UIElement* found = FirstOfClass(this, kRefreshClass))
        if (auto* tree = dynamic_cast<UIElement_StatTree*>(found->IsA(kRefreshClass))) tree->Populate();
    m_bagView = FindDescendant(kBagView);
    m_nameText = TextChild(FindDescendant(kNameText));
    m_nameFrame = FindDescendant(kNameFrame);
    m_renameButton = FindDescendant(kRenameButton);
    m_editGroup = FindDescendant(kEditGroup);
    m_confirm = FindDescendant(kConfirm);
    m_cancel = FindDescendant(kCancel);
    m_nameEdit = TextChild(FindDescendant(kNameEdit));
    // Clicks on the name must arrive as messages, because HandleMessage opens the edit from them.
    if (m_nameText != nullptr) m_nameText->SetMouseEnabled(true);
    // Has to follow the lookups above: SetEditing does nothing while one of the elements it
    // switches is null.
    SetEditing(false);
    // A player that arrived before the children were found is served now.
    if (m_player != nullptr && m_bagView != nullptr) {
        RefreshSummaryPreview();
        GetMountScripts().BindBagView(m_bagView, m_player, kMountItemBit);
    }
}

// Swaps the name, its frame and the rename button for the edit group, or back. When one of the
// five tested elements is missing nothing changes, m_editing included, so the panel is not left
// half switched.
void MountSummaryPanel::SetEditing(bool editing)
{
    if (m_renameButton == nullptr || m_editGroup == nullptr || m_nameEdit == nullptr || m_nameText == nullptr ||
        m_nameFrame == nullptr)
        return;
    m_editing = editing;
    m_renameButton->SetVisible(!editing);
    m_nameText->SetVisible(!editing);
    m_nameFrame->SetVisible(!editing);
    m_editGroup->SetVisible(editing);
    if (!editing) return;
    // The edit starts from the name on show, all of it selected so that typing replaces it, and
    // takes the keyboard so that Enter and Escape reach HandleMessage from it.
    StringInfo literal;
    literal.SetLiteral(m_nameText->GetText(), false);
    m_nameEdit->SetTextContent(literal);
    m_nameEdit->SelectAll();
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(m_nameEdit);
}

// Sends the typed name but does not leave editing: both callers follow it with SetEditing(false).
void MountSummaryPanel::CommitName()
{
    if (m_nameEdit == nullptr) return;
    StringInfo name;
    // The text is copied out before ResetContent empties the edit.
    name.SetLiteral(m_nameEdit->GetText(), false);
    m_nameEdit->ResetContent();
    GetMountScripts().RenameMount(GetLocalPlayerEntity(), name);
}

int MountSummaryPanel::HandleMessage(UIMessage& message)
{
    UIElement* sender = message.target;
    const UIElementID id = sender != nullptr ? sender->GetElementID() : 0;
    // DroppedOn is asked only for messages aimed at the preview. When it gives no element, the
    // message goes on to the tests below.
    if (UIElement* dragged = id == kPreview ? UIDropRecord::DroppedOn(message) : nullptr) {
        PropertyValue value;
        std::uint64_t item = kInvalidEntityInstanceID;
        if (dragged->GetProperty(kDragInstance, value) && value.GetInstanceID(item) && item != kInvalidEntityInstanceID)
            GetMountScripts().DropOnMount(GetLocalPlayerEntity(), item);
    } else if (message.type == 50 && (message.param1 == 51 || message.param1 == 76) && sender != nullptr &&
               (id == kNameText || sender->FindAncestorByID(kNameText) != nullptr)) {
        // Reached from the name itself or from an element inside it, hence the ancestor test
        // above.
        SetEditing(true);
    } else if (message.type == 53) {
        if (id == kConfirm) {
            CommitName();
            SetEditing(false);
        } else if (id == kCancel) {
            SetEditing(false);
        } else if (id == kRenameButton) {
            SetEditing(true);
        }
    } else if (message.type == 63 && id == kNameEdit) {
        // Enter and Escape are used up here by returning 1. Other keys, like the messages handled
        // above, still go on to the base class.
        if (message.param1 == kEnterKey) {
            CommitName();
            SetEditing(false);
            return 1;
        }
        if (message.param1 == kEscapeKey) {
            SetEditing(false);
            return 1;
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void MountSummaryPanel::OnShownOnScreenChanged(bool shown)
{
    UIElement_Type14::OnShownOnScreenChanged(shown);
    RefreshSummaryPreview();
}

void MountSummaryPanel::UpdateModeIndicator()
{
    UIElement* indicator = FindDescendant(kModeIndicator);
    WorldEntity* player = GetLocalPlayerEntity();
    if (indicator == nullptr || player == nullptr) return;
    PropertyValue value;
    // Stays 0 when the player lacks the property, which selects kModeOther. So 2 gives kModeTwo, 1
    // gives kModeOne, and 0 or 7 gives kModeOther.
    std::uint32_t mode = 0;
    if (EntityProperties::Inq(player, kMode, value)) value.GetEnum(mode);
    // The old state is kept so that a repeated refresh which changes nothing writes no log line.
    const StateID before = indicator->GetState();
    indicator->SetState(mode == 2 ? kModeTwo : mode == 1 ? kModeOne : kModeOther);
    if (indicator->GetState() != before)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "MountSummaryPanel 0x%08X: the player's mode %u, its indicator in state 0x%08X\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(mode),
                         static_cast<unsigned>(indicator->GetState()));
}

void MountSummaryPanel::RefreshSummaryPreview()
{
    UIElement* preview = FindDescendant(kPreview);
    if (preview == nullptr) return;
    // Set before the early return below, so the visibility follows the panel on each call, even
    // after the preview is built.
    preview->SetVisible(IsVisibleOnScreen());
    // Without a player the flag stays false, so a later call can still dress the preview.
    if (m_previewBuilt || GetLocalPlayerEntity() == nullptr) return;
    m_previewBuilt = true;
    GetMountScripts().DressPreview(preview);
}

void MountSummaryPanel::UpdateUnflagged()
{
    UIElement* element = FindDescendant(kUnflagged);
    WorldEntity* player = GetLocalPlayerEntity();
    if (element == nullptr || player == nullptr) return;
    PropertyValue value;
    // A missing property counts as no flags, which shows the element. With the mask 0x38, flags of
    // 0x08 leave 0x08 and hide it, while 0x40 leaves 0 and shows it.
    std::uint32_t flags = 0;
    if (EntityProperties::Inq(player, kFlags, value)) value.GetBitfield32(flags);
    element->SetVisible((flags & kFlagMask) == 0);
}

void MountSummaryPanel::RecvNotice_10000169()
{
    LogNoticeHeard("MountSummaryPanel", *this, "the player is ready");
    UpdateModeIndicator();
    if (UIElement* element = FindDescendant(kUnflagged)) element->SetVisible(true);
    if (UIElement* preview = FindDescendant(kPreview)) GetMountScripts().ShowMounted(preview, false);
}

void MountSummaryPanel::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    m_playerId = player != nullptr ? player->instanceID : 0;
    EntityProperties::AddListener(player, kMode, this, false);
    // kFlagsChanged is only the trigger: when it changes, UpdateUnflagged reads the bits from
    // kFlags.
    EntityProperties::AddListener(player, kFlagsChanged, this, false);
    // Null until UpdateChildren has run; that method then does this binding itself from m_player.
    if (m_bagView != nullptr) {
        RefreshSummaryPreview();
        GetMountScripts().BindBagView(m_bagView, player, kMountItemBit);
    }
    Entity* source = AsNoticeEntity(player);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000469, this);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_1000046D, this);
}

void MountSummaryPanel::OnEntityDetached(WorldEntity* player)
{
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    // A detach for some other entity leaves the current player in place.
    if (player == m_player) m_player = nullptr;
}

void MountSummaryPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // A property that appears is handled like one that changed; the old value is not used, so the
    // new one stands in for it.
    OnPropertyChanged(owner, value, value);
}

void MountSummaryPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kFlagsChanged)
        UpdateUnflagged();
    else if (value.GetPropertyID() == kMode)
        UpdateModeIndicator();
}

void MountSummaryPanel::RecvNotice_10000469(Entity*, std::int32_t kind)
{
    OnSetsNotice(kind);
}

void MountSummaryPanel::RecvNotice_1000046D(Entity*, std::uint32_t kind)
{
    OnSetsNotice(static_cast<std::int32_t>(kind));
}

// Both set notices end here. Other kinds are ignored, and before the preview has been dressed
// there is no pose to put back.
void MountSummaryPanel::OnSetsNotice(std::int32_t kind)
{
    if (kind != kSetsKind || !m_previewBuilt) return;
    if (UIElement* preview = FindDescendant(kPreview)) GetMountScripts().ResetPreviewPose(preview);
}

// Accepts an unlocked item drag in two cases: it names a live item that the player holds and that
// has the mount bit, or it names no instance but carries a valid data record.
bool MountSummaryPanel::AcceptDroppedItem(UIElement* element)
{
    if (element == nullptr) return false;
    PropertyValue kind;
    std::uint32_t word = 0;
    // The kind may be stored as an enum or as an unsigned word, so both getters are tried once the
    // type has been checked.
    if (!element->GetProperty(kDragKind, kind) ||
        (kind.GetType() != PropertyType::Enum && kind.GetType() != PropertyType::UInt32) ||
        !(kind.GetEnum(word) || kind.GetUInt(word)) || word != kDragKindItem)
        return false;
    std::int32_t locked = 0;
    // Being able to read the property is enough to refuse; its value is not looked at.
    if (element->GetIntProperty(kDragLocked, locked)) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    PropertyValue instance;
    std::uint64_t item = kInvalidEntityInstanceID;
    if (!element->GetProperty(kDragInstance, instance) || !instance.GetInstanceID(item)) item = kInvalidEntityInstanceID;
    // With no instance there is no entity whose holder or bits could be tested, so the record id
    // alone decides.
    if (item == kInvalidEntityInstanceID) {
        DataID record;
        return element->GetDataIDProperty(kDragRecord, record) && record.did != InvalidDID;
    }
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    // The holder must be the player itself: an item whose container is another object is refused.
    if (entity == nullptr || GetMountScripts().ContainerOf(item) != player->instanceID) return false;
    PropertyValue bits;
    std::uint32_t word32 = 0;
    if (!EntityProperties::Inq(entity, kItemBits, bits) || !bits.GetBitfield32(word32)) return false;
    // The same bit that BindBagView is given, so what may be dropped matches what the bag view
    // lists.
    return (word32 & kMountItemBit) != 0;
}
