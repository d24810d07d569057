#pragma once

#include <gtest/gtest.h>

#include "unit/app/look_test_support.h"

namespace pictavo::look_test {

// The look components' tests share one suite across their files, so gtest needs one fixture type
// for all of them; it loads the bundled fonts that text measurements and pixels depend on.
class LookComponents : public ::testing::Test {
protected:
    void SetUp() override { ensureFonts(); }
};

}  // namespace pictavo::look_test
