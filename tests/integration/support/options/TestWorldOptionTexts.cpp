#include "integration/support/options/TestWorldOptionTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/string/NameHash.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/DisplayOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"
#include "game/client/ui/options/pages/gmChatOptionsPage.h"
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"
#include "game/client/ui/options/pages/gmKeyMapOptionsPage.h"
#include "game/client/ui/options/pages/gmMouseCameraOptionsPage.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageOne.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageThree.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageTwo.h"
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"
#include "game/client/ui/options/pages/gmTroubleshootingOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "integration/support/options/TestWorldOptions.h"
#include "shell/device/ClientPreferenceItems.h"

namespace testworld {

namespace {

// The words of a name: "Render.ShadowMapQuality" is "Shadow map quality",
// "ID_Options_AllFloatingNames" is "All floating names".
std::u16string Words(std::string name)
{
    for (const char* prefix : {"ID_Options_", "ID_Option_", "ID_"})
        if (name.rfind(prefix, 0) == 0) {
            name = name.substr(std::string(prefix).size());
            break;
        }
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    std::u16string words;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            if (!words.empty() && words.back() != u' ') words += u' ';
            continue;
        }
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        const bool wordStart = upper && i > 0 && !words.empty() && words.back() != u' ' &&
                               (std::islower(static_cast<unsigned char>(name[i - 1])) != 0 ||
                                (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1])) != 0));
        if (wordStart) words += u' ';
        const char shown = words.empty() ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                           : wordStart   ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                                         : c;
        words += static_cast<char16_t>(shown);
    }
    return words;
}

// The choices the detail settings share, from the lowest up.
struct NamedChoice {
    std::uint32_t id;
    const char16_t* text;
};
constexpr NamedChoice kSharedChoices[] = {{0x00DA3104, u"Off"},      {0x0CCD1927, u"Lowest"},
                                          {0x04DA4367, u"Very low"}, {0x043BFD1D, u"Low"},
                                          {0x0DA3EF98, u"Medium"},   {0x0CD04B18, u"High"},
                                          {0x0F5FA3E8, u"Very high"}};
// The option widgets' own entries: the graphics cores and the connection speed's first choice.
constexpr NamedChoice kWidgetChoices[] = {
    {0x07E952D9, u"D3D9"}, {0x0E952D30, u"D3D10"}, {0x0E952D31, u"D3D11"}, {0x0B5AF214, u"Automatic"}};

// The choices the client fills from what the machine offers when it starts, each named
// "ID_Option_<value>": the antialiasing levels, the refresh rates and the sound library's
// features ("No Output" without a sound device).
std::vector<std::string> MachineValueNames()
{
    std::vector<std::string> names{"Disabled", "Auto", "none", "No Output"};
    for (int level = 2; level <= 16; ++level)
        names.push_back(std::to_string(level) + "x");
    for (int rate : {24, 30, 50, 56, 59, 60, 70, 72, 75, 85, 90, 100, 120, 144, 165, 240})
        names.push_back(std::to_string(rate) + "hz");
    return names;
}

// The texts, kept alive for the pieces' pointers, by (table, token): the first one made wins.
class TextSet {
public:
    void Add(std::uint32_t table, std::uint32_t token, std::u16string text)
    {
        if (token == 0) return;
        m_texts.try_emplace({table, token}, std::move(text));
    }
    // A text that is one variable's value alone.
    void AddValueOf(std::uint32_t table, std::uint32_t token, std::uint32_t variable)
    {
        if (m_texts.count({table, token}) == 0) m_values.push_back({table, token, {u"", u""}, {variable}});
    }
    std::vector<TestWorldText> List() const
    {
        std::vector<TestWorldText> list;
        for (const auto& [key, text] : m_texts)
            list.push_back({key.first, key.second, {text.c_str()}, {}});
        list.insert(list.end(), m_values.begin(), m_values.end());
        return list;
    }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::u16string> m_texts;
    std::vector<TestWorldText> m_values;
};

// The client's own registration of the window's settings, recorded.
class RecordedPreferences final : public UIPreferenceRegistryPort {
public:
    explicit RecordedPreferences(TextSet& texts) : m_texts(texts) {}
    void CreateItem(const RefString& name, std::uint32_t, std::uint32_t group, std::uint32_t labelId,
                    std::uint32_t helpId) override
    {
        const std::u16string label = Words(name.CStr());
        m_texts.Add(group, labelId, label);
        m_texts.Add(group, helpId, u"Sets " + label);
        m_groups[name.CStr()] = group;
    }
    void SetFloatRange(const RefString&, float, float) override {}
    void SetIntRange(const RefString&, std::int32_t, std::int32_t) override {}
    void SetChoices(const RefString& name, const std::vector<std::uint32_t>& choiceIds) override
    {
        // The shared detail levels read as levels; every other list by its place.
        const std::uint32_t group = m_groups[name.CStr()];
        for (std::size_t i = 0; i < choiceIds.size(); ++i) {
            const auto shared = std::find_if(std::begin(kSharedChoices), std::end(kSharedChoices),
                                             [&](const NamedChoice& c) { return c.id == choiceIds[i]; });
            if (shared != std::end(kSharedChoices)) m_texts.Add(group, choiceIds[i], shared->text);
            else m_texts.Add(group, choiceIds[i], u"Setting " + std::u16string(1, static_cast<char16_t>(u'1' + i % 9)));
        }
    }
    void SetDefault(const RefString&, std::uint32_t) override {}
    bool RemoveItem(const RefString&) override { return true; }

private:
    TextSet& m_texts;
    std::map<std::string, std::uint32_t> m_groups;
};

void AddRows(TextSet& texts, std::span<const OptionRowDesc> rows, std::uint32_t pageTable)
{
    int ownLabels = 0;
    for (const OptionRowDesc& row : rows) {
        const std::uint32_t sectionTable = row.sectionTable != 0 ? row.sectionTable : pageTable;
        if (row.section != nullptr) {
            // "ID_Render_PostProcessing_Header" heads its rows as "Post processing".
            std::string section = row.section;
            if (const auto end = section.rfind("_Header"); end != std::string::npos) section.erase(end);
            if (const auto group = section.find('_', 3); group != std::string::npos) section = section.substr(group + 1);
            texts.Add(sectionTable, NameHash(row.section), Words(section));
        }
        else if (row.sectionToken != 0) texts.Add(sectionTable, row.sectionToken, u"More settings");
        // A row's own label and tooltip (the display page's quality rows) read by their place.
        if (row.labelToken != 0) {
            texts.Add(pageTable, row.labelToken, u"Setting " + std::u16string(1, static_cast<char16_t>(u'1' + ownLabels % 9)));
            texts.Add(pageTable, row.tooltipToken, u"Sets it");
            ++ownLabels;
        }
        if (row.labelName != nullptr) {
            texts.Add(pageTable, NameHash(row.labelName), Words(row.labelName));
            texts.Add(pageTable, NameHash((std::string(row.labelName) + "_TT").c_str()), u"Shows " + Words(row.labelName));
        }
        for (std::uint8_t i = 0; i < row.choiceCount; ++i)
            texts.Add(row.choices[i].table != 0 ? row.choices[i].table : pageTable, row.choices[i].token,
                      u"Setting " + std::u16string(1, static_cast<char16_t>(u'1' + i % 9)));
    }
}

} // namespace

namespace {

TextSet MakeOptionTexts()
{
    TextSet texts;
    const ClientPreferenceContext saved = ClientPreferenceItems::GetContext();
    RecordedPreferences recorded(texts);
    ClientPreferenceContext context;
    context.registry = &recorded;
    context.voiceEnabled = true;
    ClientPreferenceItems::SetContext(context);
    ClientPreferenceItems::Register();
    ClientPreferenceItems::SetContext(saved);

    constexpr std::uint32_t kOptions = gmOptionsPage::kOptionsTable;
    AddRows(texts, gmGraphicsOptionsPage::Rows(), gmGraphicsOptionsPage::kSectionTable);
    AddRows(texts, DisplayOptionsPage::Rows(), DisplayOptionsPage::kSectionTable);
    for (std::span<const OptionRowDesc> rows :
         {gmMouseCameraOptionsPage::Rows(), gmPlayerOptionsPageOne::Rows(), gmPlayerOptionsPageTwo::Rows(),
          gmPlayerOptionsPageThree::Rows(), gmSoundOptionsPage::Rows(), gmSoundOptionsPage::VoiceHeadRows(),
          gmSoundOptionsPage::VoiceRows(), gmTroubleshootingOptionsPage::Rows(), gmInterfaceOptionsPage::Rows(),
          gmChatOptionsPage::Rows()})
        AddRows(texts, rows, kOptions);
    // The chat page's colour rows, one a chat type, by their place.
    int place = 1;
    for (const gmChatOptionsPage::ColourRowDesc& row : gmChatOptionsPage::ColourRows()) {
        const std::u16string label = u"Chat colour " + (place >= 10 ? std::u16string(1, static_cast<char16_t>(u'0' + place / 10)) : u"") +
                                     std::u16string(1, static_cast<char16_t>(u'0' + place % 10));
        if (row.labelName != nullptr) {
            texts.Add(gmChatOptionsPage::kColourTable, NameHash(row.labelName), Words(row.labelName));
            if (row.tooltipName != nullptr) texts.Add(gmChatOptionsPage::kColourTable, NameHash(row.tooltipName), u"The colour of its lines");
        } else {
            texts.Add(gmChatOptionsPage::kColourTable, row.label, label);
            texts.Add(gmChatOptionsPage::kColourTable, row.tooltip, u"The colour of its lines");
        }
        ++place;
    }
    texts.Add(kOptions, gmChatOptionsPage::kHeaderToken, u"Chat colours");
    // The second character page's choices.
    int choice = 1;
    for (std::uint32_t token : gmPlayerOptionsPageTwo::kChoiceTokens)
        texts.Add(kOptions, token, u"Choice " + std::u16string(1, static_cast<char16_t>(u'0' + choice++)));
    // The interface page's header above its scale group.
    texts.Add(kOptions, 0x055610D2, u"Interface scale");
    // The pages' buttons and the question the defaults button asks.
    texts.Add(kOptions, kOptionsDefaultsToken, u"Defaults");
    texts.Add(kOptions, kOptionsUndoToken, u"Undo");
    texts.Add(kOptions, gmOptionsPage::kResetQuestionToken, u"Restore defaults?");
    for (const NamedChoice& entry : kWidgetChoices)
        texts.Add(ClientPreferenceItems::kGroup, entry.id, entry.text);
    // The sliders' value text and their "no limit" end.
    texts.AddValueOf(gmOptionSlider::kOptionsTable, NameHash("ID_Option_DynamicLabel"), NameHash("value"));
    texts.Add(gmOptionFrameRateSlider::kNoLimitTable, gmOptionFrameRateSlider::kNoLimitToken, u"No limit");
    // The interface page's choices of its own: how the vitals read. (Its two-way choice's table,
    // key 0x10000016, stays unmapped: mapping it takes the alternate play mode's scoreboard away.)
    texts.Add(kOptions, 0x0445A8C8, u"Numbers");
    texts.Add(kOptions, NameHash("ID_Options_VitalText_Percent"), u"Percent");
    texts.Add(kOptions, NameHash("ID_Options_VitalText_None"), u"None");
    // The keys page: a row's label is the description's label alone, before and after the player
    // is in; its key texts are the key's name alone.
    texts.AddValueOf(kOptions, gmKeyMapOptionsPage::kBuildToken, gmKeyMapOptionsPage::kLabelVariable);
    texts.AddValueOf(kOptions, gmKeyMapOptionsPage::kRelabelToken, gmKeyMapOptionsPage::kLabelVariable);
    texts.AddValueOf(kOptions, optiontext::kKeyMapButtonLabel, optiontext::kLabelVariable);
    texts.Add(kOptions, NameHash("ID_ActionKeyMap_Tooltip"), u"Click, then press a key");
    for (const std::string& value : MachineValueNames())
        texts.Add(ClientPreferenceItems::kGroup, NameHash(("ID_Option_" + value).c_str()),
                  std::u16string(value.begin(), value.end()));
    return texts;
}

} // namespace

std::vector<TestWorldText> TestWorldOptionTexts()
{
    // The texts' pieces point into the set, which lives as long as the program.
    static const TextSet texts = MakeOptionTexts();
    return texts.List();
}

} // namespace testworld
