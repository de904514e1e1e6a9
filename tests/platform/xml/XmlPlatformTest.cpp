/*
 * Checks that the XML library can be started repeatedly, and can be shut down and started again
 * within one process.
 */
#include "platform/xml/XmlPlatform.h"

#include <gtest/gtest.h>
#include <xercesc/util/XMLString.hpp>

TEST(XmlPlatform, repeatedInitializationShouldSucceedAndKeepTheLibraryUsable)
{
    ASSERT_TRUE(InitializeXmlPlatform());
    ASSERT_TRUE(InitializeXmlPlatform());
    EXPECT_TRUE(IsXmlPlatformInitialized());
    // Transcoding needs the initialised library.
    XMLCh* text = xercesc::XMLString::transcode("abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(xercesc::XMLString::stringLen(text), 3u);
    // The string was allocated by the library, so it goes back through the library's release,
    // which also sets the pointer to null.
    xercesc::XMLString::release(&text);
}

TEST(XmlPlatform, terminationShouldAllowALaterStart)
{
    ASSERT_TRUE(InitializeXmlPlatform());
    TerminateXmlPlatform();
    EXPECT_FALSE(IsXmlPlatformInitialized());
    TerminateXmlPlatform(); // nothing to do
    EXPECT_TRUE(InitializeXmlPlatform());
    EXPECT_TRUE(IsXmlPlatformInitialized());
}
