#include "core/serialize/DBResolver.h"

#include <gtest/gtest.h>

#include "core/serialize/ScriptImage.h"

namespace {

// The type-62 database object as a test double: counts its references and may carry no image.
class FakeImageObject : public ScriptImageObject {
public:
    explicit FakeImageObject(bool withImage)
    {
        if (withImage) m_image = std::make_unique<ScriptImage>();
    }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    ScriptImage* GetScriptImage() override { return m_image.get(); }

    int refs = 1; // the database cache's own reference

private:
    std::unique_ptr<ScriptImage> m_image;
};

class FakeDatabase : public ScriptImageLookup {
public:
    ScriptImageObject* GetDBObject(std::uint32_t id, std::uint32_t dataType) override
    {
        lastType = dataType;
        FakeImageObject* object = id == 1 ? &withImage : id == 2 ? &withoutImage : nullptr;
        if (object != nullptr) object->AddRef();
        return object;
    }

    FakeImageObject withImage{true};
    FakeImageObject withoutImage{false};
    std::uint32_t lastType = 0;
};

TEST(DBResolver, keepsTheObjectAndItsImageWhileLoaded)
{
    FakeDatabase database;
    {
        DBResolver resolver(database);
        ASSERT_TRUE(resolver.Load(1));
        EXPECT_EQ(database.lastType, 62u);
        EXPECT_EQ(resolver.GetImage(), database.withImage.GetScriptImage());
        EXPECT_EQ(resolver.GetObject(), &database.withImage);
        EXPECT_EQ(database.withImage.refs, 2);
    }
    EXPECT_EQ(database.withImage.refs, 1);
}

TEST(DBResolver, failsForAMissingObjectOrOneWithoutImage)
{
    FakeDatabase database;
    DBResolver resolver(database);
    EXPECT_FALSE(resolver.Load(3));
    EXPECT_FALSE(resolver.Load(2));
    EXPECT_EQ(database.withoutImage.refs, 1);
    EXPECT_EQ(resolver.GetImage(), nullptr);
    EXPECT_EQ(resolver.GetObject(), nullptr);

    // A new load lets go of what the resolver held.
    ASSERT_TRUE(resolver.Load(1));
    EXPECT_FALSE(resolver.Load(3));
    EXPECT_EQ(database.withImage.refs, 1);
}

} // namespace
