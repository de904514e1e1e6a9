/*
 * Checks which preference items the client registers, in what order and with which ids, ranges and
 * choices, and what follows when a sound option changes. The code under test reaches its
 * surroundings through one static context, which the fixture fills with fakes before each test and
 * empties afterwards. Register fills the fake registry, which keeps the items by name along with
 * the order of creation and removal, and the tests compare those records. A test that wants voice
 * items must set the context again before it calls Register.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/string/NameHash.h"
#include "shell/device/ClientPreferenceItems.h"

namespace {

class FakeRegistry final : public UIPreferenceRegistryPort {
public:
    struct Item {
        std::uint32_t kind = 0, group = 0, label = 0, help = 0;
        float fmin = 0, fmax = 0;
        std::int32_t imin = 0, imax = 0;
        std::vector<std::uint32_t> choices;
        std::uint32_t def = 0;
        // Tells a default of 0 from no default at all.
        bool hasDefault = false;
    };
    void CreateItem(const RefString& name, std::uint32_t kind, std::uint32_t group, std::uint32_t label,
                    std::uint32_t help) override
    {
        const std::string key(name.CStr());
        // The first creation wins: a repeated name changes neither the item nor the order, so
        // order holds each name once.
        if (items.count(key) != 0) return;
        order.push_back(key);
        Item item;
        item.kind = kind;
        item.group = group;
        item.label = label;
        item.help = help;
        items[key] = item;
    }
    void SetFloatRange(const RefString& name, float a, float b) override
    {
        // Indexing adds an empty item when the name is unknown, and CreateItem would then skip
        // that name. Ranges, choices and defaults therefore have to come after CreateItem.
        items[name.CStr()].fmin = a;
        items[name.CStr()].fmax = b;
    }
    void SetIntRange(const RefString& name, std::int32_t a, std::int32_t b) override
    {
        items[name.CStr()].imin = a;
        items[name.CStr()].imax = b;
    }
    void SetChoices(const RefString& name, const std::vector<std::uint32_t>& ids) override
    {
        items[name.CStr()].choices = ids;
    }
    void SetDefault(const RefString& name, std::uint32_t value) override
    {
        items[name.CStr()].def = value;
        items[name.CStr()].hasDefault = true;
    }
    bool RemoveItem(const RefString& name) override
    {
        // Logs the name even when there is no such item; only the return value tells whether
        // something was removed.
        removed.emplace_back(name.CStr());
        return items.erase(name.CStr()) != 0;
    }
    std::map<std::string, Item> items;
    std::vector<std::string> order;
    std::vector<std::string> removed;
};

class FakeSound final : public SoundManagerPort {
public:
    void ApplyOption(const RefString& name) override { applied.emplace_back(name.CStr()); }
    float GetCategoryVolume(std::uint32_t c) override { return volumes[c]; }
    void SetCategoryVolume(std::uint32_t c, float v) override { volumes[c] = v; }
    // Category 5 gets a real option name, so the music test can recognise it among the applied
    // options.
    RefString GetCategoryOptionName(std::uint32_t c) override { return c == 5 ? "Sound.MusicVolume" : "Sound.Other"; }
    std::vector<std::uint32_t> GetFeatureChoiceIds() override { return {7, 8}; }
    std::vector<std::string> applied;
    std::map<std::uint32_t, float> volumes;
};

class FakeCategories final : public SoundCategoryEnumerationPort {
public:
    bool GetValueNames(std::vector<RefString>& names) override
    {
        // False stands for a system whose sound categories can't be listed; names is then left
        // alone.
        if (!available) return false;
        names = {"Music", "Effects"};
        return true;
    }
    bool available = true;
};

class ClientPreferenceItemsTest : public ::testing::Test {
protected:
    ClientPreferenceItemsTest()
    {
        Console::ResetForTesting();
        Set(false);
    }
    ~ClientPreferenceItemsTest() override
    {
        // Runs before the fakes are destroyed as members, so the static context never points at
        // dead ones.
        ClientPreferenceItems::SetContext(ClientPreferenceContext{});
        Console::ResetForTesting();
    }
    // Replaces the whole context and not just the voice flag.
    void Set(bool voice)
    {
        ClientPreferenceContext context;
        context.registry = &m_registry;
        context.soundManager = &m_sound;
        context.soundCategories = &m_categories;
        context.voiceEnabled = voice;
        ClientPreferenceItems::SetContext(context);
    }
    FakeRegistry m_registry;
    FakeSound m_sound;
    FakeCategories m_categories;
};

TEST_F(ClientPreferenceItemsTest, withVoiceOffShouldRegisterNoVoiceItems)
{
    ClientPreferenceItems::Register();
    // rfind with position 0 only tries the start of the name: "Voice.HandsFree" gives 0,
    // "Sound.MasterVolume" gives npos.
    for (const std::string& name : m_registry.order)
        EXPECT_NE(name.rfind("Voice.", 0), 0u) << name;
    EXPECT_EQ(m_registry.order.front(), "Sound.MasterVolume");
    ClientPreferenceItems::Unregister();
    for (const std::string& name : m_registry.removed)
        EXPECT_NE(name.rfind("Voice.", 0), 0u) << name;
    // Whatever Register created, Unregister must have removed by name.
    EXPECT_TRUE(m_registry.items.empty());
}

TEST_F(ClientPreferenceItemsTest, withVoiceOnShouldRegisterTheSevenVoiceItemsFirst)
{
    Set(true);
    ClientPreferenceItems::Register();
    // Seven voice items and at least one after them, which also guards the indexing below.
    ASSERT_GE(m_registry.order.size(), 8u);
    EXPECT_EQ(m_registry.order[0], "Voice.HandsFree");
    EXPECT_EQ(m_registry.order[6], "Voice.DeviceCapture");
    EXPECT_EQ(m_registry.items["Voice.HandsFree"].label, 0x0FF6AB85u);
    EXPECT_EQ(m_registry.items["Voice.NetworkLatencyThresh"].imax, 500);
}

TEST_F(ClientPreferenceItemsTest, rangesChoicesAndIdsShouldFollowTheTable)
{
    ClientPreferenceItems::Register();
    auto& items = m_registry.items;
    EXPECT_EQ(items["Input.PitchKeySpeed"].fmin, 45.0f);
    EXPECT_EQ(items["Input.PitchKeySpeed"].fmax, 180.0f);
    EXPECT_EQ(items["Input.TurnKeySpeed"].fmin, 90.0f);
    EXPECT_EQ(items["Input.TurnKeySpeed"].fmax, 360.0f);
    EXPECT_EQ(items["Troubleshooting.MaximumFrameRate"].imin, 15);
    EXPECT_EQ(items["Troubleshooting.MaximumFrameRate"].imax, 121);
    EXPECT_EQ(items["Render.Gamma"].label, 0x04B18551u);
    EXPECT_EQ(items["Render.Gamma"].help, 0x0538F460u);
    EXPECT_EQ(items["Net.ConnectionSpeed"].kind, 3u);
    // These two share a group, while Render.Gamma sits in group 9: the prefix of a name doesn't
    // decide its group.
    EXPECT_EQ(items["Render.ShadowMapQuality"].group, 0x1000004Bu);
    EXPECT_EQ(items["Render.FarLandscapeNormalMaps"].group, 0x1000004Bu);
    EXPECT_EQ(items["Render.Gamma"].group, 9u);
    EXPECT_TRUE(items["Misc.TooltipEnable"].hasDefault);
    EXPECT_EQ(items["Misc.TooltipEnable"].def, 1u);
    const std::vector<std::uint32_t> detail{0x04DA4367, 0x043BFD1D, 0x0DA3EF98, 0x0CD04B18, 0x0F5FA3E8};
    EXPECT_EQ(items["Render.ModelDetail"].choices, detail);
    EXPECT_EQ(items["Render.StencilShadows"].choices.size(), 6u);
    EXPECT_EQ(items["Render.StencilShadows"].choices[0], 0x00DA3104u);
    // One extra choice in front, then the first four of the model detail list in the same order.
    EXPECT_EQ(items["Render.TextureDetail"].choices,
              (std::vector<std::uint32_t>{0x0CCD1927, 0x04DA4367, 0x043BFD1D, 0x0DA3EF98, 0x0CD04B18}));
    // These ids are not in a fixed table; they come from the sound manager, here the fake's 7 and
    // 8.
    EXPECT_EQ(items["Sound.SoundFeatures"].choices, (std::vector<std::uint32_t>{7, 8}));
    EXPECT_TRUE(items["Troubleshooting.EngineSpeed"].choices.empty());
}

TEST_F(ClientPreferenceItemsTest, soundCategoriesShouldFollowTheMasterVolume)
{
    ClientPreferenceItems::Register();
    // The category names "Music" and "Effects" turn into "Sound." + name + "Volume", in the order
    // they were listed.
    EXPECT_EQ(m_registry.order[1], "Sound.MusicVolume");
    EXPECT_EQ(m_registry.order[2], "Sound.EffectsVolume");
    // The text ids are hashes built from the item name: "ID_" in front, the dot turned into an
    // underscore, and "_Help" added for the help text.
    EXPECT_EQ(m_registry.items["Sound.MusicVolume"].label, NameHash("ID_Sound_MusicVolume"));
    EXPECT_EQ(m_registry.items["Sound.MusicVolume"].help, NameHash("ID_Sound_MusicVolume_Help"));
}

TEST_F(ClientPreferenceItemsTest, withoutTheCategoryEnumerationOnlyTheMasterVolumeShouldRemain)
{
    m_categories.available = false;
    ClientPreferenceItems::Register();
    int volumes = 0;
    // Counts names that start with "Sound." and contain "Volume", so other sound items such as
    // Sound.SoundFeatures stay out of the count.
    for (const std::string& name : m_registry.order)
        if (name.rfind("Sound.", 0) == 0 && name.find("Volume") != std::string::npos) ++volumes;
    EXPECT_EQ(volumes, 1);
    ClientPreferenceItems::Unregister();
    ClientPreferenceItems::Unregister(); // removing what is not there is harmless
}

TEST_F(ClientPreferenceItemsTest, playerMusicVolumeShouldCopyCategorySixToFive)
{
    // The two volumes differ, so finding 0.25 in category 5 proves the copy and its direction.
    m_sound.volumes[6] = 0.25f;
    m_sound.volumes[5] = 0.9f;
    OnSoundOptionChanged("sound.playermusicvolume");
    EXPECT_EQ(m_sound.volumes[5], 0.25f);
    // The changed option is applied first under the name it came with, here in lower case, then
    // the music volume under the name the manager gives for category 5.
    EXPECT_EQ(m_sound.applied, (std::vector<std::string>{"sound.playermusicvolume", "Sound.MusicVolume"}));
    // Cleared so that the last check sees only the second change, which must be applied once with
    // nothing after it.
    m_sound.applied.clear();
    OnSoundOptionChanged("Sound.MasterVolume");
    EXPECT_EQ(m_sound.applied, (std::vector<std::string>{"Sound.MasterVolume"}));
}

} // namespace
