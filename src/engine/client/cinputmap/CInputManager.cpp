/*
 * Runs the input manager around the mapping engine: start and stop, devices, key maps, listeners,
 * modes and display texts. Init loads DirectInput, lists the devices and starts the gamepad
 * thread; Update then runs once a frame, turning joystick and gamepad readings into control events
 * before it moves the cursor and sends repeats. Control events carry a device id from the key
 * map's device table, which ties the device records to the bindings. Listeners hear of actions
 * only while the manager is active, though states are kept up to date regardless. Shutdown undoes
 * Init in an order that stops the thread before its data goes.
 */
#include "engine/client/cinputmap/CInputManager.h"

#include "engine/client/cinputmap/CInputManagerDetail.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/GamepadThread.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/dinput/DInput.h"
#include "platform/ime/Ime.h"
#include "platform/kernel/Clock.h"
#include "platform/window/WindowSystem.h"

// ---- Ports --------------------------------------------------------------------------------

void InputWindowPort::GetClientSize(platform::WindowId window, std::int32_t& width, std::int32_t& height)
{
    // The caller gets a positive size in each case: with no window, a failed query or an empty
    // client area it is 1024 by 768. The halving and clamping in the cursor code depend on that.
    int w = 0, h = 0;
    if (window != 0 && platform::GetWindowSystem().GetWindowClientSize(window, w, h) && w > 0 && h > 0) {
        width = w;
        height = h;
        return;
    }
    width = 1024;
    height = 768;
}

void InputWindowPort::ShowCursor(bool show)
{
    platform::GetWindowSystem().ShowCursor(show);
}

void InputWindowPort::WarpCursor(platform::WindowId window, std::int32_t x, std::int32_t y)
{
    if (window != 0) platform::GetWindowSystem().WarpCursor(window, x, y);
}

void InputWindowPort::SetCapture(platform::WindowId window, bool on)
{
    if (window != 0) platform::GetWindowSystem().CaptureMouse(window, on);
}

double InputClock::FrameTime()
{
    // Only the number itself is needed and no other data is read on the strength of it, so relaxed
    // order is enough.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

std::uint32_t InputClock::NowMs()
{
    return platform::GetTickCount();
}

// Two straight pieces lead from the start value to the end value. Going from 0 to 1, the first
// reaches 0.75 at twice the ramp and the second reaches 1 at five times the ramp, where the
// constant 0.58333 makes them meet. A ramp of zero or less gives the end value at once, which also
// avoids the division.
float RumbleCurve::ValueAt(double t) const
{
    const double r = ramp;
    if (r <= 0.0) return to;
    if (t < 2 * r) return static_cast<float>(from + 3.0 * (to - from) * t / (8.0 * r));
    if (t < 5 * r) return static_cast<float>(from + (t / (12.0 * r) + 0.58333) * (to - from));
    return to;
}

// Books the old rate for the time it lasted before the new one takes over, so changes between two
// frames count by their duration. Rates near zero add nothing.
void CInputManager::RateIntegrator::SetRate(float value, std::uint32_t time)
{
    if (std::fabs(rate) > 0.0002f) accumulated += rate * static_cast<float>(time - lastMs);
    rate = value;
    lastMs = time;
}

// Gives the mean rate since the last call and starts a new period. A rate of 1 that lasted 10 ms
// of a 20 ms frame gives 0.5. If no time has passed, the current rate stands in for the mean and
// the division is skipped.
float CInputManager::RateIntegrator::Average(std::uint32_t now)
{
    SetRate(rate, now);
    const std::uint32_t elapsed = now - startMs;
    const float average = elapsed > 0 ? accumulated / static_cast<float>(elapsed) : rate;
    accumulated = 0.0f;
    startMs = now;
    return average;
}

using namespace cinput_detail;

// ---- Construction -------------------------------------------------------------------------

namespace {
InputWindowPort& DefaultWindowPort()
{
    // A local static is built on first use, so the manager's constructor can take its address
    // whatever the order in which other globals are set up.
    static InputWindowPort port;
    return port;
}
InputClock& DefaultClock()
{
    static InputClock clock;
    return clock;
}
} // namespace

CInputManager::CInputManager()
    : m_heldPool(std::make_unique<RecordPool<HeldControl>>()), m_clickPool(std::make_unique<RecordPool<ClickRecord>>()),
      m_statePool(std::make_unique<RecordPool<ActionState>>()), m_groupPool(std::make_unique<RecordPool<GroupState>>()),
      m_contexts(std::make_unique<Context[]>(4)), m_windowPort(&DefaultWindowPort()), m_clock(&DefaultClock())
{
    // Room is reserved up front so that ordinary play seldom needs to grow these lists.
    m_clickHeap.reserve(64);
    m_repeatIds.reserve(64);
    m_joystickEvents.reserve(128);
    for (auto& list : m_listeners)
        list.reserve(8);
    // The default values have to be applied here, because the repeat, double click and tap times
    // are derived from them. The mode word is computed next so that the first mode broadcast has a
    // proper previous value.
    SetSystemValues(InputSystemValues{});
    m_modeWord = ModeWord();
}

CInputManager::~CInputManager()
{
    Shutdown();
    // The records in these tables come from the pools, so the tables only drop their links before
    // the members are destroyed.
    m_held.UnlinkAll();
    m_clicks.UnlinkAll();
    // Only a table that SetActionTable loaded is released; one given through SetActionTableObject
    // belongs to its caller. The cast is needed because the pointer is held as const.
    if (m_ownsActionTable && m_actionTable != nullptr) const_cast<InputCommandTable*>(m_actionTable)->Release();
}

CInputManager& CInputManager::Get()
{
    static CInputManager manager;
    return manager;
}

void CInputManager::SetWindowPort(InputWindowPort* port)
{
    m_windowPort = port != nullptr ? port : &DefaultWindowPort();
}

bool CInputManager::HasWindowPort() const
{
    return m_windowPort != &DefaultWindowPort();
}

void CInputManager::SetClock(InputClock* clock)
{
    m_clock = clock != nullptr ? clock : &DefaultClock();
}

// Turns the system's settings into the units used here. Keyboard delay 0 to 3 becomes 0.25 to 1
// second, and larger values count as 3. Sizes are halved because the double click test measures
// from the centre of the rectangle.
void CInputManager::SetSystemValues(const InputSystemValues& values)
{
    m_repeatDelay = 0.25 + 0.25 * std::min<std::uint32_t>(values.keyboardDelay, 3);
    const std::uint32_t s = values.keyboardSpeed;
    // The interval falls in a straight line as the speed setting rises: 0 gives 0.4 s, 16 about
    // 0.21 s and 31 about 0.033 s, or 30 repeats a second. Settings of 32 and up are held at that
    // last rate.
    m_repeatInterval = s >= 32 ? 1.0 / 30.0 : s == 0 ? 0.4 : (12.4 - 0.3666667 * s) / 31.0;
    m_caretBlink = values.caretBlinkMs / 1000.0;
    m_doubleClickMs = values.doubleClickMs;
    m_tapMs = values.doubleClickMs / 2;
    m_doubleClickHalfW = static_cast<std::int32_t>(values.doubleClickWidth / 2);
    m_doubleClickHalfH = static_cast<std::int32_t>(values.doubleClickHeight / 2);
}

// The console receives the addresses of members, so the manager must outlive the registration. The
// flag makes a second call harmless and tells UnregisterOptions whether there is anything to undo.
void CInputManager::RegisterOptions()
{
    if (m_optionsRegistered) return;
    m_optionsRegistered = true;
    static const char* const kNames[6] = {"Input.MouseLookSensitivity",
                                          "Input.MouseLookSmoothingAmount",
                                          nullptr,
                                          "Input.TurnKeySpeed",
                                          "Input.PitchKeySpeed",
                                          "Input.RollKeySpeed"};
    static const char* const kHelp[6] = {
        "Mouse sensitivity when user is in mouse look mode.",
        "Mouse look smoothing amount.",
        nullptr,
        "How many degrees per second you turn with a turn key held down",
        "How many degrees per second you look up and down with a pitch key held down",
        "How many degrees per second you roll your point of view with a roll key held down"};
    for (int i = 0; i < 6; ++i) {
        // The empty slot keeps the names, the help texts and m_options on the same index, so it is
        // skipped rather than removed.
        if (kNames[i] == nullptr) continue;
        Console::RegisterVariable(&m_options[i], ConsoleValueType::Float, RefString(kNames[i]), RefString(kHelp[i]),
                                  nullptr, 0, nullptr, nullptr, true);
    }
    Console::RegisterVariable(&m_invertMouseLook, RefString("Input.InvertMouseLookYAxis"),
                              RefString("Invert mouse look vertical rotation?"), nullptr, true);
    Console::RegisterVariable(&m_deadZone, ConsoleValueType::Float, RefString("Input.JoystickDeadZone"),
                              RefString("Share of a joystick or gamepad axis that counts as centred (0 to 1)."),
                              nullptr, 0, nullptr, nullptr, true);
    Console::RegisterVariable(&m_remoteMouse, RefString("Input.RemoteMouse"), RefString("Use Remote Mouse Behavior?"),
                              nullptr, true);
}

void CInputManager::UnregisterOptions()
{
    if (!m_optionsRegistered) return;
    m_optionsRegistered = false;
    // This list has to match the names registered above; an option added there needs its name here
    // as well.
    for (const char* name : {"Input.MouseLookSensitivity", "Input.MouseLookSmoothingAmount",
                             "Input.InvertMouseLookYAxis", "Input.TurnKeySpeed", "Input.PitchKeySpeed",
                             "Input.RollKeySpeed", "Input.JoystickDeadZone", "Input.RemoteMouse"})
        Console::UnregisterVariable(RefString(name));
}

std::uint32_t CInputManager::GetRecordAllocations() const
{
    return m_heldPool->Allocations() + m_clickPool->Allocations() + m_statePool->Allocations() +
           m_groupPool->Allocations();
}

// ---- Lifecycle ------------------------------------------------------------------------------

bool CInputManager::Init(platform::WindowId window)
{
    // The window and the focus state are set before the devices are listed, because
    // EnumerateDevices marks new joysticks as acquired according to m_focused.
    m_window = window;
    // Remembering the value as already applied keeps the first Update from sending the dead zone
    // again.
    m_appliedDeadZone = m_deadZone;
    SetActive(m_windowPort->IsWindowActive(window));
    if (!SetActionTable(1))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CInputManager: no action table in the data files; every action is a trigger\n");
    // DirectInput: our layer over SDL's joystick API, loaded by the name the client always used.
    HMODULE dinput = platform::LoadLibrary("DINPUT8.DLL");
    // Each failure from here on reports its code if a callback is set, lets Shutdown undo the part
    // that was done and returns false. A missing action table or key map, by contrast, is only
    // logged.
    if (dinput == nullptr) {
        if (m_reportError != nullptr) m_reportError(101, "DINPUT8.DLL");
        Shutdown();
        return false;
    }
    const auto create =
        platform::ProcAs<platform::DirectInput8CreateFn>(platform::GetProcAddress(dinput, "DirectInput8Create"));
    if (create == nullptr) {
        if (m_reportError != nullptr) m_reportError(102, nullptr);
        // The library is freed by hand here and in the next check because m_dinput is not set yet,
        // so Shutdown would not know of it.
        platform::FreeLibrary(dinput);
        Shutdown();
        return false;
    }
    platform::DirectInput8* directInput = nullptr;
    if (FAILED(create(0x800, &directInput)) || directInput == nullptr) {
        if (m_reportError != nullptr) m_reportError(103, nullptr);
        platform::FreeLibrary(dinput);
        Shutdown();
        return false;
    }
    m_directInput.reset(directInput);
    m_dinput = dinput;
    m_gameControllersStarted = platform::StartGameControllers();
    if (EnumerateDevices()) {
        for (InputDeviceRecord& device : m_devices)
            device.acquired = true;
        m_mouseLookMode = false;
    } else if (m_reportError != nullptr) {
        m_reportError(104, nullptr);
    }
    m_gamepad = std::make_unique<GamepadThread>();
    // The dead zone is posted before the thread starts, so the command is already waiting for it.
    // The value goes through a signed integer because converting a negative float straight to
    // unsigned is undefined.
    m_gamepad->PostCommand(kGamepadCommandDeadZone,
                           static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(m_deadZone * 32767.0f))));
    m_gamepad->Start();
    if (!LoadKeymapData(2))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CInputManager: no built-in key map 2 in the data files; the key map starts empty\n");
    // Set last, so that Shutdown logs a stop only for a start that went all the way through.
    m_initialized = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CInputManager: input started (%u devices, %s controllers)\n",
                     static_cast<unsigned>(m_devices.size()), m_gameControllersStarted ? "with" : "without");
    return true;
}

// Can run after a partial Init and can be repeated, since each step checks for something to undo.
// Held controls go back to the pool without release events, so listeners hear nothing, and action
// states are left as they are. The key map is not touched either.
void CInputManager::Shutdown()
{
    m_activeMaps.clear();
    while (m_held.Count() > 0) {
        auto it = m_held.Begin();
        HeldControl* held = m_held.Erase(it);
        m_heldPool->Give(held);
    }
    if (m_gamepad) {
        // A thread that has ended by itself may still have an id and still needs the join, hence
        // the second test. The object must not be destroyed while the thread could be using it.
        if (m_gamepad->IsRunning() || m_gamepad->GetThreadId() != 0) {
            m_gamepad->RequestStop(true);
            m_gamepad->Join();
        }
        m_gamepad.reset();
    }
    m_devices.clear();
    m_gamepads.clear();
    // The indices point into m_devices. They go back to -1 with it so that a later AddCoreDevices
    // sets them again.
    m_keyboardIndex = m_mouseIndex = m_virtualIndex = -1;
    if (m_gameControllersStarted) {
        platform::StopGameControllers();
        m_gameControllersStarted = false;
    }
    // The DirectInput object has to go before its library is unloaded, because its code lives
    // there.
    m_directInput.reset();
    if (m_dinput != nullptr) {
        platform::FreeLibrary(static_cast<HMODULE>(m_dinput));
        m_dinput = nullptr;
    }
    if (m_initialized) {
        m_initialized = false;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CInputManager: input stopped\n");
    }
}

void CInputManager::ResetForTesting()
{
    Shutdown();
    // States, groups and clicks are returned to the pools directly, without Deactivate, so no
    // listener is called during the reset.
    ClearClickHistory();
    for (std::uint32_t c = 0; c < 4; ++c) {
        while (m_contexts[c].actions.Count() > 0) {
            auto it = m_contexts[c].actions.Begin();
            FreeState(c, m_contexts[c].actions.Erase(it));
        }
        while (m_contexts[c].groups.Count() > 0) {
            auto it = m_contexts[c].groups.Begin();
            m_groupPool->Give(m_contexts[c].groups.Erase(it));
        }
        m_contexts[c].meta = 0;
    }
    for (auto& list : m_listeners)
        list.clear();
    m_captureListener = nullptr;
    m_keyMap.Reset();
    m_rumble.clear();
    m_metaNames.Clear();
    m_mouseLookMode = m_mouseLookCaptured = m_textInputMode = m_active = m_focused = false;
    m_captureCount = 0;
    m_cursorX = m_cursorY = m_lastX = m_lastY = 0;
}

// The order within a frame matters. New input is read before CursorStep, so it moves the cursor in
// the same frame, and repeats come last, when newly pressed actions already have their state.
void CInputManager::Update()
{
    const double now = m_clock->FrameTime();
    if (m_deadZone != m_appliedDeadZone) {
        ApplyDeadZone();
        m_appliedDeadZone = m_deadZone;
    }
    UpdateRumble();
    ReadJoysticks();
    DrainGamepadEvents();
    CursorStep(now - m_lastFrameTime);
    m_lastFrameTime = now;
    RunRepeats();
}

void CInputManager::ReadJoysticks()
{
    if (!m_directInput) return;
    // The index is passed on as the device index, so the loop counts through m_devices instead of
    // using iterators. Gamepads are left out because their thread delivers them through
    // DrainGamepadEvents.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const InputDeviceRecord& device = m_devices[i];
        if (!device.acquired || device.gamepad || device.kind != kDeviceKindJoystick) continue;
        m_joystickEvents.clear();
        // The read comes before the focus test on purpose: without focus the events are still
        // fetched and then dropped, so no backlog arrives when focus returns.
        if (!m_directInput->Read(device.instanceGuid, m_joystickEvents, 128) || !m_focused) continue;
        for (const platform::DInputEvent& e : m_joystickEvents)
            PostControlEvent(static_cast<std::uint32_t>(i), e.objectType, e.offset, e.data, e.timeStamp);
    }
}

// The same share is sent in two scales, up to 10000 for DirectInput and up to 32767 for the
// gamepad thread. A dead zone of 0.25 becomes 2500 and 8191.
void CInputManager::ApplyDeadZone()
{
    if (m_directInput)
        for (const InputDeviceRecord& device : m_devices)
            if (device.kind == kDeviceKindJoystick && !device.gamepad)
                m_directInput->SetDeadZone(device.instanceGuid,
                                           static_cast<std::uint32_t>(std::floor(m_deadZone * 10000.0f)));
    if (m_gamepad && m_gamepad->IsRunning() && m_gamepad->IsPolling())
        m_gamepad->PostCommand(kGamepadCommandDeadZone, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                                            std::floor(m_deadZone * 32767.0f))));
}

void CInputManager::UpdateRumble()
{
    const double now = m_clock->FrameTime();
    m_rumble.erase(std::remove_if(m_rumble.begin(), m_rumble.end(),
                                  [&](const RumbleEffect& e) {
                                      // An effect stays until both motors have run past its
                                      // duration, since each has its own start time.
                                      return now > e.left.start + e.duration && now > e.right.start + e.duration;
                                  }),
                   m_rumble.end());
    float left = 0.0f, right = 0.0f;
    for (const RumbleEffect& e : m_rumble) {
        // Overlapping effects do not add up; the strongest one sets each motor.
        left = std::max(left, e.left.ValueAt(now - e.left.start));
        right = std::max(right, e.right.ValueAt(now - e.right.start));
    }
    m_rumbleLeft = std::clamp(left, 0.0f, 1.0f);
    m_rumbleRight = std::clamp(right, 0.0f, 1.0f);
    // The left motor takes the upper 16 bits and the right one the lower 16. Left 1.0 and right
    // 0.5 give 0xFFFF7FFF.
    const std::uint32_t word = (static_cast<std::uint32_t>(m_rumbleLeft * 65535.0f) << 16) |
                               (static_cast<std::uint32_t>(m_rumbleRight * 65535.0f) & 0xFFFF);
    // Only a change is sent: the thread keeps applying the last speeds every poll.
    if (word != m_sentRumble && m_gamepad && m_gamepad->IsRunning() && m_gamepad->IsRumbleEnabled()) {
        m_gamepad->PostCommand(kGamepadCommandRumble, word);
        // Recorded only when the command was really posted, so a change that comes while the
        // thread is not ready goes out on a later frame.
        m_sentRumble = word;
    }
}

bool CInputManager::AddRumbleEffect(const RumbleEffect& effect)
{
    m_rumble.push_back(effect);
    return true;
}

bool CInputManager::ClearRumbleEffects()
{
    m_rumble.clear();
    return true;
}

std::uint32_t CInputManager::GetTimeMs()
{
    return m_clock->NowMs();
}

// ---- Devices ----------------------------------------------------------------------------------

std::int32_t CInputManager::KeyboardId()
{
    // The id is the device's place in the key map's device table, and the call adds the device if
    // it is not there yet. These ids differ from the indices into m_devices.
    return m_keyMap.FindOrAddDevice(kDeviceKindKeyboard, GUID_SysKeyboard);
}
std::int32_t CInputManager::MouseId()
{
    return m_keyMap.FindOrAddDevice(kDeviceKindMouse, GUID_SysMouse);
}
std::int32_t CInputManager::VirtualId()
{
    return m_keyMap.FindOrAddDevice(kDeviceKindVirtual, GUID_Virtual);
}

void CInputManager::AddCoreDevices()
{
    auto add = [&](std::uint32_t kind, std::uint32_t type, const GUID& guid, std::int32_t& index) {
        // A device already listed is left alone, so the devices can be enumerated again without
        // doubles.
        for (const InputDeviceRecord& d : m_devices)
            if (d.instanceGuid == guid) return;
        InputDeviceRecord record;
        record.kind = kind;
        record.directInputType = type;
        record.instanceGuid = guid;
        record.productGuid = guid;
        record.deviceId = m_keyMap.FindOrAddDevice(kind, guid);
        record.acquired = true;
        m_devices.push_back(record);
        if (index < 0) index = static_cast<std::int32_t>(m_devices.size() - 1);
    };
    add(kDeviceKindKeyboard, 0x13, GUID_SysKeyboard, m_keyboardIndex);
    add(kDeviceKindMouse, 0x12, GUID_SysMouse, m_mouseIndex);
    add(kDeviceKindVirtual, 0x1C, GUID_Virtual, m_virtualIndex);
}

// Adds what is new and keeps what is known, so it may run more than once. False means only that
// DirectInput is missing; the keyboard, mouse and virtual device are listed even then.
bool CInputManager::EnumerateDevices()
{
    AddCoreDevices();
    if (!m_directInput) return false;
    for (const platform::DInputDeviceInfo& info : m_directInput->EnumDevices()) {
        bool known = false;
        for (const InputDeviceRecord& d : m_devices)
            known = known || d.instanceGuid == info.instance;
        // A known device keeps its record, and with it its index and its id.
        if (known) continue;
        InputDeviceRecord record;
        record.kind = kDeviceKindJoystick;
        record.directInputType = info.type;
        record.instanceGuid = info.instance;
        record.productGuid = info.product;
        record.acquired = m_focused;
        record.deviceId = m_keyMap.FindOrAddDevice(kDeviceKindJoystick, info.instance);
        m_directInput->SetDeadZone(info.instance, static_cast<std::uint32_t>(std::floor(m_deadZone * 10000.0f)));
        m_devices.push_back(record);
    }
    // XInput gamepads are read by the polling thread; each controller the platform reports
    // gets the next controller index and the device-table entry of its gamepad GUID.
    for (std::int32_t n = static_cast<std::int32_t>(m_gamepads.size()); n < 4; ++n) {
        // Controllers are tried in order and the search ends at the first one that does not
        // answer. With controllers 0 and 2 plugged in, only 0 is added here; 2 is added by
        // DrainGamepadEvents when its first event arrives.
        platform::XINPUT_STATE state;
        HMODULE xinput = platform::LoadLibrary("xinput9_1_0.dll");
        if (xinput == nullptr) break;
        const auto get =
            platform::ProcAs<platform::XInputGetStateFn>(platform::GetProcAddress(xinput, "XInputGetState"));
        const bool present = get != nullptr && get(static_cast<DWORD>(n), &state) == ERROR_SUCCESS;
        platform::FreeLibrary(xinput);
        if (!present) break;
        AddGamepadDevice(n);
    }
    return true;
}

// Returns the device index for a controller from 0 to 3, adding a record only if there is none,
// and -1 for other numbers. The id comes from the key map's table, so bindings stored for this
// gamepad's GUID apply to it.
std::int32_t CInputManager::AddGamepadDevice(std::int32_t controller)
{
    if (controller < 0 || controller > 3) return -1;
    const std::int32_t existing = FindGamepadDevice(controller);
    if (existing >= 0) return existing;
    InputDeviceRecord record;
    record.kind = kDeviceKindJoystick;
    record.directInputType = 0x15;
    record.instanceGuid = GamepadGuid(static_cast<std::uint32_t>(controller));
    record.productGuid = record.instanceGuid;
    record.gamepad = true;
    record.controllerIndex = controller;
    record.acquired = true;
    record.deviceId = m_keyMap.FindOrAddDevice(kDeviceKindJoystick, record.instanceGuid);
    m_devices.push_back(record);
    const std::int32_t index = static_cast<std::int32_t>(m_devices.size() - 1);
    // The list is indexed by controller and filled up with -1. If controller 2 comes first, the
    // list becomes -1, -1 and the new index.
    if (static_cast<std::size_t>(controller) >= m_gamepads.size())
        m_gamepads.resize(static_cast<std::size_t>(controller) + 1, -1);
    m_gamepads[static_cast<std::size_t>(controller)] = index;
    return index;
}

void CInputManager::DrainGamepadEvents()
{
    if (!m_gamepad) return;
    GamepadQueueEntry entry;
    // The queue is emptied even without focus, and the entries are then dropped, so old presses do
    // not act when the window becomes active again.
    while (m_gamepad->PopEvent(entry)) {
        if (entry.controller >= 4) continue;
        // A controller the enumeration has not seen yet (plugged in since) is added now.
        std::int32_t device = entry.controller < m_gamepads.size() ? m_gamepads[entry.controller] : -1;
        if (device < 0) device = AddGamepadDevice(static_cast<std::int32_t>(entry.controller));
        if (device >= 0 && m_focused)
            PostControlEvent(static_cast<std::uint32_t>(device), entry.type, entry.code, entry.value, entry.time);
    }
}

std::int32_t CInputManager::FindGamepadDevice(std::int32_t controller) const
{
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].kind == kDeviceKindJoystick && m_devices[i].controllerIndex == controller)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t CInputManager::FindKeyboardDevice(std::int32_t index) const
{
    // Index 0 is the system keyboard, whose place AddCoreDevices has stored. It is -1 until
    // devices are listed, so callers have to check.
    if (index == 0) return m_keyboardIndex;
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].kind == kDeviceKindKeyboard && m_devices[i].controllerIndex == index)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Gives the system keyboard's record, or null before devices are listed. The pointer goes into
// m_devices and becomes invalid when a device is added or the list is cleared.
const InputDeviceRecord* CInputManager::GetCurrentDevice() const
{
    const std::int32_t index = FindKeyboardDevice(0);
    return index >= 0 && static_cast<std::size_t>(index) < m_devices.size() ? &m_devices[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

// Tests for the joystick kind, so it is true for DirectInput joysticks as well as for XInput
// gamepads. A caller that needs to tell them apart must read the record's gamepad field.
bool CInputManager::IsGamepadDevice(std::int32_t device) const
{
    return device >= 0 && static_cast<std::size_t>(device) < m_devices.size() &&
           m_devices[static_cast<std::size_t>(device)].kind == kDeviceKindJoystick;
}

bool CInputManager::IsKeyboardDevice(std::int32_t device) const
{
    return device >= 0 && static_cast<std::size_t>(device) < m_devices.size() &&
           m_devices[static_cast<std::size_t>(device)].kind == kDeviceKindKeyboard;
}

// Searches the device records by id and returns 0 when no listed device has it, which can happen
// for a binding whose device is not plugged in.
std::uint32_t CInputManager::GetDeviceKind(std::uint32_t controlKey) const
{
    const std::uint32_t id = ControlKeyDevice(controlKey);
    for (const InputDeviceRecord& d : m_devices)
        if (d.deviceId >= 0 && static_cast<std::uint32_t>(d.deviceId) == id) return d.kind;
    return 0;
}

// ---- Key maps --------------------------------------------------------------------------------

bool CInputManager::ActionName(std::uint32_t action, RefString& out)
{
    // A name source that has been set answers alone; the data files' enum mapper is not asked when
    // it fails. The three lookups that follow work the same way.
    if (m_names != nullptr) return m_names->ActionName(action, out);
    return EnumMapper::LookupName(kActionEnumKey, action, out);
}
bool CInputManager::ActionValue(const RefString& name, std::uint32_t& out)
{
    if (m_names != nullptr) return m_names->ActionValue(name, out);
    return EnumMapper::LookupValue(kActionEnumKey, name, out);
}
bool CInputManager::InputMapName(std::uint32_t id, RefString& out)
{
    if (m_names != nullptr) return m_names->InputMapName(id, out);
    return EnumMapper::LookupName(kInputMapEnumKey, id, out);
}
bool CInputManager::InputMapValue(const RefString& name, std::uint32_t& out)
{
    if (m_names != nullptr) return m_names->InputMapValue(name, out);
    return EnumMapper::LookupValue(kInputMapEnumKey, name, out);
}
std::uint32_t CInputManager::ToggleType(std::uint32_t action)
{
    // Returns the table's raw type, with 0 for no entry, whereas ToggleTypeOf turns that 0 into a
    // trigger.
    return m_actionTable != nullptr ? m_actionTable->GetToggleType(action) : 0;
}

bool CInputManager::LoadKeymapFile(const RefString& name)
{
    // The file is read into a separate map first, so one that fails halfway leaves the bindings in
    // use unchanged. The manager passes itself along to translate action and map names.
    // LoadKeymapText works the same way.
    KeyMap loaded;
    if (!ReadKeyMapFile(name, loaded, *this)) return false;
    m_keyMap.Merge(loaded, true);
    return true;
}

bool CInputManager::LoadKeymapText(const RefString& text)
{
    KeyMap loaded;
    if (!ReadKeyMapText(text, loaded, *this)) return false;
    m_keyMap.Merge(loaded, true);
    return true;
}

bool CInputManager::SaveKeymapFile(const RefString& name)
{
    return WriteKeyMapFile(name, m_keyMap, *this);
}

bool CInputManager::LoadKeymapData(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, KeyMap::kMapSelector, KeyMap::kDataType);
    if (object == nullptr) return false;
    // The type is checked before the cast, and the object is released on both outcomes because the
    // lookup handed over a reference.
    const bool ok = object->GetDataType() == KeyMap::kDataType;
    if (ok) m_keyMap.Merge(static_cast<const KeyMap&>(*object), true);
    object->Release();
    return ok;
}

bool CInputManager::CloneKeymap(KeyMap*& out) const
{
    out = m_keyMap.Clone();
    return out != nullptr;
}

// The old table is dropped before the new one is looked up, so a failed call leaves no table and
// each action becomes a trigger. On success the reference from the lookup is kept until the table
// is replaced or the manager is destroyed.
bool CInputManager::SetActionTable(std::uint32_t key)
{
    if (m_ownsActionTable && m_actionTable != nullptr) const_cast<InputCommandTable*>(m_actionTable)->Release();
    m_actionTable = nullptr;
    m_ownsActionTable = false;
    DBObject* object = GetMappedDBObject(key, InputCommandTable::kMapSelector, InputCommandTable::kDataType);
    if (object == nullptr) return false;
    if (object->GetDataType() != InputCommandTable::kDataType) {
        object->Release();
        return false;
    }
    m_actionTable = static_cast<const InputCommandTable*>(object);
    m_ownsActionTable = true;
    return true;
}

void CInputManager::SetActionTableObject(const InputCommandTable* table)
{
    if (m_ownsActionTable && m_actionTable != nullptr) const_cast<InputCommandTable*>(m_actionTable)->Release();
    // The table is only borrowed, so the caller must keep it alive until another one is set. Null
    // is allowed and means no table.
    m_actionTable = table;
    m_ownsActionTable = false;
}

bool CInputManager::AddBinding(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t metaMask,
                               std::uint32_t activation, std::uint32_t action, std::uint32_t inputMap,
                               std::uint32_t flags)
{
    // A control key must name a device that the key map already knows, or the binding would refer
    // to nothing.
    if (ControlKeyDevice(controlKey) >= m_keyMap.devices.size()) return false;
    return m_keyMap.AddBinding(inputMap, action, controlKey, extra, metaMask, activation, flags);
}

bool CInputManager::RemoveBinding(const KeyBindingInfo& binding, std::uint32_t inputMap)
{
    return m_keyMap.RemoveBinding(inputMap, binding);
}

bool CInputManager::GetBindingsForAction(std::uint32_t action, std::vector<KeyBindingInfo>& out,
                                         std::uint32_t inputMap) const
{
    return m_keyMap.GetBindingsForAction(inputMap, action, out);
}

bool CInputManager::GetBindingsForControl(const KeyBindingInfo& probe, std::vector<KeyBindingInfo>& out,
                                          std::uint32_t inputMap) const
{
    return m_keyMap.GetBindingsForControl(inputMap, probe, out);
}

bool CInputManager::RemoveActionBindings(std::uint32_t action, std::uint32_t inputMap)
{
    return m_keyMap.RemoveActionBindings(inputMap, action);
}

bool CInputManager::RemoveDefaultBindings()
{
    return m_keyMap.RemoveDefaultBindings();
}

// ---- Input maps ---------------------------------------------------------------------------------

bool CInputManager::ActivateInputMap(std::uint32_t id, const void* owner, std::int32_t priority)
{
    // The same id, owner and priority are not added twice, yet the call still succeeds. With a
    // different priority the map gets a second entry.
    for (const ActiveMap& entry : m_activeMaps)
        if (entry.id == id && entry.owner == owner && entry.priority == priority) return true;
    // The new entry goes in front of the first one whose priority is not higher, so among equals
    // the latest comes first. Adding 20 to 30, 20, 10 puts it before the existing 20.
    // ProcessControlEvent depends on this order.
    auto it = std::find_if(m_activeMaps.begin(), m_activeMaps.end(),
                           [&](const ActiveMap& entry) { return !(entry.priority > priority); });
    m_activeMaps.insert(it, ActiveMap{id, owner, priority});
    return true;
}

// Removes the owner's entries for this map at each priority, and returns false if there were none.
// Actions already started go on until their control is released, because the held record keeps
// them.
bool CInputManager::DeactivateInputMap(std::uint32_t id, const void* owner)
{
    const std::size_t before = m_activeMaps.size();
    m_activeMaps.erase(std::remove_if(m_activeMaps.begin(), m_activeMaps.end(),
                                      [&](const ActiveMap& e) { return e.id == id && e.owner == owner; }),
                       m_activeMaps.end());
    return m_activeMaps.size() != before;
}

// For an owner that is about to go away. Running actions and held controls continue without an
// owner, so their later events do not carry a dangling pointer, and the owner's maps stop taking
// input.
void CInputManager::ForgetOwner(const void* owner)
{
    for (std::uint32_t c = 0; c < 4; ++c) {
        for (auto it = m_contexts[c].actions.Begin(); it != m_contexts[c].actions.End(); ++it) {
            if (it->owner == owner) it->owner = nullptr;
            for (ActionEvent& source : it->sources)
                if (source.owner == owner) source.owner = nullptr;
        }
    }
    for (auto it = m_held.Begin(); it != m_held.End(); ++it)
        if (it->event.owner == owner) it->event.owner = nullptr;
    m_activeMaps.erase(
        std::remove_if(m_activeMaps.begin(), m_activeMaps.end(), [&](const ActiveMap& e) { return e.owner == owner; }),
        m_activeMaps.end());
}

// ---- Listeners ----------------------------------------------------------------------------------

bool CInputManager::AddListener(InputListener* listener, std::uint32_t kinds)
{
    if (listener == nullptr) return false;
    // There is one capture slot, and it is settled before the other kinds. A refusal therefore
    // means that the listener was added to no list at all.
    if ((kinds & kInputKindCapture) != 0) {
        if (m_captureListener != nullptr && m_captureListener != listener) return false;
        m_captureListener = listener;
    }
    for (std::uint32_t bit = 1; bit <= 0x80; bit <<= 1) {
        if ((kinds & bit) == 0 || bit == kInputKindCapture) continue;
        auto& list = m_listeners[ListOfKind(bit)];
        // A listener that is already in a list keeps its place, so registering again neither
        // doubles its calls nor changes the order.
        if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
    }
    return true;
}

bool CInputManager::RemoveListener(InputListener* listener, std::uint32_t kinds)
{
    bool ok = true;
    if ((kinds & kInputKindCapture) != 0) {
        // A listener that does not hold the capture slot gets false, but its other kinds are still
        // removed.
        if (m_captureListener != listener)
            ok = false;
        else
            m_captureListener = nullptr;
    }
    for (std::uint32_t bit = 1; bit <= 0x80; bit <<= 1) {
        if ((kinds & bit) == 0 || bit == kInputKindCapture) continue;
        auto& list = m_listeners[ListOfKind(bit)];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    return ok;
}

// While the manager is inactive nothing is sent, yet the callers go on updating their states.
// Group values that steer the cursor stop at the filter and do not reach listeners; action events
// are not filtered.
void CInputManager::Broadcast(std::uint32_t kind, const ActionEvent& event)
{
    if (!m_active) return;
    if (kind == kInputKindAction) {
        ForEachInputListener(kind, [&](InputListener& l) { l.OnAction(event); });
    } else {
        if (FilterGroupValue(event)) return;
        ForEachInputListener(kind, [&](InputListener& l) { l.OnGroupValue(event); });
    }
}

std::uint32_t CInputManager::ModeWord() const
{
    return (m_textInputMode ? 0x02u : 0x01u) | (m_mouseLookMode ? 0x04u : 0x10u);
}

// The new word is stored before the calls, so a listener that asks for the mode sees the current
// one. The broadcast does not depend on m_active, which is how listeners learn that input has
// stopped.
void CInputManager::BroadcastMode()
{
    const std::uint32_t previous = m_modeWord;
    m_modeWord = ModeWord();
    ForEachInputListener(kInputKindModeChange,
                         [&](InputListener& l) { l.OnModeChange(m_active, m_modeWord, previous); });
}

// ---- Modes ----------------------------------------------------------------------------------------

void CInputManager::SetActive(bool active)
{
    if (active != m_focused || active != m_active) {
        m_focused = active;
        for (InputDeviceRecord& device : m_devices)
            device.acquired = active;
        // The controls are released while m_active is still true, because Broadcast would
        // otherwise swallow the events that tell listeners their actions have ended.
        if (!active) ReleaseAllControls();
    }
    m_active = active;
    BroadcastMode();
    // The wish for mouse-look outlives a loss of focus: capture is dropped on the way out and
    // taken again on return. It has to follow the change of m_active, since capture does not start
    // while that is false.
    if (m_mouseLookMode) SetMouseLookCapture(active);
}

void CInputManager::SetMouseLookMode(bool on)
{
    // If the manager is inactive, the mode is set but capture does not start; SetActive makes up
    // for it later.
    if (on != m_mouseLookMode) {
        m_mouseLookMode = on;
        SetMouseLookCapture(on);
    }
    BroadcastMode();
}

void CInputManager::SetTextInputMode(bool on)
{
    m_textInputMode = on;
    // The window system's text input (and with it the input method) runs only while text is
    // wanted: elsewhere the keys stay the key map's.
    platform::SetTypedTextWanted(on);
    BroadcastMode();
}

// Chooses where the cursor goes when mouse-look ends: 0 is the middle of the client area, 1 the
// place where capture began, and 2 the point given here, which is stored only in that mode.
void CInputManager::SetMouseLookRecentre(std::uint32_t mode, std::int32_t x, std::int32_t y)
{
    m_recentreMode = mode;
    if (mode == 2) {
        m_savedX = x;
        m_savedY = y;
    }
}

std::int32_t CInputManager::GetCursorX() const
{
    return m_mouseLookMode && m_reportSavedCursor ? m_savedX : m_cursorX;
}

std::int32_t CInputManager::GetCursorY() const
{
    return m_mouseLookMode && m_reportSavedCursor ? m_savedY : m_cursorY;
}

bool CInputManager::SetCursorPosition(std::int32_t x, std::int32_t y)
{
    // During mouse-look a jump would be reported as movement, so the call is refused.
    if (m_mouseLookMode) return false;
    m_cursorX = x;
    m_cursorY = y;
    m_windowPort->WarpCursor(m_window, x, y);
    return true;
}

// Capture is counted so that nested users do not end each other's hold: only the first call takes
// the mouse and only the last release frees it. A release without a matching capture is ignored,
// which keeps the count from going below zero.
void CInputManager::Capture(bool on)
{
    if (on) {
        if (m_captureCount++ == 0) m_windowPort->SetCapture(m_window, true);
        return;
    }
    if (m_captureCount == 0) return;
    if (--m_captureCount == 0) m_windowPort->SetCapture(m_window, false);
}

// Does the real switch, whereas SetMouseLookMode records the wish. Repeating the current state
// does nothing, which keeps the capture count and the hiding and showing of the cursor in balance.
void CInputManager::SetMouseLookCapture(bool on)
{
    if (on == m_mouseLookCaptured) return;
    if (on) {
        if (!m_active) return;
        if (m_recentreMode == 1) {
            m_savedX = m_cursorX;
            m_savedY = m_cursorY;
        }
        Capture(true);
        m_windowPort->ShowCursor(false);
    } else {
        if (m_recentreMode == 0) {
            std::int32_t w = 0, h = 0;
            m_windowPort->GetClientSize(m_window, w, h);
            m_cursorX = w / 2;
            m_cursorY = h / 2;
        } else {
            m_cursorX = m_savedX;
            m_cursorY = m_savedY;
        }
        // Without focus the cursor belongs to another window and is left where it is; only the
        // stored position changes.
        if (m_focused) m_windowPort->WarpCursor(m_window, m_cursorX, m_cursorY);
        // The last position follows the restored one, so the jump is not reported as a cursor move
        // on the next step.
        m_lastX = m_cursorX;
        m_lastY = m_cursorY;
        Capture(false);
        m_windowPort->ShowCursor(true);
    }
    m_mouseLookCaptured = on;
    const std::int32_t id = VirtualId();
    // The switch is also sent as a press or release of a control on the virtual device, so key
    // maps can bind to mouse-look as they do to a key.
    if (id >= 0)
        ProcessControlEvent(MakeControlKey(static_cast<std::uint32_t>(id), 0, kVirtualMouseLook), 0, 1, on ? 128 : 0,
                            m_clock->NowMs());
}

// ---- Queries --------------------------------------------------------------------------------------

bool CInputManager::IsMetaKeyControl(std::uint32_t controlKey, std::uint8_t) const
{
    return m_keyMap.MetaMaskOf(controlKey) != 0;
}

// Takes a keyboard code and looks only at context 0. The device is searched for but not added, and
// a key that is no meta key gives false.
bool CInputManager::IsMetaDown(std::uint32_t code) const
{
    const std::int32_t id = m_keyMap.FindDevice(GUID_SysKeyboard);
    if (id < 0) return false;
    const std::uint32_t mask = m_keyMap.MetaMaskOf(MakeControlKey(static_cast<std::uint32_t>(id), 0, code));
    return mask != 0 && (m_contexts[0].meta & mask) != 0;
}

// A context above 3 gives null instead of reading past the array, so callers that test the result
// need no range check of their own.
CInputManager::ActionState* CInputManager::FindState(std::uint32_t context, std::uint32_t action) const
{
    return context < 4 ? m_contexts[context].actions.FindNode(action) : nullptr;
}

// Several controls may drive the action, and the dominant one's value is returned. On false the
// output is left untouched.
bool CInputManager::GetActionValue(std::uint32_t action, float out[4], std::uint32_t context) const
{
    const ActionState* state = FindState(context, action);
    if (state == nullptr || state->sources.empty()) return false;
    const ActionEvent& dominant = state->sources[DominantIndex(state->sources, nullptr)];
    for (int i = 0; i < 4; ++i)
        out[i] = dominant.value[i];
    return true;
}

bool CInputManager::GetGroupValue(std::uint32_t category, std::uint32_t id, float out[4], std::uint32_t context) const
{
    if (context >= 4) return false;
    const GroupState* group = m_contexts[context].groups.FindNode(GroupKey(category, id));
    if (group == nullptr || group->sources.empty()) return false;
    const float one = 1.0f;
    const ActionEvent& dominant = group->sources[DominantIndex(group->sources, &one)];
    // The weight scales the magnitude and both axes but not the second value, which is the angle
    // for a stick. With a weight of 2, a magnitude of 0.5 and axes of 0.3 and 0.4 become 1.0, 0.6
    // and 0.8, and the angle stays the same.
    out[0] = dominant.value[0] * dominant.weight;
    out[1] = dominant.value[1];
    out[2] = dominant.value[2] * dominant.weight;
    out[3] = dominant.value[3] * dominant.weight;
    return true;
}

// ---- Texts -------------------------------------------------------------------------------------------

bool CInputManager::SetMetaKeyName(std::uint32_t metaBits, const StringInfo& name)
{
    // The first name given to a meta bit stays; a later call for the same bit is refused.
    if (m_metaNames.FindNode(metaBits) != nullptr) return false;
    return m_metaNames.Set(metaBits, name);
}

namespace {

bool RenderToken(std::uint32_t token, std::uint32_t table, RefWString& out)
{
    StringInfo info;
    info.SetTokenAndTable(token, table);
    // A text that renders but is empty counts as a failure, so callers go on to their next choice.
    return info.Render(out, 0, false) == kRenderOk && !out.IsEmpty();
}

} // namespace

// Tries the string table under the control's constant name and then its alias, next the device's
// own name for the object, and finally the constant name itself. The result is empty only if all
// of these give nothing.
RefWString CInputManager::GetControlText(std::uint32_t controlKey, std::uint8_t, std::uint32_t table) const
{
    const std::uint32_t device = ControlKeyDevice(controlKey);
    const std::uint32_t kind = m_keyMap.DeviceKind(device);
    const std::uint32_t code = ControlKeyCode(controlKey);
    RefWString text;
    const char* name = CodeToName(kind, code);
    if (name != nullptr && !RenderToken(NameHash(name), table, text)) {
        const char* alias = CodeToAliasName(kind, code);
        // A failed attempt may have left something in the text, and the fallbacks below run only
        // when it is empty.
        if (alias == nullptr || !RenderToken(NameHash(alias), table, text)) text = RefWString();
    }
    if (text.IsEmpty()) {
        if (kind == kDeviceKindVirtual && code == kVirtualMouseLook)
            text = RefWString::FromAnsi("Mouse-Look");
        else if (kind != 0 && kind != kDeviceKindVirtual) {
            // The device's own name of the object; our keyboard and mouse have none, so they
            // show the constant name.
            std::string object;
            if (m_directInput)
                for (const InputDeviceRecord& d : m_devices)
                    if (d.deviceId >= 0 && static_cast<std::uint32_t>(d.deviceId) == device && !d.gamepad &&
                        d.kind == kDeviceKindJoystick)
                        object = m_directInput->GetObjectName(d.instanceGuid, code);
            if (!object.empty())
                text = RefWString::FromAnsi(object.c_str());
            else if (name != nullptr)
                text = RefWString::FromAnsi(name);
        }
    }
    const std::uint32_t sub = ControlKeySub(controlKey);
    // For a part of a control, the name found so far is put into a larger phrase together with the
    // part's name. If that phrase cannot be rendered, the plain control name remains.
    if (sub != kSubControlNone && !text.IsEmpty()) {
        StringInfo combined;
        combined.SetTokenAndTable(74869020, 10);
        combined.SetStringVariable(20393, text);
        StringInfo subName;
        subName.SetTokenAndTable(SubControlTextToken(sub), 10);
        combined.SetVariableStringInfo(138813532, subName);
        RefWString out;
        if (combined.Render(out, 0, false) == kRenderOk && !out.IsEmpty()) text = out;
    }
    return text;
}

// Joins the meta keys in order of their bits, lowest first, with the control's own name at the
// end. A mask of 5 with bits named Shift and Alt and a control named W gives Shift+Alt+W when the
// separator falls back to a plus sign. A table of 0 selects a separate default for each kind of
// text.
RefWString CInputManager::GetBindingText(const KeyBindingInfo& binding, std::uint32_t table) const
{
    std::vector<RefWString> parts;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        const std::uint32_t mask = 1u << bit;
        if ((binding.metaMask & mask) == 0) continue;
        // A name set through SetMetaKeyName comes first; otherwise the bit is shown as the control
        // that sets it. A bit with neither is left out.
        if (const auto* named = m_metaNames.FindNode(mask)) {
            parts.push_back(named->value.GetText());
            continue;
        }
        std::uint32_t control = 0;
        if (m_keyMap.FindMetaKeyControl(mask, control)) {
            RefWString text = GetControlText(control, 0, table != 0 ? table : 14);
            if (!text.IsEmpty()) parts.push_back(text);
        }
    }
    const RefWString own = GetControlText(binding.controlKey, binding.extra, table != 0 ? table : 4);
    // Meta keys alone would be misleading, so without a name for the control itself the whole text
    // is empty.
    if (own.IsEmpty()) return RefWString();
    parts.push_back(own);
    RefWString separator;
    if (!RenderToken(95382770, table != 0 ? table : 10, separator)) separator = RefWString::FromAnsi("+");
    RefWString result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result.AppendString(separator);
        result.AppendString(parts[i]);
    }
    return result;
}
