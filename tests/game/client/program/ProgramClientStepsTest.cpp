// The program's answers to the application object's smaller steps: the locale name of a language
// value, and the options window's items going at shutdown.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/program/ProgramClientServices.h"
#include "shell/device/ClientPreferenceItems.h"
#include "shell/device/DeviceNeighbours.h"

namespace {

constexpr DID kMaster = 0x28000000, kEnumerations = 0x28000007, kLanguages = 0x23000001;
constexpr std::uint32_t kEnglishUk = 0x10000001, kGerman = 0x10000004;

// The languages' enumeration (74) of a small data set: english-uk has a display text, german
// only its name.
class ProgramLanguageText : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        m_cache = new dbtest::TestDBCache(m_store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        m_cache->SetMasterDIDMap(kMaster);
        dbtest::DIDMapContent master;
        master.dids1 = {{7, kEnumerations}};
        m_store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
        dbtest::DIDMapContent enumerations;
        enumerations.dids1 = {{74, kLanguages}};
        m_store.Put(kEnumerations, dbtest::WriteDIDMap(kEnumerations, enumerations));
        m_store.Put(kLanguages, dbtest::WriteEnumMapper(kLanguages, {InvalidDID,
                                                                     {{kEnglishUk, "english-uk"}, {kGerman, "german"}},
                                                                     {{kEnglishUk, u"en-GB"}}}));
    }
    void TearDown() override
    {
        m_cache->ReleaseAll();
        m_cache->ReleaseTypeCaches();
        m_cache->Release();
    }

    dbtest::MemoryFileStore m_store;
    dbtest::TestDBCache* m_cache = nullptr;
};

TEST_F(ProgramLanguageText, theLocaleNameIsTheLanguagesDisplayTextAndNothingWithoutOne)
{
    ProgramClientServices services;
    RefString text("kept");
    ASSERT_TRUE(services.GetLanguageDisplayText(kEnglishUk, text));
    EXPECT_STREQ(text.CStr(), "en-GB");
    text = "kept";
    EXPECT_FALSE(services.GetLanguageDisplayText(kGerman, text)) << "a name but no display text";
    EXPECT_FALSE(services.GetLanguageDisplayText(0x10000099, text)) << "not in the enumeration";
    EXPECT_STREQ(text.CStr(), "kept");
}

// The display device's fake full screen asks the program for the data's current language: the
// language's text, read from the database cache's current language while the cache exists.
TEST_F(ProgramLanguageText, theDisplaysLanguageCodeIsTheDataCachesCurrentLanguageText)
{
    ProgramClientServices services;
    LanguagePort* port = GetDeviceNeighbours().language;
    ASSERT_NE(port, nullptr) << "the program's services install the display's language question";
    RefString code;
    m_cache->SetCurrentLanguage(kEnglishUk);
    ASSERT_TRUE(port->GetLanguageCode(code));
    EXPECT_STREQ(code.CStr(), "en-GB");
    m_cache->SetCurrentLanguage(kGerman);
    EXPECT_FALSE(port->GetLanguageCode(code)) << "a language without a text counts as none";
}

TEST_F(ProgramLanguageText, theDisplaysLanguageQuestionGoesWithTheServices)
{
    {
        ProgramClientServices services;
        EXPECT_NE(GetDeviceNeighbours().language, nullptr);
    }
    EXPECT_EQ(GetDeviceNeighbours().language, nullptr);
}

// The items the options window's registry holds.
class HeldItems final : public UIPreferenceRegistryPort {
public:
    void CreateItem(const RefString& name, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        held.insert(name.CStr());
    }
    void SetFloatRange(const RefString&, float, float) override {}
    void SetIntRange(const RefString&, std::int32_t, std::int32_t) override {}
    void SetChoices(const RefString&, const std::vector<std::uint32_t>&) override {}
    void SetDefault(const RefString&, std::uint32_t) override {}
    bool RemoveItem(const RefString& name) override { return held.erase(name.CStr()) != 0; }

    std::set<std::string> held;
};

// Shutdown takes the options window's items out of the UI's preferences before the game's
// notices go.
TEST(ProgramPreferenceItems, theShutdownStepRemovesEveryRegisteredItem)
{
    HeldItems registry;
    const ClientPreferenceContext saved = ClientPreferenceItems::GetContext();
    ClientPreferenceContext context;
    context.registry = &registry;
    ClientPreferenceItems::SetContext(context);
    ClientPreferenceItems::Register();
    ASSERT_EQ(registry.held.count("Sound.MasterVolume"), 1u);
    ProgramClientServices services;
    services.UnregisterPreferenceItems();
    EXPECT_TRUE(registry.held.empty()) << registry.held.size() << " items are left, the first " << *registry.held.begin();
    ClientPreferenceItems::SetContext(saved);
}

} // namespace
