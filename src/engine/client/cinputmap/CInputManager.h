// CInputManager: the client's one input manager. Window messages (keys, characters, mouse
// buttons, wheel, focus, device changes) and gamepad and joystick events become control
// events; the action mapping engine looks each one up in the active input maps of the merged
// key map, keeps the meta-key, click, held-control, action and group states of four
// controller contexts, and reports actions, group values, characters, cursor and mouse-look
// moves, mode and device changes to its listeners by kind. Update, once per frame, drains the
// gamepad thread, moves the virtual cursor, runs rumble and fires repeating and continuous
// actions.
//
// Key maps: LoadKeymapFile reads "qorin.keymap"-style files into a temporary key map and
// merges it leniently only when the whole file read; LoadKeymapData merges a data object of
// type 44; SaveKeymapFile writes the merged map back.
//
// Steady state: held-control, click, action and group records come from pools and keep their
// storage when they go back, so pressing and releasing known controls allocates nothing once
// the pools have grown.
//
// Everything runs on the main thread; the gamepad thread touches no field of the manager.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/memory/FixedSizePool.h"
#include "core/string/RefString.h"
#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/cinputmap/KeyMapFile.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/dinput/DInput.h"
#include "platform/window/WindowMessage.h"

class GamepadThread;
class InputCommandTable;

// The platform side of cursor and capture: the window's client size and focus, the system
// cursor (shown or hidden, moved), mouse capture. The default goes to the current window
// system (headless: the null back end records the calls, and a window it does not know is
// 1024 x 768).
class InputWindowPort {
public:
    virtual ~InputWindowPort() = default;
    virtual void GetClientSize(platform::WindowId window, std::int32_t& width, std::int32_t& height);
    virtual bool IsWindowActive(platform::WindowId) { return true; }
    virtual void ShowCursor(bool show);
    virtual void WarpCursor(platform::WindowId window, std::int32_t x, std::int32_t y);
    virtual void SetCapture(platform::WindowId window, bool on);
};

// Where the manager's times come from: the frame time (seconds) and the millisecond timer.
class InputClock {
public:
    virtual ~InputClock() = default;
    virtual double FrameTime();
    virtual std::uint32_t NowMs();
};

// The UI element manager's part in window messages (unit of the UI framework): whether it
// set the cursor for WM_SETCURSOR, and the pointer leaving the window.
class InputUiHook {
public:
    virtual ~InputUiHook() = default;
    virtual bool SetCursorForWindow() = 0;
    virtual void PointerLeftWindow() = 0;
};

// The fixed system values that have no source on Linux (kept in this one place).
struct InputSystemValues {
    std::uint32_t keyboardDelay = 1;  // 0..3: repeat delay 0.25 + 0.25 x delay seconds
    std::uint32_t keyboardSpeed = 31; // 0..31: repeat interval from 0.4 s down to 1/30 s
    std::uint32_t caretBlinkMs = 530;
    std::uint32_t doubleClickMs = 500;
    std::uint32_t doubleClickWidth = 4;
    std::uint32_t doubleClickHeight = 4;
};

// Start-up error reports (101..104, with the library name for 101).
using InputStartupErrorReporter = void (*)(std::uint32_t id, const char* text);

struct InputDeviceRecord {
    bool acquired = false;
    std::int32_t deviceId = -1;
    std::int32_t controllerIndex = -1;
    std::uint32_t directInputType = 0;
    std::uint32_t kind = 0;
    GUID instanceGuid{};
    GUID productGuid{};
    bool gamepad = false;
};

struct RumbleCurve {
    float from = 0.0f;
    float to = 0.0f;
    float ramp = 0.0f;
    double start = 0.0;
    // The level t seconds after the start.
    float ValueAt(double t) const;
};

struct RumbleEffect {
    float duration = 0.0f;
    RumbleCurve left;
    RumbleCurve right;
};

class CInputManager final : public KeyMapNames {
public:
    CInputManager();
    ~CInputManager() override;
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // The process's manager (main thread); constructed on first use.
    static CInputManager& Get();

    // ---- Set-up -------------------------------------------------------------------------
    void SetWindowPort(InputWindowPort* port);
    void SetClock(InputClock* clock);
    void SetUiHook(InputUiHook* hook) { m_uiHook = hook; }
    InputUiHook* GetUiHook() const { return m_uiHook; }
    // False while the built-in window port (no window: no focus, no cursor moves) answers.
    bool HasWindowPort() const;
    const InputWindowPort& GetWindowPort() const { return *m_windowPort; }
    void SetStartupErrorReporter(InputStartupErrorReporter reporter) { m_reportError = reporter; }
    void SetSystemValues(const InputSystemValues& values);
    // Registers the "Input." console variables (once).
    void RegisterOptions();
    void UnregisterOptions();
    // The options the cameras and the movement input read.
    float GetMouseLookSensitivity() const { return m_options[0]; }
    float GetMouseLookSmoothing() const { return m_options[1]; }
    bool IsMouseLookInverted() const { return m_invertMouseLook; }
    // Degrees per second with a turn, pitch or roll key held.
    float GetTurnKeySpeed() const { return m_options[3]; }
    float GetPitchKeySpeed() const { return m_options[4]; }
    float GetRollKeySpeed() const { return m_options[5]; }

    bool Init(platform::WindowId window);
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }
    void Update();

    // ---- Time and cursor ------------------------------------------------------------------
    double GetLastInputTime() const { return m_lastInputTime; }
    std::uint32_t GetTimeMs();
    std::int32_t GetCursorX() const;
    std::int32_t GetCursorY() const;
    bool SetCursorPosition(std::int32_t x, std::int32_t y);

    // ---- Key maps ---------------------------------------------------------------------------
    void ClearKeymap() { m_keyMap.Clear(); }
    bool LoadKeymapFile(const RefString& name);
    bool LoadKeymapText(const RefString& text);
    bool LoadKeymapData(std::uint32_t key);
    bool SaveKeymapFile(const RefString& name);
    bool CloneKeymap(KeyMap*& out) const;
    KeyMap& GetKeyMap() { return m_keyMap; }
    const KeyMap& GetKeyMap() const { return m_keyMap; }

    // ---- Rumble -------------------------------------------------------------------------------
    bool AddRumbleEffect(const RumbleEffect& effect);
    bool ClearRumbleEffects();
    float GetRumbleLeft() const { return m_rumbleLeft; }
    float GetRumbleRight() const { return m_rumbleRight; }

    // ---- Input maps and action table ----------------------------------------------------------
    bool ActivateInputMap(std::uint32_t id, const void* owner, std::int32_t priority);
    bool DeactivateInputMap(std::uint32_t id, const void* owner);
    void ForgetOwner(const void* owner);
    bool SetActionTable(std::uint32_t key);
    // Tests and tools: an action table not loaded from the archives (not owned).
    void SetActionTableObject(const InputCommandTable* table);
    const InputCommandTable* GetActionTable() const { return m_actionTable; }

    // ---- Listeners ------------------------------------------------------------------------------
    bool AddListener(InputListener* listener, std::uint32_t kinds);
    bool RemoveListener(InputListener* listener, std::uint32_t kinds);

    // ---- Queries --------------------------------------------------------------------------------
    bool IsMetaKeyControl(std::uint32_t controlKey, std::uint8_t extra) const;
    std::uint32_t GetDeviceKind(std::uint32_t controlKey) const;
    bool IsLeftShiftDown() const { return IsMetaDown(0x2A); }
    bool IsLeftControlDown() const { return IsMetaDown(0x1D); }
    bool IsLeftAltDown() const { return IsMetaDown(0x38); }
    bool IsLeftWindowsDown() const { return IsMetaDown(0xDB); }
    bool GetActionValue(std::uint32_t action, float out[4], std::uint32_t context) const;
    bool GetGroupValue(std::uint32_t category, std::uint32_t id, float out[4], std::uint32_t context) const;
    std::uint32_t GetMetaState(std::uint32_t context) const { return context < 4 ? m_contexts[context].meta : 0; }

    // ---- Modes ----------------------------------------------------------------------------------
    void SetMouseLookMode(bool on);
    bool IsMouseLookMode() const { return m_mouseLookMode; }
    void SetMouseLookRecentre(std::uint32_t mode, std::int32_t x, std::int32_t y);
    void SetReportSavedCursor(bool on) { m_reportSavedCursor = on; }
    bool GetReportSavedCursor() const { return m_reportSavedCursor; }
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    bool IsWindowFocused() const { return m_focused; }
    void SetTextInputMode(bool on);
    bool IsTextInputMode() const { return m_textInputMode; }
    // On while the gameplay root holds the world's controls; the full-screen states switch it off.
    void SetInGameMode(bool on) { m_inGameMode = on; }
    bool IsInGameMode() const { return m_inGameMode; }
    void SetRemoteMouse(bool on) { m_remoteMouse = on; }
    bool IsRemoteMouse() const { return m_remoteMouse; }
    void SetMouseLookCapture(bool on);
    bool IsMouseLookCaptured() const { return m_mouseLookCaptured; }
    std::uint32_t GetCaptureCount() const { return m_captureCount; }

    // ---- Window messages --------------------------------------------------------------------
    LRESULT HandleWindowMessage(const platform::WindowMessage& message, bool& handled);

    // ---- Texts -------------------------------------------------------------------------------
    bool SetMetaKeyName(std::uint32_t metaBits, const StringInfo& name);
    RefWString GetControlText(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t table = 4) const;
    RefWString GetBindingText(const KeyBindingInfo& binding, std::uint32_t table) const;

    // ---- Bindings -------------------------------------------------------------------------
    bool AddBinding(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t metaMask, std::uint32_t activation,
                    std::uint32_t action, std::uint32_t inputMap, std::uint32_t flags);
    bool RemoveBinding(const KeyBindingInfo& binding, std::uint32_t inputMap);
    bool GetBindingsForAction(std::uint32_t action, std::vector<KeyBindingInfo>& out, std::uint32_t inputMap) const;
    bool GetBindingsForControl(const KeyBindingInfo& probe, std::vector<KeyBindingInfo>& out,
                               std::uint32_t inputMap) const;
    bool RemoveActionBindings(std::uint32_t action, std::uint32_t inputMap);
    bool RemoveDefaultBindings();

    // ---- System values ---------------------------------------------------------------------
    std::uint32_t GetDoubleClickTime() const { return m_doubleClickMs; }
    std::uint32_t GetTapTime() const { return m_tapMs; }
    double GetCaretBlinkTime() const { return m_caretBlink; }
    double GetRepeatDelay() const { return m_repeatDelay; }
    double GetRepeatInterval() const { return m_repeatInterval; }
    void ClearClickHistory();
    static bool IsKeyboardKind(std::uint32_t kind) { return kind == 1; }

    // ---- The action mapping engine ----------------------------------------------------------
    bool PostControlEvent(std::uint32_t deviceIndex, std::uint32_t type, std::uint32_t code, std::int32_t value,
                          std::uint32_t time);
    void ProcessControlEvent(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t type, std::int32_t value,
                             std::uint32_t time);
    void ApplyActionEvent(ActionEvent& event);
    void ReleaseAllControls();
    void ClearAction(std::uint32_t action, std::uint32_t context);
    bool ClearGroup(std::uint32_t category, std::uint32_t id, std::uint32_t context);
    void RunRepeats();

    // ---- Devices ------------------------------------------------------------------------------
    const std::vector<InputDeviceRecord>& GetDevices() const { return m_devices; }
    std::int32_t FindGamepadDevice(std::int32_t controller) const;
    std::int32_t FindKeyboardDevice(std::int32_t index) const;
    // The device entry keys are typed on now: the keyboard's; null before the devices exist.
    const InputDeviceRecord* GetCurrentDevice() const;
    bool IsGamepadDevice(std::int32_t device) const;
    bool IsKeyboardDevice(std::int32_t device) const;
    bool EnumerateDevices();
    // Adds a gamepad device for controller index n (what enumeration does for each XInput
    // gamepad it finds); the device index, or -1.
    std::int32_t AddGamepadDevice(std::int32_t controller);
    GamepadThread* GetGamepadThread() const { return m_gamepad.get(); }
    // Drains the gamepad thread's events into PostControlEvent.
    void DrainGamepadEvents();
    void ApplyDeadZone();
    // Reads the DirectInput joysticks (not the gamepads) into PostControlEvent.
    void ReadJoysticks();
    float GetJoystickDeadZone() const { return m_deadZone; }
    void SetJoystickDeadZone(float zone) { m_deadZone = zone; }

    // ---- KeyMapNames ---------------------------------------------------------------------------
    bool ActionName(std::uint32_t action, RefString& out) override;
    bool ActionValue(const RefString& name, std::uint32_t& out) override;
    bool InputMapName(std::uint32_t id, RefString& out) override;
    bool InputMapValue(const RefString& name, std::uint32_t& out) override;
    std::uint32_t ToggleType(std::uint32_t action) override;

    // Names for key map files when the enumerations are not in the archives (tests, tools).
    void SetNames(KeyMapNames* names) { m_names = names; }

    // Pool statistics (allocations of new records since construction).
    std::uint32_t GetRecordAllocations() const;

    // Drops every state, listener, map and device (tests).
    void ResetForTesting();

private:
    template <class T> class RecordPool;
    struct HeldControl {
        std::uint32_t key = 0;
        HeldControl* next = nullptr;
        std::uint8_t extra = 0;
        std::int32_t raw = 0;
        std::uint32_t context = 0;
        ActionEvent event;
    };

    struct ClickRecord {
        std::uint32_t key = 0;
        ClickRecord* next = nullptr;
        std::uint8_t extra = 0;
        std::uint32_t pressTime = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t flags = 0;
    };

    // Sources keyed by their source key (actions) or action id (groups); the vector keeps its
    // room when the record goes back to its pool.
    struct ActionState {
        std::uint32_t key = 0; // action id
        ActionState* next = nullptr;
        double startTime = 0.0;
        std::uint32_t repeatCount = 0;
        std::uint32_t toggleType = 0;
        const void* owner = nullptr;
        std::vector<ActionEvent> sources;
    };

    struct GroupState {
        std::uint64_t key = 0; // category << 32 | id
        GroupState* next = nullptr;
        std::vector<ActionEvent> sources;
    };

    struct Context {
        HashMap<ActionState> actions;
        HashMap<GroupState> groups;
        std::uint32_t meta = 0;
        ~Context()
        {
            actions.UnlinkAll();
            groups.UnlinkAll();
        }
    };

    bool IsMetaDown(std::uint32_t code) const;
    void Broadcast(std::uint32_t kind, const ActionEvent& event);
    void BroadcastMode();
    std::uint32_t ModeWord() const;
    void CursorStep(double dt);
    // Tells the listeners where the pointer went since they last heard; `warp` puts the system
    // cursor there too (a virtual cursor moved by actions).
    void DeliverCursorMove(bool warp);
    void UpdateRumble();

    // Engine.
    std::uint32_t ContextOf(std::uint32_t& controlKey) const;
    void AddOrUpdateSource(ActionEvent& event);
    void RemoveSource(const ActionEvent& event);
    void Activate(ActionEvent& event, ActionState* state);
    void Deactivate(ActionEvent& event);
    void FillFromTable(ActionEvent& event) const;
    std::uint32_t ToggleTypeOf(std::uint32_t action) const;
    ActionState* FindState(std::uint32_t context, std::uint32_t action) const;
    void FreeState(std::uint32_t context, ActionState* state);
    bool FilterGroupValue(const ActionEvent& event);
    ActionState* NewState(const ActionEvent& event);
    void RemoveClick(ClickRecord* click);
    static bool ClickLater(const ClickRecord* a, const ClickRecord* b);
    void ActivateFromState(ActionState* state);
    template <class F> void ForEachInputListener(std::uint32_t kind, F&& f);
    template <class F> void ForEachInputListenerNow(std::uint32_t kind, F&& f);

    // Window messages.
    void OnKey(const platform::WindowMessage& message);
    void OnMouseButton(std::uint32_t button, bool down, std::uint32_t time);
    void OnCharacter(std::uint32_t code);
    void Capture(bool on);

    std::int32_t KeyboardId();
    std::int32_t MouseId();
    std::int32_t VirtualId();
    void AddCoreDevices();

    // Fields.
    std::unique_ptr<RecordPool<HeldControl>> m_heldPool;
    std::unique_ptr<RecordPool<ClickRecord>> m_clickPool;
    std::unique_ptr<RecordPool<ActionState>> m_statePool;
    std::unique_ptr<RecordPool<GroupState>> m_groupPool;
    HashMap<ClickRecord> m_clicks;
    std::vector<ClickRecord*> m_clickHeap;
    std::uint32_t m_recentreMode = 1;
    bool m_remoteMouse = false;
    std::int32_t m_cursorX = 0;
    std::int32_t m_cursorY = 0;
    double m_lastInputTime = 0.0;
    bool m_mouseLookMode = false;
    bool m_mouseLookCaptured = false;
    bool m_reportSavedCursor = false;
    bool m_textInputMode = false;
    bool m_inGameMode = false;
    bool m_active = false;
    std::uint32_t m_modeWord = 0;
    std::vector<InputListener*> m_listeners[8];
    KeyMap m_keyMap;
    struct ActiveMap {
        std::uint32_t id;
        const void* owner;
        std::int32_t priority;
    };
    std::vector<ActiveMap> m_activeMaps;
    InputListener* m_captureListener = nullptr;
    float m_options[6] = {0.1f, 0.0f, 0.0f, 150.0f, 60.0f, 60.0f};
    bool m_invertMouseLook = false;
    float m_deadZone = 0.25f;
    float m_appliedDeadZone = 0.25f;
    std::int32_t m_keyboardIndex = -1;
    std::int32_t m_mouseIndex = -1;
    std::int32_t m_virtualIndex = -1;
    std::vector<InputDeviceRecord> m_devices;
    std::vector<std::int32_t> m_gamepads;
    float m_rumbleLeft = 0.0f;
    float m_rumbleRight = 0.0f;
    std::uint32_t m_sentRumble = 0;
    std::vector<RumbleEffect> m_rumble;
    HashMap<HeldControl> m_held;
    HashTable<HashMapNode<std::uint32_t, StringInfo>> m_metaNames;
    std::int32_t m_savedX = 0;
    std::int32_t m_savedY = 0;
    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
    bool m_focused = false;
    struct RateIntegrator {
        float accumulated = 0.0f;
        float rate = 0.0f;
        std::uint32_t lastMs = 0;
        std::uint32_t startMs = 0;
        void SetRate(float value, std::uint32_t time);
        float Average(std::uint32_t now);
    } m_rateX, m_rateY;
    const InputCommandTable* m_actionTable = nullptr;
    bool m_ownsActionTable = false;
    std::unique_ptr<Context[]> m_contexts;
    std::int32_t m_remainderX = 0;
    std::int32_t m_remainderY = 0;

    // Backend.
    platform::WindowId m_window = 0;
    std::uint32_t m_captureCount = 0;
    double m_lastFrameTime = 0.0;
    float m_cursorSpeed = 450.0f;
    std::unique_ptr<GamepadThread> m_gamepad;
    bool m_gameControllersStarted = false;
    void* m_dinput = nullptr;
    std::unique_ptr<platform::DirectInput8> m_directInput;
    std::vector<platform::DInputEvent> m_joystickEvents;

    // Configuration.
    InputWindowPort* m_windowPort;
    InputClock* m_clock;
    InputUiHook* m_uiHook = nullptr;
    KeyMapNames* m_names = nullptr;
    InputStartupErrorReporter m_reportError = nullptr;
    double m_repeatDelay = 0.5;
    double m_repeatInterval = 1.0 / 30.0;
    double m_caretBlink = 0.53;
    std::uint32_t m_doubleClickMs = 500;
    std::uint32_t m_tapMs = 250;
    std::int32_t m_doubleClickHalfW = 2;
    std::int32_t m_doubleClickHalfH = 2;
    bool m_initialized = false;
    bool m_optionsRegistered = false;
    std::vector<std::uint32_t> m_repeatIds;
};
