// QueryHandle and RenderQuery: GPU queries (occlusion counts and timestamps).
//
// A QueryHandle is the device's query object of one kind (0 occlusion, 1 timestamp,
// 2 timestamp frequency, 3 discontinuity, 4 timing frame: discontinuity flag and frequency,
// 5 elapsed ticks between Begin and End). GetData answers 0 with the value, 1 while it is not
// ready, or an error; a lost device sets the lost flag. RenderQuery is the graphics resource
// (kind 5) that asks the device for a handle and makes a new one after a loss. Main thread
// only; reference counts are plain.
#pragma once

#include <cstdint>

#include "engine/client/render/core/GraphicsResource.h"

class QueryHandle {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual void Begin() = 0;
    virtual std::int32_t End() = 0;
    virtual std::int32_t GetData(std::uint64_t& value, bool& flag, bool& lost, bool flush) = 0;
    std::int32_t GetValue(std::uint64_t& value, bool& lost, bool flush)
    {
        bool flag = false;
        return GetData(value, flag, lost, flush);
    }
    std::int32_t GetFlag(bool& flag, bool& lost, bool flush)
    {
        std::uint64_t value = 0;
        return GetData(value, flag, lost, flush);
    }

protected:
    virtual ~QueryHandle() = default;
};

class RenderQuery final : public GraphicsResource {
public:
    ~RenderQuery() override;
    std::uint32_t GetKind() const override { return GraphicsResource::Query; }
    bool Release(bool force, bool keepData) override;
    bool Restore(std::uint32_t ignored) override;

    void SetType(std::uint32_t type);
    std::uint32_t GetType() const { return m_type; }
    // The device's handle, made when missing or after a loss; null when none can be made.
    QueryHandle* GetHandle();
    void Begin();
    std::int32_t End();
    std::int32_t GetData(std::uint64_t& value, bool& flag, bool& lost, bool flush);

private:
    std::uint32_t m_type = 6;
    QueryHandle* m_handle = nullptr;
};
