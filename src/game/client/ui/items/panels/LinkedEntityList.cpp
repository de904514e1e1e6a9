/*
 * Keeps a cached set of linked ids in step with the local player's properties and turns it into
 * list entries. The login notice picks the player and registers the property listeners; a change
 * to a watched property updates the cached ids and runs Rebuild, which clears the list and adds
 * the entries anew through AddEntry. A map from entry element to 64-bit id ties the visible
 * selection back to its data, and the button handlers start from that selected id. The
 * confirmation runs in two halves joined by a pending dialog id: one opens the dialog, the other
 * handles its answer when the closing notice arrives.
 */
#include "game/client/ui/items/panels/LinkedEntityList.h"

#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "platform/crt/Utf16.h"

namespace {

// The confirmation dialog's settings and texts.
constexpr PropertyID kDialogKind = 0x517, kDialogCancel = 0x11C, kDialogEntry = 0x3C6, kDialogLayout = 0x11B,
                     kDialogTitle = 0xB1A, kDialogDetail = 0xB1B, kDialogImage = 0xB1C, kDialogOk = 0xBB,
                     kDialogPrompt = 0x3C7, kDialogAnswer = 186;
constexpr std::uint32_t kTextEntryKind = 4, kMarkedLayout = 0x1000400D, kPlainLayout = 0x10003A41;
// The marked pair of title and prompt goes with kMarkedLayout. The forever and timed prompts are
// the two choices for kPlainLayout, picked by the remaining time.
constexpr std::uint32_t kMarkedTitleToken = 0x095F66CC, kDetailTable = 0x1000004A, kDetailToken = 0x0A4C8765,
                        kDetailVariable = 0x005A6195, kMarkedPromptToken = 0x059889DD, kCountVariable = 0x005C6E93,
                        kNameVariable = 0x05896AC3, kForeverPromptToken = 0x0B221C3E, kTimedPromptToken = 0x0FCBF2AC,
                        kDurationVariable = 0x00058E15;
constexpr std::uint32_t kImageDrawMode = 4;

// Gives null for a null entry as well as for a child that is not found, so callers test only the
// result.
UIElement_Text* LinkedTextChild(UIElement* entry, UIElementID id)
{
    return entry != nullptr ? AsTextElement(entry->FindDescendant(id)) : nullptr;
}

// The root must not be null, while a child that is not found is skipped.
void SetLinkedChildState(UIElement* root, UIElementID id, std::uint32_t state)
{
    if (UIElement* element = root->FindDescendant(id)) element->SetState(state);
}

// The script stubs take signed words, while object ids and message ids are held unsigned here. The
// conversion keeps the 32 bits: 0x100003E3 stays the same positive number, and 0x80000000 becomes
// -2147483648.
std::int32_t LinkedWord(std::uint32_t object)
{
    return static_cast<std::int32_t>(object);
}

} // namespace

// Only the notices that need no entity are subscribed here. Those tied to the player wait for the
// login notice, when there is an entity to attach to.
LinkedEntityList::LinkedEntityList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

// The property listeners are registered on the player entity with a plain pointer to this object,
// so they have to be removed before it goes. The player is looked up by id because the entity may
// already have left.
LinkedEntityList::~LinkedEntityList()
{
    DetachAll();
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

// m_entryList stays null when the child is absent or is not a list box. Rebuild, AddEntry and
// SelectedId each test for that, so the element then works as an empty list.
void LinkedEntityList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kEntryList);
    m_entryList = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

void LinkedEntityList::RecvNotice_LoginFinished()
{
    // Comparing ids keeps a repeated login notice for the same player from registering the
    // listeners a second time.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player->instanceID != m_player) {
        // This has to come before m_player is overwritten, since that id is the only way back to
        // the entity that still holds the old listeners.
        if (WorldEntity* old = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(old, this);
        m_player = player->instanceID;
        for (PropertyID id : {kFirstLinked, kSecondLinked, kFurtherLinked, kOwnEntry})
            EntityProperties::AddListener(player, id, this, true);
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    }
    // Runs even when the player is unchanged, so each login notice refreshes the list from the
    // cached ids.
    Rebuild();
}

// Drops what this object holds on the source entity. Resetting m_player also makes the next login
// notice register again, even if the player comes back with the same id.
void LinkedEntityList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    StopListening(source);
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    if (entity != nullptr && entity->instanceID == m_player) m_player = kInvalidEntityInstanceID;
}

// The passed value only tells which property changed; the contents are read again from the entity.
// Each handled property ends in Rebuild, while an unknown one returns early and leaves the list
// alone.
void LinkedEntityList::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    if (entity == nullptr) return;
    switch (value.GetPropertyID()) {
    case kOwnEntry: {
        PropertyValue held(kOwnEntry);
        std::uint64_t id = kInvalidEntityInstanceID;
        // A failed read falls back to the invalid id, so the flag below becomes true only when the
        // property names the entity itself.
        if (!EntityProperties::Inq(entity, kOwnEntry, held) || !held.GetInstanceID(id)) id = kInvalidEntityInstanceID;
        m_ownEntry = id == entity->instanceID;
        break;
    }
    case kSecondLinked:
    case kFirstLinked: {
        std::int64_t id = 0;
        // A property that cannot be read becomes 0, which Rebuild takes as no entry for that slot.
        if (!InqEntityInt64Property(entity, value.GetPropertyID(), id)) id = 0;
        (value.GetPropertyID() == kFirstLinked ? m_firstLinkedId : m_secondLinkedId) = static_cast<std::uint64_t>(id);
        break;
    }
    case kFurtherLinked: {
        PropertyValue list(kFurtherLinked);
        std::uint32_t count = 0;
        if (EntityProperties::Inq(entity, kFurtherLinked, list) && list.GetArraySize(count)) {
            m_furtherLinkedIds.clear();
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue element;
                std::int64_t id = 0;
                // Elements of another type are skipped. The set drops repeats, so an array of 5,
                // 5, 9 gives two entries, and their order in the list is not fixed.
                if (list.GetArrayElement(i, element) && element.GetType() == PropertyType::Int64 && element.GetInt64(id))
                    m_furtherLinkedIds.insert(static_cast<std::uint64_t>(id));
            }
        }
        break;
    }
    default:
        return;
    }
    Rebuild();
}

// Builds from the cached ids alone and reads no properties, so the cache must be updated before
// the call. The first and second linked ids come ahead of the further ones.
void LinkedEntityList::Rebuild()
{
    if (m_entryList != nullptr) m_entryList->ClearItems();
    // The map is keyed by element address and emplace does not replace an existing key. Without
    // this clear, a new entry created at an old entry's address would keep the old id.
    m_idByEntry.clear();
    if (m_firstLinkedId != 0) AddEntry(m_firstLinkedId);
    if (m_secondLinkedId != 0) AddEntry(m_secondLinkedId);
    for (std::uint64_t id : m_furtherLinkedIds) AddEntry(id);
    UIElement* empty = FindDescendant(kEmptyText);
    if (m_entryList != nullptr && m_entryList->GetItemCount() > 0) {
        // Selecting the first entry gives the button handlers an id to work on from the start.
        m_entryList->SelectIndex(0, true);
        if (AsTextElement(empty) != nullptr) empty->SetVisible(false);
        return;
    }
    // The action button is not among these, because RunEntryAction answers an empty selection with
    // a message of its own.
    for (UIElementID id : {kConfirmButton, kFirstRosterButton, kSecondRosterButton}) SetLinkedChildState(this, id, kUnusable);
    if (AsTextElement(empty) != nullptr) empty->SetVisible(true);
}

// Adds nothing when the list, the template property or the created item is not available. From the
// id it gets two 32-bit words, and the later script calls describe the entry from those words
// rather than from the id.
void LinkedEntityList::AddEntry(std::uint64_t id)
{
    std::uint32_t templateId = 0;
    if (m_entryList == nullptr || !GetEnumProperty(kItemTemplate, templateId)) return;
    UIElement* entry = m_entryList->CreateItemFromTemplate(templateId, nullptr);
    if (entry == nullptr) return;
    const std::uint32_t object = InvokeScript_07A6_0054(id);
    const std::uint32_t other = InvokeScript_07A6_0053(id);
    // The texts go in as the children's text property, where the confirmation reads the name back.
    if (UIElement_Text* name = LinkedTextChild(entry, kNameChild))
        name->SetStringInfoProperty(textprop::kText, InvokeScript_07A6_004E(LinkedWord(object)));
    if (UIElement_Text* second = LinkedTextChild(entry, kSecondNameChild))
        second->SetStringInfoProperty(textprop::kText, InvokeScript_07A6_004F(LinkedWord(other)));
    StringInfo kind;
    // When the lookup fails, the kind text keeps what the template gave it and the image gets no
    // tooltip.
    const bool hasKind = EnumMapper::LookupStringInfo(kKindEnum, InvokeScript_07A6_0066(LinkedWord(object)), kind);
    if (UIElement_Text* kindText = LinkedTextChild(entry, kKindChild); kindText != nullptr && hasKind)
        kindText->SetStringInfoProperty(textprop::kText, kind);
    // The meaning of first depends on counted. With first = 12, a counted entry shows the text
    // "12" in the count box, while an uncounted one shows record 12 in the first record view. The
    // branches below hide the view that does not apply.
    std::int32_t first = 0, unused = 0, third = 0;
    bool counted = false;
    InvokeScript_07A6_0052(LinkedWord(object), first, unused, third, counted);
    UIElement* countBox = entry->FindDescendant(kCountBox);
    auto* firstRecord = dynamic_cast<RecordViewElement*>(entry->FindDescendant(kFirstRecord));
    if (counted) {
        if (countBox != nullptr) {
            countBox->SetVisible(true);
            if (UIElement_Text* count = LinkedTextChild(countBox, kCountText))
                count->SetLiteralText(RefWString::FromFormat(u"%d", first));
        }
        if (firstRecord != nullptr) firstRecord->SetVisible(false);
    } else {
        if (firstRecord != nullptr) {
            firstRecord->SetRecordId(static_cast<std::uint32_t>(first));
            firstRecord->Refresh();
            firstRecord->SetVisible(true);
        }
        if (countBox != nullptr) countBox->SetVisible(false);
    }
    // The second record is filled from third whether or not the entry is counted.
    if (auto* secondRecord = dynamic_cast<RecordViewElement*>(entry->FindDescendant(kSecondRecord))) {
        secondRecord->SetRecordId(static_cast<std::uint32_t>(third));
        secondRecord->Refresh();
    }
    if (UIElement* image = entry->FindDescendant(kImageChild)) {
        image->SetImageSource(InvokeScript_07A6_00A0(LinkedWord(object)), kImageDrawMode);
        if (hasKind) image->SetStringInfoProperty(uiprop::kTooltipText, kind);
    }
    // From here on the entry can be traced to its id; GetEntryId answers 0 for an element that is
    // not in the map.
    m_idByEntry.emplace(entry, id);
}

std::uint64_t LinkedEntityList::GetEntryId(UIElement* entry) const
{
    const auto it = m_idByEntry.find(entry);
    return it != m_idByEntry.end() ? it->second : 0;
}

// A result other than 0 also proves that m_entryList is set, which later code relies on when it
// uses the list without a test.
std::uint64_t LinkedEntityList::SelectedId() const
{
    return m_entryList != nullptr ? GetEntryId(m_entryList->GetCurrentItem()) : 0;
}

// Returns an empty StringInfo for a null entry or one without the name child.
StringInfo LinkedEntityList::EntryName(UIElement* entry) const
{
    StringInfo name;
    if (UIElement* child = entry != nullptr ? entry->FindDescendant(kNameChild) : nullptr)
        child->GetStringInfoProperty(textprop::kText, name);
    return name;
}

// Looks for one record that carries both the id and the entity itself as owner. For an entity P
// and id 7, a record (7, P) matches, while (7, Q) and (8, P) do not. A record with a field absent
// or of the wrong type is passed over.
bool LinkedEntityList::IsLinked(WorldEntity* entity, std::uint64_t id)
{
    PropertyValue list(kLinkRecords);
    std::uint32_t count = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kLinkRecords, list) || !list.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element, linked, owner;
        const PropertyCollection* record = list.GetArrayElement(i, element) ? element.GetSubCollection() : nullptr;
        std::int64_t linkedId = 0;
        std::uint64_t ownerId = kInvalidEntityInstanceID;
        if (record != nullptr && record->Get(kLinkRecordId, linked) && linked.GetType() == PropertyType::Int64 &&
            linked.GetInt64(linkedId) && static_cast<std::uint64_t>(linkedId) == id &&
            record->Get(kLinkRecordOwner, owner) && owner.GetInstanceID(ownerId) && ownerId == entity->instanceID)
            return true;
    }
    return false;
}

void LinkedEntityList::UpdateButtons()
{
    UIElement* confirm = FindChildElementOfClass(this, kConfirmButton, 9);
    UIElement* first = FindChildElementOfClass(this, kFirstRosterButton, 9);
    UIElement* second = FindChildElementOfClass(this, kSecondRosterButton, 9);
    // It is all or nothing: if one of the three buttons is absent, none of them changes.
    if (confirm == nullptr || first == nullptr || second == nullptr) return;
    // Starting from unusable means each early return below leaves the buttons it has not reached
    // switched off.
    for (UIElement* button : {confirm, first, second}) button->SetState(kUnusable);
    const std::uint64_t id = SelectedId();
    if (id == 0) return;
    first->SetState(kUsable);
    second->SetState(kUsable);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    StringInfo label;
    label.SetTokenAndTable(InvokeScript_07A6_009B(LinkedWord(InvokeScript_07A6_0054(id))) ? kMarkedToken : kUnmarkedToken,
                           kTable);
    if (UIElement_Text* text = AsTextElement(confirm)) text->SetTextContent(label);
    bool usable = false;
    // The test for ownership depends on where the id came from: the first slot reads an owner
    // property now, the second uses the flag cached from kOwnEntry, and the rest search the link
    // records. An id held by both slots follows the first rule.
    if (id == m_firstLinkedId) {
        PropertyValue owner(kFirstOwner);
        std::uint64_t ownerId = kInvalidEntityInstanceID;
        usable = EntityProperties::Inq(player, kFirstOwner, owner) && owner.GetInstanceID(ownerId) &&
                 ownerId == player->instanceID;
    } else if (id == m_secondLinkedId) {
        usable = m_ownEntry;
    } else {
        usable = IsLinked(player, id);
    }
    if (usable) confirm->SetState(kUsable);
}

bool LinkedEntityList::OpenConfirmDialog()
{
    const std::uint64_t id = SelectedId();
    // A dialog still waiting for its answer blocks a second one, since m_pendingDialog can hold
    // just one request.
    if (m_pendingDialog != 0 || id == 0) return false;
    const bool marked = InvokeScript_07A6_009B(LinkedWord(InvokeScript_07A6_0054(id)));
    PropertyCollection dialog;
    dialog.SetEnum(kDialogKind, kTextEntryKind);
    dialog.SetBool(kDialogCancel, true);
    dialog.SetBool(kDialogEntry, true);
    StringInfo ok, prompt;
    // The landed calls for the release's number and image answer only their run status, so the
    // texts show 0 and no image until they carry them.
    constexpr std::uint32_t number = 0;
    if (marked) {
        dialog.SetEnum(kDialogLayout, kMarkedLayout);
        StringInfo title, detail;
        title.SetTokenAndTable(kMarkedTitleToken, kTable);
        dialog.SetStringInfo(kDialogTitle, title);
        InvokeScript_07A6_00A4(id);
        detail.SetTokenAndTable(kDetailToken, kDetailTable);
        detail.SetTaggedNumberVariable(kDetailVariable, number, 10, 0);
        dialog.SetStringInfo(kDialogDetail, detail);
        InvokeScript_07A6_00A5();
        ok.SetTokenAndTable(kMarkedToken, kTable);
        prompt.SetTokenAndTable(kMarkedPromptToken, kTable);
        prompt.SetUIntVariable(kCountVariable, number);
    } else {
        dialog.SetEnum(kDialogLayout, kPlainLayout);
        ok.SetTokenAndTable(kUnmarkedToken, kTable);
        // Exactly -1.0 selects the prompt without a duration. Other values are cut to whole units
        // before formatting, so 59.9 is shown as 59.
        const double left = InvokeScript_07A6_007E(false);
        if (left == -1.0) {
            prompt.SetTokenAndTable(kForeverPromptToken, kTable);
        } else {
            prompt.SetTokenAndTable(kTimedPromptToken, kTable);
            StringInfo duration;
            FormatDurationTextA(static_cast<float>(static_cast<std::int64_t>(left)), false, true, false, duration);
            prompt.SetVariableStringInfo(kDurationVariable, duration);
        }
    }
    dialog.SetStringInfo(kDialogOk, ok);
    // The list pointer needs no test here because the selected id was not 0.
    prompt.SetVariableStringInfo(kNameVariable, EntryName(m_entryList->GetCurrentItem()));
    dialog.SetStringInfo(kDialogPrompt, prompt);
    m_pendingDialog = ShowUIDialog(nullptr, dialog);
    SetLinkedChildState(this, kConfirmButton, kUnusable);
    return m_pendingDialog != 0;
}

// Closing notices for other dialogs arrive here too, so the request is matched before the answer
// is fetched.
void LinkedEntityList::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (m_pendingDialog == 0 || request != m_pendingDialog) return;
    PropertyCollection result;
    GetClosedUIDialogAnswer(request, result);
    OnDialogResult(request, result);
}

void LinkedEntityList::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    if (m_pendingDialog == 0 || request != m_pendingDialog) return;
    // Cleared before anything else, so that each path out of here allows a new dialog to be
    // opened.
    m_pendingDialog = 0;
    // The id and the name compared below both come from the selection at the time of the answer.
    // If nothing is selected by then, the button stays unusable.
    const std::uint64_t id = SelectedId();
    if (id == 0) return;
    PropertyValue value;
    StringInfo typed;
    RefWString typedText;
    // An answer without readable text skips the comparison, so it shows no mismatch message and
    // only makes the button usable again.
    if (result.Get(kDialogAnswer, value) && value.GetStringInfo(typed) && typed.Resolve(true, false) &&
        typed.GetText(typedText, false)) {
        const RefWString name = EntryName(m_entryList->GetCurrentItem()).GetText(false);
        // On a match the release script runs and the function returns, leaving the button
        // unusable.
        if (platform::WcsICmp(typedText.CStr(), name.CStr()) == 0) {
            InvokeScript_07A6_0038(id);
            return;
        }
        InvokeScript_010C_0001(LinkedWord(kNameMismatchMessage));
    }
    SetLinkedChildState(this, kConfirmButton, kUsable);
}

// The two notices carry the same pair of words, with the one from script 0053 first; only the
// notice id differs between the buttons.
void LinkedEntityList::SendRosterNotice(bool first)
{
    const std::uint64_t id = SelectedId();
    if (id == 0) return;
    const std::int32_t other = LinkedWord(InvokeScript_07A6_0053(id));
    const std::int32_t object = LinkedWord(InvokeScript_07A6_0054(id));
    if (first)
        ECM_Game51::SendNotice_1000025B(other, object);
    else
        ECM_Game51::SendNotice_1000025E(other, object);
}

// Picks a key from the selected entry, maps it to an action id, and runs that action on the player
// unless it has to wait.
void LinkedEntityList::RunEntryAction()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const std::uint64_t id = SelectedId();
    DID action = InvalidDID;
    if (id != 0) {
        const std::uint32_t object = InvokeScript_07A6_0054(id);
        std::uint32_t key = kActionPlain;
        // This test comes first, so an entry that passes both this and the marked test uses the
        // special key.
        if (InvokeScript_07A6_005D(LinkedWord(object))) {
            key = kActionSpecial;
        } else if (InvokeScript_07A6_009B(LinkedWord(object))) {
            key = kActionMarked;
            InvokeScript_07A6_009C(id);
        }
        LookupMappedDID(action, key, kActionMap);
    }
    // Reached both with no selection and with a key that has no mapping; the player sees the same
    // message for either.
    if (action == InvalidDID) {
        InvokeScript_010C_0001(LinkedWord(kNoActionMessage));
        return;
    }
    // Both start negative, so if the call leaves duration unset the wait test fails and the action
    // runs. A finished call with duration 2.5 shows the waiting message instead, and one with 0
    // goes ahead.
    double end = -1.0;
    float duration = -1.0f;
    // The landed call answers its run status: a finished run with a duration still to go waits.
    if (InvokeScript_017A_00E9(static_cast<std::int32_t>(action), end, duration) == RunStatus::Finished &&
        duration > 0.0f) {
        InvokeScript_010C_0001(LinkedWord(kWaitingMessage));
        return;
    }
    InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(action));
}

// Selection is matched by element pointer and clicks by target id. Handled messages are still
// passed on to the base class, whose result is returned.
int LinkedEntityList::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionMessage && m_entryList != nullptr && message.target == m_entryList) {
        UpdateButtons();
    } else if (message.type == kClickMessage) {
        switch (message.targetId) {
        case kConfirmButton:
            OpenConfirmDialog();
            break;
        case kFirstRosterButton:
        case kSecondRosterButton:
            SendRosterNotice(message.targetId == kFirstRosterButton);
            break;
        case kActionButton:
            RunEntryAction();
            break;
        default:
            break;
        }
    }
    return UIElement_Type14::HandleMessage(message);
}
