/*
 * Turns a role's archived block into a RoleNoticeArguments record and fires it to listeners. A
 * compile-time table holds one factory per role. Registration pairs each factory with the id at
 * the same index in the role table. When a decoder runs, its template argument supplies the role,
 * FieldsOf says what to read, and IsGlobal picks where to fire.
 */
#include "game/client/ui/blocks/services/roles/RoleNoticeDecoders.h"

#include <array>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"

namespace {

// Roles not listed here fire on the addressed entity, so a new global role must be added to this
// switch.
bool IsGlobal(ControlledRole role)
{
    switch (role) {
    case ControlledRole::OperateStart:
    case ControlledRole::OperateEnd:
    case ControlledRole::PickerRequest:
    case ControlledRole::PickerClosing:
    case ControlledRole::InfoOpen:
    case ControlledRole::InfoClose:
    case ControlledRole::RequestOpen:
    case ControlledRole::Topic:
        return true;
    default:
        return false;
    }
}

// The fields a role's block carries, in order.
struct RoleFields {
    bool entity = false, skill = false, value = false, flag = false;
    int measures = 0; // first, second, third
};

// Defines the wire layout together with the fixed reading order in DecodeRoleNotice. Roles that
// reach the default, such as Topic or LauncherMoved, carry no fields, and nothing is read for
// them.
RoleFields FieldsOf(ControlledRole role)
{
    switch (role) {
    case ControlledRole::OperateStart:
    case ControlledRole::OperateEnd:
    case ControlledRole::SkillBlocked:
    case ControlledRole::PickerRequest:
    case ControlledRole::InfoOpen:
    case ControlledRole::SkillUsable:
    case ControlledRole::SkillRefresh:
        return {.entity = true};
    case ControlledRole::MarkerDone:
        return {.value = true};
    case ControlledRole::SkillFlag:
        return {.entity = true, .flag = true};
    case ControlledRole::SkillRange:
        return {.entity = true, .measures = 1};
    case ControlledRole::SkillState:
    case ControlledRole::SkillUsed:
        return {.entity = true, .skill = true, .value = true};
    case ControlledRole::SkillGroupCooldown:
        return {.skill = true, .measures = 2};
    case ControlledRole::SkillInduction:
        return {.entity = true, .skill = true, .measures = 3};
    case ControlledRole::SkillCooldown:
        return {.entity = true, .skill = true, .measures = 2};
    case ControlledRole::RequestOpen:
        return {.entity = true, .value = true};
    default:
        return {};
    }
}

bool ReadFlag(Archive& archive)
{
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    // A byte of 2 or more marks the archive as failed, which makes DecodeRoleNotice drop the whole
    // notice. The returned false alone could not be told from a real 0.
    if (*p > 1) {
        archive.SetError(E_FAIL);
        return false;
    }
    return *p != 0;
}

// The role is part of the type because a factory is a plain function pointer taking no arguments
// and so cannot be told which role to build for.
template <std::size_t Role> class RoleNoticeDecoder final : public NoticeDecoder {
public:
    bool Decode(Entity* source, Archive& archive) override
    {
        return DecodeRoleNotice(static_cast<ControlledRole>(Role), source, archive);
    }
};

template <std::size_t Role> NoticeDecoder* MakeRoleNoticeDecoder()
{
    return new RoleNoticeDecoder<Role>();
}

template <std::size_t... Roles>
constexpr std::array<NoticeDecoderFactory, sizeof...(Roles)> MakeFactories(std::index_sequence<Roles...>)
{
    return {&MakeRoleNoticeDecoder<Roles>...};
}

// Entry i builds the decoder for the role whose enum value is i; RegisterRoleNoticeDecoders relies
// on that match.
constexpr auto kFactories = MakeFactories(std::make_index_sequence<kControlledRoleCount>());

} // namespace

bool DecodeRoleNotice(ControlledRole role, Entity* source, Archive& archive)
{
    const RoleFields fields = FieldsOf(role);
    RoleNoticeArguments arguments;
    // The order of these reads is the block's order. SkillInduction, for example, reads entity,
    // skill, then three doubles into first, second and third. Fields the role lacks keep their
    // defaults.
    if (fields.entity) SerializeUInt64Field(archive, arguments.entity);
    if (fields.skill) archive.SerializeUInt32(arguments.skill);
    if (fields.value) archive.SerializeUInt32(arguments.value);
    double* measures[] = {&arguments.first, &arguments.second, &arguments.third};
    for (int i = 0; i < fields.measures; ++i)
        SerializeDoubleField(archive, *measures[i]);
    if (fields.flag) arguments.flag = ReadFlag(archive);
    // One test after the last read covers them all, so listeners never see a partly read record.
    if (archive.IsInError()) return false;
    if (IsGlobal(role))
        FireRoleNotice(role, arguments);
    else if (source != nullptr)
        FireRoleNoticeToSource(source, role, arguments);
    // Also true when an entity role has no source: the block read cleanly, though nobody was
    // called.
    return true;
}

int RegisterRoleNoticeDecoders()
{
    int registered = 0;
    const ControlledRoleIds& ids = GetControlledRoleIds();
    for (std::size_t i = 0; i < kControlledRoleCount; ++i)
        if (ids.notices[i] != 0) {
            // Roles without an id are skipped, since 0 stands for no notice and must not get a
            // decoder.
            RegisterNoticeDecoder(ids.notices[i], kFactories[i]);
            ++registered;
        }
    return registered;
}
