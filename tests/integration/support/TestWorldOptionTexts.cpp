#include "integration/support/TestWorldOptionTexts.h"

#include <cctype>
#include <cstdint>
#include <deque>
#include <string>

#include "core/string/NameHash.h"
#include "shell/device/ClientPreferenceItems.h"

namespace testworld {

namespace {

struct RecordedPreference {
    std::string name;
    std::uint32_t group = 0;
    std::uint32_t label = 0, help = 0;
    std::vector<std::uint32_t> choices;
};

// Keeps what the client's item list registers instead of creating the items.
class RecordingPreferences final : public UIPreferenceRegistryPort {
public:
    std::vector<RecordedPreference> items;

    void CreateItem(const RefString& name, std::uint32_t, std::uint32_t group, std::uint32_t labelId,
                    std::uint32_t helpId) override
    {
        items.push_back({std::string(name.GetView()), group, labelId, helpId, {}});
    }
    void SetFloatRange(const RefString&, float, float) override {}
    void SetIntRange(const RefString&, std::int32_t, std::int32_t) override {}
    void SetChoices(const RefString& name, const std::vector<std::uint32_t>& choiceIds) override
    {
        for (RecordedPreference& item : items)
            if (item.name == name.GetView()) item.choices.insert(item.choices.end(), choiceIds.begin(), choiceIds.end());
    }
    void SetDefault(const RefString&, std::uint32_t) override {}
    bool RemoveItem(const RefString&) override { return true; }
};

// "Render.ModelDetail" reads "Model detail": the part after the dot, its words split where a
// capital starts one.
std::u16string Readable(const std::string& setting)
{
    const std::size_t dot = setting.find('.');
    const std::string member = dot == std::string::npos ? setting : setting.substr(dot + 1);
    std::u16string text;
    for (std::size_t i = 0; i < member.size(); ++i) {
        const char c = member[i];
        const bool startsWord = i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
                                !std::isupper(static_cast<unsigned char>(member[i - 1]));
        if (startsWord) text.push_back(u' ');
        text.push_back(static_cast<char16_t>(i > 0 && startsWord ? std::tolower(static_cast<unsigned char>(c)) : c));
    }
    return text;
}

// The choices the detail settings share, from the lowest up.
struct NamedChoice {
    std::uint32_t id;
    const char16_t* text;
};
constexpr NamedChoice kSharedChoices[] = {{0x00DA3104, u"Off"},    {0x0CCD1927, u"Lowest"},
                                          {0x04DA4367, u"Very low"}, {0x043BFD1D, u"Low"},
                                          {0x0DA3EF98, u"Medium"},  {0x0CD04B18, u"High"},
                                          {0x0F5FA3E8, u"Very high"}};
const NamedChoice kVitalTextChoices[] = {{0x0445A8C8, u"Numbers"},
                                         {NameHash("ID_Options_VitalText_Percent"), u"Percent"},
                                         {NameHash("ID_Options_VitalText_None"), u"None"}};
// The options pages' own table.
constexpr std::uint32_t kOptionsPageTable = 0x1000004B;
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

} // namespace

std::vector<TestWorldText> TestWorldOptionTexts()
{
    RecordingPreferences recorder;
    const ClientPreferenceContext saved = ClientPreferenceItems::GetContext();
    ClientPreferenceContext context;
    context.registry = &recorder;
    context.voiceEnabled = true;
    ClientPreferenceItems::SetContext(context);
    ClientPreferenceItems::Register();
    ClientPreferenceItems::SetContext(saved);

    // The texts outlive the list (its pieces point into them).
    static std::deque<std::u16string> storage;
    std::vector<TestWorldText> texts;
    std::vector<std::uint64_t> seen;
    const auto add = [&](std::uint32_t group, std::uint32_t id, std::u16string text) {
        const std::uint64_t key = (std::uint64_t{group} << 32) | id;
        for (std::uint64_t s : seen)
            if (s == key) return;
        seen.push_back(key);
        storage.push_back(std::move(text));
        texts.push_back({group, id, {storage.back().c_str()}, {}});
    };
    for (const RecordedPreference& item : recorder.items) {
        const std::u16string label = Readable(item.name);
        add(item.group, item.label, label);
        std::u16string lowered = label;
        if (!lowered.empty() && lowered[0] < 0x80) lowered[0] = static_cast<char16_t>(std::tolower(lowered[0]));
        add(item.group, item.help, u"Sets the " + lowered + u".");
        for (std::size_t i = 0; i < item.choices.size(); ++i) {
            std::u16string choice;
            for (const NamedChoice& shared : kSharedChoices)
                if (shared.id == item.choices[i]) choice = shared.text;
            if (choice.empty()) {
                const std::string number = std::to_string(i + 1);
                choice = u"Choice " + std::u16string(number.begin(), number.end());
            }
            add(item.group, item.choices[i], choice);
        }
    }
    // The option widgets' own entries: the graphics cores and the connection speed's first choice.
    for (const NamedChoice& entry : kWidgetChoices)
        add(ClientPreferenceItems::kGroup, entry.id, entry.text);
    // The interface page's choices of its own: how the vitals read.
    for (const NamedChoice& entry : kVitalTextChoices)
        add(kOptionsPageTable, entry.id, entry.text);
    for (const std::string& value : MachineValueNames())
        add(ClientPreferenceItems::kGroup, NameHash(("ID_Option_" + value).c_str()),
            std::u16string(value.begin(), value.end()));
    return texts;
}

} // namespace testworld
