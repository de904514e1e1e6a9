/*
 * Plays the credits as a timed sequence driven by update requests. The constructor builds the
 * layout elements and calls Start, which loads the text, computes the end time and starts music
 * and picture. Each tick then refreshes picture, music and scroll position, until Finish stops the
 * updates and asks for the next screen. Clock, sound, pictures and dialogs are reached through
 * CreditsPorts. The music handle lives in the front-end data, so it can already hold a track when
 * this screen opens.
 */
#include "game/client/ui/frontend/CreditsScreen.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "core/log/LogSystem.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

namespace {

// Borrowed, not owned: the object must outlive the screens created with it, which hold it by
// reference.
CreditsPorts* g_creditsPorts = nullptr;

// Credits without a program behind them: no clock, screen, pictures, sound or dialogs.
class NoCreditsPorts final : public CreditsPorts {
public:
    // Time still comes from the front-end data, so the scroll moves and ends even with no program
    // ports installed.
    double Now() override { return GetFrontEndData().Now(); }
    bool GetScreenSize(std::int32_t&, std::int32_t&) override { return false; }
    bool ShowPicture(UIElement&, DID, std::int32_t&, std::int32_t&) override { return false; }
    bool HasSound() override { return false; }
    bool IsPlaying(std::uint32_t) override { return false; }
    std::uint32_t PlayTrack(DID) override { return 0; }
    void StopTrack(std::uint32_t, float) override {}
    std::uint32_t ShowEndDialog() override { return 0; }
    void CloseDialog(std::uint32_t) override {}
};

// Item `index` of a list value as a data id (InvalidDID when it is none).
DID ListDID(const PropertyValue& list, std::uint32_t index)
{
    PropertyValue item;
    std::uint32_t value = 0;
    // The type is checked before reading, so an item of another kind yields InvalidDID and not a
    // converted number.
    if (!list.GetArrayElement(index, item) || item.GetType() != PropertyType::UInt32 || !item.GetUInt(value))
        return InvalidDID;
    return value;
}

std::uint32_t ListCount(const PropertyValue& list)
{
    std::uint32_t count = 0;
    // A value that is not an array counts as empty, which the callers take as nothing to show or
    // play.
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return 0;
    return count;
}

} // namespace

CreditsScreen::CreditsScreen(CreditsPorts& ports) : FrontEndScreen(kScreen), m_ports(ports)
{
    // Read once: background state, picture and panel must all come from the same variant, even if
    // the keys are let go during construction.
    const int variant = m_ports.AlternativeVariant() ? 1 : 0;
    m_background = CreateLayoutElement(kLayoutKey, kBackground);
    if (m_background != nullptr) m_background->SetState(kBackgroundState[variant]);
    m_picture = CreateLayoutElement(kLayoutKey, kPicture[variant]);
    m_panel = CreateLayoutElement(kLayoutKey, kPanel[variant]);
    if (m_panel != nullptr) {
        m_panel->SetSurfaceFlag(true);
        std::uint32_t textId = 0;
        // The panel itself names its text element, so each variant can use a different id. If the
        // lookup or the class check fails, m_text stays null and Start does nothing.
        if (m_panel->GetEnumProperty(kTextIdProperty, textId))
            if (UIElement* found = m_panel->FindDescendant(textId))
                m_text = static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber));
    }
    // Without its elements the screen waits for an input command.
    AddUpdateRequest(kInputKind);
    Start();
}

CreditsScreen::~CreditsScreen()
{
    FrontEndData& data = GetFrontEndData();
    if (m_ports.HasSound() && data.GetMusicHandle() != 0) {
        m_ports.StopTrack(data.GetMusicHandle(), 1.0f);
        data.SetMusicHandle(0);
    }
    RemoveUpdateRequest(kInputKind);
    RemoveUpdateRequest(kTickKind);
    // The text is a descendant of the panel, so it is only forgotten here, not released on its
    // own.
    m_text = nullptr;
    ReleaseCreatedElement(m_picture);
    ReleaseCreatedElement(m_panel);
    ReleaseCreatedElement(m_background);
    // The end dialog opened by Finish stays up until the screen goes.
    if (m_endDialog != 0) m_ports.CloseDialog(m_endDialog);
    m_endDialog = 0;
}

UIMainFramework* CreditsScreen::Create()
{
    static NoCreditsPorts defaults;
    return new (std::nothrow) CreditsScreen(g_creditsPorts != nullptr ? *g_creditsPorts : defaults);
}

void CreditsScreen::SetProgramPorts(CreditsPorts* ports)
{
    g_creditsPorts = ports;
}

CreditsPorts* CreditsScreen::GetProgramPorts() { return g_creditsPorts; }

float CreditsScreen::ScrollDuration(float textHeight, float panelHeight, float pageSeconds, std::uint32_t k)
{
    // With 2000 of text, a panel of 400, 5 seconds a page and k = 20 (19 entries), the divisor is
    // 400 + 100 = 500 and the duration 2400 × 5 / 500 = 24 seconds. Raising k to at least 1 avoids
    // a division by zero.
    const float divisor = panelHeight + textHeight / static_cast<float>(std::max<std::uint32_t>(k, 1));
    // A duration of 0 makes Scroll treat the credits as already at their end.
    return divisor > 0.0f ? (textHeight + panelHeight) * pageSeconds / divisor : 0.0f;
}

void CreditsScreen::PlacePicture(std::int32_t xValue, std::int32_t yValue, std::int32_t sw, std::int32_t sh,
                                 std::int32_t w, std::int32_t h, std::int32_t& x, std::int32_t& y)
{
    // On a 1920 × 1080 screen the reference position (512, 384) becomes (960, 540). An 800 × 600
    // picture may reach at most (1120, 480), so it ends up at (960, 480).
    x = static_cast<std::int32_t>(std::trunc(static_cast<double>(xValue) * sw / 1024.0));
    y = static_cast<std::int32_t>(std::trunc(static_cast<double>(yValue) / 768.0 * sh));
    // The lower bound is applied last: for a picture wider than the screen sw - w is negative, and
    // the outer max turns that into 0.
    x = std::max(0, std::min(x, sw - w));
    y = std::max(0, std::min(y, sh - h));
}

std::optional<std::uint32_t> CreditsScreen::NextTrack(std::uint32_t started, std::uint32_t count)
{
    if (count == 0) return std::nullopt;
    // With three tracks, the counts 0, 1, 2, 3 give the indexes 0, 1, 2, 0, so the list repeats.
    return started % count;
}

void CreditsScreen::Start()
{
    if (m_picture == nullptr || m_panel == nullptr || m_text == nullptr) return;
    // Ticks are requested before the table is checked. Without a table the duration stays 0, and
    // the first tick finishes the screen.
    AddUpdateRequest(kTickKind);
    DataID table;
    if (!m_panel->GetDataIDProperty(kTableProperty, table) || table.did == InvalidDID) return;
    std::uint32_t k = 1;
    // k stops at the first number without an entry: with entries 1 to 12 it ends as 13, which is
    // the value ScrollDuration expects.
    for (;; ++k) {
        const std::string token = "ID_Credits" + std::to_string(k);
        StringInfo entry;
        entry.SetTokenAndTableID(NameHash(token.c_str()), table.did);
        if (!entry.Resolve(true, false)) break;
        m_text->AppendText(entry);
    }
    // The layout has to be done before the content size is read, and the size set before the
    // duration is computed from the text's height.
    m_text->LayoutLines();
    m_text->SetSize(m_text->GetContentWidth(), m_text->GetContentHeight());
    FrontEndData& data = GetFrontEndData();
    // A track left from an earlier screen must be stopped and its handle cleared, otherwise
    // StartMusicIfIdle would see it playing and hold back the credits' own music.
    if (data.GetMusicHandle() != 0) {
        m_ports.StopTrack(data.GetMusicHandle(), 1.0f);
        data.SetMusicHandle(0);
    }
    float pageSeconds = 1.0f;
    if (!m_panel->GetFloatProperty(kPageSecondsProperty, pageSeconds)) pageSeconds = 1.0f;
    m_duration = ScrollDuration(static_cast<float>(m_text->GetHeight()), static_cast<float>(m_panel->GetHeight()),
                                pageSeconds, k);
    // Storing the end and not the start lets Scroll work from the time remaining.
    m_endTime = m_ports.Now() + m_duration;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Credits: %u lines from string table 0x%08X scroll for %.1f seconds through the panel\n",
                     static_cast<unsigned>(k - 1), static_cast<unsigned>(table.did), static_cast<double>(m_duration));
    if (m_picture->GetProperty(kPicturesProperty, m_pictures)) m_pictureCount = ListCount(m_pictures);
    if (m_picture->GetProperty(kPositionsProperty, m_positions)) m_positionCount = ListCount(m_positions);
    if (m_picture->GetProperty(kMusicProperty, m_music)) m_musicCount = ListCount(m_music);
    StartMusicIfIdle();
    ShowNextPicture();
}

void CreditsScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kInputKind)
        Finish();
    else if (kind == kTickKind)
        Tick();
}

// Scroll comes last because it can call Finish; no further picture or track is started after that
// in the same tick.
void CreditsScreen::Tick()
{
    ShowNextPicture();
    StartMusicIfIdle();
    Scroll();
}

void CreditsScreen::ShowNextPicture()
{
    // A new picture is chosen only once the element has left the showing state.
    if (m_picture == nullptr || m_picture->GetState() == kShowingState || m_pictureCount == 0) return;
    const DID picture = ListDID(m_pictures, m_pictureIndex);
    // The index moves on before the item is checked, so an unusable picture is passed over at the
    // next attempt and not retried forever.
    m_pictureIndex = (m_pictureIndex + 1) % m_pictureCount;
    if (picture == InvalidDID) return;
    std::int32_t w = 0, h = 0, sw = 0, sh = 0;
    if (!m_ports.ShowPicture(*m_picture, picture, w, h)) return;
    m_picture->SetSize(w, h);
    if (!m_ports.GetScreenSize(sw, sh)) return;
    std::int32_t xValue = 0, yValue = 0;
    // Without a position list the picture goes to the top left corner.
    if (m_positionCount != 0) {
        PropertyValue item;
        if (m_positions.GetArrayElement(m_xIndex, item) && item.GetSubCollection() != nullptr) {
            if (!item.GetSubCollection()->GetInt(kXProperty, xValue)) xValue = 0;
            m_xIndex = (m_xIndex + 1) % m_positionCount;
        }
        if (m_positions.GetArrayElement(m_yIndex, item) && item.GetSubCollection() != nullptr) {
            if (!item.GetSubCollection()->GetInt(kYProperty, yValue)) yValue = 0;
            m_yIndex = (m_yIndex + 1) % m_positionCount;
        }
    }
    std::int32_t x = 0, y = 0;
    PlacePicture(xValue, yValue, sw, sh, w, h, x, y);
    m_picture->SetPosition(x, y);
    // Set last: after any early return above, the element is not in the showing state and the next
    // tick tries again.
    m_picture->SetState(kShowingState);
}

void CreditsScreen::StartMusicIfIdle()
{
    if (!m_ports.HasSound()) return;
    FrontEndData& data = GetFrontEndData();
    if (data.GetMusicHandle() != 0 && m_ports.IsPlaying(data.GetMusicHandle())) return;
    // An empty list has no next track (the modulo of the count would divide by zero).
    const std::optional<std::uint32_t> next = NextTrack(m_tracksStarted, m_musicCount);
    if (!next.has_value()) return;
    const DID track = ListDID(m_music, *next);
    // Counts attempts, not successes. If PlayTrack answers 0, the stored handle is 0 and the next
    // tick goes on to the following track.
    ++m_tracksStarted;
    data.SetMusicHandle(m_ports.PlayTrack(track));
}

void CreditsScreen::Scroll()
{
    if (m_panel == nullptr || m_text == nullptr || m_finished) return;
    float frac = 1.0f;
    // With a duration of 24 seconds and 18 remaining, frac is 1 - 18/24 = 0.25. For 2000 of text
    // in a panel of 400, y is then 400 - 600 = -200. The text starts at y = 400, just below the
    // panel, and ends at -2000, just above it.
    if (m_duration != 0.0f) frac = 1.0f - static_cast<float>((m_endTime - m_ports.Now()) / m_duration);
    // A late tick would give more than 1. Clamping yields exactly 1.0, which the equality test at
    // the end relies on.
    frac = std::clamp(frac, 0.0f, 1.0f);
    m_text->LayoutLines();
    const float total = static_cast<float>(m_text->GetContentHeight() + m_panel->GetHeight());
    const std::int32_t y = m_panel->GetHeight() - static_cast<std::int32_t>(std::trunc(total * frac));
    // The text keeps its place across the panel: the position is the panel's own, so handing it
    // the screen x would push the text right by the panel's offset on every frame.
    m_text->SetPosition(m_text->GetLayoutRect().left, y);
    if (frac == 1.0f) Finish();
}

void CreditsScreen::Finish()
{
    // Input and the end of the scroll can both lead here; the flag is set before anything else so
    // that the dialog and the screen request happen once.
    if (m_finished) return;
    m_finished = true;
    RemoveUpdateRequest(kInputKind);
    RemoveUpdateRequest(kTickKind);
    m_endDialog = m_ports.ShowEndDialog();
    RequestScreen(kNextScreen);
}
