/*
 * Creates run contexts behind counted holders, splits a shared one before a change, and keeps a
 * process-wide last-in, first-out store of spare records.
 */
#include "engine/shared/script/runtime/ScriptRunContext.h"

#include <new>

#include "core/container/Buffer.h"

void ScriptRunContext::Create(Holder& out, InstanceID entity, const ScriptRunParams& params)
{
    out.Adopt(new (std::nothrow) ScriptRunContext(entity, params));
}

void ScriptRunContext::CreateDefault(Holder& out)
{
    Create(out, kInvalidEntityInstanceID, ScriptRunParams());
}

void ScriptRunContext::MakeUnique(Holder& holder)
{
    // A count of 1 means this holder has the only reference and may change the context in place;
    // an empty holder stays empty.
    if (!holder || holder->GetRefCount() < 2) return;
    ScriptRunContext* copy = new (std::nothrow) ScriptRunContext(*holder);
    if (copy == nullptr) return;
    holder.Adopt(copy);
}

namespace {
Buffer<ScriptSpareRecord*>& SpareRecords()
{
    static Buffer<ScriptSpareRecord*> records;
    return records;
}
} // namespace

void PushSpareRecord(ScriptSpareRecord* record)
{
    // A record the buffer cannot take is deleted here, since the caller has already given up
    // ownership.
    if (record != nullptr && !SpareRecords().Add(record)) delete record;
}

ScriptSpareRecord* PopSpareRecord()
{
    Buffer<ScriptSpareRecord*>& records = SpareRecords();
    if (records.IsEmpty()) return nullptr;
    ScriptSpareRecord* record = records[records.Count() - 1];
    records.Resize(records.Count() - 1);
    *record = ScriptSpareRecord();
    return record;
}

void FreeSpareRecords()
{
    for (ScriptSpareRecord* record : SpareRecords())
        delete record;
    SpareRecords().Clear();
}
