// For the integration tests: the demo is started once, on the headless
// platform, before the first test of the program runs.
#pragma once

#include "demo.h"

#include <gtest/gtest.h>

namespace {

class DemoEnvironment : public ::testing::Environment {
public:
    void SetUp() override { demo::demo_startup(); }
};
::testing::Environment* const demo_environment = ::testing::AddGlobalTestEnvironment(new DemoEnvironment);

}  // namespace
