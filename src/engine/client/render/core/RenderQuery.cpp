/*
 * Holds one lazily made device query and passes Begin, End and GetData on to it. Each of these
 * goes through GetHandle, which replaces a missing or lost handle, so callers need no separate
 * creation step. A loss reported during a read drops the handle, and the query has to be issued
 * again on the new one.
 */
#include "engine/client/render/core/RenderQuery.h"

#include "engine/client/render/core/RenderDevice.h"

namespace renderquery_detail {
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
}

RenderQuery::~RenderQuery()
{
    if (m_handle != nullptr) m_handle->Release();
}

bool RenderQuery::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    if (m_handle != nullptr) m_handle->Release();
    m_handle = nullptr;
    return true;
}

bool RenderQuery::Restore(std::uint32_t)
{
    GetHandle();
    return m_handle != nullptr;
}

void RenderQuery::SetType(std::uint32_t type)
{
    m_type = type;
    placement = false;
}

QueryHandle* RenderQuery::GetHandle()
{
    if (m_handle == nullptr || contentsLost) {
        if (m_handle != nullptr) m_handle->Release();
        m_handle = nullptr;
        if (RenderDevice* device = GetCurrentRenderDevice()) device->CreateQuery(m_handle, m_type);
        if (m_handle != nullptr) contentsLost = false;
    }
    Touch();
    return m_handle;
}

void RenderQuery::Begin()
{
    if (QueryHandle* handle = GetHandle()) handle->Begin();
}

std::int32_t RenderQuery::End()
{
    QueryHandle* handle = GetHandle();
    return handle != nullptr ? handle->End() : renderquery_detail::kFail;
}

std::int32_t RenderQuery::GetData(std::uint64_t& value, bool& flag, bool& lost, bool flush)
{
    value = 0;
    flag = lost = false;
    QueryHandle* handle = GetHandle();
    if (handle == nullptr) return renderquery_detail::kFail;
    const std::int32_t result = handle->GetData(value, flag, lost, flush);
    if (lost) {
        // The loss mark is set after the release, so the next GetHandle sees it; the caller still
        // receives this read's result and lost flag.
        Release(false, false);
        contentsLost = true;
    }
    return result;
}
