/*
 * Toggles pinned frames in a list element and mirrors the pins into a property saved on the local
 * player. Both notices end in TogglePin: a pin request directly, a restore once for each saved
 * pin, so replayed pins pass through the same matching, layout lookup and saving as new ones. The
 * list, the player and the server are reached through one replaceable services object. The kept
 * copy has to be seeded before it changes, because SendSaved sends the whole array and not a
 * difference.
 */
#include "game/client/ui/targeting/menu/PinnedFrameList.h"

#include <algorithm>

#include "core/log/LogSystem.h"

namespace {

PinnedFrameServices g_pinStandIn;
PinnedFrameServices* g_pinServices = &g_pinStandIn;

constexpr PropertyID kLayoutElement = 0x1000299C, kLayoutId = 0x100029A1;

PinnedFrameServices& Pins()
{
    return *g_pinServices;
}

} // namespace

void SetPinnedFrameServices(PinnedFrameServices* services)
{
    g_pinServices = services != nullptr ? services : &g_pinStandIn;
}

PinnedFrameServices& GetPinnedFrameServices()
{
    return *g_pinServices;
}

PinnedFrameList::PinnedFrameList(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_hasList = Pins().HasList(*this);
    if (!m_hasList)
        return;
    // The layouts come before the subscriptions, because a pin request can only add a frame whose
    // kind is already in m_layouts.
    LoadLayouts();
    ECM_Game52::Subscribe(ECM_Game52::kId_10000286, this);
    ECM_Game19::Subscribe(ECM_Game19::kId_10000303, this);
}

PinnedFrameList::~PinnedFrameList()
{
    if (m_hasList) Pins().ReleaseList(*this);
    DetachAll();
}

void PinnedFrameList::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_hasList)
        Pins().ShowList(IsShown());
}

void PinnedFrameList::LoadLayouts()
{
    PropertyValue table;
    std::uint32_t count = 0;
    if (!Pins().LayoutTable(table) || !table.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        // An entry with no nested collection, or without one of the three members, is skipped and
        // the kinds after it still load.
        const PropertyCollection* members = table.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
        std::uint32_t kind = 0, element = 0, layout = 0;
        if (members == nullptr || !members->GetEnum(kKind, kind) || !members->GetEnum(kLayoutElement, element) ||
            !members->GetUInt(kLayoutId, layout))
            continue;
        m_layouts.try_emplace(kind, FrameLayout{element, layout}); // the first entry of a kind holds
    }
}

void PinnedFrameList::TogglePin(const PropertyCollection& description)
{
    PinnedFrameServices& s = Pins();
    if (!m_hasList)
        return;
    for (std::size_t i = 0, n = s.ItemCount(); i < n; ++i) {
        PinnedFrame* frame = s.ItemAt(i);
        if (frame == nullptr)
            return;
        if (frame->Matches(description)) {
            UnsavePin(description);
            s.RemoveItemAt(i);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PinnedFrameList: a frame unpinned (%zu pinned)\n",
                             s.ItemCount());
            // Leaving right after the removal matters, since n was read before the loop and no
            // longer fits the shortened list.
            return;
        }
    }
    std::uint32_t kind = 0;
    // A description without a kind keeps 0 and is pinned only if the layout table has an entry for
    // kind 0.
    description.GetEnum(kKind, kind);
    const auto found = m_layouts.find(kind);
    if (found == m_layouts.end() || !s.AddItem(found->second.element, found->second.layout))
        return;
    // AddItem appends, so the new frame is the last one: with three frames before, the count is 4
    // and the index 3.
    const std::size_t added = s.ItemCount() - 1;
    PinnedFrame* frame = s.ItemAt(added);
    if (frame != nullptr && frame->Accept(description)) {
        // Saved only once the frame has accepted; a refused frame is taken out again below, which
        // keeps the list and the saved pins in step.
        SavePin(description);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PinnedFrameList: a frame of kind %u pinned (%zu pinned)\n",
                         kind, s.ItemCount());
    } else {
        s.RemoveItemAt(added);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PinnedFrameList: the frame of kind %u refused its pin\n", kind);
    }
}

PropertyValue PinnedFrameList::PinValue(const PropertyCollection& description)
{
    PropertyValue pin(kSavedPin);
    Buffer<PropertyValue> values;
    if (description.GetValues(values))
        for (std::uint32_t i = 0; i < values.Count(); ++i) pin.Append(values[i]);
    return pin;
}

bool PinnedFrameList::SeedSaved()
{
    if (!Pins().HasPlayer())
        return false;
    // Once seeded, the player's property is not read again, as it may still lack changes already
    // requested.
    if (m_seeded)
        return true;
    PropertyValue saved;
    if (!Pins().SavedPins(saved) || saved.GetSubCollection() == nullptr)
        return false;
    m_seeded = true;
    m_saved = saved;
    m_pins.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    if (m_saved.GetSubCollection()->Get(kSavedList, list) && list.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue pin;
            if (list.GetArrayElement(i, pin))
                m_pins.push_back(pin);
        }
    return true;
}

void PinnedFrameList::SendSaved()
{
    PropertyValue list(kSavedList);
    for (const PropertyValue& pin : m_pins) list.Append(pin);
    if (PropertyCollection* members = m_saved.GetWritableSubCollection())
        members->Set(kSavedList, list);
    Pins().RequestSavedPins(m_saved);
}

void PinnedFrameList::SavePin(const PropertyCollection& description)
{
    if (!SeedSaved())
        return;
    m_pins.push_back(PinValue(description));
    SendSaved();
}

void PinnedFrameList::UnsavePin(const PropertyCollection& description)
{
    if (!SeedSaved())
        return;
    const PropertyValue pin = PinValue(description);
    // Equality is tested on the form PinValue builds, so saving and removing must both go through
    // it. Equal duplicates all go.
    std::erase_if(m_pins, [&](const PropertyValue& saved) { return saved.Equals(pin); });
    SendSaved();
}

void PinnedFrameList::RestorePins()
{
    PinnedFrameServices& s = Pins();
    PropertyValue kept;
    if (!s.HasPlayer() || !s.SavedPins(kept))
        return;
    // The reset; the replayed pins then save themselves into the kept copy, emptied.
    s.RequestSavedPins(PropertyValue(kSaved));
    // Marked as seeded here so that SavePin does not read the old pins back during the replay:
    // saved pins A and B give [A], then [A, B].
    m_seeded = kept.GetSubCollection() != nullptr;
    m_saved = kept;
    m_pins.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    const PropertyCollection* members = kept.GetSubCollection();
    if (members == nullptr || !members->Get(kSavedList, list) || !list.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue pin;
        std::uint32_t size = 0;
        if (!list.GetArrayElement(i, pin) || !pin.GetArraySize(size))
            continue;
        PropertyCollection description;
        for (std::uint32_t k = 0; k < size; ++k) {
            PropertyValue value;
            // The first value of a property holds; a later one with the same id is dropped.
            if (pin.GetArrayElement(k, value) && description.Find(value.GetPropertyID()) == nullptr)
                description.Set(value);
        }
        TogglePin(description);
    }
}
