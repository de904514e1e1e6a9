/*
 * Runs one keyboard LCD in a repeated cycle: UpdateOutput ages the shown page and retries a
 * missing device, then DrawOutput renders, sends the picture and polls the buttons. Two handles
 * carry the state, a connection and a device opened on it, so where both are dropped CloseDevice
 * runs before Disconnect. The kit is shared between outputs: g_libraryUsers counts them, and
 * m_holdsLibrary records whether this output is in that count.
 */
#include "engine/client/cinputmap/peripherals/LcdOutput.h"

#include <algorithm>

#include "platform/kernel/Clock.h"

namespace lcdkit = platform::lcdkit;

namespace {

std::uint32_t g_libraryUsers = 0;
constexpr std::uint32_t kButtonBits[] = {lcdkit::kButton1, lcdkit::kButton2, lcdkit::kButton3, lcdkit::kButton4};

} // namespace

LcdOutput::LcdOutput() : LcdPage(nullptr, lcdkit::kWidth, lcdkit::kHeight, platform::GetTickCount()) {}

LcdOutput::~LcdOutput()
{
    Shutdown();
}

std::uint32_t LcdOutput::LibraryUsers()
{
    return g_libraryUsers;
}

HRESULT LcdOutput::Initialize(const lcdkit::ConnectionSettings& settings)
{
    m_settings = settings;
    if (m_settings.appName.empty()) m_settings.appName = u"My App";
    // Guards against counting one output twice, since LcdScreen calls Initialize during its own
    // set-up and again on its first update.
    if (!m_holdsLibrary) {
        // The step from 0 to 1 calls Init; if that fails the count returns to 0, so a later
        // Initialize tries again.
        if (g_libraryUsers++ == 0 && lcdkit::GetLcdKit().Init() != ERROR_SUCCESS) {
            --g_libraryUsers;
            return E_FAIL;
        }
        m_holdsLibrary = true;
    }
    // A failed attempt here still answers S_OK, because UpdateOutput repeats it while no device is
    // open.
    TryConnect();
    return S_OK;
}

void LcdOutput::Shutdown()
{
    CloseDevice();
    Disconnect();
    if (m_holdsLibrary) {
        m_holdsLibrary = false;
        if (--g_libraryUsers == 0) lcdkit::GetLcdKit().DeInit();
    }
}

void LcdOutput::AddPage(LcdPage* page)
{
    if (page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) m_pages.push_back(page);
}

void LcdOutput::ShowPage(LcdPage* page, bool locked)
{
    m_shown = page;
    m_locked = locked;
}

void LcdOutput::SetForeground(bool foreground)
{
    m_foreground = foreground;
    if (HasDevice()) lcdkit::GetLcdKit().SetAsForeground(m_device, foreground);
}

void LcdOutput::UpdateOutput(std::uint32_t tick)
{
    if (m_shown != nullptr) {
        m_shown->Update(tick);
        // An expired, unlocked page gives way to the first unexpired one in the order of adding;
        // with none left, m_shown stays null and the priority becomes idle.
        if (!m_locked && m_shown->HasExpired(tick)) {
            m_shown = nullptr;
            for (LcdPage* page : m_pages)
                if (!page->HasExpired(tick)) {
                    m_shown = page;
                    break;
                }
        }
    }
    if (!HasDevice()) TryConnect();
}

void LcdOutput::TryConnect()
{
    if (!m_holdsLibrary) return;
    ++m_attempts;
    lcdkit::LcdKit& kit = lcdkit::GetLcdKit();
    // An existing connection is reused, so after losing just the device the work resumes at
    // enumeration.
    if (!IsConnected() && kit.Connect(m_settings, m_connection) != ERROR_SUCCESS) {
        m_connection = lcdkit::kInvalidHandle;
        return;
    }
    CloseDevice();
    const std::uint32_t found = kit.Enumerate(m_connection, 0);
    if (found == ERROR_NO_MORE_ITEMS) return; // no keyboard: quietly, again next time
    if (found != ERROR_SUCCESS || kit.Open(m_connection, 0, m_device) != ERROR_SUCCESS) {
        m_device = lcdkit::kInvalidHandle;
        Disconnect();
        return;
    }
    m_buttonState = 0;
    kit.SetAsForeground(m_device, m_foreground);
}

void LcdOutput::CloseDevice()
{
    if (!HasDevice()) return;
    lcdkit::GetLcdKit().Close(m_device);
    m_device = lcdkit::kInvalidHandle;
}

void LcdOutput::Disconnect()
{
    if (!IsConnected()) return;
    lcdkit::GetLcdKit().Disconnect(m_connection);
    m_connection = lcdkit::kInvalidHandle;
}

void LcdOutput::DrawOutput()
{
    LcdPage* page = m_shown != nullptr ? m_shown : this;
    page->DrawPage();
    const std::vector<std::uint8_t>& buffer = page->Canvas().FillDeviceBuffer();
    const std::uint32_t priority = Priority();
    // The canvas has been redrawn by now; without a device or a shown page nothing is sent and the
    // buttons are not read.
    if (!HasDevice() || priority == kIdlePriority) return;
    const std::uint32_t sent = lcdkit::GetLcdKit().UpdateBitmap(m_device, buffer.data(), priority);
    // A lost device keeps the connection, while other errors drop both handles.
    if (sent == lcdkit::kDeviceNotConnected) {
        CloseDevice();
        return;
    }
    if (sent != ERROR_SUCCESS) {
        CloseDevice();
        Disconnect();
        return;
    }
    ReadButtons();
}

void LcdOutput::ReadButtons()
{
    std::uint32_t state = 0;
    if (lcdkit::GetLcdKit().ReadSoftButtons(m_device, state) != ERROR_SUCCESS) return;
    // Reports differences from the last read: going from bits 1 to 2 gives a release of 1, then a
    // press of 2.
    for (std::uint32_t bit : kButtonBits) {
        const bool was = (m_buttonState & bit) != 0, is = (state & bit) != 0;
        if (was && !is && m_buttons) m_buttons(bit, false);
        if (!was && is && m_buttons) m_buttons(bit, true);
    }
    m_buttonState = state;
}
