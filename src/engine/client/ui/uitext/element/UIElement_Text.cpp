/*
 * Turns string infos into styled characters, lays them out and draws them, and handles selection,
 * links and the caret. A text that is set or added is queued with a copy of both formats and lands
 * in order once its string tables are in memory; InsertFormattedText then parses its markup into
 * the store. Changes set a pending bit, and LayoutLines does the work when drawing, hit testing or
 * scrolling next needs it, which also sets the content size the scroll bars use. Format properties
 * choose a font or colour, and Reformat parses the text again from its own markup. A frame update
 * lands waiting texts and blinks the caret.
 */
#include "engine/client/ui/uitext/element/UIElement_Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "core/log/LogSystem.h"
#include "core/math/Color.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/client/ui/uitext/element/TextDrawTarget.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringTableServices.h"

namespace {

// Param1 is nonzero when the element gains the focus and 0 when it loses it.
constexpr std::uint32_t kFocusMessage = 9;
constexpr std::uint32_t kUserInterfaceTable = 15;
constexpr char kTruncatedTooltip[] = "ID_Truncated_Tooltip";

// Counts over the whole process, read through the static getters. Nothing here sets them back.
std::uint64_t g_drawnGlyphs = 0;
std::uint64_t g_drawnTexts = 0;
std::uint64_t g_editingActions = 0;

FloatColour ToFloat(const Color& c)
{
    return FloatColour{c.r, c.g, c.b, c.a};
}

// An IntRect includes its last pixel, so 10 to 19 is 10 wide. The SurfaceRects built below end one
// past it, at left + width; mixing the two moves an edge by a pixel.
std::int32_t Width(const IntRect& r)
{
    return r.right - r.left + 1;
}
std::int32_t Height(const IntRect& r)
{
    return r.bottom - r.top + 1;
}

// An int or enum property as a number.
bool ReadNumber(const PropertyValue& value, std::int32_t& out)
{
    std::uint32_t word = 0;
    if (value.GetInt(out)) return true;
    if (!value.GetEnum(word) && !value.GetUInt(word)) return false;
    out = static_cast<std::int32_t>(word);
    return true;
}

std::uint32_t VariableHash(const char* name)
{
    return RefString(name).GetHash();
}

} // namespace

// ---------------------------------------------------------------- queued texts' loads

namespace {

// The ids a text names, each with its data type (a table's own when the text leaves it open).
class PendingTextTables final : public StringInfoDependencySink {
public:
    void Add(std::uint32_t did, std::uint32_t dataType) override
    {
        if (did == kInvalidDID) return;
        // Zero leaves the type open. The services are asked for it, and the plain string table
        // type is taken when there are no services or they do not know the id.
        if (dataType == 0) {
            StringTableServices* services = GetStringTableServices();
            dataType = services != nullptr ? services->GetTypeOfDID(did) : 0;
            if (dataType == 0) dataType = kStringTableDataType;
        }
        ids.Add(DataID(did, dataType), 0);
    }
    DataIDSet ids;
};

// Adds the ids whose objects the cache does not hold yet; true when there were any. A type the
// cache does not keep is not its to load: that text is rendered (and its lookup reported) at once.
// The ids of the types it keeps go to `kept` as well, when one is given.
bool AddPendingTextMissing(DBCacheInterface& cache, const DataIDSet& ids, DataIDSet& missing, DataIDSet* kept = nullptr)
{
    bool any = false;
    ids.ForEach([&](const DataIDSetNode& node) {
        const DataID id = node.GetDataID();
        DBTypeCache* types = cache.GetTypeCache(id);
        if (types == nullptr) return;
        if (kept != nullptr) kept->Add(id, 0);
        // Add must stand left of ||. Behind `any ||` it would be skipped once one id was found,
        // and the load would ask for a single table.
        if (types->FindRegistered(id.did) == nullptr) any = missing.Add(id, 0) || any;
    });
    return any;
}

// The further tables the loaded tables name for the text.
void GatherPendingTextFurther(const StringInfo& text, const DataIDSet& tables, PendingTextTables& further)
{
    tables.ForEach([&](const DataIDSetNode& node) {
        const DataID id = node.GetDataID();
        // A listed object of another type is not asked for further tables.
        if (id.dataType == kStringTableDataType) text.GatherTableDependencies(further, id.did);
    });
}

// The listener of a load kept only to hold tables already in memory: the text lands at once and
// its entry is gone before the cache tells that load's end.
class TablesHeldOnly final : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t, std::uintptr_t) override {}
};
// One listener without state serves all such loads. It lasts as long as the process, so a load can
// still report its end after the entry that began it is gone.
TablesHeldOnly g_tablesHeldOnly;

} // namespace

TextTableHold& TextTableHold::operator=(TextTableHold&& other) noexcept
{
    if (this != &other) {
        // The load held so far is let go before the other one is taken over; otherwise its handle
        // would be overwritten and never released.
        Reset();
        m_cache = other.m_cache;
        // The source is left with the null handle, so resetting it later does not release the load
        // that now belongs here.
        m_load = std::exchange(other.m_load, NullGroupHandle);
    }
    return *this;
}

void TextTableHold::Reset()
{
    // The member is cleared before the release, so a second Reset, or one reached from inside
    // ReleaseGroup, finds nothing to let go.
    const GroupHandle load = std::exchange(m_load, NullGroupHandle);
    // A cache that went (and the loads it ended with it) is not asked about them again.
    if (load != NullGroupHandle && m_cache != nullptr && GetDBCache() == m_cache) m_cache->ReleaseGroup(load);
}

void PendingText::StartLoad()
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return;
    PendingTextTables listed;
    text.GatherDependencies(listed);
    // The text waits when a listed table is missing, or else a further table those name for it.
    // Either way the load asks for every table it needs that the cache keeps: those in memory end
    // at once, and the load holds them all until the text has been drawn from them.
    DataIDSet missing;
    DataIDSet kept;
    bool wait = AddPendingTextMissing(*cache, listed.ids, missing, &kept);
    // The names of further tables can be read only from tables in memory, so they are gathered
    // here when every listed one is present. Otherwise OnProgressObject gathers them as each table
    // arrives.
    if (!wait) {
        PendingTextTables further;
        GatherPendingTextFurther(text, listed.ids, further);
        wait = AddPendingTextMissing(*cache, further.ids, missing, &kept);
    }
    // None of the ids has a type the cache keeps, so there is nothing to request and no load to
    // hold.
    if (kept.Count() == 0) return;
    // A waiting entry lands only once its load has told its end, so it is never told after that.
    m_waiting = wait;
    LoadGroupListener* listener = wait ? static_cast<LoadGroupListener*>(this) : &g_tablesHeldOnly;
    // m_waiting is set before this call. If the cache tells the end from within RequestSet, OnDone
    // clears the flag and nothing sets it again afterwards.
    const GroupHandle group = cache->RequestSet(kLoadModeObject, kept, listener, 0);
    m_tables = TextTableHold(cache, group);
    // No load means no OnDone. Left waiting, this entry would block itself and each text queued
    // behind it.
    if (group == NullGroupHandle) m_waiting = false;
}

void PendingText::OnDone(GroupHandle, std::uint32_t, std::uintptr_t)
{
    // The load stays, holding the tables, until the text has been drawn from them.
    m_waiting = false;
}

void PendingText::OnProgressObject(GroupHandle handle, std::uint32_t dataType, DID did, std::uint32_t state,
                                   std::uintptr_t, std::uint32_t, LoadRequest*, DBObject*)
{
    // Runs for each object of the load. Only a string table that really loaded can name further
    // ones.
    if (state != LoadRequest::kLoaded || dataType != kStringTableDataType) return;
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return;
    DataIDSet table;
    table.Add(DataID(did, dataType), 0);
    PendingTextTables further;
    GatherPendingTextFurther(text, table, further);
    DataIDSet missing;
    // The further tables join the load under way, so one handle holds them together with the
    // listed ones and there is a single end to wait for.
    if (AddPendingTextMissing(*cache, further.ids, missing)) cache->AddSetToGroup(handle, kLoadModeObject, missing);
}

// ---------------------------------------------------------------- construction

UIElement_Text::UIElement_Text(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Scrollable(layout, desc)
{
    std::uint32_t font = 0;
    // Without a default font for the language the formats keep what they have. DrawText skips a
    // character whose style has no font.
    if (LanguageGrammar::GetDefaultFont(font) && font != 0)
        for (TextFormat& format : m_formats)
            format.style.font = FontRef(FontMapper::GetFont(font));
    float spacing = 0.0f;
    if (LanguageGrammar::GetTextElementValue(spacing)) m_baseSpacing = spacing;
    // Parsed characters take their colours from the style, so the formats' starting colours are
    // put there before a first text can land.
    for (TextFormat& format : m_formats)
        format.style.SetColour(format.colour);
}

UIElement_Text::~UIElement_Text()
{
    m_bullet.reset();
    m_pending.clear();
    // Each flag stands for one AddUpdateRequest of the same kind. A focused element with queued
    // texts holds two and must give back both.
    if (m_requested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
    if (m_focusRequested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
    GetUITextHost().RemoveCharacterListener(*this);
    // The input method must not keep editing an element that is gone.
    GetUITextHost().EndImeEdit(*this);
}

UIElement* UIElement_Text::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    // Gives null when memory runs out, as this form of new does not throw.
    return new (std::nothrow) UIElement_Text(layout, desc);
}

UIElement* UIElement_Text::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_Scrollable::IsA(classNumber);
}

bool UIElement_Text::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Scrollable::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

// ---------------------------------------------------------------- queued texts

void UIElement_Text::Queue(const StringInfo& text, std::uint32_t flags)
{
    auto entry = std::make_unique<PendingText>();
    entry->text = text;
    // The formats are copied now, not when the text lands, so a font or colour change made while
    // its tables load does not reach a text queued before it.
    entry->formats[0] = m_formats[0];
    entry->formats[1] = m_formats[1];
    entry->flags = flags;
    // The queue holds one frame request however many texts wait. ProcessPendingTexts and
    // ResetContent give it back, and the flag keeps the two calls paired.
    if (m_pending.empty() && !m_requested) {
        AddUpdateRequest(uitextconst::kFrameUpdate);
        m_requested = true;
    }
    m_pending.push_back(std::move(entry));
    m_pending.back()->StartLoad();
    // A text whose tables are in memory lands within this call, unless an earlier one still waits
    // ahead of it.
    ProcessPendingTexts();
}

void UIElement_Text::SetTextContent(const StringInfo& text)
{
    // The texts it replaces let their loads go only once the new text's load has joined them: a
    // text set again before its load ends (a value refreshed every tenth of a second) would
    // otherwise lose the tables that load read and start it anew, and never land.
    std::deque<std::unique_ptr<PendingText>> replaced = std::move(m_pending);
    // A deque that has been moved from is valid but its content is not specified, so it is emptied
    // before the new text is queued.
    m_pending.clear();
    ResetContent();
    AppendText(text);
}

void UIElement_Text::SetLiteralText(const RefWString& literal)
{
    StringInfo text;
    text.SetLiteral(literal, true);
    SetTextContent(text);
}

void UIElement_Text::AppendText(const StringInfo& text)
{
    // Goes to the end of the store whatever the caret, and leaves a selection in text that is not
    // editable as it is.
    Queue(text, kAppend | kKeepSelection);
}

void UIElement_Text::AppendLiteralText(const RefWString& literal)
{
    StringInfo text;
    text.SetLiteral(literal, true);
    AppendText(text);
}

void UIElement_Text::InsertText(const StringInfo& text)
{
    // With no flags the text goes in at the caret, and in an element that is not editable it ends
    // the selection.
    Queue(text, 0);
}

void UIElement_Text::InsertLiteralText(const RefWString& literal)
{
    StringInfo text;
    text.SetLiteral(literal, true);
    InsertText(text);
}

void UIElement_Text::ProcessPendingTexts()
{
    bool inserted = false;
    while (!m_pending.empty()) {
        PendingText& head = *m_pending.front();
        // Stops at the first waiting text even when later ones are ready, so texts land in the
        // order they were queued.
        if (head.IsWaiting()) break;
        // The entry leaves the queue before it is used. If inserting it leads back here or empties
        // the queue, it is neither taken twice nor destroyed while in use.
        std::unique_ptr<PendingText> entry = std::move(m_pending.front());
        m_pending.pop_front();
        // An element given an unset text shows none, as an empty text property leaves it, rather
        // than the error text a lookup of nothing renders.
        RefWString text;
        if (!entry->text.IsUnset()) entry->text.GetText(text, false);
        InsertFormattedText(text, entry->formats[0], entry->formats[1], entry->flags);
        // Let the previous text's tables go only now, when this text no longer needs them.
        m_shownTables = entry->TakeTables();
        m_lastInserted = std::move(entry->text);
        inserted = true;
    }
    if (m_pending.empty() && m_requested) {
        RemoveUpdateRequest(uitextconst::kFrameUpdate);
        m_requested = false;
    }
    // A selection of everything waits until no text is queued, so that it takes in all of them,
    // and the flag goes down first so that it happens once.
    if (m_pending.empty() && m_selectAllOnLanding) {
        m_selectAllOnLanding = false;
        SelectAll();
    }
    // Sent once for all the texts that landed in this call, and last, when the queue and its
    // request are settled: the receiver may set a new text from inside the message.
    if (inserted && (m_state & kNotifyInsertedBit) != 0) SendMessage(kMsgInserted, 0, 0);
}

void UIElement_Text::ResetContent()
{
    m_pending.clear();
    m_selectAllOnLanding = false;
    if (m_requested) {
        RemoveUpdateRequest(uitextconst::kFrameUpdate);
        m_requested = false;
    }
    m_store.Clear();
    m_store.ResetLayout();
    LeaveSelectionMode();
    // These are indices into the store just emptied, so they go back to 0 with it. The scroll
    // offset follows for the same reason.
    m_anchor = m_selectionEnd = m_caret = 0;
    SetScrollPosition(0, 0);
    MarkLayoutPending();
}

RefWString UIElement_Text::GetText() const
{
    return m_store.GetTextRange(0, m_store.Count(), 0, nullptr);
}

RefWString UIElement_Text::GetMarkupText() const
{
    // The raw form is what Reformat and CopyStateFrom feed back through SetLiteralText, so it has
    // to parse into the same content again.
    return m_store.GetTextRange(0, m_store.Count(), TextStore::kRaw, nullptr);
}

RefWString UIElement_Text::GetLinkText(const TextLink* link) const
{
    return m_store.GetTextRange(0, m_store.Count(), 0, link);
}

RefWString UIElement_Text::GetSelectedText() const
{
    if ((m_state & kSelectionBit) == 0) return RefWString();
    // A selection made backwards has its anchor behind its end, so the two are put in order:
    // anchor 12 and end 5 give 5 to 12.
    return m_store.GetTextRange(std::min(m_anchor, m_selectionEnd), std::max(m_anchor, m_selectionEnd), 0, nullptr);
}

void UIElement_Text::Reformat()
{
    // Characters in the store carry their own style, so new formats reach them only when the
    // markup is parsed again. The text is set anew for that, which loses the selection and the
    // scroll offset.
    SetLiteralText(GetMarkupText());
    LayoutTruncationSuffix();
}

MarkupOptions UIElement_Text::Markup() const
{
    MarkupOptions options;
    options.markup = IsPropertyTrue(textprop::kMarkup);
    std::int32_t indent = 0;
    GetIntProperty(textprop::kListIndent, indent);
    // The bullet's width counts into the indent: an indent of 10 with a bullet 12 wide moves the
    // text by 22, past the bullet that DrawText puts at the line's start.
    options.listIndent = indent + (m_bullet != nullptr ? static_cast<std::int32_t>(m_bullet->GetWidth()) : 0);
    return options;
}

void UIElement_Text::InsertFormattedText(const RefWString& input, const TextFormat& format0, const TextFormat& format1,
                                         std::uint32_t flags)
{
    // An empty text changes nothing: even the selection of an editable element stays.
    if (input.IsEmpty()) return;
    RefWString text = input;
    if (IsPropertyTrue(textprop::kTrimEnds)) text.Trim(RefWString(u" \n\r\t\f"), true, true);
    // Must come before the insert position is worked out, since deleting the selection shortens
    // the store. In an editable element the new text replaces what was selected.
    if (IsEditable())
        DeleteSelection();
    else if ((flags & kKeepSelection) == 0)
        LeaveSelectionMode();
    std::vector<TextChar> chars;
    bool hasLinks = false;
    ParseMarkup(std::u16string_view(text.CStr(), text.Length()), format0.style, format1.style, Markup(), chars,
                hasLinks);
    if ((flags & kComposition) != 0)
        for (TextChar& c : chars) {
            // DrawText fills the underline with bottomColour and draws the letter with topColour,
            // so the colour set below marks the line and leaves the letters alone.
            c.style.flags |= TextStyle::kComposition | TextStyle::kUnderline;
            c.style.bottomColour = 0xFFFF0000u;
        }
    const std::uint32_t at = (flags & kAppend) != 0 ? m_store.Count() : ClampIndex(m_caret);
    const std::uint32_t inserted = m_store.Insert(at, chars);
    // Composition text leaves the caret where it was. Other text puts it behind what was inserted,
    // 5 characters at 10 giving 15, held to the count because the store has a maximum length and
    // may drop characters.
    if ((flags & kComposition) == 0) {
        if (IsPropertyTrue(textprop::kCaretToStart))
            m_caret = 0;
        else
            m_caret = (flags & kAppend) != 0 ? m_store.Count() : std::min(at + inserted, m_store.Count());
        NoteCaretMoved();
    }
    if (m_autoSize != 0) AutoSize();
    // Insertion raises this bit when the text brings links and the property asks for notices. The
    // pointer handlers test it before they look for a link under the pointer.
    if (hasLinks && IsPropertyTrue(textprop::kLinkNotices)) SetStateBit(kLinkNoticesBit, true);
    MarkLayoutPending();
}

// ---------------------------------------------------------------- fonts and colours

void UIElement_Text::SetFormatFont(int which, Font* font)
{
    // Reaches text parsed from now on. Characters already in the store keep the font in their own
    // style until Reformat.
    m_formats[which].style.font = FontRef(font);
    MarkLayoutPending();
}

bool UIElement_Text::LoadFont(int which, const DataID& id)
{
    // Dropped before the lookup, so a font that cannot be loaded leaves the format without one and
    // the old font does not stay on unnoticed.
    m_formats[which].style.font = FontRef();
    Font* font = FontMapper::GetFont(id.did);
    if (font == nullptr) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Data error: font 0x%08X could not be loaded (%s:%d)\n",
                         id.did, __FILE__, 303);
        return false;
    }
    m_formats[which].style.font = FontRef(font);
    return true;
}

// Sets the font as a property and does not touch the style itself. When the property is applied,
// ApplyFormatProperty loads the font and makes fontModePending the mode. Mode 0 means chosen by
// list index, 1 by map key and 2 given outright. The result tells whether the format wants its
// text parsed again.
bool UIElement_Text::ApplyFont(int which, const DataID& font, std::uint32_t choice, std::uint32_t mode)
{
    TextFormat& format = m_formats[which];
    format.fontChoice = choice;
    DataID current;
    const PropertyID id = which == 0 ? textprop::kFont0 : textprop::kFont1;
    if (GetDataIDProperty(id, current) && current == font) {
        // The property already holds this font, so there is no set to carry the mode over and it
        // is written at once.
        format.fontMode = mode;
    } else {
        format.fontModePending = mode;
        SetDataIDProperty(id, font);
    }
    return format.fontReformat != 0;
}

// Works as ApplyFont does, with the colour property. The four parts are compared exactly, so the
// smallest difference sets the property again.
bool UIElement_Text::ApplyColour(int which, const FloatColour& colour, std::uint32_t choice, std::uint32_t mode)
{
    TextFormat& format = m_formats[which];
    format.colourChoice = choice;
    const PropertyID id = which == 0 ? textprop::kColour0 : textprop::kColour1;
    Color current;
    if (GetVector4Property(id, current) && current.r == colour.r && current.g == colour.g && current.b == colour.b &&
        current.a == colour.a) {
        format.colourMode = mode;
    } else {
        format.colourModePending = mode;
        Color value;
        value.r = colour.r;
        value.g = colour.g;
        value.b = colour.b;
        value.a = colour.a;
        SetVector4Property(id, value);
    }
    return format.colourReformat != 0;
}

namespace {

// The format's list or map property, format 1 falling back to format 0's.
bool FormatCollection(const UIElement& element, int which, PropertyID own0, PropertyID own1, PropertyValue& out)
{
    if (which == 1 && element.GetProperty(own1, out)) return true;
    return element.GetProperty(own0, out);
}

} // namespace

bool UIElement_Text::SelectFontByIndex(int which, std::uint32_t index, bool rechoose)
{
    TextFormat& format = m_formats[which];
    // Asked for when the list has changed. A format chosen by index takes its remembered index,
    // not the one passed; mode 3 takes the passed one; a font chosen by key or given outright
    // stays.
    if (rechoose) {
        if (format.fontMode == 0)
            index = format.fontChoice;
        else if (format.fontMode != 3)
            return false;
    }
    PropertyValue list, element;
    std::uint32_t size = 0;
    // An index past the end keeps the present font: a remembered 2 finds nothing in a list of two.
    if (!FormatCollection(*this, which, textprop::kFontList0, textprop::kFontList1, list) || !list.GetArraySize(size) ||
        index >= size || !list.GetArrayElement(index, element))
        return false;
    std::uint32_t did = 0;
    if (!element.GetUInt(did)) return false;
    return ApplyFont(which, DataID(did, 0), index, 0);
}

bool UIElement_Text::SelectFontByKey(int which, std::uint32_t key, bool rechoose)
{
    TextFormat& format = m_formats[which];
    // The counterpart of the index version: a changed map looks up the remembered key again for
    // mode 1 and leaves fonts chosen by index or given outright alone.
    if (rechoose) {
        if (format.fontMode == 1)
            key = format.fontChoice;
        else if (format.fontMode != 3)
            return false;
    }
    PropertyValue map, element;
    const PropertyCollection* collection = nullptr;
    if (FormatCollection(*this, which, textprop::kFontMap0, textprop::kFontMap1, map))
        collection = map.GetSubCollection();
    std::uint32_t did = 0;
    // The key is remembered even when there is no map or no entry for it yet. When the map
    // property arrives later, it chooses again with this key, so the two properties may come in
    // either order.
    if (collection == nullptr || !collection->Get(key, element) || !element.GetUInt(did)) {
        format.fontMode = 1;
        format.fontChoice = key;
        return false;
    }
    return ApplyFont(which, DataID(did, 0), key, 1);
}

bool UIElement_Text::SelectColourByIndex(int which, std::uint32_t index, bool rechoose)
{
    TextFormat& format = m_formats[which];
    // The same rule as for font lists, kept in the colour's own mode and choice, so a format may
    // take its font by key and its colour by index.
    if (rechoose) {
        if (format.colourMode == 0)
            index = format.colourChoice;
        else if (format.colourMode != 3)
            return false;
    }
    PropertyValue list, element;
    std::uint32_t size = 0;
    Color colour;
    if (!FormatCollection(*this, which, textprop::kColourList0, textprop::kColourList1, list) ||
        !list.GetArraySize(size) || index >= size || !list.GetArrayElement(index, element) ||
        !element.GetVector4(colour))
        return false;
    return ApplyColour(which, ToFloat(colour), index, 0);
}

bool UIElement_Text::SelectColourByKey(int which, std::uint32_t key, bool rechoose)
{
    TextFormat& format = m_formats[which];
    if (rechoose) {
        if (format.colourMode == 1)
            key = format.colourChoice;
        else if (format.colourMode != 3)
            return false;
    }
    PropertyValue map, element;
    const PropertyCollection* collection = nullptr;
    if (FormatCollection(*this, which, textprop::kColourMap0, textprop::kColourMap1, map))
        collection = map.GetSubCollection();
    Color colour;
    // As with fonts, the key is kept so that a colour map arriving later can still answer it.
    if (collection == nullptr || !collection->Get(key, element) || !element.GetVector4(colour)) {
        format.colourMode = 1;
        format.colourChoice = key;
        return false;
    }
    return ApplyColour(which, ToFloat(colour), key, 1);
}

bool UIElement_Text::SetFontDataID(const DataID& font, bool reformat)
{
    // Both calls run before their results are joined, so the second format gets the font whatever
    // the first answers. Mode 2 keeps a later change of the list or map from replacing it.
    const bool a = ApplyFont(0, font, 0, 2), b = ApplyFont(1, font, 0, 2);
    if (reformat) Reformat();
    return a && b;
}

bool UIElement_Text::SetColour(const FloatColour& colour, bool reformat)
{
    const bool a = ApplyColour(0, colour, 0, 2), b = ApplyColour(1, colour, 0, 2);
    if (reformat) Reformat();
    return a && b;
}

bool UIElement_Text::SetFontKey(std::uint32_t key, bool reformat)
{
    // Each key set below would otherwise parse the text again by itself. With fontReformat at 0
    // both are silent, and the text is parsed at most once, at the end.
    for (TextFormat& f : m_formats)
        f.fontReformat = 0;
    SetEnumProperty(textprop::kFontKey0, key);
    SetEnumProperty(textprop::kFontKey1, key);
    for (TextFormat& f : m_formats)
        f.fontReformat = 255;
    if (reformat) Reformat();
    return true;
}

bool UIElement_Text::SetColourKey(std::uint32_t key, bool reformat)
{
    // Held at 0 during the two sets for the same reason as in SetFontKey: one new parse serves
    // both formats.
    for (TextFormat& f : m_formats)
        f.colourReformat = 0;
    SetEnumProperty(textprop::kColourKey0, key);
    SetEnumProperty(textprop::kColourKey1, key);
    for (TextFormat& f : m_formats)
        f.colourReformat = 255;
    if (reformat) Reformat();
    return true;
}

// Returns whether the property was one of the format properties. The flag is raised and not
// lowered here, so the caller has to start it at false.
bool UIElement_Text::ApplyFormatProperty(const PropertyValue& value, bool& reformat)
{
    const PropertyID id = value.GetPropertyID();
    std::uint32_t word = 0;
    switch (id) {
    case textprop::kFontList0:
    case textprop::kFontList1: {
        // Both formats choose again, whatever the first answers.
        const bool first = SelectFontByIndex(0, 0, true);
        const bool second = SelectFontByIndex(1, 0, true);
        reformat |= first || second;
        return true;
    }
    case textprop::kFontMap0:
    case textprop::kFontMap1: {
        // Both formats choose again, whatever the first answers.
        const bool first = SelectFontByKey(0, textprop::kFont0, true);
        const bool second = SelectFontByKey(1, textprop::kFont0, true);
        reformat |= first || second;
        return true;
    }
    case textprop::kFontKey0:
    case textprop::kFontKey1:
        if (value.GetEnum(word)) reformat |= SelectFontByKey(id == textprop::kFontKey0 ? 0 : 1, word, false);
        return true;
    case textprop::kFont0:
    case textprop::kFont1: {
        const int which = id == textprop::kFont0 ? 0 : 1;
        std::uint32_t did = 0;
        if (value.GetUInt(did)) LoadFont(which, DataID(did, 0));
        TextFormat& f = m_formats[which];
        // Takes the mode ApplyFont announced. The pending mode then falls back to 2, so the next
        // font that is set directly on the property counts as given outright.
        f.fontMode = f.fontModePending;
        f.fontModePending = 2;
        reformat |= f.fontReformat != 0;
        return true;
    }
    case textprop::kFontKeyBoth:
        // SetFontKey parses the text again itself, so the flag stays down and the work is not done
        // twice.
        if (value.GetEnum(word)) SetFontKey(word, true);
        return true;
    case textprop::kColourList0:
    case textprop::kColourList1: {
        // Both formats choose again, whatever the first answers.
        const bool first = SelectColourByIndex(0, 0, true);
        const bool second = SelectColourByIndex(1, 0, true);
        reformat |= first || second;
        return true;
    }
    case textprop::kColourMap0:
    case textprop::kColourMap1: {
        // Both formats choose again, whatever the first answers.
        const bool first = SelectColourByKey(0, textprop::kColour0, true);
        const bool second = SelectColourByKey(1, textprop::kColour0, true);
        reformat |= first || second;
        return true;
    }
    case textprop::kColourKey0:
    case textprop::kColourKey1:
        if (value.GetEnum(word)) reformat |= SelectColourByKey(id == textprop::kColourKey0 ? 0 : 1, word, false);
        return true;
    case textprop::kColour0:
    case textprop::kColour1: {
        const int which = id == textprop::kColour0 ? 0 : 1;
        Color colour;
        if (value.GetVector4(colour)) m_formats[which].SetColour(ToFloat(colour));
        TextFormat& f = m_formats[which];
        // As for fonts: the announced mode counts for this one set, and a later direct set is mode
        // 2.
        f.colourMode = f.colourModePending;
        f.colourModePending = 2;
        reformat |= f.colourReformat != 0;
        return true;
    }
    case textprop::kColourKeyBoth:
        if (value.GetEnum(word)) SetColourKey(word, true);
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- properties

void UIElement_Text::ApplyProperty(const PropertyValue& value)
{
    UIElement_Scrollable::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    bool on = false;
    std::int32_t number = 0;
    float real = 0.0f;
    auto flag = [&](std::uint32_t bit) {
        value.GetBool(on);
        SetStateBit(bit, on);
    };
    // A negative margin counts as 0. ClampMargins then holds each pair of opposite margins within
    // the element.
    auto margin = [&](std::int32_t& field) {
        if (value.GetInt(number)) field = std::max(number, 0);
        ClampMargins();
        MarkLayoutPending();
    };
    bool reformat = false;
    switch (id) {
    case textprop::kText: {
        StringInfo text;
        value.GetStringInfo(text);
        // An info with no literal, token or table has nothing to look up, so the element is
        // emptied at once and no entry is queued.
        if (text.IsLiteral() || text.GetToken() != 0 || text.GetTable() != kInvalidDID)
            SetTextContent(text);
        else
            ResetContent();
        break;
    }
    case textprop::kSuffix: {
        SetScrollPosition(0, 0);
        StringInfo suffix;
        const bool resolves = value.GetStringInfo(suffix) && !suffix.IsEmpty() && suffix.Resolve(true, false);
        // Truncation needs a suffix that resolves, and a text that cannot be edited or selected
        // and does not size its own box.
        SetStateBit(kTruncationBit, resolves && !IsEditable() && !IsSelectable() && m_autoSize == 0);
        LayoutTruncationSuffix();
        break;
    }
    case uiprop::kTooltipText:
        // The qualified call returns the tooltip, whereas this class's GetText returns the shown
        // text. The tooltip is taken over only while no own one resolves, since the element's
        // tooltip may by then be the one made for a cut text.
        if (!m_ownTooltip.Resolve(true, false)) m_ownTooltip = UIElement::GetText();
        UpdateTruncationTooltip();
        break;
    case textprop::kAutoSize:
        if (value.GetInt(number)) SetAutoSizeMode(static_cast<std::uint32_t>(number));
        break;
    case textprop::kMaxLength:
        if (value.GetInt(number) && number >= 0) m_store.SetMaxLength(static_cast<std::uint32_t>(number));
        MarkLayoutPending();
        break;
    case textprop::kTrimOldest:
        value.GetBool(on);
        m_store.SetTrimOldest(on);
        break;
    case textprop::kEditable:
        value.GetBool(on);
        SetEditable(on);
        break;
    case textprop::kSingleLine:
        value.GetBool(on);
        SetSingleLine(on);
        break;
    case textprop::kSelectable:
        value.GetBool(on);
        SetSelectable(on);
        break;
    case textprop::kNoComposition: flag(kNoCompositionBit); break;
    case textprop::kOutline:
        flag(kOutlineBit);
        // The outline is drawn around letters that keep their widths, so a redraw is enough and no
        // new layout is needed.
        Invalidate();
        break;
    case textprop::kReleaseOn145: flag(kRelease145Bit); break;
    case textprop::kReleaseOn162: flag(kRelease162Bit); break;
    case textprop::kNotifyInserted: flag(kNotifyInsertedBit); break;
    case textprop::kKeepTrailing:
        flag(kKeepTrailingBit);
        MarkLayoutPending();
        break;
    case textprop::kHAlign:
        if (ReadNumber(value, number)) m_hAlign = static_cast<std::uint32_t>(number);
        MarkLayoutPending();
        break;
    case textprop::kVAlign:
        if (ReadNumber(value, number)) m_vAlign = static_cast<std::uint32_t>(number);
        MarkLayoutPending();
        break;
    case textprop::kLeftMargin: margin(m_left); break;
    case textprop::kRightMargin: margin(m_right); break;
    case textprop::kTopMargin: margin(m_top); break;
    case textprop::kBottomMargin: margin(m_bottom); break;
    case textprop::kExtraSpacing:
        if (value.GetFloat(real)) m_extraSpacing = real;
        MarkLayoutPending();
        break;
    case textprop::kOutlineColour: Invalidate(); break;
    case textprop::kListIndent:
    // Both feed the markup options, which are read while parsing, so a new layout alone would not
    // show the change.
    case textprop::kMarkup: Reformat(); break;
    case textprop::kBullet: {
        std::uint32_t did = 0;
        // Let go first, so an id of 0 or a value that cannot be read leaves no bullet. Its width
        // is part of the indent, hence the new parse below.
        m_bullet.reset();
        if (value.GetUInt(did) && did != 0) m_bullet = std::make_unique<UIImage>(DID(did));
        Reformat();
        break;
    }
    default:
        if (ApplyFormatProperty(value, reformat) && reformat) Reformat();
        break;
    }
}

void UIElement_Text::CopyStateFrom(UIElement& old)
{
    UIElement_Scrollable::CopyStateFrom(old);
    // The markup is carried over and parsed with this element's own formats. An old element of
    // another class gives no text.
    if (UIElement* text = old.IsA(kClassNumber)) SetLiteralText(static_cast<UIElement_Text*>(text)->GetMarkupText());
}

void UIElement_Text::SetSize(std::int32_t width, std::int32_t height)
{
    const std::int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
    UIElement_Scrollable::SetSize(width, height);
    if (GetWidth() == oldWidth && GetHeight() == oldHeight) return;
    ClampMargins();
    MarkLayoutPending();
}

void UIElement_Text::SetText(const StringInfo& tooltip)
{
    // Kept even while the tooltip of a cut text is up, since that one includes it and it must be
    // there to go back to when the text fits again.
    m_ownTooltip = tooltip;
    if ((m_state & kTruncatedTooltipBit) != 0) {
        UpdateTruncationTooltip();
        return;
    }
    UIElement_Scrollable::SetText(tooltip);
}

bool UIElement_Text::CanYieldFocus() const
{
    if (IsEditable() && GetUIElementManager() != nullptr) return false;
    return UIElement_Scrollable::CanYieldFocus();
}

bool UIElement_Text::ComputeMouseEnabled() const
{
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    if (IsEditable() || IsSelectable()) return true;
    // A cut text takes the mouse so that its tooltip can show. UpdateTruncation asks for this
    // state again once it has set the index.
    if (IsPropertyTrue(textprop::kTruncationTooltip) && m_truncationIndex >= 0) return true;
    return UIElement_Scrollable::ComputeMouseEnabled();
}

void UIElement_Text::MarkLayoutPending()
{
    // Notes the need and nothing more. However many changes come before the next use, they cost
    // one layout.
    SetStateBit(kLayoutPendingBit, true);
    Invalidate();
}

void UIElement_Text::OnScrolled()
{
    MarkLayoutPending();
}

float UIElement_Text::SpacingFactor() const
{
    // The language's spacing plus the element's own, not below 0: 1.0 with -1.5 gives 0 and not
    // lines that run backwards.
    return std::max(0.0f, m_baseSpacing + m_extraSpacing);
}

void UIElement_Text::ClampMargins()
{
    const std::int32_t width = std::max(GetWidth(), 0), height = std::max(GetHeight(), 0);
    m_top = std::min(m_top, height);
    // The top margin is served first and the bottom gets what is left: in a height of 20, margins
    // of 15 and 10 become 15 and 5. The same holds for left and right, so the room between them
    // cannot turn negative.
    m_bottom = std::min(m_bottom, height - m_top);
    m_left = std::min(m_left, width);
    m_right = std::min(m_right, width - m_left);
}

// ---------------------------------------------------------------- layout

namespace {

// Whether a laid-out line shows a letter (anything past a space), so an empty line costs no room.
bool LineHasLetters(const TextStore& store, std::size_t line)
{
    const auto& lines = store.GetLines();
    const std::uint32_t end = line + 1 < lines.size() ? lines[line + 1].firstIndex : store.Count();
    for (std::uint32_t c = lines[line].firstIndex; c < end; ++c)
        if (store.CharAt(c) != nullptr && store.CharAt(c)->code > u' ') return true;
    return false;
}

} // namespace

void UIElement_Text::LayoutLines()
{
    // Costs next to nothing when nothing changed, so any method that reads lines or positions can
    // call it first.
    if ((m_state & kLayoutPendingBit) == 0) return;
    const IntRect rect = GetRect();
    const std::int32_t available = Width(rect) - m_left - m_right;
    const TextLayoutResult result =
        m_store.Layout(available, (m_state & kSingleLineBit) != 0, SpacingFactor(), (m_state & kKeepTrailingBit) != 0);
    std::int32_t width = result.widest + m_left + m_right, height = result.total + m_top + m_bottom;
    // Noted before truncation reduces width and height, since FindCut compares what the whole text
    // needs with the box.
    m_neededWidth = width;
    // The height the text needs ends with its last line that shows a letter: a trailing empty
    // line (a closing paragraph) loses nothing when the box leaves it out.
    m_neededHeight = m_top + m_bottom;
    m_letterLines = 0;
    {
        const auto& lines = m_store.GetLines();
        std::int32_t top = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (LineHasLetters(m_store, i)) {
                m_neededHeight = m_top + m_bottom + top + lines[i].height;
                ++m_letterLines;
            }
            top += lines[i].height + lines[i].spacing;
        }
    }
    if ((m_state & kTruncationBit) != 0) {
        UpdateTruncation(width, height);
    } else {
        m_truncationIndex = -1;
        m_truncatedLine = -1;
    }
    SetContentSize(width, height);
    // Cleared after SetContentSize, which can reach OnScrolled, and that marks the layout pending
    // again. In the other order a layout could leave the next one already asked for.
    SetStateBit(kLayoutPendingBit, false);
    // New lines can bring something else under a pointer that has not moved, so the hover is
    // worked out again.
    if ((GetFlags2() & kF2PointerInside) != 0)
        if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ReevaluateHover();
}

bool UIElement_Text::FindCut(TextCut& cut)
{
    LayoutLines();
    if ((m_state & kEditableBit) != 0 || m_store.Count() == 0) return false;
    cut = {m_neededWidth, GetWidth(), m_neededHeight, GetHeight()};
    // A single line higher than its box does not count as cut by its height; with several lines of
    // letters a whole line may be lost, so it does.
    const bool several = m_letterLines > 1;
    if (cut.width > cut.boxWidth || (several && cut.height > cut.boxHeight)) return true;

    const IntRect box{0, 0, GetWidth() - 1, GetHeight() - 1};
    if (!m_drawnClip.IsValid()) return false;
    const IntRect shown{std::max(box.left, m_drawnClip.left), std::max(box.top, m_drawnClip.top),
                        std::min(box.right, m_drawnClip.right), std::min(box.bottom, m_drawnClip.bottom)};
    // The clip leaves the whole box visible, and the box was found large enough above, so no
    // letter is lost.
    if (shown == box) return false;

    // Where the letters are drawn in the box, as DrawText places them: across, each line of
    // letters from its aligned start; down, from the first such line's top to the last one's
    // baseline (a descender's tail or a line's leading may be clipped without a letter lost).
    const auto& lines = m_store.GetLines();
    const bool truncated = (m_state & kTruncationBit) != 0 && m_truncationIndex >= 0 && m_suffix != nullptr;
    const std::int32_t fontHeight =
        m_formats[0].style.font ? static_cast<std::int32_t>(m_formats[0].style.font->lineHeight) : 0;
    std::int32_t top = GetLineOffset(std::max(GetContentHeight() - m_top - m_bottom, fontHeight), false) - GetScrollY();
    // The bounds start crossed, so left is still greater than right after the loop when no line
    // had letters.
    std::int32_t left = INT32_MAX, right = INT32_MIN, upper = INT32_MAX, lower = INT32_MIN;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (LineHasLetters(m_store, i)) {
            const std::int32_t width =
                truncated && static_cast<std::int32_t>(i) == m_truncatedLine ? m_truncatedWidth : lines[i].width;
            const std::int32_t start = GetLineOffset(width, true) - GetScrollX();
            left = std::min(left, start);
            right = std::max(right, start + width);
            upper = std::min(upper, top);
            lower = std::max(lower, top + lines[i].ascent);
        }
        // Lines after the truncated one are not drawn, so they must not widen the bounds.
        if (truncated && static_cast<std::int32_t>(i) == m_truncatedLine) break;
        top += lines[i].height + lines[i].spacing;
    }
    if (left > right) return false;

    // An ancestor that scrolls along an axis moves its rows past its edges on purpose.
    bool scrollsAcross = false, scrollsDown = false;
    std::int32_t x = 0, y = 0;
    // Adds up the rects on the way to give this element's place in each ancestor. The walk ends at
    // an element with a surface of its own.
    for (UIElement* at = this; at->GetParent() != nullptr && at->GetUISurface() == nullptr; at = at->GetParent()) {
        const IntRect rect = at->GetRect();
        x += rect.left;
        y += rect.top;
        UIElement* parent = at->GetParent();
        auto* scrolled = static_cast<UIElement_Scrollable*>(parent->IsA(UIElement_Scrollable::kClassNumber));
        if (scrolled == nullptr) continue;
        // Excused only when the ancestor's content is wider than it and the letters really reach
        // past its edge.
        if (scrolled->GetContentWidth() > parent->GetWidth() && (x + left < 0 || x + right > parent->GetWidth()))
            scrollsAcross = true;
        if (scrolled->GetContentHeight() > parent->GetHeight() && (y + upper < 0 || y + lower > parent->GetHeight()))
            scrollsDown = true;
    }
    // Counts a side when the clip took pixels there and letters lie beyond it. A box of 0 to 99
    // shown up to 59, with letters from 10 and 70 wide, has its last letter pixel at 79 and is
    // cut.
    const bool across = !scrollsAcross && ((shown.left > box.left && left < shown.left) ||
                                           (shown.right < box.right && right - 1 > shown.right));
    const bool down = !scrollsDown && ((shown.top > box.top && upper < shown.top) ||
                                       (shown.bottom < box.bottom && lower - 1 > shown.bottom));
    if (!across && !down) return false;
    // The reported box is the visible part, as that is what the letters had to fit into.
    cut.boxWidth = shown.right - shown.left + 1;
    cut.boxHeight = shown.bottom - shown.top + 1;
    return true;
}

void UIElement_Text::NoteCutText()
{
    TextCut cut;
    if (!FindCut(cut)) {
        // Forgotten once the text fits, so that the same cut is logged again if it comes back.
        m_notedCut = {};
        return;
    }
    // Runs on each draw, so an unchanged cut must not fill the log.
    if (cut == m_notedCut) return;
    m_notedCut = cut;
    // The text's start, printable ASCII only: enough to tell which text it is.
    // A line break shows as '|'.
    std::string start;
    for (std::uint32_t i = 0; i < m_store.Count() && start.size() < 48; ++i) {
        const char16_t c = m_store.CharAt(i)->code;
        // A quote becomes a space as well, because the log line puts this start between quotes.
        start.push_back(c == u'\n' ? '|' : c >= 0x20 && c < 0x7F && c != u'"' ? static_cast<char>(c) : ' ');
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UI text 0x%08X cut: width %d in box %d, height %d in box %d (%d lines), at %d,%d: \"%s\"\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(cut.width), static_cast<int>(cut.boxWidth),
                     static_cast<int>(cut.height), static_cast<int>(cut.boxHeight), static_cast<int>(m_letterLines),
                     static_cast<int>(GetScreenX()),
                     static_cast<int>(GetScreenY()), start.c_str());
}

std::int32_t UIElement_Text::GetLineOffset(std::int32_t extent, bool horizontal) const
{
    const std::int32_t client = horizontal ? GetWidth() : GetHeight();
    const std::int32_t content = horizontal ? GetContentWidth() : GetContentHeight();
    // Measured in the larger of element and content, so that lines scrolled out of the box are
    // aligned to the same edges as visible ones.
    const std::int32_t available = std::max(client, content) - (horizontal ? m_left + m_right : m_top + m_bottom);
    const std::uint32_t alignment = horizontal ? m_hAlign : m_vAlign;
    std::int32_t offset = 0;
    // Alignments 1 and 4 go to the far end, 3 to the middle, and others stay at the near margin.
    // In 200 pixels with margins of 10 on both sides, an extent of 60 starts at 130, at 70 or at
    // 10.
    if (alignment == 1 || alignment == 4)
        offset = available - extent;
    else if (alignment == 3)
        offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(available) / 2u -
                                           static_cast<std::uint32_t>(extent) / 2u);
    return offset + (horizontal ? m_left : m_top);
}

void UIElement_Text::UpdateTruncation(std::int32_t& width, std::int32_t& height)
{
    // A single line is cut by the element's width, several lines by its height.
    const bool single = (m_state & kSingleLineBit) != 0;
    const std::int32_t limit = single ? GetWidth() : GetHeight();
    const std::int32_t needed = single ? width : height;
    if (limit >= needed) {
        m_truncationIndex = -1;
        m_truncatedLine = -1;
        // The bit must change before the tooltip is updated, because that method reads it to
        // choose between the two tooltips.
        SetStateBit(kTruncatedTooltipBit, false);
        UpdateTruncationTooltip();
        return;
    }
    if (IsPropertyTrue(textprop::kTruncationTooltip)) SetStateBit(kTruncatedTooltipBit, true);
    UpdateTruncationTooltip();
    // Asks for the line at the last pixel row between the margins, which is the last line with any
    // room in the box.
    const std::uint32_t line = single ? 0 : m_store.LineAtY(GetHeight() - m_top - m_bottom - 1);
    // Leaves room for the suffix: a width of 200 with margins of 5 and 5 and a suffix 12 wide cuts
    // at 178.
    const std::int32_t x = GetWidth() - m_right - m_left - m_suffixWidth;
    const std::uint32_t cut = m_store.CharAtX(line, x, false);
    m_truncationIndex = static_cast<std::int32_t>(cut);
    m_truncatedLine = static_cast<std::int32_t>(line);
    std::int32_t cutX = 0;
    m_store.XOfChar(std::min(cut, m_store.Count()), cutX);
    // The width the line is really drawn with, up to the cut plus the suffix. DrawText aligns the
    // line by it, not by its full width.
    m_truncatedWidth = cutX + m_suffixWidth;
    std::int32_t widest = 0, total = 0;
    const auto& lines = m_store.GetLines();
    // The content shrinks to the lines up to the cut, so the hidden rest does not give the element
    // something to scroll to.
    for (std::uint32_t i = 0; i <= line && i < lines.size(); ++i) {
        widest = std::max(widest, i == line ? m_truncatedWidth : lines[i].width);
        total += lines[i].height + lines[i].spacing;
    }
    width = widest + m_left + m_right;
    if (!single) height = total + m_top + m_bottom;
    // The result depends on the truncation index set above, so it is worked out again here.
    SetMouseEnabled(ComputeMouseEnabled());
}

void UIElement_Text::LayoutTruncationSuffix()
{
    // The old suffix goes first, so each early return leaves none and DrawText then draws the text
    // without a cut.
    m_suffix.reset();
    m_suffixWidth = m_suffixHeight = 0;
    if (m_autoSize != 0) return;
    StringInfo suffix;
    if (!GetStringInfoProperty(textprop::kSuffix, suffix) || suffix.IsEmpty() || !suffix.Resolve(true, false)) return;
    for (int i = 0; i < 2; ++i) {
        // The formats choose again from their lists, so the suffix is parsed with the font and
        // colour that now apply.
        SelectFontByIndex(i, 0, true);
        SelectColourByIndex(i, 0, true);
    }
    RefWString text;
    suffix.GetText(text, false);
    std::vector<TextChar> chars;
    bool links = false;
    ParseMarkup(std::u16string_view(text.CStr(), text.Length()), m_formats[0].style, m_formats[1].style, Markup(),
                chars, links);
    m_suffix = std::make_unique<TextStore>();
    m_suffix->Insert(0, chars);
    // Laid out as one line in the widest possible room, so the suffix is not broken and its width
    // can be taken off the cut line.
    const TextLayoutResult result = m_suffix->Layout(0x7FFFFFFF, true, SpacingFactor(), false);
    m_suffixWidth = result.widest;
    m_suffixHeight = result.total;
    MarkLayoutPending();
}

void UIElement_Text::UpdateTruncationTooltip()
{
    if ((m_state & kTruncatedTooltipBit) != 0) {
        StringInfo tooltip;
        // With an own tooltip, a table string combines it with the full text through two
        // variables. Without one the full text alone is the tooltip.
        if (m_ownTooltip.Resolve(true, false)) {
            tooltip.SetTokenName(RefString(kTruncatedTooltip));
            tooltip.SetTokenAndTable(RefString(kTruncatedTooltip).GetHash(), kUserInterfaceTable);
            tooltip.SetStringVariable(VariableHash("TEXT"), GetText());
            tooltip.SetVariableStringInfo(VariableHash("TOOLTIP"), m_ownTooltip);
        } else {
            tooltip.SetLiteral(GetText(), true);
        }
        // The base method is called on purpose: this class's SetText would store the made-up
        // tooltip as the element's own and come back here.
        UIElement_Scrollable::SetText(tooltip);
        SetFlags2(kF2Tooltip, true);
        return;
    }
    // Without this property the element's tooltip was not replaced, so there is nothing to put
    // back.
    if (!IsPropertyTrue(textprop::kTruncationTooltip)) return;
    if (m_ownTooltip.Resolve(true, false)) {
        UIElement_Scrollable::SetText(m_ownTooltip);
    } else {
        UIElement_Scrollable::SetText(StringInfo());
        SetFlags2(kF2Tooltip, false);
    }
}

void UIElement_Text::SetContentSource(std::uint32_t source)
{
    m_contentSource = source;
    MarkLayoutPending();
}

void UIElement_Text::SetAutoSizeMode(std::uint32_t mode)
{
    m_autoSize = mode;
    if (mode == 0) return;
    // The box takes its size from the text, so nothing is cut and the suffix is not wanted.
    SetStateBit(kTruncationBit, false);
    AutoSize();
    MarkLayoutPending();
}

namespace {

std::int32_t ScreenWidth()
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* root = manager != nullptr ? manager->GetRootElement() : nullptr;
    // The fixed width keeps the measuring methods usable when there is no root element.
    return root != nullptr ? root->GetWidth() : 800;
}

} // namespace

bool UIElement_Text::AutoSize()
{
    std::int32_t width = 0;
    // The mode picks the width the lines are broken at, and the element then closes in on the
    // result. Broken at 400 with margins of 10 and 10, a widest line of 120 makes it 140 wide.
    switch (m_autoSize) {
    case 1: width = GetDesc().width; break;
    case 2: width = GetParent() != nullptr ? GetParent()->GetWidth() : ScreenWidth(); break;
    case 4: width = GetWidth(); break;
    default:
        if (!GetIntProperty(uiprop::kMaxWidth, width)) width = ScreenWidth();
        break;
    }
    // ClampMargins cuts the members to the present box, which may still be tiny. The full margins
    // are read from the properties so that the new box has room for them.
    std::int32_t left = m_left, right = m_right, top = m_top, bottom = m_bottom;
    GetIntProperty(textprop::kLeftMargin, left);
    GetIntProperty(textprop::kRightMargin, right);
    GetIntProperty(textprop::kTopMargin, top);
    GetIntProperty(textprop::kBottomMargin, bottom);
    const TextLayoutResult result = m_store.Layout(width - left - right, (m_state & kSingleLineBit) != 0,
                                                   SpacingFactor(), (m_state & kKeepTrailingBit) != 0);
    SetSize(left + right + result.widest, top + bottom + result.total);
    ClampMargins();
    return true;
}

bool UIElement_Text::Measure(TextStore& store, std::int32_t& width, std::int32_t& height, std::uint32_t mode)
{
    std::int32_t at = 0;
    // These numbers are not those of AutoSize: here 1 is the present width and 3 the described
    // one, while there 1 is the described width and 4 the present one.
    switch (mode) {
    case 1: at = GetWidth(); break;
    case 2: at = GetParent() != nullptr ? GetParent()->GetWidth() : ScreenWidth(); break;
    case 3: at = GetDesc().width; break;
    default:
        if (!GetIntProperty(uiprop::kMaxWidth, at)) at = ScreenWidth();
        break;
    }
    const TextLayoutResult result = store.Layout(at - m_left - m_right, (m_state & kSingleLineBit) != 0,
                                                 SpacingFactor(), (m_state & kKeepTrailingBit) != 0);
    width = result.widest + m_left + m_right;
    height = result.total + m_top + m_bottom;
    return true;
}

bool UIElement_Text::MeasureText(const StringInfo& text, std::int32_t& width, std::int32_t& height, std::uint32_t mode)
{
    RefWString rendered;
    // Rendered at once and not through the queue, so tables still to be loaded are not waited for.
    text.GetText(rendered, false);
    // Nothing to show measures 0 by 0, without the margins.
    if (rendered.IsEmpty()) {
        width = height = 0;
        return true;
    }
    std::vector<TextChar> chars;
    bool links = false;
    ParseMarkup(std::u16string_view(rendered.CStr(), rendered.Length()), m_formats[0].style, m_formats[1].style,
                Markup(), chars, links);
    // A store of its own, so measuring does not touch the shown text, its caret or its layout.
    TextStore store;
    store.Insert(0, chars);
    return Measure(store, width, height, mode);
}

void UIElement_Text::Paginate(std::vector<RefWString>& pages)
{
    LayoutLines();
    std::u16string page;
    std::int32_t sum = 0;
    const auto& lines = m_store.GetLines();
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        const std::int32_t step = lines[i].height + lines[i].spacing;
        // A page is closed only when it holds something, so a line higher than the element still
        // gets a page and no empty one precedes it. With 50 pixels and lines of 20, each page
        // takes two.
        if (sum + step > GetHeight() && !page.empty()) {
            pages.push_back(RefWString::FromChars(page.data(), static_cast<std::uint32_t>(page.size())));
            page.clear();
            sum = 0;
        }
        sum += step;
        // Takes plain character codes line by line, so the pages carry no markup. Codes of 0 are
        // left out.
        for (std::uint32_t c = lines[i].firstIndex; c < m_store.LineEnd(i); ++c)
            if (m_store.CharAt(c)->code != 0) page.push_back(m_store.CharAt(c)->code);
    }
    if (!page.empty()) pages.push_back(RefWString::FromChars(page.data(), static_cast<std::uint32_t>(page.size())));
}

std::uint32_t UIElement_Text::CharIndexAtPoint(std::int32_t x, std::int32_t y)
{
    LayoutLines();
    const std::uint32_t line = m_store.LineAtY(y + GetScrollY());
    const std::int32_t lineWidth = line < m_store.LineCount() ? m_store.GetLines()[line].width : 0;
    // The offset already includes the left margin, so the point ends up measured from the line's
    // aligned start.
    const std::uint32_t index =
        m_store.CharAtX(line, x + GetScrollX() - m_left - (GetLineOffset(lineWidth, true) - m_left), true);
    // Held to the count, the place behind the last character. Callers test the character they
    // fetch with it for null.
    return std::min(index, m_store.Count());
}

bool UIElement_Text::IsPositionVisible(std::uint32_t index)
{
    LayoutLines();
    std::int32_t x = 0, y = 0;
    if (!m_store.PositionOfChar(index, x, y)) return false;
    if ((m_state & kSingleLineBit) != 0)
        return x >= GetScrollX() && GetScrollX() + GetWidth() - m_right - m_left >= x + 2;
    const std::int32_t fontHeight =
        m_formats[0].style.font ? static_cast<std::int32_t>(m_formats[0].style.font->lineHeight) : 0;
    // The line's height is held to the element's, so a box lower than one line can still count as
    // showing it.
    const std::int32_t h = std::min(fontHeight, GetHeight());
    return y >= GetScrollY() && GetScrollY() + GetHeight() >= y + h;
}

bool UIElement_Text::IsEndVisible()
{
    // There is no last character to look for, and Count() - 1 would wrap round to the largest
    // index.
    if (m_store.Count() == 0) return true;
    return IsPositionVisible(m_store.Count() - 1);
}

bool UIElement_Text::EnsurePositionVisible(std::uint32_t index)
{
    LayoutLines();
    std::int32_t x = 0, y = 0;
    if (!m_store.PositionOfChar(index, x, y)) return false;
    const std::int32_t clientWidth = GetWidth() - m_left - m_right, clientHeight = GetHeight();
    if ((m_state & kSingleLineBit) != 0) {
        // Scrolls no farther than needed. In a client width of 100 at offset 0, a position of 150
        // gives 152 - 100 = 52; going back to 30 from there gives 30, and a position already in
        // view keeps the offset.
        const std::int32_t sx = x + 2 > GetScrollX() + clientWidth ? x + 2 - clientWidth : std::min(x, GetScrollX());
        SetScrollPosition(sx, std::max(GetContentHeight() - clientHeight, 0));
    } else {
        const std::int32_t fontHeight =
            m_formats[0].style.font ? static_cast<std::int32_t>(m_formats[0].style.font->lineHeight) : 0;
        const std::int32_t h = std::min(fontHeight, clientHeight);
        // The same rule downwards, with a line's height in place of the 2 pixels, so the whole
        // line comes into view.
        const std::int32_t sy = y + h > GetScrollY() + clientHeight ? y + h - clientHeight : std::min(y, GetScrollY());
        SetScrollPosition(std::max(GetContentWidth() - clientWidth, 0), sy);
    }
    return true;
}

std::int32_t UIElement_Text::GetScrollStep(bool horizontal, bool forward, bool page)
{
    // The step is taken from the line at the top of the view, so lines of different heights each
    // scroll by their own.
    const std::uint32_t first = CharIndexAtPoint(0, 0);
    std::uint32_t line = 0;
    std::int32_t step = 0;
    if (m_store.LineOfChar(first, line) && line < m_store.LineCount()) {
        const TextLine& l = m_store.GetLines()[line];
        step = horizontal ? std::min(l.width, GetWidth()) : std::min(l.height + l.spacing, GetHeight());
    }
    if (page) {
        const std::int32_t size = horizontal ? GetWidth() : GetHeight();
        // A page leaves one line in view: 100 high with lines of 18 scrolls 82. In a box hardly
        // higher than a line the step stays at least that line.
        step = std::max(size - step, step);
    }
    return forward ? step : -step;
}

// ---------------------------------------------------------------- messages and pointer

int UIElement_Text::HandleMessage(UIMessage& message)
{
    if (message.target == this) {
        switch (message.type) {
        case kFocusMessage:
            if (IsEditable() || IsSelectable()) OnFocusChanged(message.param1 != 0);
            break;
        case uimsg::kToggleAction:
        case uimsg::kClick: {
            const std::uint32_t index = CharIndexAtPoint(message.localX, message.localY);
            const TextChar* c = m_store.CharAt(index);
            // The index can be the place behind the last character, where there is no character to
            // ask for a link.
            if (c != nullptr && c->link) {
                UIMessage notice = message;
                notice.type = message.type == uimsg::kClick ? kMsgLinkClicked : kMsgLinkPressed;
                // The copy keeps this element as its target and carries the link in param2, where
                // the link cases below read it.
                notice.param2 = reinterpret_cast<std::uintptr_t>(c->link.Get());
                SendMessage(notice);
            }
            break;
        }
        case uimsg::kPointerRest:
            if ((m_state & kLinkNoticesBit) != 0) {
                const TextChar* c = m_store.CharAt(CharIndexAtPoint(message.localX, message.localY));
                if (c != nullptr && c->link) {
                    UIMessage notice = message;
                    notice.type = kMsgLinkHovered;
                    notice.param2 = reinterpret_cast<std::uintptr_t>(c->link.Get());
                    // Remembered so that OnPointerMove can tell when the pointer has left this
                    // link.
                    m_hoveredLink = c->link;
                    SendMessage(notice);
                }
                // Stops here even when no link is under the pointer, as long as link notices are
                // on.
                return kUIHandledStop;
            }
            break;
        case kMsgLinkClicked:
        case kMsgLinkPressed:
        case kMsgLinkHovered: {
            auto* link = reinterpret_cast<TextLink*>(message.param2);
            if (link == nullptr) break;
            // Holds the link through the call. Its handler may set a new text, and the characters
            // that go with the old one could be holding the last references.
            TextLinkRef hold(link);
            StringInfo text;
            text.SetLiteral(GetLinkText(link), true);
            const auto argument = static_cast<std::int32_t>(message.param1);
            if (message.type == kMsgLinkClicked)
                link->OnClick(argument, text);
            else if (message.type == kMsgLinkPressed)
                link->OnPress(argument, text);
            else if (link->WantsHoverNotices() && (m_state & kLinkNoticesBit) != 0)
                link->OnHover(argument, text);
            break;
        }
        case kMsgInputAction:
            if (HandleEditingAction(static_cast<std::uint32_t>(message.param1))) {
                ++g_editingActions;
                // The base still sees an action that was used for editing, but its answer is not
                // passed on: the action counts as handled.
                UIElement_Scrollable::HandleMessage(message);
                return kUIHandled;
            }
            break;
        default: break;
        }
    }
    return UIElement_Scrollable::HandleMessage(message);
}

void UIElement_Text::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Scrollable::OnUpdateRequest(kind, argument);
    if (kind != uitextconst::kFrameUpdate) return;
    // The queue and the focus both ask for this kind of update, so each of the two steps tests its
    // own state and does nothing when the other one asked.
    ProcessPendingTexts();
    if ((IsEditable() || IsSelectable()) && m_focused) CaretBlink();
}

void UIElement_Text::CaretBlink()
{
    const double period = GetUITextHost().HasInputManager() ? GetUITextHost().CaretBlinkTime() : 1.0;
    const double now = GetUITextHost().Now();
    // A caret that moved since the last change is shown at once. With a period of 0.5, a change at
    // 10.0 and a move at 10.2, an update at 10.25 shows it and it stays on until at least 10.75.
    if (m_lastCaretMove > m_lastBlink) {
        SetStateBit(kCaretShownBit, true);
    } else if (now - m_lastBlink >= period) {
        SetStateBit(kCaretShownBit, (m_state & kCaretShownBit) == 0);
    } else {
        return;
    }
    m_lastBlink = now;
    InvalidateCaret();
}

void UIElement_Text::InvalidateCaret()
{
    // The rect is still empty, as the caret has not been drawn yet, so its place is unknown and
    // the whole element is redrawn.
    if (m_caretRect.right < m_caretRect.left) {
        Invalidate();
        return;
    }
    // The caret's rect is kept in screen coordinates, so the element's corner is taken off to
    // redraw just that part.
    const IntRect local{m_caretRect.left - GetScreenX(), m_caretRect.top - GetScreenY(),
                        m_caretRect.right - GetScreenX(), m_caretRect.bottom - GetScreenY()};
    InvalidateRelative(local);
}

void UIElement_Text::NoteCaretMoved()
{
    m_lastCaretMove = GetUITextHost().Now();
}

void UIElement_Text::OnFocusChanged(bool gained)
{
    UITextHost& host = GetUITextHost();
    if (gained) {
        m_focused = true;
        // Counted apart from the queue's request, so landing the last text does not stop the
        // blinking of a focused caret.
        if (!m_focusRequested) {
            AddUpdateRequest(uitextconst::kFrameUpdate);
            m_focusRequested = true;
        }
        // Message 9 carries no priority: the element takes the one the router gives the focus.
        constexpr std::int32_t priority = UIWindowStack::kFocusPriority;
        host.ActivateInputMap(5, this, priority);
        if (IsEditable()) {
            // One below the others, so this map comes after those activated with the full
            // priority.
            host.ActivateInputMap(9, this, priority - 1);
            host.ActivateInputMap(6, this, priority);
        }
        host.ActivateInputMap(8, this, priority);
        if (IsEditable()) {
            host.AddCharacterListener(*this);
            host.SetTextInputMode(true);
            if ((m_state & kNoCompositionBit) == 0) host.BeginImeEdit(*this, GetVisibleScreenRect());
        }
        return;
    }
    m_focused = false;
    if (m_focusRequested) {
        RemoveUpdateRequest(uitextconst::kFrameUpdate);
        m_focusRequested = false;
    }
    LeaveSelectionMode();
    host.DeactivateInputMap(5, this);
    if (IsEditable()) {
        host.DeactivateInputMap(9, this);
        host.DeactivateInputMap(6, this);
    }
    host.DeactivateInputMap(8, this);
    // An open composition is ended while the element is still a character listener and its input
    // method edit is still open.
    if ((m_state & kCompositionBit) != 0) EndComposition(true);
    if (IsEditable()) {
        host.SetTextInputMode(false);
        host.RemoveCharacterListener(*this);
    }
    // Also when the element stopped being editable while it had the focus.
    host.EndImeEdit(*this);
}

bool UIElement_Text::OnPointerMove(std::int32_t x, std::int32_t y)
{
    if ((m_state & kDraggingBit) != 0) {
        std::int32_t lx = 0, ly = 0;
        ScreenToLocal(x, y, lx, ly);
        SetCaretAtPoint(lx, ly, 0);
        return true;
    }
    if ((m_state & kLinkNoticesBit) != 0 && m_hoveredLink) {
        std::int32_t lx = 0, ly = 0;
        ScreenToLocal(x, y, lx, ly);
        const TextChar* c = m_store.CharAt(CharIndexAtPoint(lx, ly));
        // Links are compared by identity, so two neighbouring links count as different even when
        // they read the same.
        if (c == nullptr || c->link.Get() != m_hoveredLink.Get()) {
            if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().HideTooltipOf(*this);
            m_hoveredLink = TextLinkRef();
        }
    }
    return UIElement_Scrollable::OnPointerMove(x, y);
}

bool UIElement_Text::OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    const bool result = UIElement_Scrollable::OnInputDown(x, y, action);
    const std::uint32_t busy = kF1Moving | kF1Resizing;
    if (action == uiaction::kSelect && (IsEditable() || IsSelectable()) && (GetFlags1() & busy) == 0) {
        // Read before the caret moves to the pointer, as it is the place a shift press extends
        // from.
        const std::uint32_t remembered = (m_state & kSelectionBit) != 0 ? m_anchor : m_caret;
        std::int32_t lx = 0, ly = 0;
        ScreenToLocal(x, y, lx, ly);
        SetCaretAtPoint(lx, ly, 2);
        if (IsSelectable()) {
            SetStateBit(kSelectionBit | kDraggingBit, true);
            // With the caret at 5, a shift press at 12 selects 5 to 12. Without shift the anchor
            // goes to 12 too, and the selection starts out empty until the pointer moves.
            m_anchor = GetUITextHost().IsShiftDown() ? remembered : m_caret;
            m_selectionEnd = m_caret;
        }
    }
    return result;
}

bool UIElement_Text::OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    const bool result = UIElement_Scrollable::OnInputUp(x, y, action);
    if ((m_state & kDraggingBit) != 0) {
        std::int32_t lx = 0, ly = 0;
        ScreenToLocal(x, y, lx, ly);
        // The release point is taken as the end of the selection before the dragging bit goes
        // down.
        SetCaretAtPoint(lx, ly, 0);
        SetStateBit(kDraggingBit, false);
    }
    return result;
}

// ---------------------------------------------------------------- drawing

std::uint64_t UIElement_Text::GetDrawnGlyphCount()
{
    return g_drawnGlyphs;
}

std::uint64_t UIElement_Text::GetEditingActionCount()
{
    return g_editingActions;
}

std::uint64_t UIElement_Text::GetDrawnTextCount()
{
    return g_drawnTexts;
}

void UIElement_Text::Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                          UIDrawContext* context)
{
    // The clip the drawing cuts the text with, its ancestors' rects included: what the cut log
    // measures the letters against.
    m_drawnClip = IntRect{clip.left - origin.left, clip.top - origin.top, clip.right - origin.left,
                          clip.bottom - origin.top};
    UIElement_Scrollable::Draw(origin, clip, dirty, context);
}

void UIElement_Text::DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                                 UIDrawContext* context)
{
    if (context == nullptr) return;
    UIElement_Scrollable::DrawContent(origin, bounds, pieces, context);
    // Comes after Draw has stored the clip for this drawing, which FindCut compares the letters
    // with.
    NoteCutText();
    SurfaceRegion* canvas = context->GetTextRegion();
    CountingTextTarget counting;
    std::unique_ptr<RegionTextTarget> region;
    // Without a region to draw on, the counting target takes its place, so layout, caret and
    // counters run along the same path.
    if (canvas != nullptr) region = std::make_unique<RegionTextTarget>(*canvas);
    TextDrawTarget& target = region != nullptr ? static_cast<TextDrawTarget&>(*region) : counting;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        DrawText(origin, *it, target);
}

void UIElement_Text::DrawText(const IntRect& origin, const IntRect& area, TextDrawTarget& target)
{
    LayoutLines();
    const auto& lines = m_store.GetLines();
    if (area.right < area.left || area.bottom < area.top || lines.empty()) return;
    // Positions are relative to the area's corner: an origin of 100, an area from 130 and a scroll
    // of 10 give -40.
    const std::int32_t x0 = origin.left - area.left - GetScrollX();
    const std::int32_t y0 = origin.top - area.top - GetScrollY();
    Color outlineColour;
    std::uint32_t outline = 0xFF000000u;
    if (GetVector4Property(textprop::kOutlineColour, outlineColour)) outline = PackTextColour(ToFloat(outlineColour));
    // End is not called when Begin fails, as there is then no lock to give back.
    if (!target.Begin(area.left, area.top, Width(area), Height(area))) return;
    ++g_drawnTexts;

    // Without a selection both ends are 0, so no index lies between them and no letter is
    // inverted.
    const std::uint32_t selFrom = HasSelection() ? std::min(m_anchor, m_selectionEnd) : 0;
    const std::uint32_t selTo = HasSelection() ? std::max(m_anchor, m_selectionEnd) : 0;
    const bool truncated = (m_state & kTruncationBit) != 0 && m_truncationIndex >= 0 && m_suffix != nullptr;
    std::int32_t caretX = 0, caretTop = 0, caretHeight = 0;
    bool caretNoted = false;
    const std::int32_t fontHeight =
        m_formats[0].style.font ? static_cast<std::int32_t>(m_formats[0].style.font->lineHeight) : 0;
    const std::int32_t blockTop =
        GetLineOffset(std::max(GetContentHeight() - m_top - m_bottom, fontHeight), false) + y0;
    auto lineOffset = [&](std::uint32_t line) {
        const std::int32_t width =
            static_cast<std::int32_t>(line) == m_truncatedLine && truncated ? m_truncatedWidth : lines[line].width;
        return GetLineOffset(width, true) + x0;
    };

    // The outlines of the whole text are drawn before its letters, so the outline of one letter
    // cannot cover its neighbour. Without the outline bit the first pass is left out.
    for (int pass = (m_state & kOutlineBit) != 0 ? 0 : 1; pass < 2; ++pass) {
        std::uint32_t line = 0;
        std::int32_t top = blockTop;
        std::int32_t x = lineOffset(0);
        std::int32_t baseline = top + lines[0].ascent;
        bool usingSuffix = false;
        const TextStore* store = &m_store;
        std::uint32_t i = 0;
        std::uint32_t lineFirst = lines[0].firstIndex;
        while (true) {
            if (!usingSuffix) {
                if (truncated && static_cast<std::int32_t>(i) == m_truncationIndex) {
                    if (pass == 1 && !caretNoted && i <= m_caret) {
                        caretX = x;
                        caretTop = top;
                        caretNoted = m_caret == i;
                    }
                    // From the cut on, the characters come from the suffix while line, baseline
                    // and x stay, so the suffix follows directly on the cut text.
                    usingSuffix = true;
                    store = m_suffix.get();
                    i = 0;
                    // No index reaches this number, so a character of the suffix does not count as
                    // the first of a line.
                    lineFirst = 0xFFFFFFFFu;
                    continue;
                }
                // A loop and not a single test, since several lines may have to be passed before
                // the one that holds this character.
                while (line + 1 < lines.size() && i >= lines[line + 1].firstIndex) {
                    top += lines[line].height + lines[line].spacing;
                    ++line;
                    baseline = top + lines[line].ascent;
                    x = lineOffset(line);
                    lineFirst = lines[line].firstIndex;
                }
                // Noted before the end test below, so a caret behind the last character is found
                // as well, when i equals the count.
                if (pass == 1 && i == m_caret) {
                    caretX = x + (i == lineFirst ? lines[line].leadingOffset : 0);
                    caretTop = top;
                    const TextChar* at = m_store.CharAt(i);
                    caretHeight = at != nullptr && at->style.font ? at->height : fontHeight;
                    caretNoted = true;
                }
            }
            if (i >= store->Count()) break;
            const TextChar& c = *store->CharAt(i);
            if (!usingSuffix && i == lineFirst) {
                x += lines[line].leadingOffset;
                if ((c.style.flags & TextStyle::kIndented) != 0) {
                    // The bullet stands on the baseline, so its height is taken off. The indent
                    // that follows includes its width, as Markup() added it.
                    if (m_bullet != nullptr)
                        target.Image(*m_bullet, x, baseline - static_cast<std::int32_t>(m_bullet->GetHeight()));
                    x += c.style.indent;
                }
            }
            ++i;
            // A line break, a code of 0 or a character without a font draws nothing and takes no
            // width.
            if (c.code == 0 || c.code == u'\n' || !c.style.font) continue;
            Font& font = *c.style.font.Get();
            if (pass == 0) {
                if (font.outlinePage != nullptr) {
                    target.Glyph(x, baseline, font, c.code, c.style.topColour, 0x7002, outline);
                } else {
                    // A font without an outline page gets its outline from eight copies of the
                    // glyph, each shifted by one pixel around the letter's place.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx != 0 || dy != 0)
                                target.Glyph(x + dx, baseline + dy, font, c.code, outline, 0x9002, 0xFF000000u);
                }
                // Both passes must step by the same width, or the outlines would drift away from
                // their letters.
                x += c.width;
                continue;
            }
            if ((c.style.flags & TextStyle::kUnderline) != 0) {
                // The thickness grows with the line: 16 pixels give 1, 20 give 2 and 40 give 3.
                // The line starts that far below the baseline.
                const std::int32_t t = std::max(1, (lines[line].height + lines[line].spacing) / 20 + 1);
                const std::int32_t right = x + c.width + (c.rightBearing < 0 ? c.rightBearing : 0);
                target.Fill(SurfaceRect{x, baseline + t, right, baseline + 2 * t}, c.style.bottomColour);
            }
            target.Glyph(x, baseline, font, c.code, c.style.topColour, 0x1002, outline);
            ++g_drawnGlyphs;
            // The index has already moved on, so the character just drawn is one back.
            const std::uint32_t index = i - 1;
            if (!usingSuffix && index >= selFrom && index < selTo)
                target.Invert(SurfaceRect{x, top, x + c.width, top + lines[line].height + lines[line].spacing});
            // The glyphs are drawn with their bearings (flag 0x1000), so each one takes the width the
            // line layout gave it; stepping by the bare glyph width would draw every line narrower
            // than it was broken for.
            x += c.width;
        }
        // The caret lies beyond what was drawn, for example in the part that was cut off, so it is
        // put at the end of the drawn text.
        if (pass == 1 && !caretNoted) {
            caretX = x;
            caretTop = top;
            caretHeight = fontHeight;
        }
    }
    if (m_focused && IsEditable() && (m_state & kCaretShownBit) != 0) {
        if (caretHeight == 0) caretHeight = fontHeight;
        target.Fill(SurfaceRect{caretX, caretTop, caretX + 1, caretTop + caretHeight}, m_formats[0].style.topColour);
        // Turned back from area to screen coordinates, with inclusive edges, for InvalidateCaret
        // and the input method window.
        m_caretRect =
            IntRect{caretX + area.left - origin.left + GetScreenX(), caretTop + area.top - origin.top + GetScreenY(),
                    caretX + area.left - origin.left + GetScreenX(),
                    caretTop + area.top - origin.top + GetScreenY() + caretHeight - 1};
        GetUITextHost().MoveImeWindow(*this, m_caretRect.left, m_caretRect.top);
    }
    target.End();
}

// ---------------------------------------------------------------- draw targets

bool RegionTextTarget::Begin(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    // The sub-rect makes the corner of the area the origin, which is why DrawText works out
    // positions relative to it.
    m_area.SetSubRect(&m_parent, SurfaceRect{left, top, left + width, top + height});
    m_locked = m_area.Lock(false);
    return m_locked;
}

void RegionTextTarget::End()
{
    // Unlocks only what Begin locked, so an End after a failed Begin does nothing.
    if (m_locked) m_area.Unlock();
    m_locked = false;
}

std::int32_t RegionTextTarget::Glyph(std::int32_t x, std::int32_t y, Font& font, char16_t code, std::uint32_t colour,
                                     std::uint32_t flags, std::uint32_t outline)
{
    return SurfaceRegion::DrawGlyph(m_area, x, y, font, code, colour, flags, outline);
}

void RegionTextTarget::Fill(const SurfaceRect& rect, std::uint32_t colour)
{
    m_area.FillRect(UnpackTextColour(colour), &rect);
}

void RegionTextTarget::Invert(const SurfaceRect& rect)
{
    // InvertColours is given the rect with the area's own corner added, unlike Fill, which passes
    // it on relative to the area.
    const SurfaceRect whole = m_area.GetRect();
    m_area.InvertColours(
        SurfaceRect{whole.left + rect.left, whole.top + rect.top, whole.left + rect.right, whole.top + rect.bottom});
}

void RegionTextTarget::Image(const UIImage& image, std::int32_t x, std::int32_t y)
{
    Surface* surface = image.GetSurface();
    // An image without a surface is left out, and the indent still keeps its room.
    if (surface == nullptr) return;
    SurfaceRegion target;
    // Placed as a sub-rect of the area, so x and y count from the area's corner as they do for
    // glyphs.
    target.SetSubRect(&m_area, SurfaceRect{x, y, x + static_cast<std::int32_t>(image.GetWidth()),
                                           y + static_cast<std::int32_t>(image.GetHeight())});
    ImageBlitParams source;
    source.region = &surface->GetWholeRegion();
    source.mode = 1;
    SurfaceRegion::CompositeSource(target, source);
}

std::int32_t CountingTextTarget::Glyph(std::int32_t, std::int32_t, Font& font, char16_t code, std::uint32_t,
                                       std::uint32_t, std::uint32_t)
{
    ++glyphs;
    // Counts each call, also for a code the font does not have, which then reports a width of 0.
    const GlyphRecord* glyph = font.FindGlyph(code);
    return glyph != nullptr ? glyph->width : 0;
}
