// Class 5 hands an object to the model of an engine object a script holds; class 7 raises the
// client notices scripts may fire on the global event handler (2 and 20 with an object, 18
// without); class 32 reads an appearance table's value for a key into a script list.
#include "engine/shared/interp/ReferenceTable.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/service/ModelInterface.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"

namespace world_query_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

constexpr std::uint32_t kWordListType = 25;

// Only values that hold an engine object by interface (the boxed, saved-by-class kinds) are
// asked; any other object has no model and nothing happens.
NativeStatus NotifyModel(InterpCallContext* c)
{
    const ScriptObject* first = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1));
    if (first == nullptr || first->payload == nullptr || ResolveArgumentHandle(c, 2) == nullptr)
        return NativeStatus::Error;
    const ValueTypeDescriptor* type = first->descriptor;
    if (type != nullptr && type->boxed != 0 && type->createOnLoad != 0) {
        InterfaceHolder<ModelInterface> model;
        static_cast<IUnknown*>(first->payload)->QueryInterface(ModelInterface::InterfaceId, model.ReceiveVoid());
        if (model) model->ReceiveObject(InterpArgHandle(c, 2));
    }
    return ReturnFromNative(c);
}

// The listeners receive the object's handle; true when at least one was called.
template <bool (*Send)(std::uint32_t)> NativeStatus NoticeWithObject(InterpCallContext* c)
{
    if (ResolveArgumentHandle(c, 1) == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Send(static_cast<std::uint32_t>(InterpArgHandle(c, 1))));
}

NativeStatus NoticeWithoutArgument(InterpCallContext* c)
{
    return ReturnBool(c, ECM_Client::SendNotice_00000012());
}

// The key's value in the table is appended to the list; false (list unchanged) when the
// table cannot be loaded or has no value for the key.
NativeStatus AppearanceValues(InterpCallContext* c)
{
    InterpWordList* list = ResolveArgumentHandleAs<InterpWordList>(c, 3, kWordListType);
    if (list == nullptr) return NativeStatus::Error;
    std::uint32_t value = 0;
    if (!AppearanceTableAdaptor::GetKeyValue(InterpArgWord(c, 1), InterpArgWord(c, 2), value))
        return ReturnBool(c, false);
    return ReturnBool(c, list->PushBack(value));
}

const NativeRow kWorldQueryRows[] = {
    {0x00050001, &Checked<2, &NotifyModel>},
    {0x00070001, &Checked<1, &NoticeWithObject<&ECM_Client::SendNotice_00000002>>},
    {0x00070002, &Checked<1, &NoticeWithObject<&ECM_Client::SendNotice_00000014>>},
    {0x00070003, &NoticeWithoutArgument},
    {0x00200002, &Checked<3, &AppearanceValues>},
};

} // namespace world_query_natives

namespace interp_natives {

std::vector<NativeRow> WorldQueryNativeRows()
{
    return {std::begin(world_query_natives::kWorldQueryRows), std::end(world_query_natives::kWorldQueryRows)};
}

} // namespace interp_natives
