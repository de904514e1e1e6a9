/*
 * Tests where the client keeps its preferences, keymap and log files, and how it loads and saves
 * the keymap. The fixture moves the process into a work folder inside a temporary home and
 * captures the log, and MakeClient() builds a client from command line options and gives it a fake
 * input manager. InitKeymap() fills that fake from a file or from built-in sets, and SaveKeymap()
 * writes its bindings back, so the tests compare bindings, recorded calls, log lines and files on
 * disk. The last test checks that shutting the client down also ends a preview in the options
 * window.
 */
#include "game/client/app/gmClient.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "../ui/options/OptionsTestServices.h"
#include "shell/client/ClientFakes.h"
#include "support/TempHome.h"

using namespace clienttest;

class GmClientKeymapTest : public ::testing::Test {
protected:
    GmClientKeymapTest() : m_input(m_calls)
    {
        LogSystem::CreateEmpty();
        m_sink = new CapturingSink();
        m_sinkId = LogAddSink(kLogChannelDefault, m_sink);
        m_savedDirectory = std::filesystem::current_path();
        std::filesystem::create_directories(m_home.Path("work"));
        std::filesystem::current_path(m_home.Path("work"));
    }
    ~GmClientKeymapTest() override
    {
        // Leaves the work folder before the members are destroyed, so the process does not stand
        // in the temporary home when m_home goes away.
        std::filesystem::current_path(m_savedDirectory);
        Console::ResetForTesting();
        LogRemoveSink(m_sinkId);
        // The fixture holds its own reference to the sink, so the tests can read it through m_sink
        // until it is released here, after the log has let go of it.
        m_sink->Release();
        LogSystem::Destroy();
    }

    std::unique_ptr<gmClient> MakeClient(std::vector<std::string> args)
    {
        auto client = std::make_unique<gmClient>();
        // The shared options go in front of the test's own. This must happen before argv is
        // filled, because argv holds pointers into args and an insert would leave them dangling.
        args.insert(args.begin(), {"qorin", "-account", "a", "-host", "h"});
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        EXPECT_TRUE(client->ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true));
        client->SetKeyMapInput(&m_input);
        return client;
    }
    std::string DocumentsKeymap() const { return m_home.DataHome() + "/Qorin/qorin.keymap"; }

    testsupport::TempHome m_home;
    std::filesystem::path m_savedDirectory;
    CallLog m_calls;
    FakeKeyMapInput m_input;
    CapturingSink* m_sink;
    std::int32_t m_sinkId = 0;
};

// Without a UserPreferences.ini in the working directory the path falls back to the data folder,
// which is created on the way. Once the file exists, a new client picks it, and the keymap path
// moves along with it.
TEST_F(GmClientKeymapTest, shouldChooseThePreferencesFileOfTheWorkingDirectoryFirst)
{
    {
        gmClient client;
        EXPECT_EQ(client.GetPreferencesPath().CStr(), m_home.DataHome() + "/Qorin/UserPreferences.ini");
        EXPECT_TRUE(std::filesystem::is_directory(m_home.DataHome() + "/Qorin"));
        EXPECT_EQ(client.GetDefaultKeymapPath().CStr(), DocumentsKeymap());
    }
    ASSERT_TRUE(m_home.WriteFile("work/UserPreferences.ini", ""));
    gmClient client;
    EXPECT_EQ(client.GetPreferencesPath().CStr(), m_home.Path("work/UserPreferences.ini"));
    EXPECT_EQ(client.GetDefaultKeymapPath().CStr(), m_home.Path("work/qorin.keymap"));
}

TEST_F(GmClientKeymapTest, shouldPutTheKeymapBesideTheGivenPreferencesFile)
{
    // A preferences path without a folder gives a bare keymap name, relative to the working
    // directory.
    EXPECT_STREQ(MakeClient({"-prefs", "user.ini"})->GetDefaultKeymapPath().CStr(), "qorin.keymap");
    EXPECT_STREQ(MakeClient({"-prefs", "/p/user.ini"})->GetDefaultKeymapPath().CStr(), "/p/qorin.keymap");
    // Copied into a string because the client is a temporary that is destroyed at the end of this
    // statement.
    const std::string windows = MakeClient({"-prefs", "C:\\prefs\\user.ini"})->GetDefaultKeymapPath().CStr();
    EXPECT_TRUE(windows == "C:\\prefs\\qorin.keymap" || windows == "C:/prefs/qorin.keymap") << windows;
}

TEST_F(GmClientKeymapTest, shouldRunTheInputManagerStepsInOrder)
{
    auto client = MakeClient({});
    ASSERT_TRUE(client->InitKeymap());
    // With no keymap file present the built-in sets are loaded. The fake logs their ids in
    // decimal: 268435458 is 0x10000002, 268435461 is 0x10000005 and 268435457 is 0x10000001.
    EXPECT_EQ(m_calls, (CallLog{"input.clear", "input.rebuild", "input.builtin 268435458", "input.builtin 268435461",
                                "input.builtin 268435457", "input.builtin 2"}));
}

TEST_F(GmClientKeymapTest, shouldRoundTripTheDefaultKeymap)
{
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/qorin.keymap", "jump=space\nrun=shift\n"));
    {
        auto client = MakeClient({});
        ASSERT_TRUE(client->InitKeymap());
        EXPECT_EQ(m_input.bindings["jump"], "space");
        m_input.bindings["crouch"] = "c";
        client->SaveKeymap();
    }
    // Both clients share this fake, so it is emptied to make sure the bindings checked below come
    // from the saved file and not from the first client.
    m_input.bindings.clear();
    auto client = MakeClient({});
    ASSERT_TRUE(client->InitKeymap());
    EXPECT_EQ(m_input.bindings["crouch"], "c");
    EXPECT_EQ(m_input.bindings["run"], "shift");
}

TEST_F(GmClientKeymapTest, shouldLogAMissingKeymapOptionFileAndContinue)
{
    auto client = MakeClient({"-keymap", "nosuch.keymap"});
    ASSERT_TRUE(client->InitKeymap());
    EXPECT_NE(m_sink->All().find("gmClient::InitKeymap Unable to load key map nosuch.keymap"), std::string::npos);
    EXPECT_EQ(m_input.bindings.size(), 4u) << "the built-in sets alone";
}

TEST_F(GmClientKeymapTest, shouldSaveAnOptionKeymapToTheDefaultPathOnly)
{
    ASSERT_TRUE(m_home.WriteFile("work/mine.keymap", "fire=mouse1\n"));
    auto client = MakeClient({"-keymap", "mine.keymap"});
    ASSERT_TRUE(client->InitKeymap());
    client->SaveKeymap();
    // The file named by the option is only read; the save goes to the default path, which now
    // holds the binding loaded from it.
    EXPECT_EQ(m_home.ReadFile("work/mine.keymap"), "fire=mouse1\n");
    const auto saved = m_home.ReadFile(DocumentsKeymap());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("fire=mouse1"), std::string::npos);
}

TEST_F(GmClientKeymapTest, shouldWriteNothingBeforeInitOrWithoutAnInputManager)
{
    auto client = MakeClient({});
    // No InitKeymap() has run yet, so there is nothing to save and no file may appear.
    client->SaveKeymap();
    EXPECT_FALSE(std::filesystem::exists(DocumentsKeymap()));
    client->SetKeyMapInput(nullptr);
    EXPECT_FALSE(client->InitKeymap());
    EXPECT_NE(m_sink->All().find("gmClient::InitKeymap InitKeymap called but there is no InputManager!"),
              std::string::npos);
    client->SaveKeymap();
    // Neither the early save, the failed init nor the save after it reached the input manager.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(GmClientKeymapTest, shouldKeepAnUnreadableKeymapInsteadOfOverwritingIt)
{
    const std::string garbage = "this is not a key map\n\x01\x02\n";
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/qorin.keymap", garbage));
    auto client = MakeClient({});
    ASSERT_TRUE(client->InitKeymap());
    EXPECT_NE(m_sink->All().find("Unable to load key map " + DocumentsKeymap()), std::string::npos);
    client->SaveKeymap();
    // The save keeps the old content under the added .bad ending before it writes a new file,
    // which holds the built-in bindings that took the place of the unreadable ones.
    EXPECT_EQ(m_home.ReadFile(DocumentsKeymap() + ".bad"), garbage);
    const auto saved = m_home.ReadFile(DocumentsKeymap());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("builtin2=default"), std::string::npos);
}

TEST(GmClientLog, shouldMoveAFullPathLogIntoTheStateFolderByFileName)
{
    testsupport::TempHome home;
    LogSystem::Create(false); // the program log beside the executable: a full path
    {
        gmClient client;
        client.MoveLogToUserFolder();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "moved line\n");
        // The file sink comes with a reference, so its name is copied out before the sink is
        // released.
        LogSink* sink = LogGetFileSink();
        const std::string name = sink->GetFileName().CStr();
        sink->Release();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(name.rfind(home.StateHome() + "/Qorin/", 0), 0u) << name;
        const auto text = home.ReadFile(name);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("moved line"), std::string::npos);
    }
    LogSystem::Destroy();
    Console::ResetForTesting();
}

// The client's shutdown ends the options window's preview state first: the forced settings get
// their values back and the player's preview flag is cleared while both still exist.
TEST_F(GmClientKeymapTest, shutdownEndsTheOptionsWindowsPreviewState)
{
    optionstest::FakeOptionsServices services;
    services.hasPlayer = true;
    services.previewPermitted = true;
    services.previewRecord = 0x77;
    gmOptionsWindowHandler options(nullptr);
    options.RecvNotice_1000009A(0x77);
    // Makes sure the preview is really on, so that the check after Shutdown() proves the client
    // ended it. The test never hands the handler to the client.
    ASSERT_TRUE(options.IsPreviewActive());
    auto client = MakeClient({});
    client->Shutdown();
    EXPECT_FALSE(options.IsPreviewActive());
    EXPECT_FALSE(services.player[gmOptionsWindowHandler::kPreviewPlayerFlag].boolValue);
}
