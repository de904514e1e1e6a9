/*
 * Keeps the update clock for the LCD objects and draws text, scrolling text and progress bars into
 * a memory DC. The text setters mark cached extents dirty, and the next extent query or draw
 * measures again on a private DC. Scrolling text owns a row of text objects and lays them out by
 * the widths they measure, rebuilding the row when its text, gap, font, alignment or size changes.
 * Update moves that row as time passes, and Draw paints it at the origins Update left behind.
 */
#include "engine/client/cinputmap/peripherals/LcdObject.h"

#include <algorithm>
#include <cmath>

namespace gdi = platform::gdi;

namespace {

constexpr gdi::COLORREF kWhite = gdi::Rgb(255, 255, 255);
// DT_LEFT is zero and has no bit here; left alignment is the state with both bits clear.
constexpr std::uint32_t kAlignmentBits = gdi::DT_CENTER | gdi::DT_RIGHT;

} // namespace

// --- LcdObject -----------------------------------------------------------------------------------

void LcdObject::ResetUpdate()
{
    // The first Update after a reset yields 0 elapsed, so time that passed before it is not
    // counted.
    m_clockStarted = false;
    m_lastTick = 0;
    m_elapsed = 0;
}

void LcdObject::Update(std::uint32_t tick)
{
    // Tick counts wrap at 2^32; the unsigned difference stays right across the wrap.
    m_elapsed = m_clockStarted ? tick - m_lastTick : 0;
    m_lastTick = tick;
    m_clockStarted = true;
}

// --- LcdText -------------------------------------------------------------------------------------

HRESULT LcdText::Initialize()
{
    SetFont(gdi::DefaultGuiFont(8));
    return m_font != nullptr ? S_OK : E_FAIL;
}

void LcdText::SetFont(const gdi::LogFont& font)
{
    m_logFont = font;
    m_font = std::make_unique<gdi::Font>(font);
    m_extentsDirty = true;
}

void LcdText::SetFontFaceName(const std::u16string& face)
{
    gdi::LogFont font = m_logFont;
    // A Windows LOGFONT face name holds 32 characters with its terminator, which leaves 31 for the
    // name.
    font.faceName = face.substr(0, 31);
    SetFont(font);
}

void LcdText::SetFontPointSize(std::int32_t points)
{
    // Changing one field of a copy and going through SetFont keeps the description, the font
    // object and the dirty flag in step.
    gdi::LogFont font = m_logFont;
    font.height = gdi::PointsToHeight(points);
    SetFont(font);
}

void LcdText::SetFontWeight(std::int32_t weight)
{
    gdi::LogFont font = m_logFont;
    font.weight = weight;
    SetFont(font);
}

void LcdText::SetText(const std::u16string& text)
{
    m_text = text;
    // New text drops the margins, so set them after the text: SetText then SetLeftMargin(4) keeps
    // 4, the reverse order ends with 0.
    m_params.iLeftMargin = 0;
    m_params.iRightMargin = 0;
    m_extentsDirty = true;
}

void LcdText::SetWordWrap(bool wrap)
{
    m_format = wrap ? (m_format | gdi::DT_WORDBREAK) : (m_format & ~gdi::DT_WORDBREAK);
    m_extentsDirty = true;
}

void LcdText::SetLeftMargin(std::int32_t margin)
{
    m_params.iLeftMargin = margin;
    m_extentsDirty = true;
}

void LcdText::SetRightMargin(std::int32_t margin)
{
    m_params.iRightMargin = margin;
    m_extentsDirty = true;
}

void LcdText::SetAlignment(std::uint32_t alignment)
{
    m_format = (m_format & ~kAlignmentBits) | (alignment & kAlignmentBits);
    m_extentsDirty = true;
}

// Runs two calculating passes, one for the height and one for the width, and caches both until a
// setter marks them dirty. The private DC leaves the one being drawn to untouched.
void LcdText::Measure()
{
    if (!m_extentsDirty) return;
    if (m_font == nullptr) SetFont(gdi::DefaultGuiFont(8));
    gdi::MemoryDC dc;
    dc.SelectFont(m_font.get());
    gdi::DrawTextParams params = m_params;
    gdi::Rect vertical{0, 0, GetWidth(), GetHeight()};
    // Word breaking is forced here, so the height is that of the text wrapped at the object's
    // width even when wrapping is off.
    m_verticalExtent = dc.DrawTextEx(m_text.data(), static_cast<std::int32_t>(m_text.size()), vertical,
                                     m_format | gdi::DT_CALCRECT | gdi::DT_WORDBREAK, &params);
    gdi::Rect horizontal{0, 0, GetWidth(), GetHeight()};
    // This pass uses the object's own format: without word wrap the rectangle grows to the full
    // line, which may be wider than the object.
    dc.DrawTextEx(m_text.data(), static_cast<std::int32_t>(m_text.size()), horizontal, m_format | gdi::DT_CALCRECT,
                  &params);
    m_horizontalExtent = horizontal.Width();
    m_extentsDirty = false;
}

std::int32_t LcdText::GetVerticalExtent()
{
    Measure();
    return m_verticalExtent;
}

std::int32_t LcdText::GetHorizontalExtent()
{
    Measure();
    return m_horizontalExtent;
}

void LcdText::Draw(gdi::MemoryDC& dc)
{
    const gdi::Rect bounds{0, 0, GetWidth(), GetHeight()};
    if (GetBackgroundMode() == kOpaque) dc.FillRect(bounds, gdi::kBlackBrush);
    if (m_text.empty()) return;
    if (m_font == nullptr) SetFont(gdi::DefaultGuiFont(8));
    // Each of these calls returns the previous setting, which is put back at the end so the next
    // object drawn on this DC is not affected.
    const std::int32_t mapMode = dc.SetMapMode(gdi::kMapModeText);
    const std::int32_t bkMode = dc.SetBkMode(GetBackgroundMode());
    const gdi::Font* font = dc.SelectFont(m_font.get());
    const gdi::COLORREF colour = dc.SetTextColor(m_colour);
    Measure();
    gdi::Rect rect = bounds;
    dc.DrawTextEx(m_text.data(), static_cast<std::int32_t>(m_text.size()), rect, m_format, &m_params);
    if (IsInverted()) dc.InvertRect(bounds);
    dc.SetTextColor(colour);
    dc.SelectFont(font);
    dc.SetBkMode(bkMode);
    dc.SetMapMode(mapMode);
}

// --- LcdScrollingText ----------------------------------------------------------------------------

void LcdScrollingText::SetText(const std::u16string& text)
{
    // Setting the same text again must not restart the scrolling. The segment check still lets the
    // first call through when the text equals the initial one.
    if (text == m_text && !m_segments.empty()) return;
    m_text = text;
    ResetUpdate();
}

void LcdScrollingText::SetGapText(const std::u16string& gap)
{
    m_gap = gap;
    // The segments return to their starting positions, but the state, the waited time and the
    // pixel fraction carry on; ResetUpdate is what restarts those.
    Rebuild();
}

void LcdScrollingText::SetAlignment(std::uint32_t alignment)
{
    m_alignment = alignment;
    Rebuild();
}

void LcdScrollingText::SetFont(const gdi::LogFont& font)
{
    m_logFont = font;
    Rebuild();
}

void LcdScrollingText::SetSize(const Size& size)
{
    LcdObject::SetSize(size);
    Rebuild();
}

void LcdScrollingText::ResetUpdate()
{
    LcdObject::ResetUpdate();
    m_state = kWaiting;
    m_waited = 0;
    m_fraction = 0.0;
    Rebuild();
}

// Lays the text out once to learn its width, then keeps that single segment if it fits or replaces
// it with gap, text, gap. With an object 100 wide, text 150 and gap 30, the origins are 0, 30 and
// 180.
void LcdScrollingText::Rebuild()
{
    m_segments.clear();
    auto segment = [this](const std::u16string& text, std::int32_t x) {
        auto part = std::make_unique<LcdText>();
        part->SetFont(m_logFont);
        part->SetText(text);
        part->SetBackgroundMode(GetBackgroundMode());
        // Measuring uses the object's rectangle, so the segment gets the full size first and is
        // narrowed to its measured width afterwards.
        part->SetSize(GetWidth(), GetHeight());
        const std::int32_t width = part->GetHorizontalExtent();
        part->SetOrigin(x, 0);
        part->SetSize(width, GetHeight());
        m_segments.push_back(std::move(part));
        return width;
    };
    const std::int32_t textWidth = segment(m_text, 0);
    if (textWidth > GetWidth()) {
        m_segments.clear();
        std::int32_t x = segment(m_gap, 0);
        x += segment(m_text, x);
        segment(m_gap, x);
    } else {
        LcdText& only = *m_segments.front();
        // The lone segment is widened to the whole object, since alignment has no visible effect
        // in a rectangle as narrow as the text.
        only.SetSize(GetWidth(), GetHeight());
        only.SetAlignment(m_alignment);
    }
}

void LcdScrollingText::Update(std::uint32_t tick)
{
    LcdObject::Update(tick);
    const std::uint32_t elapsed = ElapsedMs();
    if (m_segments.size() < 2) return; // fits: never scrolls
    if (m_state == kWaiting) {
        m_waited += elapsed;
        // The delay must be exceeded, and moving starts with the following update. With a 2000 ms
        // delay and updates 500 ms apart, the fifth reaches 2000 and still waits, the sixth
        // switches to scrolling, the seventh adds pixels.
        if (m_waited > m_startDelay) m_state = kScrolling;
        return;
    }
    m_fraction += static_cast<double>(m_speed) * elapsed / 1000.0;
    // The step is a threshold, not a unit of movement. At speed 7 and step 7, two 600 ms updates
    // give 4.2 and then 8.4: the row moves 8 pixels and 0.4 is kept for later.
    if (m_fraction < m_step) return;
    const auto whole = static_cast<std::int32_t>(std::floor(m_fraction));
    m_fraction -= whole;
    for (auto& part : m_segments)
        part->SetOrigin(part->GetOrigin().x - whole, 0);
    // A segment that has left the object entirely goes to the end of the row.
    while (m_segments.front()->GetOrigin().x + m_segments.front()->GetWidth() <= 0) {
        // The text segment is wider than the object, so the row cannot be all zero-width pieces
        // and the loop ends even with an empty gap.
        std::unique_ptr<LcdText> gone = std::move(m_segments.front());
        m_segments.erase(m_segments.begin());
        const LcdText& last = *m_segments.back();
        gone->SetOrigin(last.GetOrigin().x + last.GetWidth(), 0);
        m_segments.push_back(std::move(gone));
    }
}

void LcdScrollingText::Draw(gdi::MemoryDC& dc)
{
    if (GetBackgroundMode() == kOpaque) dc.FillRect({0, 0, GetWidth(), GetHeight()}, gdi::kBlackBrush);
    for (auto& part : m_segments) {
        // The offset is relative to the current origin, so the previous one is restored after each
        // segment; otherwise the offsets would add up.
        const gdi::Point previous = dc.OffsetViewportOrg(part->GetOrigin().x, part->GetOrigin().y);
        part->Invert(IsInverted());
        part->Draw(dc);
        dc.SetViewportOrg(previous);
    }
}

std::vector<std::pair<std::u16string, std::int32_t>> LcdScrollingText::Segments() const
{
    std::vector<std::pair<std::u16string, std::int32_t>> out;
    for (const auto& part : m_segments)
        out.emplace_back(part->GetText(), part->GetOrigin().x);
    return out;
}

// --- LcdProgressBar ------------------------------------------------------------------------------

void LcdProgressBar::SetPosition(float position)
{
    // std::clamp needs low <= high, while a range may run backwards, such as 100 to 0.
    const float low = std::min(m_range.minimum, m_range.maximum);
    const float high = std::max(m_range.minimum, m_range.maximum);
    m_position = std::clamp(position, low, high);
}

void LcdProgressBar::Draw(gdi::MemoryDC& dc)
{
    const std::int32_t width = GetWidth(), height = GetHeight();
    dc.FillRect({0, 0, width, height}, gdi::kBlackBrush);
    dc.FrameRect({0, 0, width, height}, gdi::kWhiteBrush);
    const float span = m_range.maximum - m_range.minimum;
    // An empty range counts as position 0 instead of dividing by zero. For a range of 100 to 0,
    // position 25 gives (25 - 100) / -100 = 0.75.
    const float p = span != 0.0f ? (m_position - m_range.minimum) / span : 0.0f;
    if (m_style == kFilled) {
        dc.FillRect({0, 0, static_cast<std::int32_t>(p * static_cast<float>(width)), height}, gdi::kWhiteBrush);
        return;
    }
    // The cursor travels inside the one-pixel frame. For width 160 and cursor 5 the travel is 153,
    // so x runs from 1 to 154 and the right edge stops at 159; half way gives x = 77.
    const auto x = static_cast<std::int32_t>(p * static_cast<float>(width - m_cursorWidth - 2)) + 1;
    dc.FillRect({x, 0, x + m_cursorWidth, height}, gdi::kWhiteBrush);
    if (m_style == kDottedCursor) {
        const gdi::Pen pen = dc.SelectPen({gdi::PS_DOT, 1, kWhite});
        dc.MoveTo(0, height / 2);
        dc.LineTo(x, height / 2);
        dc.SelectPen(pen);
    }
}
