/*
 * Runs the keymap, cursor and window-activation paths of the client's input services against a
 * real CInputManager. The keymap tests place a file in a temporary home, let a gmClient load it
 * into the fixture's manager through m_services, then save and read the result back from disk. The
 * cursor and activation tests go through Device_WIN32's static state instead, so they reset it at
 * both ends to keep one test from affecting the next.
 */
#include "game/client/program/devices/InputManagerServices.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputTestDoubles.h"
#include "game/client/app/gmClient.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"
#include "shell/device/Device_WIN32.h"
#include "support/TempHome.h"

namespace {

// Jump sits under User and Walk under Old, so a load that keeps the one and drops the other leaves
// one binding in the Game map. The mask written here as 0x00000001 is expected in memory as
// 0x80000000.
const char* const kUserKeymap = "Mine [ GUID_Virtual ]\n"
                                "Devices [ ]\n"
                                "MetaKeys [ 1 [ 0 DIK_LSHIFT ] ]\n"
                                "Bindings [ Game [ Jump [ User [ 0 DIK_W ] 0x00000001 ] Walk [ Old [ 0 DIK_S ] ] ] ]\n";

class InputManagerKeymaps : public ::testing::Test {
protected:
    InputManagerKeymaps() : m_services(m_manager)
    {
        m_manager.SetNames(&m_names);
        // The working directory belongs to the whole process, so it is remembered before the
        // change and restored in the destructor body, while m_home still exists.
        m_savedDirectory = std::filesystem::current_path();
        std::filesystem::create_directories(m_home.Path("work"));
        std::filesystem::current_path(m_home.Path("work"));
    }
    ~InputManagerKeymaps() override
    {
        std::filesystem::current_path(m_savedDirectory);
        Console::ResetForTesting();
    }
    std::unique_ptr<gmClient> MakeClient()
    {
        auto client = std::make_unique<gmClient>();
        const char* argv[] = {"qorin", "-account", "a", "-host", "h"};
        // EXPECT is used because ASSERT cannot return from a function that yields a value; a
        // failed parse is reported and the client still comes back.
        EXPECT_TRUE(client->ParseCommandLine(argv, 5, true));
        // The client gets a pointer to a fixture member. Each test holds the client in a local,
        // which is destroyed before m_services.
        client->SetKeyMapInput(&m_services);
        return client;
    }
    std::string Keymap() const { return m_home.DataHome() + "/Qorin/qorin.keymap"; }

    testsupport::TempHome m_home;
    std::filesystem::path m_savedDirectory;
    inputtest::FakeNames m_names;
    // Must stay declared before m_services, which is constructed from it.
    CInputManager m_manager;
    InputManagerServices m_services;
};

TEST_F(InputManagerKeymaps, initAndSaveShouldKeepTheUsersBindingsAndDropTheOldOnes)
{
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/qorin.keymap", kUserKeymap));
    auto client = MakeClient();
    ASSERT_TRUE(client->InitKeymap());
    const InputMap* game = m_manager.GetKeyMap().FindInputMap(1);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->Count(), 1u);
    EXPECT_EQ(game->Bindings()[0]->action, 100u);
    EXPECT_EQ(game->Bindings()[0]->metaMask, 0x80000000u);
    client->SaveKeymap();
    const auto saved = m_home.ReadFile(Keymap());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("Jump"), std::string::npos) << *saved;
    EXPECT_NE(saved->find("User"), std::string::npos);
    EXPECT_EQ(saved->find("Walk"), std::string::npos);
    // The saved file reads back into the same bindings.
    CInputManager again;
    // A separate manager proves the bindings come from the saved text, not from what m_manager
    // still holds.
    again.SetNames(&m_names);
    ASSERT_TRUE(again.LoadKeymapFile(RefString(Keymap().c_str())));
    ASSERT_NE(again.GetKeyMap().FindInputMap(1), nullptr);
    EXPECT_EQ(again.GetKeyMap().FindInputMap(1)->Count(), 1u);
}

TEST_F(InputManagerKeymaps, anUnreadableKeymapShouldBeKeptAndLeaveTheBindingsAlone)
{
    const std::string broken = "Mine [ GUID_Virtual ] Devices [ ] MetaKeys [ ]\n";
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/qorin.keymap", broken));
    m_manager.GetKeyMap().AddBuiltInDevices();
    auto client = MakeClient();
    // Initialising succeeds even though the file is rejected; the user's text must then survive
    // under the ".bad" name, because saving writes a new file at the original path.
    ASSERT_TRUE(client->InitKeymap());
    EXPECT_TRUE(m_manager.GetKeyMap().InputMaps().empty());
    client->SaveKeymap();
    EXPECT_EQ(m_home.ReadFile(Keymap() + ".bad"), broken);
    const auto saved = m_home.ReadFile(Keymap());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("Devices"), std::string::npos);
}

// The input manager shows and hides the cursor through the display device, so a cursor the
// player hid with "ToggleCursor" stays hidden when mouse-look ends.
TEST_F(InputManagerKeymaps, mouseLookEndingShouldNotBringBackACursorThePlayerHid)
{
    platform::NullWindowSystem windows;
    platform::SetWindowSystem(&windows);
    Device_WIN32::ResetForTesting();
    m_services.Initialize(0);
    m_services.SetActive(true);
    Device_WIN32::SetCursorVisible(true);
    // Suppression is kept apart from the wanted visibility: wanted and suppressed gives hidden,
    // and lifting suppression shows the cursor again without another request.
    Device_WIN32::SetCursorSuppressed(true);
    ASSERT_FALSE(windows.IsCursorShown());

    m_manager.SetMouseLookCapture(true);
    m_manager.SetMouseLookCapture(false);
    EXPECT_FALSE(windows.IsCursorShown());
    EXPECT_FALSE(Device_WIN32::IsCursorShown());
    Device_WIN32::SetCursorSuppressed(false);
    EXPECT_TRUE(windows.IsCursorShown()) << "the input code still wants it";

    m_services.Shutdown();
    Device_WIN32::ResetForTesting();
    // The registered pointer refers to a local, so it is cleared last, after the services have
    // shut down.
    platform::SetWindowSystem(nullptr);
}

// The input manager starts active or not as the main window is: the device's activation.
TEST_F(InputManagerKeymaps, theWindowPortShouldAnswerTheDevicesActivationForTheMainWindow)
{
    Device_WIN32::ResetForTesting();
    DeviceCursorWindowPort port;
    const platform::WindowId main = Device_WIN32::GetWindow();
    EXPECT_TRUE(port.IsWindowActive(main));
    Device_WIN32::OnDeactivate();
    EXPECT_FALSE(port.IsWindowActive(main));
    EXPECT_TRUE(port.IsWindowActive(main + 1)) << "a window the device does not keep has no activation of its own";
    Device_WIN32::ResetForTesting();
}

} // namespace
