/*
 * Checks that lastLine returns the bare text of a streamed warning.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

TEST(Log, KeepsTheLastLine) {
    engine::log::setStderr(false);
    LOG_WARN("value " << 42);
    EXPECT_EQ(engine::log::lastLine(), "value 42");
    engine::log::setStderr(true);
}
