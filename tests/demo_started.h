// For the integration tests: the demo is started once, on the headless
// platform, before the first test of the program runs, and shut down after
// the last, so that the leak check sees every block freed.
#pragma once

#include "demo.h"
#include "parts.h"

#include <gtest/gtest.h>

namespace {

class DemoEnvironment : public ::testing::Environment {
public:
    void SetUp() override { demo::demo_startup(); }
    void TearDown() override { demo::demo_shutdown(); }
};
::testing::Environment* const demo_environment = ::testing::AddGlobalTestEnvironment(new DemoEnvironment);

}  // namespace
