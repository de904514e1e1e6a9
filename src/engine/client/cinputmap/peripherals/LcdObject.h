// The drawable objects of a keyboard LCD page: static text, scrolling text and progress bars,
// each with an origin and size on the 160 x 43 page, a logical origin (where its drawing starts
// inside it), visibility, inversion and an update clock. A page draws each visible object
// clipped to its own rectangle with the viewport at its origin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gdi/Gdi.h"

// Base that holds placement, flags and the update clock; derived classes supply Draw. The setters
// here just store values, so a class whose layout depends on one must override it.
class LcdObject {
public:
    // Object types.
    static constexpr std::int32_t kScrollingText = 0, kStaticText = 1, kProgressBar = 3, kOther = 4;
    // Background modes.
    static constexpr std::int32_t kTransparent = platform::gdi::kTransparent, kOpaque = platform::gdi::kOpaque;

    using Point = platform::gdi::Point;
    struct Size {
        std::int32_t cx = 0, cy = 0;
    };

    LcdObject() = default;
    virtual ~LcdObject() = default;
    // Objects are not copied; derived classes own fonts and segments through unique pointers.
    LcdObject(const LcdObject&) = delete;
    LcdObject& operator=(const LcdObject&) = delete;

    virtual HRESULT Initialize() { return S_OK; }
    virtual void Shutdown() {}
    // Forwards to the virtual overload, so a derived class overrides just the Point form and both
    // calls reach it.
    void SetOrigin(std::int32_t x, std::int32_t y) { SetOrigin(Point{x, y}); }
    virtual void SetOrigin(const Point& origin) { m_origin = origin; }
    Point GetOrigin() const { return m_origin; }
    // Forwards to the virtual Size form in the same way. A class overriding that form hides this
    // one unless it brings it back with a using declaration.
    void SetSize(std::int32_t width, std::int32_t height) { SetSize(Size{width, height}); }
    virtual void SetSize(const Size& size) { m_size = size; }
    Size GetSize() const { return m_size; }
    std::int32_t GetWidth() const { return GetSize().cx; }
    std::int32_t GetHeight() const { return GetSize().cy; }
    void Show(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void Invert(bool inverted) { m_inverted = inverted; }
    bool IsInverted() const { return m_inverted; }
    // Stops the clock until the next Update; overrides must call this base version to keep that
    // effect.
    virtual void ResetUpdate();
    void SetLogicalOrigin(std::int32_t x, std::int32_t y) { m_logicalOrigin = {x, y}; }
    void SetLogicalOrigin(const Point& origin) { m_logicalOrigin = origin; }
    Point GetLogicalOrigin() const { return m_logicalOrigin; }
    void SetLogicalSize(std::int32_t width, std::int32_t height) { m_logicalSize = {width, height}; }
    void SetLogicalSize(const Size& size) { m_logicalSize = size; }
    Size GetLogicalSize() const { return m_logicalSize; }
    void SetBackgroundMode(std::int32_t mode) { m_backgroundMode = mode; }
    std::int32_t GetBackgroundMode() const { return m_backgroundMode; }
    std::int32_t GetObjectType() const { return m_type; }
    // The classes below do not set their own type, so an object reports kOther until its owner
    // calls this.
    void SetObjectType(std::int32_t type) { m_type = type; }
    virtual void Draw(platform::gdi::MemoryDC& dc) = 0;
    // Advances the update clock to the tick count.
    virtual void Update(std::uint32_t tick);
    // Milliseconds between the last two Update calls, or 0 after the first one following
    // construction or a reset.
    std::uint32_t ElapsedMs() const { return m_elapsed; }

private:
    Size m_size;
    Point m_origin;
    bool m_visible = true;
    bool m_inverted = false;
    Point m_logicalOrigin;
    Size m_logicalSize;
    std::int32_t m_backgroundMode = kTransparent;
    std::int32_t m_type = kOther;
    // A separate flag is needed because 0 is a valid tick count and cannot mark a clock that has
    // not started.
    bool m_clockStarted = false;
    std::uint32_t m_lastTick = 0;
    std::uint32_t m_elapsed = 0;
};

// Static text, drawn with DrawTextExW in the object's rectangle.
class LcdText final : public LcdObject {
public:
    // DT_NOPREFIX draws an ampersand as it stands instead of underlining the character after it.
    static constexpr std::uint32_t kInitialFormat = platform::gdi::DT_NOPREFIX;

    HRESULT Initialize() override;
    void Draw(platform::gdi::MemoryDC& dc) override;

    void SetFont(const platform::gdi::LogFont& font);
    void SetFontFaceName(const std::u16string& face);
    void SetFontPointSize(std::int32_t points);
    void SetFontWeight(std::int32_t weight);
    const platform::gdi::LogFont& GetFont() const { return m_logFont; }
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return m_text; }
    void SetWordWrap(bool wrap);
    bool WordWraps() const { return (m_format & platform::gdi::DT_WORDBREAK) != 0; }
    // Measures on demand, hence not const; repeated calls return the cached value while nothing
    // has marked it dirty.
    std::int32_t GetVerticalExtent();
    std::int32_t GetHorizontalExtent();
    void SetLeftMargin(std::int32_t margin);
    std::int32_t GetLeftMargin() const { return m_params.iLeftMargin; }
    void SetRightMargin(std::int32_t margin);
    std::int32_t GetRightMargin() const { return m_params.iRightMargin; }
    // DT_LEFT, DT_CENTER or DT_RIGHT.
    void SetAlignment(std::uint32_t alignment);
    std::uint32_t GetFormat() const { return m_format; }

private:
    void Measure();

    std::u16string m_text;
    platform::gdi::LogFont m_logFont;
    // Built from m_logFont by SetFont. Null until then, in which case measuring or drawing text
    // first installs the default GUI font.
    std::unique_ptr<platform::gdi::Font> m_font;
    platform::gdi::COLORREF m_colour = platform::gdi::Rgb(255, 255, 255);
    std::uint32_t m_format = kInitialFormat;
    // Carries the left and right margins into the drawing call; SetText sets both to 0.
    platform::gdi::DrawTextParams m_params;
    bool m_extentsDirty = true;
    std::int32_t m_verticalExtent = 0;
    std::int32_t m_horizontalExtent = 0;
};

// Text that scrolls to the left, with a gap between repetitions, when it is wider than the
// object; narrower text stands still with its alignment.
class LcdScrollingText final : public LcdObject {
public:
    // The state moves from waiting to scrolling once the start delay has passed, and goes back
    // through ResetUpdate alone.
    static constexpr std::int32_t kWaiting = 0, kScrolling = 1;

    void Draw(platform::gdi::MemoryDC& dc) override;
    void Update(std::uint32_t tick) override;
    void ResetUpdate() override;
    using LcdObject::SetSize;
    // Whether the text fits depends on the width, so a new size rebuilds the segments.
    void SetSize(const Size& size) override;

    // Different text starts again from the waiting state with the full delay.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return m_text; }
    void SetGapText(const std::u16string& gap);
    void SetAlignment(std::uint32_t alignment);
    void SetFont(const platform::gdi::LogFont& font);
    const platform::gdi::LogFont& GetFont() const { return m_logFont; }
    void SetSpeed(std::int32_t pixelsPerSecond) { m_speed = pixelsPerSecond; }
    // Pixels that must build up before the row moves; larger values give rarer, bigger jumps at
    // the same average speed.
    void SetScrollingStep(std::int32_t pixels) { m_step = pixels; }
    void SetStartDelay(std::uint32_t ms) { m_startDelay = ms; }
    std::int32_t State() const { return m_state; }
    // The segments in drawing order (for tests): text and origin.
    std::vector<std::pair<std::u16string, std::int32_t>> Segments() const;

private:
    void Rebuild();

    std::u16string m_text;
    std::u16string m_gap;
    std::uint32_t m_alignment = platform::gdi::DT_LEFT;
    platform::gdi::LogFont m_logFont;
    std::int32_t m_state = kWaiting;
    std::uint32_t m_startDelay = 2000;
    std::int32_t m_speed = 7;
    // With the default speed of 7 pixels per second, this default makes the row move about once a
    // second.
    std::int32_t m_step = 7;
    // Distance earned but not yet moved. Keeping the remainder stops rounding from slowing the
    // scroll.
    double m_fraction = 0.0;
    // Time spent in the waiting state, compared with m_startDelay.
    std::uint32_t m_waited = 0;
    // Empty before the first rebuild, one segment when the text fits, three when it scrolls.
    // Update uses the count to tell the last two apart, and rotates the order as segments leave on
    // the left.
    std::vector<std::unique_ptr<LcdText>> m_segments;
};

// Bar on a black, white-framed background, drawn either as a fill growing from the left or as a
// cursor. The position is kept in range units and turned into a fraction of the width at drawing
// time.
class LcdProgressBar final : public LcdObject {
public:
    // The dotted style is the cursor style plus a dotted line at half height from the left edge to
    // the cursor.
    static constexpr std::int32_t kFilled = 0, kCursor = 1, kDottedCursor = 2;
    // The minimum may be larger than the maximum; the bar then grows as the position falls.
    struct Range {
        float minimum = 0.0f, maximum = 100.0f;
    };

    HRESULT Initialize() override { return S_OK; }
    void Draw(platform::gdi::MemoryDC& dc) override;

    // Leaves the position as it is. SetPosition clamps against the range in force when it is
    // called, so set the range first.
    void SetRange(const Range& range) { m_range = range; }
    void SetRange(float minimum, float maximum) { SetRange(Range{minimum, maximum}); }
    Range GetRange() const { return m_range; }
    // Clamped into the range.
    void SetPosition(float position);
    float GetPosition() const { return m_position; }
    // True: the cursor style; false: the filled style.
    void SetCursorStyle(bool cursor) { m_style = cursor ? kCursor : kFilled; }
    void SetStyle(std::int32_t style) { m_style = style; }
    std::int32_t GetStyle() const { return m_style; }

private:
    Range m_range;
    float m_position = 0.0f;
    std::int32_t m_style = kFilled;
    // Width in pixels, used by the two cursor styles and subtracted from the cursor's travel.
    std::int32_t m_cursorWidth = 5;
};
