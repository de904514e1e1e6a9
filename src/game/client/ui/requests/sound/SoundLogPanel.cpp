/*
 * Keeps recent sound identifiers in a fixed ring and mirrors them as list rows while logging is
 * on. New values enter through AddEntry, which fills the ring whether or not logging is on. Clicks
 * on the two logging buttons switch the flag, and a replay key in the list plays the newest sound.
 * Hiding the panel empties both ring and list, while login and presence notices are passed to
 * PlayerTrackingPanel.
 */
#include "game/client/ui/requests/sound/SoundLogPanel.h"

#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/requests/sound/PlayerTrackingPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

// The ring grows backwards: the newest value goes one step before the previous one. When full,
// m_end steps back first to give up the oldest value, so the count drops by one and returns to
// kCapacity.
void SoundLogRing::Push(std::uint32_t value)
{
    if (m_count == kCapacity) {
        m_end = StepBack(m_end);
        --m_count;
    }
    m_newest = StepBack(m_newest);
    m_entries[m_newest] = value;
    ++m_count;
}

// The slots keep their old values; the zero count is what stops Newest and Entries from reading
// them.
void SoundLogRing::Reset()
{
    m_count = 0;
    m_end = m_newest;
}

std::vector<std::uint32_t> SoundLogRing::Entries() const
{
    std::vector<std::uint32_t> out;
    out.reserve(m_count);
    // Reads forward from the newest, so pushing A, B, C returns C, B, A. The modulo carries the
    // read past the last slot: with m_newest at kCapacity - 1 and two entries, slots kCapacity - 1
    // and 0 are read.
    for (std::uint32_t i = 0; i < m_count; ++i) out.push_back(m_entries[(m_newest + i) % kCapacity]);
    return out;
}

bool SoundLogRing::Newest(std::uint32_t& out) const
{
    if (m_count == 0) return false;
    out = m_entries[m_newest];
    return true;
}

SoundLogPanel::~SoundLogPanel()
{
    ECM_Client::Unsubscribe(ECM_Client::kId_000000D0, this);
    PlayerTrackingPanel::StopTracking(*this, *this);
}

void SoundLogPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    PlayerTrackingPanel::TrackLocalPlayer(*this, kNameEntry, *this);
    ECM_Client::Subscribe(ECM_Client::kId_000000D0, this);
}

void SoundLogPanel::RecvNotice_LoginFinished()
{
    PlayerTrackingPanel::WatchPlayer(*this);
}

void SoundLogPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    PlayerTrackingPanel::ForgetPlayer(*this, source);
}

UIElement_ListBox* SoundLogPanel::LogList() const
{
    UIElement* list = FindDescendant(kLogList);
    UIElement* asList = list != nullptr ? list->IsA(UIElement_ListBox::kClassNumber) : nullptr;
    return static_cast<UIElement_ListBox*>(asList);
}

void SoundLogPanel::AddEntry(std::uint32_t value)
{
    m_ring.Push(value);
    // Values pushed while logging is off get their rows at the next push with logging on, because
    // the rebuild covers the whole ring.
    if (m_logging) RebuildList();
}

// A sound identifier has no display name of its own, so the rows show the empty name the name
// lookup gives; the count of rows is what the log shows.
void SoundLogPanel::RebuildList()
{
    UIElement_ListBox* list = LogList();
    if (list == nullptr) return;
    list->ClearItems();
    for (std::size_t i = 0, n = m_ring.Entries().size(); i < n; ++i) {
        UIElement* item = list->CreateItemFromTemplate(kLogItem, nullptr);
        if (UIElement* text = item != nullptr ? item->IsA(UIElement_Text::kClassNumber) : nullptr)
            static_cast<UIElement_Text*>(text)->SetLiteralText(RefWString());
    }
}

namespace {

// The button's face: its first child that is a text button.
void ShowButtonFace(UIElement* button, bool shown)
{
    if (button == nullptr) return;
    for (UIElement* child = button->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->IsA(9) != nullptr) {
            child->SetVisible(shown);
            return;
        }
}

} // namespace

// Exactly one of the two faces is meant to show: the kLoggingOn face while logging is off, the
// kLoggingOff face while it is on.
void SoundLogPanel::ShowLoggingButtons()
{
    ShowButtonFace(FindDescendant(kLoggingOn), !m_logging);
    ShowButtonFace(FindDescendant(kLoggingOff), m_logging);
}

int SoundLogPanel::HandleMessage(UIMessage& message)
{
    UIElement* sender = message.target;
    const bool fromDescendant = sender != nullptr && sender->IsDescendantOf(this);
    // Replay needs the sender itself to be a list box by exact class number, so keys from other
    // descendants don't trigger it. It doesn't depend on the logging flag.
    if (message.type == kKeyMessage && fromDescendant &&
        (message.param1 == kReplayKeys[0] || message.param1 == kReplayKeys[1]) &&
        sender->GetClassNumber() == UIElement_ListBox::kClassNumber) {
        std::uint32_t newest = 0;
        // With no sound manager or an empty ring nothing is played. The handle is dropped, so this
        // panel can't stop the sound later.
        if (sound::SoundManager* manager = sound::SoundManager::Get(); manager != nullptr && m_ring.Newest(newest)) {
            sound::SoundPlayRequest request;
            request.description = newest;
            std::uint32_t handle = 0;
            manager->PlaySound(request, handle);
        }
    }
    if (message.type == kClickedMessage && fromDescendant) {
        if (message.targetId == kLoggingOn) m_logging = true;
        if (message.targetId == kLoggingOff) m_logging = false;
        ShowLoggingButtons();
    }
    // The base class gets the message in every case, including after a replay or a switch of
    // logging.
    return UIElement::HandleMessage(message);
}

// Logging is turned off on both showing and hiding, so the user has to switch it on again after
// each opening. The button faces are refreshed only on showing.
void SoundLogPanel::OnShownOnScreenChanged(bool shown)
{
    UIElement::OnShownOnScreenChanged(shown);
    if (shown) {
        std::uint32_t hook = 0;
        if (GetEnumProperty(kShownHook, hook)) InvokeScript_0126_0001(static_cast<std::int32_t>(hook));
        m_logging = false;
        ShowLoggingButtons();
        return;
    }
    m_ring.Reset();
    m_logging = false;
    if (UIElement_ListBox* list = LogList()) list->ClearItems();
}
