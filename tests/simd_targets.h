// Runs a test body once on each vector target of the SIMD module that this
// processor has, the target forced, so that every compiled form of a kernel
// is checked, not only the best; each target it lacks is named in the output.
#pragma once

#include "simd/simd.h"

#include <gtest/gtest.h>

#include <cstdio>

template <class Body>
void on_every_simd_target(const Body& body)
{
    SIMD_TARGET list[64];
    const size_t n = simd_targets(list, 64);
    ASSERT_LE(n, 64u);
    for (size_t i = 0; i < n; i++) {
        if (!list[i].supported) {
            std::printf("[ NOT RUN  ] target %s: this processor lacks it\n", list[i].name);
            continue;
        }
        ASSERT_TRUE(simd_use(list[i].bits)) << list[i].name;
        ASSERT_STREQ(simd_current(), list[i].name);
        SCOPED_TRACE(list[i].name);
        body();
        if (::testing::Test::HasFatalFailure()) break;
    }
    simd_use(0);
}
