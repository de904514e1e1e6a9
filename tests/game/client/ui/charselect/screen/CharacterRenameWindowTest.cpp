#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterScreenTestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/charselect/screen/CharacterRenameWindow.h"

namespace charscreentest {

class RenamePorts final : public CharacterRenamePorts {
public:
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection& properties) override
    {
        std::uint32_t kind = 0;
        properties.GetEnum(CharacterRenameWindow::kDialogKind, kind);
        kinds.push_back(kind);
        StringInfo text;
        if (properties.GetStringInfo(CharacterRenameWindow::kMessageText, text)) messages.push_back(text.GetToken());
        return next++;
    }
    void CloseDialog(std::uint32_t) override {}
    std::uint32_t CheckName(const std::u16string& name) override { return name == u"Badword" ? 25u : 0u; }
    bool SendRename(InstanceID character, const std::u16string& name) override
    {
        sent.emplace_back(character, name);
        return true;
    }
    bool RenameOwnCharacter(const std::u16string& name) override
    {
        own.push_back(name);
        return true;
    }
    std::vector<std::uint32_t> kinds, messages;
    std::vector<std::pair<InstanceID, std::u16string>> sent;
    std::vector<std::u16string> own;
    std::uint32_t next = 1;
};

class RenameWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        using W = CharacterRenameWindow;
        table->AddDefinition(proptest::MakeDefinition(W::kDialogKind, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(W::kQuestionText, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(W::kMessageText, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(W::kModal, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(W::kMovable, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(W::kAnswer, PropertyType::Bool));
    }
    gameuitest::GameUIElementWorld world;
    UIMainFramework host;
    RenamePorts ports;
};

TEST_F(RenameWindow, anAccountRenameShouldAskFirstAndRefuseTheSameNameOrAFilteredOne)
{
    CharacterRenameWindow window(&host, ports);
    window.Open(0x5000000000000001, u"Tester");
    window.Confirm(u"tESTER");
    window.Confirm(u"Badword");
    EXPECT_EQ(ports.kinds, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_TRUE(ports.sent.empty());
    window.Confirm(u"Newname");
    EXPECT_EQ(ports.kinds.back(), 2u);
    EXPECT_TRUE(window.IsBusy());
    // Nothing more while the question is open.
    window.Confirm(u"Other");
    EXPECT_EQ(ports.kinds.size(), 3u);
    PropertyCollection yes;
    yes.SetBool(CharacterRenameWindow::kAnswer, true);
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_EQ(ports.sent.size(), 1u);
    EXPECT_EQ(ports.sent[0].second, u"Newname");
    EXPECT_TRUE(window.IsBusy());
    // The server's refusal makes the window usable again.
    window.OnRenameFailed(7);
    EXPECT_FALSE(window.IsBusy());
    EXPECT_EQ(ports.messages.back(), CharacterRenameWindow::kErrorToken);
    window.Cancel();
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(RenameWindow, aCompulsoryRenameShouldHaveNoCancelNoQuestionAndNoSuccessMessage)
{
    CharacterRenameWindow window(&host, ports);
    window.OpenForPlayer(0x5000000000000001, u"Tester", true);
    EXPECT_FALSE(window.IsCancelShown());
    window.Cancel();
    EXPECT_TRUE(window.IsOpen());
    window.Confirm(u"Newname");
    EXPECT_EQ(ports.own, std::vector<std::u16string>{u"Newname"});
    EXPECT_TRUE(ports.kinds.empty());
    window.OnOwnRenameResult(0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(ports.kinds.empty());
}

} // namespace charscreentest
