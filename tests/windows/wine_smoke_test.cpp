// Facts of the Windows tier itself: the tests run against the real API.
#include <gtest/gtest.h>

#include "host/os.h"

TEST(WindowsTier, RealAnsiCodePage) {
    EXPECT_NE(glossmill::os::AnsiCodePage(), 0u);
}
