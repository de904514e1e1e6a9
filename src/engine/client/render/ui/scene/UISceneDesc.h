// UISceneDesc: the description a UI scene is loaded from (data type 67): entity, light and
// camera entries, and an optional fog override. A stored entry count larger than the bytes
// left is refused before anything is allocated.
#pragma once

#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/desc/EntityDesc.h"

class UISceneDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 67;

    UISceneDesc() = default;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new UISceneDesc(); }
    void Serialize(Archive& archive) override;

    std::vector<EntityDesc> entries;
    Color fogColor;
    bool fogOverride = false;
    float fogStart = -1.0f;
    float fogEnd = -1.0f;

protected:
    ~UISceneDesc() override = default;
};
