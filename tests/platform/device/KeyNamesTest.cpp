/*
 * Compares the names getKeyName gives for five key codes, one of them a plain letter, with fixed
 * texts.
 */
#include "platform/device/KeyNames.h"

#include <gtest/gtest.h>

TEST(KeyNames, NamesAsAUsLayoutShowsThem)
{
    EXPECT_EQ(qvplatform::getKeyName(0x2E), "Delete");
    EXPECT_EQ(qvplatform::getKeyName(0x6E), "Num Del");
    EXPECT_EQ(qvplatform::getKeyName('A'), "A");
    EXPECT_EQ(qvplatform::getKeyName(0x70), "F1");
    EXPECT_EQ(qvplatform::getKeyName(0x21), "Page Up");
}
