// UIElement_Text (class 16): the element that shows text, and the base of buttons, scroll bars
// and every text-capable element of the game layer.
//
// It keeps a rich text store, lays it out inside its client area (margins, alignment, wrap or a
// single line, spacing), scrolls it, cuts it off with a suffix when it does not fit (the full
// text then becomes the tooltip), and draws it glyph by glyph. Text given as a StringInfo is
// queued and inserted in order once its string tables are there; a queued text never blocks
// the frame. Editable or selectable elements keep a caret and a selection and take typed
// characters, key commands and the clipboard.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uitext/element/UIElement_Scrollable.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "engine/shared/database/DBCache.h"

class TextDrawTarget;
class UIImage;

// One of the element's two formats (0 body text, 1 link text): a style and how its colour and
// font were chosen.
struct TextFormat {
    TextStyle style;
    FloatColour colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t colourChoice = 0;
    std::uint32_t colourMode = 3; // 0 by index, 1 by key, 2 directly, 3 not chosen
    std::uint32_t colourModePending = 2;
    std::uint32_t colourReformat = 255;
    std::uint32_t fontChoice = 0;
    std::uint32_t fontMode = 3;
    std::uint32_t fontModePending = 2;
    std::uint32_t fontReformat = 255;

    void SetColour(const FloatColour& c)
    {
        colour = c;
        style.SetColour(c);
    }
};

// A load of the database cache kept for the tables it holds: while it lives, the cache keeps
// them in memory. Let go when it ends, and only to the cache that made it.
class TextTableHold {
public:
    TextTableHold() = default;
    TextTableHold(DBCacheInterface* cache, GroupHandle load) : m_cache(cache), m_load(load) {}
    ~TextTableHold() { Reset(); }
    TextTableHold(TextTableHold&& other) noexcept
        : m_cache(other.m_cache), m_load(std::exchange(other.m_load, NullGroupHandle))
    {
    }
    TextTableHold& operator=(TextTableHold&& other) noexcept;
    TextTableHold(const TextTableHold&) = delete;
    TextTableHold& operator=(const TextTableHold&) = delete;

    explicit operator bool() const { return m_load != NullGroupHandle; }
    GroupHandle Get() const { return m_load; }
    void Reset();

private:
    DBCacheInterface* m_cache = nullptr;
    GroupHandle m_load = NullGroupHandle;
};

// A queued insertion: its text, copies of both formats, the insert flags, and the load of the
// string tables it still waits for. Its load asks the database cache for the tables the text and
// its variables name and, as each arrives, for the further tables that one names for the text;
// the texts queued after it wait with it, so that a frame never blocks on a table read. The load
// holds the tables until the text is drawn from them, so they cannot leave memory in between.
class PendingText final : public LoadGroupListener {
public:
    PendingText() = default;
    PendingText(const PendingText&) = delete;
    PendingText& operator=(const PendingText&) = delete;

    // Loaded at once without a cache, or when every table the text needs is in memory already.
    void StartLoad();
    bool IsWaiting() const { return m_waiting; }
    // The load and the tables it holds, handed on; none is left here.
    TextTableHold TakeTables() { return std::move(m_tables); }

    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;
    void OnProgressObject(GroupHandle handle, std::uint32_t dataType, DID did, std::uint32_t state,
                          std::uintptr_t cookie, std::uint32_t userCount, LoadRequest* request,
                          DBObject* object) override;

    StringInfo text;
    TextFormat formats[2];
    std::uint32_t flags = 0;

private:
    TextTableHold m_tables;
    bool m_waiting = false;
};

// What decides whether a typed character is accepted (null: every printable one).
using UITextCharacterFilter = bool (*)(char16_t);

namespace textprop {
enum : PropertyID {
    kText = 112,
    kSuffix = 1063,
    kAutoSize = 199,
    kMaxLength = 758,
    kTrimOldest = 516,
    kEditable = 759,
    kSingleLine = 843,
    kSelectable = 1687,
    kNoComposition = 1064,
    kOutline = 1689,
    kReleaseOn145 = 674,
    kReleaseOn162 = 1452,
    kNotifyInserted = 757,
    kKeepTrailing = 1884,
    kHAlign = 675,
    kVAlign = 844,
    kLeftMargin = 1310,
    kRightMargin = 372,
    kTopMargin = 1144,
    kBottomMargin = 842,
    kExtraSpacing = 1882,
    kOutlineColour = 1688,
    kListIndent = 290,
    kMarkup = 443,
    kBullet = 1062,
    kFontList0 = 37,
    kFontList1 = 1453,
    kFontMap0 = 111,
    kFontMap1 = 975,
    kFontKey0 = 35,
    kFontKey1 = 444,
    kFont0 = 1769,
    kFont1 = 1146,
    kFontKeyBoth = 36,
    kColourList0 = 1541,
    kColourList1 = 1065,
    kColourMap0 = 1616,
    kColourMap1 = 373,
    kColourKey0 = 291,
    kColourKey1 = 110,
    kColour0 = 1768,
    kColour1 = 1145,
    kColourKeyBoth = 974,
    kTruncationTooltip = 1615,
    kTrimEnds = 1451,
    kCaretToStart = 1061,
    kLinkNotices = 1834,
};
} // namespace textprop

class UIElement_Text : public UIElement_Scrollable, public UITextCharacterSink {
public:
    static constexpr std::uint32_t kClassNumber = 16;
    static constexpr std::uint32_t kPropertyCategory = 75;
    enum StateBits : std::uint32_t {
        kEditableBit = 1u << 0,
        kSingleLineBit = 1u << 1,
        kSelectableBit = 1u << 2,
        kNoCompositionBit = 1u << 3,
        kOutlineBit = 1u << 4,
        kDraggingBit = 1u << 6,
        kSelectionBit = 1u << 7,
        kLayoutPendingBit = 1u << 8,
        kCaretShownBit = 1u << 9,
        kTruncationBit = 1u << 11,
        kRelease145Bit = 1u << 12,
        kRelease162Bit = 1u << 13,
        kNotifyInsertedBit = 1u << 14,
        kTruncatedTooltipBit = 1u << 15,
        kLinkNoticesBit = 1u << 16,
        kKeepTrailingBit = 1u << 17,
        kCompositionBit = 1u << 18,
    };
    enum InsertFlags : std::uint32_t { kKeepSelection = 1, kAppend = 2, kComposition = 4 };
    enum Messages : std::uint32_t {
        kMsgInserted = 11,
        kMsgLinkClicked = 17,
        kMsgCharacter = 40,
        kMsgLinkHovered = 49,
        kMsgLinkPressed = 67,
        kMsgInputAction = 63,
    };

    UIElement_Text(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement_Text() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    // --- Base operations ---------------------------------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool OnPointerMove(std::int32_t x, std::int32_t y) override;
    bool OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void CopyStateFrom(UIElement& old) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetText(const StringInfo& tooltip) override;
    bool CanYieldFocus() const override;
    bool ComputeMouseEnabled() const override;
    void BeginDraw() override { LayoutLines(); }
    void Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
              UIDrawContext* context) override;
    void DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                     UIDrawContext* context) override;
    void OnScrolled() override;
    std::int32_t GetScrollStep(bool horizontal, bool forward, bool page) override;
    void OnTextCharacter(char16_t character) override;

    // --- Text -----------------------------------------------------------------------------------------
    // The element's text (the base's SetText sets the tooltip).
    void SetTextContent(const StringInfo& text);
    void SetLiteralText(const RefWString& literal);
    void AppendText(const StringInfo& text);
    void AppendLiteralText(const RefWString& literal);
    void InsertText(const StringInfo& text);
    void InsertLiteralText(const RefWString& literal);
    void ResetContent();
    RefWString GetText() const;
    RefWString GetMarkupText() const;
    RefWString GetLinkText(const TextLink* link) const;
    RefWString GetSelectedText() const;
    void Reformat();
    // Replaces the selection (when there is one) by the text at the caret. Virtual, as the
    // caret operations below are, for elements that keep embedded runs whole.
    virtual void InsertFormattedText(const RefWString& text, const TextFormat& format0, const TextFormat& format1,
                                     std::uint32_t flags);
    void ProcessPendingTexts();
    std::size_t GetPendingCount() const { return m_pending.size(); }
    // The text inserted last, as it was given.
    const StringInfo& GetLastInsertedText() const { return m_lastInserted; }

    // --- Formats ----------------------------------------------------------------------------------------
    bool SetFontDataID(const DataID& font, bool reformat);
    bool SetColour(const FloatColour& colour, bool reformat);
    bool SetFontKey(std::uint32_t key, bool reformat);
    bool SetColourKey(std::uint32_t key, bool reformat);
    const TextFormat& GetFormat(int which) const { return m_formats[which]; }
    // Used by tests and tools that have a font object but no data id for it.
    void SetFormatFont(int which, Font* font);

    // --- Layout ---------------------------------------------------------------------------------------------
    void LayoutLines();
    void MarkLayoutPending();
    void SetAutoSizeMode(std::uint32_t mode);
    // Where the shown text comes from (a word the owner chooses: 2 a list's header, 3 a tab's or a
    // text box's own text); a new source lays the text out again.
    void SetContentSource(std::uint32_t source);
    std::uint32_t GetContentSource() const { return m_contentSource; }
    bool AutoSize();
    bool Measure(TextStore& store, std::int32_t& width, std::int32_t& height, std::uint32_t mode);
    bool MeasureText(const StringInfo& text, std::int32_t& width, std::int32_t& height, std::uint32_t mode);
    void Paginate(std::vector<RefWString>& pages);
    std::uint32_t CharIndexAtPoint(std::int32_t x, std::int32_t y);
    bool IsPositionVisible(std::uint32_t index);
    bool IsEndVisible();
    bool EnsurePositionVisible(std::uint32_t index);
    std::int32_t GetLineOffset(std::int32_t extent, bool horizontal) const;
    void ClampMargins();
    void LayoutTruncationSuffix();
    void UpdateTruncationTooltip();
    // A text its box cuts: the width and height it needs (its margins included, before any
    // truncation suffix) against the box's. A text is cut when wider than its box, or when it
    // has several lines of letters and the last of them reaches below the box. Editable texts,
    // which scroll under the caret, and empty texts are never cut.
    // A text is cut too when the clip its ancestors drew it with (each clips its children to its
    // own rect) hides part of its letters: then the box numbers are the part of the box that
    // clip left. Letters hidden by an ancestor that scrolls along that axis (a list's rows
    // scrolled past its edge) are not cut: the player scrolls to them.
    struct TextCut {
        std::int32_t width = 0, boxWidth = 0, height = 0, boxHeight = 0;
        bool operator==(const TextCut&) const = default;
    };
    bool FindCut(TextCut& cut);

    // --- Drawing ------------------------------------------------------------------------------------------------
    // origin: the element in target coordinates; area: the piece to redraw (inclusive).
    void DrawText(const IntRect& origin, const IntRect& area, TextDrawTarget& target);
    // Over the process: glyphs drawn, and text areas drawn (headless too, where nothing is painted).
    static std::uint64_t GetDrawnGlyphCount();
    static std::uint64_t GetDrawnTextCount();
    // Over the process: editing input actions (message 63) the focused element handled.
    static std::uint64_t GetEditingActionCount();

    // --- Caret, selection, editing ------------------------------------------------------------------------
    // Modes: 0 move (extending while a drag selection runs or Shift is held), 1 extend, 2 move and
    // drop the selection.
    bool SetCaret(std::uint32_t index, std::uint32_t mode);
    std::uint32_t GetCaret() const { return m_caret; }
    std::uint32_t GetSelectionAnchor() const { return m_anchor; }
    std::uint32_t GetSelectionEnd() const { return m_selectionEnd; }
    bool HasSelection() const { return (m_state & kSelectionBit) != 0 && m_anchor != m_selectionEnd; }
    void SetSelectionStart(std::uint32_t index);
    void SetSelectionEnd(std::uint32_t index);
    bool GetSelection(std::uint32_t& start, std::uint32_t& end) const;
    void SelectAll();
    // Selects the whole text once every queued text has landed (at once when none waits): a text
    // whose string table still loads would otherwise be selected while it is empty.
    void SelectAllOnceLanded();
    void ClearSelection();
    // Switches the selection on where anchor and end stand (nothing while it is on already).
    void EnterSelectionMode();
    void LeaveSelectionMode();
    bool DeleteSelection();
    bool DeleteRange(std::uint32_t from, std::uint32_t to, bool keepScroll);
    virtual void SetCaretAtPoint(std::int32_t x, std::int32_t y, std::uint32_t mode);
    // Caret codes 0-11: text start, text end, line start, line end, page down, page up, word
    // left, word right, left, right, line up, line down.
    virtual bool MoveCaret(std::uint32_t code);
    // The editing input actions of the key map (message 63); true when handled.
    virtual bool HandleEditingAction(std::uint32_t action);
    void SetEditable(bool on);
    void SetSelectable(bool on);
    void SetSingleLine(bool on);
    virtual bool DeleteForward();
    bool Cut();
    bool Copy();
    bool Paste();
    bool TypeCharacter(char16_t character);
    void SetCharacterFilter(UITextCharacterFilter filter) { m_filter = filter; }
    UITextCharacterFilter GetCharacterFilter() const { return m_filter; }
    // IME compositions: inline text underlined in red, refused when the store has no room for
    // it; committing hands it to the character input as typed text.
    bool UpdateComposition(const RefWString& text, std::int32_t offset, std::uint32_t replaced);
    void EndComposition(bool commit);
    bool GetComposition(std::int32_t& first, std::uint32_t& count) const;

    // --- State --------------------------------------------------------------------------------------------------
    std::uint32_t GetStateFlags() const { return m_state; }
    bool IsEditable() const { return (m_state & kEditableBit) != 0; }
    bool IsSelectable() const { return (m_state & kSelectableBit) != 0; }
    // As property 757: a queued text's landing sends kMsgInserted.
    void SetNotifyInserted(bool on) { SetStateBit(kNotifyInsertedBit, on); }
    TextStore& GetStore() { return m_store; }
    const TextStore& GetStore() const { return m_store; }
    std::int32_t GetTruncationIndex() const { return m_truncationIndex; }
    std::int32_t GetTruncatedLine() const { return m_truncatedLine; }
    const IntRect& GetCaretRect() const { return m_caretRect; }
    std::uint32_t GetHAlign() const { return m_hAlign; }

protected:
    void SetStateBit(std::uint32_t bit, bool on) { m_state = on ? (m_state | bit) : (m_state & ~bit); }
    // Moves the selection's two ends without touching the caret (while a selection is on).
    void SetSelectionEnds(std::uint32_t anchor, std::uint32_t end);
    bool HasKeyboardFocus() const { return m_focused; }

private:
    void Queue(const StringInfo& text, std::uint32_t flags);
    bool ApplyFormatProperty(const PropertyValue& value, bool& reformat);
    bool LoadFont(int which, const DataID& font);
    bool SelectFontByIndex(int which, std::uint32_t index, bool rechoose);
    bool SelectFontByKey(int which, std::uint32_t key, bool rechoose);
    bool SelectColourByIndex(int which, std::uint32_t index, bool rechoose);
    bool SelectColourByKey(int which, std::uint32_t key, bool rechoose);
    bool ApplyFont(int which, const DataID& font, std::uint32_t choice, std::uint32_t mode);
    bool ApplyColour(int which, const FloatColour& colour, std::uint32_t choice, std::uint32_t mode);
    void UpdateTruncation(std::int32_t& width, std::int32_t& height);
    void CaretBlink();
    void OnFocusChanged(bool gained);
    void InvalidateCaret();
    MarkupOptions Markup() const;
    float SpacingFactor() const;
    std::uint32_t ClampIndex(std::uint32_t index) const { return index > m_store.Count() ? m_store.Count() : index; }
    void NoteCaretMoved();
    // Logs a cut text once for each measure it is cut by, as it is drawn.
    void NoteCutText();

    TextStore m_store;
    std::uint32_t m_caret = 0;
    std::uint32_t m_anchor = 0;
    std::uint32_t m_selectionEnd = 0;
    std::unique_ptr<TextStore> m_suffix;
    std::int32_t m_truncationIndex = -1;
    std::int32_t m_suffixWidth = 0, m_suffixHeight = 0;
    std::int32_t m_truncatedLine = -1;
    std::int32_t m_truncatedWidth = 0;
    // What the last layout needed: its width, the height down to its last line of letters, and
    // how many lines hold letters.
    std::int32_t m_neededWidth = 0, m_neededHeight = 0, m_letterLines = 0;
    TextCut m_notedCut;
    // The part of the box the last draw's clip left, in the box's own coordinates (empty before
    // the first draw).
    IntRect m_drawnClip{0, 0, -1, -1};
    std::unique_ptr<UIImage> m_bullet;
    std::uint32_t m_state = kLayoutPendingBit | kCaretShownBit;
    std::uint32_t m_hAlign = 5;
    std::uint32_t m_vAlign = 2;
    std::uint32_t m_autoSize = 0;
    std::uint32_t m_contentSource = 0;
    UITextCharacterFilter m_filter = nullptr;
    TextFormat m_formats[2];
    std::int32_t m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
    double m_lastCaretMove = -1.0;
    double m_lastBlink = -1.0;
    IntRect m_caretRect{0, 0, -1, -1};
    std::deque<std::unique_ptr<PendingText>> m_pending;
    // The tables of the text inserted last: a text set again from them (a value refreshed every
    // tenth of a second) lands at once rather than leaving the element empty while they reload.
    TextTableHold m_shownTables;
    StringInfo m_lastInserted;
    float m_baseSpacing = 0.0f;
    float m_extraSpacing = 0.0f;
    StringInfo m_ownTooltip;
    TextLinkRef m_hoveredLink;
    bool m_focused = false;
    bool m_requested = false; // the queue's frame update
    bool m_selectAllOnLanding = false;
    bool m_focusRequested = false; // the caret blink's, while focused
};
