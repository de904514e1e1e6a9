/*
 * Wraps the numbered game scripts the mount windows need and turns their buffers, lists and hash
 * tables into plain vectors, pairs and records. Callers get the shared instance from
 * GetMountScripts, and SetMountScripts can put another in its place. Calls that take a player run
 * no script without one, and the preview calls first check that the element really is a model
 * preview. Scripts that pose or mount a preview run on the entity shown in it, not on the player.
 */
#include "game/client/ui/mounts/MountScripts.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "game/client/records/EnumValueIterator.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"

namespace {

MountScripts g_defaultMountScripts;
// Null means that the default instance above answers.
MountScripts* g_mountScripts = nullptr;

constexpr std::uint32_t kAppearanceValueEnum = 0x10000130;
// The preview's script that takes the rider off the mount.
constexpr std::uint32_t kRiderScript = 0x10002363;

// Gives null both for a null element and for one of another class, so callers need only one check
// before they touch the preview.
ModelPreviewElement* AsMountPreview(UIElement* element)
{
    return element != nullptr ? dynamic_cast<ModelPreviewElement*>(element->IsA(ModelPreviewElement::kClassId))
                              : nullptr;
}

} // namespace

MountTraitRecord ReadMountTraitRecord(const GameInfoBlock& block)
{
    MountTraitRecord out;
    out.trait = block.dataId1;
    out.type = block.dataId2;
    out.category = block.words1[0];
    out.name = block.text1;
    out.picker = block.flag1;
    return out;
}

// The pointer is kept as it is, neither copied nor deleted here, so the object must outlive its
// use. Passing null brings the default instance back.
void SetMountScripts(MountScripts* scripts)
{
    g_mountScripts = scripts;
}

MountScripts& GetMountScripts()
{
    return g_mountScripts != nullptr ? *g_mountScripts : g_defaultMountScripts;
}

void MountScripts::ResolveMountIds(std::int32_t value, std::uint64_t& first, std::uint64_t& second)
{
    // The script fills locals, so a failed run cannot leave half a result with the caller: both
    // ids then come out as 0. MountIdResolver::Resolve reads such an equal pair as the same
    // object.
    std::uint64_t a = 0, b = 0;
    if (InvokeScript_0D8E_001C(value, a, b) != RunStatus::Finished) a = b = 0;
    first = a;
    second = b;
}

std::vector<MountTraitRecord> MountScripts::TraitRecords()
{
    std::vector<MountTraitRecord> out;
    const Buffer<GameInfoBlock> blocks = InvokeScript_0D8E_000C();
    out.reserve(blocks.Count());
    for (const GameInfoBlock& block : blocks) out.push_back(ReadMountTraitRecord(block));
    return out;
}

bool MountScripts::TraitRecord(DID trait, MountTraitRecord& out)
{
    GameInfoBlock block;
    // On failure out is left untouched, so a caller must test the result before it reads the
    // record.
    if (InvokeScript_0125_0006(static_cast<std::int32_t>(trait), 0, 0, 0, block) != RunStatus::Finished) return false;
    out = ReadMountTraitRecord(block);
    return true;
}

bool MountScripts::TriesOn(DID trait)
{
    return InvokeScript_0125_0052(static_cast<std::int32_t>(trait));
}

std::vector<DID> MountScripts::CurrentTraits(std::uint32_t type)
{
    const List<std::uint32_t> found = InvokeScript_0125_0053(static_cast<std::int32_t>(type));
    std::vector<DID> out;
    for (const std::uint32_t id : found) out.push_back(id);
    return out;
}

bool MountScripts::SetAvailability(std::int32_t kind, std::vector<std::uint32_t>& out)
{
    Buffer<std::uint32_t> values;
    if (!InvokeScript_0E16_0002(kind, values)) return false;
    // Replaces what the caller's vector held instead of appending to it. When the script fails,
    // the old contents stay.
    out.assign(values.begin(), values.end());
    return true;
}

void MountScripts::SelectSet(std::int32_t kind, std::int32_t index)
{
    InvokeScript_0E16_0001(kind, index);
}

void MountScripts::SetsShown(std::int32_t kind)
{
    InvokeScript_0E16_0007(kind);
}

void MountScripts::RenameSet(std::int32_t kind, std::int32_t set, const StringInfo& name)
{
    InvokeScript_0E16_0008(kind, set, name);
}

void MountScripts::SaveAppearance(std::int32_t kind, std::int32_t set, std::int32_t type,
                                  const std::vector<std::pair<std::uint32_t, MountChoiceRecord>>& traits,
                                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values)
{
    // The script wants hash tables, so both lists are rebuilt here, the records keyed by trait and
    // the values by mode. The fourth word of a record shrinks to a flag: words 4, 5, 6, 9, 7
    // become word1 = 4, word2 = 5, word3 = 6, flag = true and word4 = 7.
    HashTable<HashMapNode<std::uint32_t, ScriptRecord459>> chosen(23);
    for (const auto& [trait, record] : traits) {
        ScriptRecord459 words;
        words.word1 = record.words[0];
        words.word2 = record.words[1];
        words.word3 = record.words[2];
        words.flag = record.words[3] != 0;
        words.word4 = record.words[4];
        chosen.Insert(trait, words);
    }
    WordMap picked(23);
    for (const auto& [mode, value] : values) picked.Insert(mode, value);
    InvokeScript_0E16_000A(kind, set, type, chosen, picked);
}

void MountScripts::SetAppearanceValue(WorldEntity* player, std::int32_t value, std::int32_t mode)
{
    if (player != nullptr) InvokeEntityScript_0D8E_0019(player, value, mode);
}

bool MountScripts::AppliedTrait(std::int32_t id, std::int32_t& value, std::int32_t& key)
{
    return InvokeScript_0D8E_0022(id, value, key);
}

BitSet MountScripts::OfferedValues(std::int32_t mode)
{
    return InvokeScript_0D8E_0018(mode);
}

std::vector<std::pair<std::uint32_t, BitSet>> MountScripts::ValueGroups()
{
    std::vector<std::pair<std::uint32_t, BitSet>> out;
    const HashTable<HashMapNode<std::uint32_t, BitSet>> groups = InvokeScript_0D8E_001E();
    // The pairs come in the table's own iteration order, so a caller that needs sorted groups has
    // to sort them.
    for (const auto& node : groups) out.emplace_back(node.key, node.value);
    return out;
}

std::uint32_t MountScripts::GroupInfo(std::uint32_t group)
{
    return InvokeScript_0D8E_0020(static_cast<std::int32_t>(group));
}

std::vector<std::uint32_t> MountScripts::AppearanceValues()
{
    std::vector<std::uint32_t> out;
    EnumValueIterator values;
    // An enum that cannot be opened gives an empty list, which a caller cannot tell from an enum
    // without values.
    if (!values.Init(kAppearanceValueEnum)) return out;
    for (; values.HasMore(); values.Next()) out.push_back(values.Value());
    return out;
}

void MountScripts::RenameMount(WorldEntity* player, const StringInfo& name)
{
    if (player != nullptr) InvokeEntityScript_09A5_0004(player, name, 56);
}

void MountScripts::DropOnMount(WorldEntity* player, std::uint64_t item)
{
    if (player != nullptr) InvokeEntityScript_092E_0005(player, item, 0, 0);
}

std::uint64_t MountScripts::ContainerOf(std::uint64_t item)
{
    return InvokeScript_0ADD_0003(item);
}

// The bag view takes the player's carried items whose kind bits lie inside the mask.
void MountScripts::BindBagView(UIElement* bagView, WorldEntity* player, std::uint32_t bit)
{
    auto* view = bagView != nullptr ? dynamic_cast<ModelPreviewPanel*>(bagView->IsA(ModelPreviewPanel::kClassId))
                                    : nullptr;
    // The player only decides whether the mask is set at all; it is not handed to the view.
    if (view != nullptr && player != nullptr) view->SetKindMask(bit);
}

// The preview wears the player's mount: it shows the player's own description and appearance,
// follows the player, shows the mount as mounted and takes what the player wears.
void MountScripts::DressPreview(UIElement* preview)
{
    ModelPreviewElement* element = AsMountPreview(preview);
    WorldEntity* player = GetLocalPlayerEntity();
    // The order matters: the entity must be shown before there is a previewed one to run the mount
    // script on. If showing fails, the remaining steps are skipped and the player's properties are
    // not copied.
    if (element == nullptr || player == nullptr || !element->ShowEntity(player, nullptr, true)) return;
    if (WorldEntity* shown = element->GetPreviewedWorldEntity()) InvokeEntityScript_0D8E_0005(shown, true);
    element->CopyPlayerProperties();
}

// The rider script takes the rider off the preview: it is stopped to show the rider.
void MountScripts::ShowRider(UIElement* preview, bool shown)
{
    ModelPreviewElement* element = AsMountPreview(preview);
    WorldEntity* entity = element != nullptr ? element->GetPreviewedWorldEntity() : nullptr;
    if (entity == nullptr) return;
    // The call works in reverse of its flag: true stops the script and false starts it. Without a
    // previewed entity neither happens.
    if (shown) StopEntityScript(entity, kRiderScript, -1, 0.0f);
    else RunEntityScript(entity, kRiderScript, ScriptRunParams{});
}

void MountScripts::TurnPreview(UIElement* preview, float angle)
{
    if (ModelPreviewElement* element = AsMountPreview(preview)) element->SetHeadingNow(angle);
}

void MountScripts::ResetPreviewPose(UIElement* preview)
{
    ModelPreviewElement* element = AsMountPreview(preview);
    // An element that is no preview, or a preview with no entity yet, ends here without running
    // the script.
    if (WorldEntity* entity = element != nullptr ? element->GetPreviewedWorldEntity() : nullptr)
        InvokeEntityScript_0D8E_0025(entity);
}

void MountScripts::ShowMounted(UIElement* preview, bool mounted)
{
    ModelPreviewElement* element = AsMountPreview(preview);
    // Runs the same script as DressPreview, which passes true; here the caller's flag can also
    // undo the mounted state.
    if (WorldEntity* entity = element != nullptr ? element->GetPreviewedWorldEntity() : nullptr)
        InvokeEntityScript_0D8E_0005(entity, mounted);
}

std::uint32_t MountScripts::ActivePage()
{
    return InvokeScript_0D8E_0013();
}

void MountScripts::OfferPages(std::int32_t item)
{
    InvokeScript_0D8E_0003(item);
}

bool MountScripts::PageAvailable(WorldEntity* player, std::int32_t value)
{
    // The null test comes first, so without a player the answer is false and the script is not
    // run.
    return player != nullptr && InvokeScript_09E7_0011(player, value);
}

bool MountScripts::SavePage(std::int32_t kind, std::int32_t set, std::int32_t type,
                            const HashTable<HashMapNode<std::uint32_t, PropertyCollection>>& choices)
{
    // Unlike SaveAppearance, this takes a table that is already built and hands the script's
    // result back, so the caller can tell whether the save went through.
    return InvokeScript_0E16_0006(kind, set, type, choices);
}

StringInfo MountScripts::ItemName(std::int32_t item)
{
    return InvokeScript_0194_0005(item);
}
