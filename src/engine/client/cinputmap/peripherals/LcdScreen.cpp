/*
 * Builds pages of texts and progress bars and passes them to one LcdOutput, which draws them on
 * each connected Update. Initialize creates the first page, the Add methods fill the current page,
 * and the first Update registers the pages with the output and shows the current one. Button
 * changes come back through a handler while the output draws, so held state is refreshed inside
 * Update. A process-wide registry owns screens by key, and the pointers it hands out last until
 * Remove or Destroy.
 */
#include "engine/client/cinputmap/peripherals/LcdScreen.h"

#include "platform/kernel/Clock.h"

namespace gdi = platform::gdi;

namespace {

// Shared by all screens, so replacing it changes the creation time of new pages as well as the
// time passed to updates.
LcdScreen::TickSource g_ticks = &platform::GetTickCount;
LcdDisplayRegistry* g_registry = nullptr;

// The line height sizes the text object; the negative logical top lifts the glyphs within it.
struct TextSize {
    std::int32_t points;
    std::int32_t weight;
    std::int32_t lineHeight;
    std::int32_t logicalTop;
};

constexpr TextSize kSmall{7, 400, 12, -1};
constexpr TextSize kMedium{8, 400, 13, -2};
constexpr TextSize kLarge{12, 700, 20, -4};
constexpr const char16_t* kFace = u"Microsoft Sans Serif";

const TextSize& SizeOf(std::int32_t size)
{
    // An unknown size falls back to the medium metrics.
    return size == LcdScreen::kSizeSmall ? kSmall : size == LcdScreen::kSizeLarge ? kLarge : kMedium;
}

gdi::LogFont FontOf(const TextSize& size)
{
    gdi::LogFont font;
    font.height = gdi::PointsToHeight(size.points);
    font.weight = size.weight;
    font.faceName = kFace;
    return font;
}

} // namespace

void LcdScreen::SetTickSource(TickSource source)
{
    g_ticks = source != nullptr ? source : &platform::GetTickCount;
}

std::uint32_t LcdScreen::Now()
{
    return g_ticks();
}

LcdScreen::LcdScreen()
{
    // The handler captures this screen's address, which holds because the screen cannot be copied
    // or moved.
    m_output.SetButtonHandler([this](std::uint32_t bit, bool pressed) { OnButton(bit, pressed); });
}

LcdScreen::~LcdScreen()
{
    // Closes the output while the pages still exist: m_pages is declared after m_output, so it is
    // destroyed first, and the output keeps raw pointers to those pages.
    m_output.Shutdown();
}

HRESULT LcdScreen::Initialize(const std::u16string& title, std::int32_t width, std::int32_t height)
{
    if (m_initialized) return E_FAIL;
    m_title = title.substr(0, kMaxTitle);
    m_width = width;
    m_height = height;
    // Gives the Add methods a current page to fill straight after initialisation.
    AddPage();
    m_current = 0;
    m_settings = {};
    m_settings.appName = m_title;
    if (FAILED(m_output.Initialize(m_settings))) return E_FAIL;
    m_initialized = true;
    // Registering pages waits for the first Update, so those added between now and then are
    // included.
    m_needsConnection = true;
    return S_OK;
}

void LcdScreen::AddPage()
{
    m_pages.push_back(std::make_unique<LcdPage>(this, m_width, m_height, Now()));
}

// Selects the page that the Add methods and setters work on without changing what the output
// shows, except that the first Update shows whichever page is current by then.
bool LcdScreen::SetCurrentPage(std::uint32_t index)
{
    if (index >= m_pages.size()) return false;
    m_current = index;
    return true;
}

// Selects the page for filling and shows it at once, locked so that expiry does not replace it.
bool LcdScreen::ShowPage(std::uint32_t index)
{
    if (index >= m_pages.size()) return false;
    m_current = index;
    m_output.ShowPage(m_pages[index].get(), true);
    return true;
}

void LcdScreen::SetForeground(bool foreground)
{
    m_output.SetForeground(foreground);
}

LcdObject* LcdScreen::AddText(std::int32_t kind, std::int32_t size, std::uint32_t alignment, std::int32_t width,
                              std::int32_t lines)
{
    LcdPage* page = CurrentPage();
    if (page == nullptr) return nullptr;
    const bool known = size == kSizeSmall || size == kSizeMedium || size == kSizeLarge;
    const TextSize& metrics = SizeOf(size);
    if (kind == kKindStatic) {
        auto text = std::make_unique<LcdText>();
        text->Initialize();
        text->SetOrigin(0, 0);
        text->SetFont(FontOf(metrics));
        text->SetAlignment(alignment);
        text->SetBackgroundMode(LcdObject::kOpaque);
        text->SetText(u" ");
        // Two small lines give 2 * 12 = 24 pixels; an unknown size gets one medium line of 13
        // pixels, whatever the line count.
        text->SetSize(width, known ? lines * metrics.lineHeight : kMedium.lineHeight);
        text->SetLogicalOrigin(0, metrics.logicalTop);
        // SetText chooses its cast by this type, so it must match the class created here.
        text->SetObjectType(LcdObject::kStaticText);
        if (lines > 1) text->SetWordWrap(true);
        return page->Add(std::move(text));
    }
    if (kind == kKindScrolling) {
        auto text = std::make_unique<LcdScrollingText>();
        text->SetOrigin(0, 0);
        text->SetFont(FontOf(metrics));
        text->SetAlignment(alignment);
        text->SetGapText(u"       ");
        text->SetSpeed(7);
        text->SetScrollingStep(7);
        text->SetStartDelay(2000);
        // Scrolling text is one line high; the lines argument is not used for it.
        text->SetSize(width, metrics.lineHeight);
        text->SetLogicalOrigin(0, metrics.logicalTop);
        text->SetObjectType(LcdObject::kScrollingText);
        text->SetText(u" ");
        return page->Add(std::move(text));
    }
    return nullptr;
}

LcdObject* LcdScreen::AddProgressBar(std::int32_t kind)
{
    LcdPage* page = CurrentPage();
    if (page == nullptr) return nullptr;
    auto bar = std::make_unique<LcdProgressBar>();
    bar->Initialize();
    bar->SetOrigin(0, 0);
    bar->SetSize(m_width, 5);
    bar->SetRange(0.0f, 100.0f);
    bar->SetPosition(0.0f);
    bar->SetObjectType(LcdObject::kProgressBar);
    // Kinds other than the cursor and the dotted one give a filled bar.
    bar->SetStyle(kind == kProgressCursor   ? LcdProgressBar::kCursor
                  : kind == kProgressDotted ? LcdProgressBar::kDottedCursor
                                            : LcdProgressBar::kFilled);
    return page->Add(std::move(bar));
}

HRESULT LcdScreen::SetText(LcdObject* object, const std::u16string& text)
{
    LcdPage* page = CurrentPage();
    // Holds compares addresses, so the object is not dereferenced until the current page is known
    // to own it. An object on another page is refused until that page is made current.
    if (object == nullptr || page == nullptr || !page->Holds(object)) return E_FAIL;
    if (object->GetObjectType() == LcdObject::kStaticText) {
        auto* label = static_cast<LcdText*>(object);
        // Setting an unchanged label again is skipped; scrolling text below is passed on even when
        // equal.
        if (label->GetText() != text) label->SetText(text);
        return S_OK;
    }
    if (object->GetObjectType() == LcdObject::kScrollingText) {
        static_cast<LcdScrollingText*>(object)->SetText(text);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT LcdScreen::SetProgressPosition(LcdObject* object, float value)
{
    LcdPage* page = CurrentPage();
    // The type check comes last because it reads the object, and it is what justifies the cast to
    // a progress bar.
    if (object == nullptr || page == nullptr || !page->Holds(object) ||
        object->GetObjectType() != LcdObject::kProgressBar)
        return E_FAIL;
    static_cast<LcdProgressBar*>(object)->SetPosition(value);
    return S_OK;
}

HRESULT LcdScreen::SetProgressSize(LcdObject* object, std::int32_t width, std::int32_t height)
{
    LcdPage* page = CurrentPage();
    if (object == nullptr || page == nullptr || !page->Holds(object) ||
        object->GetObjectType() != LcdObject::kProgressBar)
        return E_FAIL;
    object->SetSize(width, height);
    return S_OK;
}

HRESULT LcdScreen::SetOrigin(LcdObject* object, std::int32_t x, std::int32_t y)
{
    LcdPage* page = CurrentPage();
    if (object == nullptr || page == nullptr || !page->Holds(object)) return E_FAIL;
    object->SetOrigin(x, y);
    return S_OK;
}

void LcdScreen::Update()
{
    if (!m_initialized) return;
    if (m_needsConnection) {
        for (const auto& page : m_pages)
            m_output.AddPage(page.get());
        m_output.ShowPage(CurrentPage(), true);
        // The output already holds the kit from Initialize, so this call applies the settings
        // again and makes another connection attempt. It succeeds even without a keyboard, and
        // UpdateOutput goes on retrying.
        m_connected = SUCCEEDED(m_output.Initialize(m_settings));
        m_needsConnection = false;
    }
    if (!m_connected) return;
    // Copied before DrawOutput polls the buttons: after a new press, IsButtonDown is true and
    // WasButtonDown false until the next update.
    m_wasDown = m_down;
    m_output.UpdateOutput(Now());
    m_output.DrawOutput();
}

void LcdScreen::OnButton(std::uint32_t bit, bool pressed)
{
    // Turns a bit into an index, so bit 4 sets entry 2; other values change nothing.
    for (std::uint32_t i = 0; i < 4; ++i)
        if (bit == (1u << i)) m_down[i] = pressed;
}

LcdDisplayRegistry& LcdDisplayRegistry::Create()
{
    if (g_registry == nullptr) g_registry = new LcdDisplayRegistry();
    return *g_registry;
}

LcdDisplayRegistry* LcdDisplayRegistry::Get()
{
    return g_registry;
}

// Deleting the registry destroys its screens too; Get then returns null until Create is called
// again.
void LcdDisplayRegistry::Destroy()
{
    delete g_registry;
    g_registry = nullptr;
}

LcdScreen* LcdDisplayRegistry::GetOrCreate(std::uint32_t key, const std::u16string& title)
{
    if (LcdScreen* screen = Find(key)) return screen;
    auto screen = std::make_unique<LcdScreen>();
    // A screen that fails is not stored, so the next call with this key starts afresh.
    if (FAILED(screen->Initialize(title, platform::lcdkit::kWidth, platform::lcdkit::kHeight))) return nullptr;
    // The map holds owning pointers, so the returned address survives a rehash.
    return (m_screens[key] = std::move(screen)).get();
}

LcdScreen* LcdDisplayRegistry::Find(std::uint32_t key) const
{
    const auto it = m_screens.find(key);
    return it != m_screens.end() ? it->second.get() : nullptr;
}

void LcdDisplayRegistry::Remove(std::uint32_t key)
{
    m_screens.erase(key);
}
