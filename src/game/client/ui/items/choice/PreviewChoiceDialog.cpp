/*
 * Shows an offer whose choices can be tried out on a model preview. A notice is unpacked into an
 * Offer, OnOfferOpened keeps its ids, properties and bags, and Choose rebuilds the preview for one
 * choice key; a click on a choice button runs Choose again on the kept data. A bag is a property
 * struct with a choice key and a list of items, and key 0 is the common set that underlies the
 * other choices. UpdateChildren has to run first, since it subscribes to the notices and finds the
 * panels, texts and buttons.
 */
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"

#include <algorithm>
#include <utility>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/items/choice/KeyedTextPanel.h"
#include "game/client/ui/items/panels/NoticeGatedPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

UIElement* TextChild(UIElement& root, UIElementID id)
{
    UIElement* found = root.FindDescendant(id);
    return found != nullptr ? found->IsA(16) : nullptr;
}

// Null for a value that is not a struct, so callers can treat a malformed bag or item as one
// without members.
const PropertyCollection* Members(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Struct ? value.GetSubCollection() : nullptr;
}

} // namespace

PreviewChoiceDialog::PreviewChoiceDialog(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

PreviewChoiceDialog::~PreviewChoiceDialog()
{
    DetachAll();
}

void PreviewChoiceDialog::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Each notice handled by a RecvNotice method below needs its subscription here, or the method
    // is not reached.
    ECM_Game44::Subscribe(ECM_Game44::kId_100001FE, this);
    ECM_Game44::Subscribe(ECM_Game44::kId_100000C7, this);
    ECM_Game44::Subscribe(ECM_Game44::kId_100000FB, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    SetVisible(false);
    // The ids of the preview and keyed text panels come from this element's own properties, while
    // the notice panel's id is fixed. The class is tested before the cast, and a failure at any
    // step leaves a null member, which the later methods check for.
    std::uint32_t panelId = 0;
    UIElement* panel = GetEnumProperty(kPreviewPanelId, panelId) ? FindDescendant(panelId) : nullptr;
    m_previewPanel = panel != nullptr && panel->IsA(ModelPreviewPanel::kClassId) != nullptr
                         ? dynamic_cast<ModelPreviewPanel*>(panel)
                         : nullptr;
    std::uint32_t keyedId = 0;
    UIElement* keyed = GetEnumProperty(kKeyedTextPanelId, keyedId) ? FindDescendant(keyedId) : nullptr;
    m_keyedTextPanel = keyed != nullptr && keyed->IsA(KeyedTextPanel::kClassId) != nullptr
                           ? dynamic_cast<KeyedTextPanel*>(keyed)
                           : nullptr;
    UIElement* notice = FindDescendant(kNoticePanel);
    m_noticePanel = notice != nullptr && notice->IsA(NoticeGatedPanel::kClassId) != nullptr
                        ? dynamic_cast<NoticeGatedPanel*>(notice)
                        : nullptr;
    m_captionText = TextChild(*this, kCaptionText);
    m_titleText = TextChild(*this, kTitleText);
    m_valueText = TextChild(*this, kValueText);
    m_firstKindText = TextChild(*this, kFirstKindText);
    m_secondKindText = TextChild(*this, kSecondKindText);
    if (m_previewPanel != nullptr) m_previewPanel->SetFlags2(kF2Tooltip, true);
    if (UIElement* buttons = FindDescendant(kButtonContainer)) BindChoiceButtons(*buttons);
    SetVisible(false);
}

// Maps the element id of each listed button to its choice key. HandleMessage looks a clicked
// element up in this map and UpdateChoiceButtons walks it to set the states. Without a readable
// list the map stays empty and no click makes a choice.
void PreviewChoiceDialog::BindChoiceButtons(UIElement& container)
{
    m_choiceByButton.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    if (!container.GetProperty(kButtonList, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        // An entry that cannot be read goes under id 0, so several of them share one place in the
        // map.
        if (!list.GetArrayElement(i, entry) || !ReadEnumeratedWord(entry, id)) id = 0;
        // A listed button that is missing still takes part, with the common choice's key.
        std::uint32_t key = 0;
        if (UIElement* button = container.FindDescendant(id); button == nullptr || !button->GetEnumProperty(kChoiceKey, key))
            key = 0;
        m_choiceByButton[id] = key;
    }
}

void PreviewChoiceDialog::HideWithPreview()
{
    SetVisible(false);
    // The preview panel's visibility is switched together with the dialog's, here and in
    // OnOfferOpened.
    if (m_previewPanel != nullptr) m_previewPanel->SetVisible(false);
}

int PreviewChoiceDialog::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.target != nullptr) {
        const UIElementID source = message.target->GetElementID();
        if (source == kCloseButton) HideWithPreview();
        if (auto it = m_choiceByButton.find(source); it != m_choiceByButton.end()) Choose(it->second);
    }
    // The base class gets the message even when the click was handled above.
    return UIElement_Type14::HandleMessage(message);
}

void PreviewChoiceDialog::RecvNotice_100000FB(std::uint64_t id, std::uint32_t dataId, NoticeObject* title,
                                              NoticeObject* properties, NoticeObjectList* bags, NoticeObjectList*,
                                              NoticeObject*, NoticeObject* thirdText, std::uint32_t count,
                                              std::uint32_t firstKind, std::uint32_t secondKind,
                                              NoticeObject* firstText, NoticeObject* secondText, NoticeRecord* texts)
{
    LogNoticeHeard("PreviewChoiceDialog", *this, "an offer opened");
    // The raiser hands the bags as the property values of a script array, the keyed texts as a
    // map of keys to texts, and texts and the collection as their objects.
    Offer offer;
    // The title and the three texts stay pointers to the raiser's objects, so they are used within
    // this call and OnOfferOpened stores none of them.
    offer.id = id;
    offer.dataId = dataId;
    offer.title = static_cast<const StringInfo*>(title);
    if (properties != nullptr) offer.properties = *static_cast<const PropertyCollection*>(properties);
    if (bags != nullptr)
        for (const PropertyValue& bag : *reinterpret_cast<const Buffer<PropertyValue>*>(bags))
            offer.bags.push_back(bag);
    // The count arrives unsigned and is taken as signed, so 0xFFFFFFFF reaches the value text as
    // -1.
    offer.count = static_cast<std::int32_t>(count);
    offer.firstKind = firstKind;
    offer.secondKind = secondKind;
    offer.firstText = static_cast<const StringInfo*>(firstText);
    offer.secondText = static_cast<const StringInfo*>(secondText);
    offer.thirdText = static_cast<const StringInfo*>(thirdText);
    if (texts != nullptr) {
        const auto& map = *reinterpret_cast<const HashTable<HashMapNode<std::uint32_t, StringInfo>>*>(texts);
        for (auto it = map.Begin(); it != map.End(); ++it) offer.textsByKey[it->key] = it->value;
    }
    OnOfferOpened(offer);
}

void PreviewChoiceDialog::OnOfferOpened(const Offer& offer)
{
    SetVisible(true);
    if (m_previewPanel != nullptr) m_previewPanel->SetVisible(true);
    // These members must be set before Choose, which reads the ids, properties and bags from them
    // and not from the offer. Each new offer starts on the common choice, whatever was chosen for
    // the last one.
    m_offerId = offer.id;
    m_offerDataId = offer.dataId;
    m_offerProperties = offer.properties;
    m_choiceBags = offer.bags;
    Choose(0);
    SetTexts(offer.title, offer.count, offer.firstKind, offer.secondKind);
    FillKeyedTextPanel(offer);
    SetVisible(true);
    if (m_previewPanel != nullptr) m_previewPanel->SetVisible(true);
}

// A null title, or a kind the enum lookup does not find, leaves its element with the text it
// already had. The value text is written on each call.
void PreviewChoiceDialog::SetTexts(const StringInfo* title, std::int32_t count, std::uint32_t firstKind,
                                   std::uint32_t secondKind)
{
    if (m_titleText != nullptr && title != nullptr) KeyedTextPanel::ShowText(m_titleText, *title);
    if (m_valueText != nullptr) {
        StringInfo value;
        value.SetTokenAndTable(kValueToken, kStringTable);
        value.SetIntVariable(kValueVariable, count);
        KeyedTextPanel::ShowText(m_valueText, value);
    }
    // Both lookups share this variable, but it is shown only after a lookup that succeeded, so the
    // first kind's text cannot end up in the second kind's element.
    StringInfo kind;
    if (m_firstKindText != nullptr && EnumMapper::LookupStringInfo(kFirstKindEnum, firstKind, kind))
        KeyedTextPanel::ShowText(m_firstKindText, kind);
    if (m_secondKindText != nullptr && EnumMapper::LookupStringInfo(kSecondKindEnum, secondKind, kind))
        KeyedTextPanel::ShowText(m_secondKindText, kind);
}

void PreviewChoiceDialog::FillKeyedTextPanel(const Offer& offer)
{
    if (m_keyedTextPanel == nullptr) return;
    // Stands in for a text the raiser left null, so the panel is written on each offer and does
    // not keep the previous offer's text.
    StringInfo none;
    m_keyedTextPanel->SetFirstText(offer.firstText != nullptr ? *offer.firstText : none);
    m_keyedTextPanel->SetSecondText(offer.secondText != nullptr ? *offer.secondText : none);
    if (UIElement* third = m_keyedTextPanel->GetText(2)) {
        // The filter writes through the pointer it is given, so it works on a local text and not
        // on the raiser's const one. Unlike the first two texts, this one is shown without the
        // test for whether it resolves.
        StringInfo filtered = offer.thirdText != nullptr ? *offer.thirdText : none;
        ApplyTabooFilter(kTabooFilterFlag, &filtered);
        KeyedTextPanel::ShowText(third, filtered);
    }
    m_keyedTextPanel->FillKeyedTexts(offer.textsByKey);
}

void PreviewChoiceDialog::RecvNotice_100001FE(std::uint64_t id, NoticeObject* text)
{
    OnOfferText(id, static_cast<const StringInfo*>(text));
}

// The text is placed as a variable in a fixed string of the table and sent out as a notice for the
// local player. Without a player that step is skipped, but the notice panel is still updated.
void PreviewChoiceDialog::OnOfferText(InstanceID id, const StringInfo* text)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        StringInfo told;
        told.SetTokenAndTable(kOfferTextToken, kStringTable);
        if (text != nullptr) told.SetVariableStringInfo(kOfferTextVariable, *text);
        ECM_Game32::SendNoticeToSource_10000111(AsNoticeEntity(player), kOfferTextKind, &told);
    }
    if (m_noticePanel == nullptr) return;
    // An invalid id leaves the flag as it was, yet is still handed to the panel below.
    if (id != kInvalidEntityInstanceID) m_noticePanel->SetNoticeFlag(true);
    m_noticePanel->SetInstanceId(id);
}

void PreviewChoiceDialog::RecvNotice_100000C7(std::uint64_t, std::int32_t message)
{
    OnOfferAnswered(message);
}

void PreviewChoiceDialog::OnOfferAnswered(std::int32_t message)
{
    // The script is called even when the dialog is hidden; only the hiding depends on its being on
    // screen.
    InvokeScript_010C_0001(message);
    if (IsVisibleOnScreen()) HideWithPreview();
}

void PreviewChoiceDialog::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    LogNoticeHeard("PreviewChoiceDialog", *this, "a window is asked to close");
    OnCloseRequest(static_cast<UIElementID>(elementId));
}

void PreviewChoiceDialog::OnCloseRequest(UIElementID element)
{
    // Element 0 matches as well as this dialog's own id; a request for another element is ignored.
    if ((element == 0 || element == GetElementID()) && IsVisibleOnScreen()) HideWithPreview();
}

// Builds the preview afresh for each choice: the outfit is reset, the model shown, and only then
// are the collected items put on, so nothing from the previous choice is carried over. Without a
// preview panel or with an invalid id nothing happens, and the button states stay as they are too.
void PreviewChoiceDialog::Choose(std::uint32_t key)
{
    if (m_previewPanel == nullptr || m_offerId == kInvalidEntityInstanceID || m_offerDataId == InvalidDID) return;
    m_previewPanel->ResetOutfit();
    m_previewPanel->ShowModel(m_offerId, m_offerDataId, m_offerProperties);
    std::vector<PropertyValue> items;
    CollectChoiceItems(key, items);
    m_previewPanel->DressFromList(items, static_cast<std::int32_t>(key), true);
    UpdateChoiceButtons(key);
}

// A struct without the key, or with a key of a type other than Enum or PropertyName, yields 0 and
// so joins the common set. Callers drop bags without members before they ask.
std::uint32_t PreviewChoiceDialog::ChoiceKeyOf(const PropertyValue& bag)
{
    const PropertyCollection* members = Members(bag);
    PropertyValue key;
    std::uint32_t value = 0;
    if (members == nullptr || !members->Get(kChoiceKey, key) ||
        (key.GetType() != PropertyType::Enum && key.GetType() != PropertyType::PropertyName) ||
        !ReadEnumeratedWord(key, value))
        return 0;
    return value;
}

// A result of 0 means no slot, and CollectChoiceItems then leaves the item out. If several entries
// of the list carry the slot key, the last readable one counts: bits 2 and then 8 pass 8 to the
// script.
std::uint32_t PreviewChoiceDialog::ItemSlotKey(const PropertyValue& item)
{
    const PropertyCollection* members = Members(item);
    PropertyValue list;
    std::uint32_t count = 0;
    if (members == nullptr || !members->Get(kItemList, list) || !list.GetArraySize(count)) return 0;
    // Tells an item without a slot entry from one whose bits are 0, which are still passed to the
    // script.
    bool found = false;
    std::uint32_t place = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t bits = 0;
        if (list.GetArrayElement(i, entry) && entry.GetPropertyID() == kSlotKey && entry.GetBitfield32(bits)) {
            place = bits;
            found = true;
        }
    }
    return found ? InvokeScript_0170_0091(static_cast<std::int32_t>(place)) : 0;
}

void PreviewChoiceDialog::CollectChoiceItems(std::uint32_t key, std::vector<PropertyValue>& out) const
{
    // The common items go in first so that those of the chosen key can replace them. The recursion
    // is one level deep, since key 0 does not call again.
    if (key != 0) CollectChoiceItems(0, out);
    for (const PropertyValue& bag : m_choiceBags) {
        const PropertyCollection* members = Members(bag);
        if (members == nullptr || ChoiceKeyOf(bag) != key) continue;
        PropertyValue list;
        std::uint32_t count = 0;
        if (!members->Get(kChoiceItems, list) || !list.GetArraySize(count)) continue;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            if (!list.GetArrayElement(i, item)) continue;
            const std::uint32_t slot = ItemSlotKey(item);
            if (slot == 0) continue;
            // One item is held per slot and the later one wins. If the common bag gives A in slot
            // 1 and B in slot 2, and the chosen bag gives C in slot 2, then B is erased and the
            // result is A, C.
            auto same = std::find_if(out.begin(), out.end(),
                                     [slot](const PropertyValue& held) { return ItemSlotKey(held) == slot; });
            if (same != out.end()) out.erase(same);
            out.push_back(std::move(item));
        }
    }
}

// Key 0 can be chosen even when no bag carries it. For another key the first bag with that key
// decides, by whether its list has an entry; the slots of the items are not looked at.
bool PreviewChoiceDialog::HasChoiceItems(std::uint32_t key) const
{
    if (key == 0) return true;
    for (const PropertyValue& bag : m_choiceBags) {
        const PropertyCollection* members = Members(bag);
        if (members == nullptr || ChoiceKeyOf(bag) != key) continue;
        PropertyValue list;
        std::uint32_t count = 0;
        return members->Get(kChoiceItems, list) && list.GetArraySize(count) && count > 0;
    }
    return false;
}

void PreviewChoiceDialog::UpdateChoiceButtons(std::uint32_t chosen)
{
    for (const auto& [id, key] : m_choiceByButton) {
        UIElement* button = FindDescendant(id);
        if (button == nullptr) continue;
        // Being chosen comes before the test for items, so a chosen key without items still gets
        // the chosen state. With buttons for 0, 3 and 5, key 3 chosen and no bag for 5, 3 is
        // chosen, 0 choosable and 5 empty.
        button->SetState(key == chosen ? kChosenState : HasChoiceItems(key) ? kChoosableState : kEmptyState);
    }
}
