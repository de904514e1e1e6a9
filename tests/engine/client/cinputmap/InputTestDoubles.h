// Doubles for the input manager's tests: enumeration names, a clock the test moves, a
// window port that records cursor and capture calls, and a listener that records what it got.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/KeyMapFile.h"

namespace inputtest {

// Stands in for the enumerations with small fixed maps. Tests rely on these numbers, such as 100
// for Jump and input map 1 for Game. Chat is both action 103 and map 2, which cannot clash because
// the two maps are searched separately.
class FakeNames final : public KeyMapNames {
public:
    std::map<std::uint32_t, std::string> actions{{100, "Jump"}, {101, "Walk"}, {102, "Use"}, {103, "Chat"}};
    std::map<std::uint32_t, std::string> maps{{1, "Game"}, {2, "Chat"}, {4, "Block"}, {9, "Keys"}};
    // Empty by default, so an action has toggle type 0 until a test puts an entry here.
    std::map<std::uint32_t, std::uint32_t> toggles;

    bool ActionName(std::uint32_t action, RefString& out) override { return Find(actions, action, out); }
    bool ActionValue(const RefString& name, std::uint32_t& out) override { return Find(actions, name, out); }
    bool InputMapName(std::uint32_t id, RefString& out) override { return Find(maps, id, out); }
    bool InputMapValue(const RefString& name, std::uint32_t& out) override { return Find(maps, name, out); }
    std::uint32_t ToggleType(std::uint32_t action) override
    {
        auto it = toggles.find(action);
        return it != toggles.end() ? it->second : 0;
    }

private:
    // A miss returns false and leaves out as it was.
    static bool Find(const std::map<std::uint32_t, std::string>& m, std::uint32_t v, RefString& out)
    {
        auto it = m.find(v);
        if (it == m.end()) return false;
        out = RefString(it->second.c_str());
        return true;
    }
    // The map is keyed by number, so a name needs a scan from the lowest number up; if two entries
    // had the same text, the lower number would win.
    static bool Find(const std::map<std::uint32_t, std::string>& m, const RefString& name, std::uint32_t& out)
    {
        for (const auto& [value, text] : m) {
            if (text == name.CStr()) {
                out = value;
                return true;
            }
        }
        return false;
    }
};

// Time stands still until Advance is called. The two readings start at the same moment, 100
// seconds and 100000 milliseconds, and a test that sets only one of them pulls them apart.
class TestClock final : public InputClock {
public:
    double frame = 100.0;
    std::uint32_t ms = 100000;
    double FrameTime() override { return frame; }
    std::uint32_t NowMs() override { return ms; }
    // Moves both readings together. The seconds must not be negative, because the milliseconds are
    // converted to an unsigned number.
    void Advance(double seconds)
    {
        frame += seconds;
        // Adding 0.5 rounds to the nearest millisecond instead of cutting off: 0.0166 seconds
        // gives 16.6 + 0.5 = 17.1, stored as 17.
        ms += static_cast<std::uint32_t>(seconds * 1000.0 + 0.5);
    }
};

// Each call is appended in order, so a test can check the last call as well as how many there
// were. The window id is not kept.
class RecordingWindow final : public InputWindowPort {
public:
    std::int32_t width = 800, height = 600;
    std::vector<bool> captures;
    std::vector<bool> cursorShown;
    std::vector<std::pair<std::int32_t, std::int32_t>> warps;
    void GetClientSize(platform::WindowId, std::int32_t& w, std::int32_t& h) override
    {
        w = width;
        h = height;
    }
    void ShowCursor(bool show) override { cursorShown.push_back(show); }
    void WarpCursor(platform::WindowId, std::int32_t x, std::int32_t y) override { warps.emplace_back(x, y); }
    void SetCapture(platform::WindowId, bool on) override { captures.push_back(on); }
};

class RecordingListener final : public InputListener {
public:
    std::vector<ActionEvent> actions;
    std::vector<ActionEvent> groups;
    // Holds only the second argument of OnCharacter; the first is dropped.
    std::vector<std::uint32_t> characters;
    std::vector<std::pair<std::int32_t, std::int32_t>> cursor, look;
    std::uint32_t devicesChanged = 0;
    void OnAction(const ActionEvent& e) override { actions.push_back(e); }
    void OnGroupValue(const ActionEvent& e) override { groups.push_back(e); }
    void OnCharacter(std::uint32_t, std::uint32_t c) override { characters.push_back(c); }
    void OnCursorMove(std::int32_t x, std::int32_t y) override { cursor.emplace_back(x, y); }
    void OnMouseLook(std::int32_t x, std::int32_t y) override { look.emplace_back(x, y); }
    void OnDevicesChanged() override { ++devicesChanged; }
};

// Captures node reports (errors and warnings) while alive.
class CapturedReports {
public:
    // Use one instance at a time: a new one empties the shared list, and the end of either one
    // removes the sink for both.
    CapturedReports()
    {
        Texts().clear();
        SetPFileReportSink(&Capture);
    }
    ~CapturedReports() { SetPFileReportSink(nullptr); }
    // The sink is a plain function with no object to write to, so the texts live in a static list
    // and stay there until the next instance clears them.
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    std::string All() const
    {
        std::string all;
        for (const auto& t : Texts())
            all += t + "\n";
        return all;
    }

private:
    static void Capture(const PFileReport& report)
    {
        // Severity 1 becomes the error prefix and any other value the warning prefix, which lets
        // tests search for both in one string.
        Texts().push_back(std::string(report.severity == 1 ? "error: " : "warning: ") + report.text.CStr());
    }
};

// A manager set up with the doubles and the core devices, active and focused.
struct ManagerFixture {
    CInputManager manager;
    FakeNames names;
    TestClock clock;
    RecordingWindow window;
    RecordingListener listener;
    InputCommandTable table;

    // The doubles are plugged in before the devices are listed and the manager is made active, so
    // those steps already run against them.
    ManagerFixture()
    {
        manager.SetClock(&clock);
        manager.SetWindowPort(&window);
        manager.SetNames(&names);
        manager.SetActionTableObject(&table);
        manager.GetKeyMap().AddBuiltInDevices();
        manager.EnumerateDevices();
        manager.SetActive(true);
        // Registered last, so calls made by the steps above do not land in the recorded lists.
        manager.AddListener(&listener, kInputKindAction | kInputKindGroupValue | kInputKindCharacter |
                                           kInputKindCursor | kInputKindMouseLook | kInputKindDevices);
    }
    std::uint32_t Keyboard() const { return 0; }
    // The device index comes first, then the sub control, then the code. Device 0 is the keyboard
    // in the built-in table.
    std::uint32_t Key(std::uint32_t code) const { return MakeControlKey(0, 0, code); }
    // 128 is the value DirectInput gives a key that is down, and Release sends 0 for the same key.
    // The caller chooses the time, as the clock does not move by itself.
    void Press(std::uint32_t code, std::uint32_t time) { manager.ProcessControlEvent(Key(code), 0, 1, 128, time); }
    void Release(std::uint32_t code, std::uint32_t time) { manager.ProcessControlEvent(Key(code), 0, 1, 0, time); }
};

} // namespace inputtest
