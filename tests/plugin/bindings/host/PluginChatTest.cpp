/*
 * Drives the chat commands that load, unload, list and refresh plug-ins, and checks the notices
 * they post to the fake world. The fixture makes two plug-ins available, and the tests compare the
 * recorded notice numbers in order, so a command that posts one too many or too few fails too. The
 * last two tests cover the text list of loaded plug-ins and the change of the restriction mask,
 * which reaches the manager as a property change.
 */
#include "HostTestKit.h"

#include "core/container/BitSet.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "plugin/manager/PluginChatNatives.h"
#include "plugin/manager/PluginRestrictionMask.h"
#include "plugin/manager/QorinUI.h"

namespace hosttest {

class PluginChat : public HostTest {
protected:
    // Alpha names the apartment Tools and version 1.2. beta names neither, so it lands in Default
    // with the kit's version 1.0. Nothing can be loaded by name until the refresh has read the
    // descriptions.
    PluginChat()
    {
        WritePlugin("C", "Alpha", "", "Tools", "1.2");
        WritePlugin("C", "beta", "");
        m_manager->RefreshAvailablePlugins();
    }
    // The part the concatenation notice appended last.
    static const StringInfo* LastPart(const StringInfo& notice)
    {
        // The cast gives null both when the variable is absent and when it is of another kind, so
        // callers assert on the result. The pointer leads into the notice and must not outlive it.
        const auto* part = dynamic_cast<const NestedStringVariable*>(notice.FindVariable(144106226));
        return part != nullptr ? &part->value : nullptr;
    }
};

TEST_F(PluginChat, loadingNeedsALocalPlayerAndTellsTheOutcome)
{
    EXPECT_FALSE(plugin_chat::ChatLoadPlugin(RefWString(u"beta")));
    EXPECT_EQ(m_manager->GetLoadedPluginCount(), 0u);
    EXPECT_TRUE(m_world.notices.empty());
    m_world.player = FakePlayer();
    EXPECT_TRUE(plugin_chat::ChatLoadPlugin(RefWString(u"beta")));
    EXPECT_FALSE(plugin_chat::ChatLoadPlugin(RefWString(u"Beta")));
    // beta is loaded already, so the test uses Alpha, which is available and not loaded: the mask
    // alone can refuse it.
    m_mask.Disallow(1);
    EXPECT_FALSE(plugin_chat::ChatLoadPlugin(RefWString(u"Alpha")));
    // Three notices for the three calls made with a player, in call order. The first call, without
    // a player, left none.
    EXPECT_EQ(m_world.notices, (std::vector<std::uint32_t>{86670388, 155806420, 16093908}));
}

TEST_F(PluginChat, unloadingAnEmptyNameUnloadsEverythingAndBringsTheBuiltInElementsBack)
{
    m_world.player = FakePlayer();
    ASSERT_TRUE(plugin_chat::ChatLoadPlugin(RefWString(u"Alpha")));
    // Disabled by hand here so that the unload below has something to bring back.
    qorin_ui::SetEnabled(0x10000123, false);
    EXPECT_FALSE(plugin_chat::ChatUnloadPlugins(RefWString(u"Nowhere")));
    EXPECT_TRUE(plugin_chat::ChatUnloadPlugins(RefWString()));
    EXPECT_TRUE(m_manager->GetApartments().empty());
    EXPECT_TRUE(qorin_ui::IsEnabled(0x10000123));
    // One notice for the load, one for the unknown name and one for unloading everything.
    EXPECT_EQ(m_world.notices, (std::vector<std::uint32_t>{86670388, 9803316, 146150292}));
}

TEST_F(PluginChat, listingsShowTheApartmentOnlyForLoadedPluginsOutsideDefault)
{
    m_world.player = FakePlayer();
    plugin_chat::ChatListLoadedPlugins();
    // Taken again after each listing, since the pointer belongs to the notice that was last at
    // that moment.
    const StringInfo* none = LastPart(m_world.lastNotice);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetToken(), 250540231u);
    // Loaded through the manager and not by the chat command, so the list of notices at the end
    // holds the three listings and the refresh, with nothing for the load.
    ASSERT_TRUE(m_manager->LoadPlugin(RefWString(u"Alpha")));
    plugin_chat::ChatListLoadedPlugins();
    const StringInfo* line = LastPart(m_world.lastNotice);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetToken(), 199266869u);
    plugin_chat::ChatListAvailablePlugins();
    line = LastPart(m_world.lastNotice);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetToken(), 24449886u) << "the last line is beta's, after Alpha";
    plugin_chat::ChatRefreshPlugins();
    EXPECT_EQ(m_world.notices.back(), 195881220u);
    EXPECT_EQ(m_world.notices, (std::vector<std::uint32_t>{6972867, 6972867, 6972867, 195881220}));
}

// The support ticket's plug-in list: one line a plug-in, the Default apartment first and unnamed,
// names sorted without regard to case, and nothing at all while none is loaded.
TEST_F(PluginChat, theLoadedPluginsTextNamesEachVersionAndOnlyApartmentsOtherThanDefault)
{
    // The apartment is written in lower case and still counts as Default, so Gamma is listed
    // without an apartment name.
    WritePlugin("C", "Gamma", "", "default", "3");
    m_manager->RefreshAvailablePlugins();
    EXPECT_TRUE(m_manager->DescribeLoadedPlugins().IsEmpty());
    for (const char16_t* name : {u"Alpha", u"Gamma", u"beta"}) ASSERT_TRUE(m_manager->LoadPlugin(RefWString(name)));
    // Loaded as Alpha, Gamma, beta, but listed by apartment and then name. A comparison by
    // character code would put Gamma before beta, as capitals sort first; Alpha comes last because
    // Tools follows Default.
    EXPECT_EQ(std::u16string(m_manager->DescribeLoadedPlugins().CStr()), u"beta (1.0)\nGamma (3)\nAlpha (1.2) (Tools)\n");
}

TEST_F(PluginChat, aNewRestrictionMaskUnloadsEveryPluginAndSaysWhatItAllows)
{
    // A master table that types the mask as a bit set.
    auto* table = new MasterProperty(InvalidDID);
    table->AddDefinition(proptest::MakeDefinition(kPluginRestrictionMaskProperty, PropertyType::BitSet));
    MasterProperty::Install(table);
    // Runs on an early return from a failed ASSERT as well. The global table is reset before this
    // test gives up its own reference. The property values below are declared later and so
    // destroyed earlier, while the table is still installed.
    struct Uninstall {
        MasterProperty* table;
        ~Uninstall()
        {
            MasterProperty::ResetGlobal();
            table->Release();
        }
    } uninstall{table};
    m_world.player = FakePlayer();
    ASSERT_TRUE(m_manager->LoadPlugin(RefWString(u"beta")));
    PropertyValue old(kPluginRestrictionMaskProperty);
    PropertyValue now(kPluginRestrictionMaskProperty);
    // Eight bits, none set: the mask that allows nothing.
    BitSet clear(8);
    ASSERT_TRUE(now.SetBitSet(clear));
    m_manager->OnPropertyChanged(nullptr, old, now);
    EXPECT_EQ(m_manager->GetLoadedPluginCount(), 0u);
    EXPECT_EQ(m_world.notices.back(), 231512110u);
    BitSet some(8);
    some.SetBit(5, true);
    ASSERT_TRUE(now.SetBitSet(some));
    m_manager->OnPropertyChanged(nullptr, old, now);
    EXPECT_EQ(m_world.notices.back(), 127409982u);
    // The value passed in stays the same as before. The different notice shows that the text also
    // depends on what the mask object allows at that moment.
    m_mask.Disallow(1);
    m_manager->OnPropertyChanged(nullptr, old, now);
    EXPECT_EQ(m_world.notices.back(), 110009982u);
}

} // namespace hosttest
