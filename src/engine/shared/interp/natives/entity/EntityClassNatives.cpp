// Natives of the smaller entity classes: an entity's identity and description (class 223), its
// model component's skeleton entries, visual description and operations (class 124),
// float-property blending (190), and the data lookups scripts make without an entity: appearance tables (32), mapped data ids
// (51), string-table token counts (200) and the local instance-id template (85.1). Slot 1 is
// the entity's handle where a row takes one (status 3 when it does not resolve); an entity
// without the component gives false, 0 or the identity frame, and 124.17, 124.18 and 124.20
// give true then.
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/physics/aimove/EntityActionShortcuts.h"
#include "engine/shared/stringtable/StringTable.h"

namespace interp_natives {

namespace entity_class_natives {

constexpr std::uint32_t kDataIDPairType = 34;

WorldEntity* Entity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

// --- Identity (223) -----------------------------------------------------------------------------

NativeStatus TemplateId(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt64(c, static_cast<std::int64_t>(e->GetTemplateInstanceID()));
}

NativeStatus DescriptionDataId(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(e->GetDataID()));
}

NativeStatus DescriptionText(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnNewString(c, e->DescribeWide());
}

NativeStatus CreationClass(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(ClassifyCreationType(static_cast<std::uint32_t>(e->creationType))));
}

// --- Model component (124) ----------------------------------------------------------------------

NativeStatus HasSkeletonEntry(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, HasEntitySkeletonTransformB(e, InterpArgWord(c, 2)));
}

// 124.8: a new frame, the identity unless the skeleton has the part.
NativeStatus SkeletonEntryFrame(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    const Frame frame = GetEntitySkeletonTransformB(e, InterpArgWord(c, 2));
    return ReturnNewValue(c, kFrameType, &frame);
}

inline constexpr std::uint32_t kVisualDescType = 213;

// An entity without a model component has no description of its own: it gets an empty one.
NativeStatus VisualDescCopy(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    if (const VisualDesc* desc = GetEntityVisualDesc(e)) return ReturnNewValue(c, kVisualDescType, desc);
    const VisualDesc empty;
    return ReturnNewValue(c, kVisualDescType, &empty);
}

inline constexpr std::uint32_t kEntityDescType = 61;

// 124.5: the entity type the model's description derives from becomes the parent of the
// description in slot 2 (a description may name an entity type as its parent directly);
// false, and the description untouched, when the model or either object is missing.
NativeStatus ModelLinkType(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    EntityDesc* desc = ResolveArgumentHandleAs<EntityDesc>(c, 2, kEntityDescType);
    if (e == nullptr || desc == nullptr) return NativeStatus::Error;
    DID type = InvalidDID;
    if (!ResolveEntityModelLink(e, type)) return ReturnBool(c, false);
    desc->PDID = type;
    return ReturnBool(c, true);
}

// 124.17: slot 2 a word, slot 3 a data id pair.
NativeStatus ModelOperationWithPair(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const auto* pair = ResolveArgumentHandleAs<DataIDPair>(c, 3, kDataIDPairType);
    if (e == nullptr || pair == nullptr) return NativeStatus::Error;
    ModelOperations::Record record;
    record.first = pair->did;
    record.second = pair->companion;
    return ReturnBool(c, ModelOperationA(e, InterpArgWord(c, 2), record));
}

NativeStatus ModelOperationWithWords(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, ModelOperationB(e, InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

NativeStatus ModelOperationPlain(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, ModelOperationC(e));
}

// --- Blending (190) -----------------------------------------------------------------------------

// 190.1: slot 2 the property, slot 3 the target, slot 4 the seconds.
NativeStatus BlendFloatProperty(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, BlendEntityFloatProperty(e, InterpArgWord(c, 2), InterpArgFloat(c, 3), InterpArgFloat(c, 4)));
}

// --- Data lookups -------------------------------------------------------------------------------

// 32.1: slot 1 the table's data id, slot 2 the key.
NativeStatus AppearanceHasKey(InterpCallContext* c)
{
    return ReturnBool(c, AppearanceTableAdaptor::HasKey(InterpArgWord(c, 1), InterpArgWord(c, 2)));
}

// 32.3: the table's value for the key through the reference in slots 3-4.
NativeStatus AppearanceKeyValue(InterpCallContext* c)
{
    InterpValue* out = ResolveArgumentReference(c, 3);
    if (out == nullptr) return NativeStatus::Error;
    std::uint32_t value = 0;
    const bool found = AppearanceTableAdaptor::GetKeyValue(InterpArgWord(c, 1), InterpArgWord(c, 2), value);
    if (found) *out = InterpValue::MakeInt(static_cast<std::int32_t>(value));
    return ReturnBool(c, found);
}

// 51.1: slot 1 the key, slot 2 the map selector.
NativeStatus MappedDataId(InterpCallContext* c)
{
    DID did = 0;
    LookupMappedDID(did, InterpArgWord(c, 1), InterpArgWord(c, 2));
    return ReturnInt(c, static_cast<std::int32_t>(did));
}

NativeStatus StringTableTokens(InterpCallContext* c)
{
    return ReturnInt(c, static_cast<std::int32_t>(GetStringTableTokenCount(InterpArgWord(c, 1))));
}

// 85.1: the byte of bits 48-55 that every locally made instance id carries.
NativeStatus LocalTemplateByte(InterpCallContext* c)
{
    return ReturnInt(c, static_cast<std::int32_t>((kClientInstanceIDTemplate >> 48) & 0xFF));
}

constexpr NativeRow kEntityClassRows[] = {
    {0x00DF0002, Checked<1, TemplateId>},
    {0x00DF0003, Checked<1, DescriptionDataId>},
    {0x00DF0004, Checked<1, DescriptionText>},
    {0x00DF0005, Checked<1, CreationClass>},
    {0x007C0005, Checked<2, ModelLinkType>},
    {0x007C0007, Checked<2, HasSkeletonEntry>},
    {0x007C0008, Checked<2, SkeletonEntryFrame>},
    {0x007C000C, Checked<1, VisualDescCopy>},
    {0x007C0011, Checked<3, ModelOperationWithPair>},
    {0x007C0012, Checked<3, ModelOperationWithWords>},
    {0x007C0014, Checked<1, ModelOperationPlain>},
    {0x00BE0001, Checked<4, BlendFloatProperty>},
    {0x00200001, Checked<2, AppearanceHasKey>},
    {0x00200003, Checked<4, AppearanceKeyValue>},
    {0x00330001, Checked<2, MappedDataId>},
    {0x00C80001, Checked<1, StringTableTokens>},
    {0x00550001, LocalTemplateByte},
};

} // namespace entity_class_natives

std::span<const NativeRow> EntityClassNativeRows() { return entity_class_natives::kEntityClassRows; }

} // namespace interp_natives
