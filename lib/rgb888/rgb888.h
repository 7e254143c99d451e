// RGB888: channel-by-channel arithmetic on single 0x00RRGGBB colours.
//
// Pure functions: they touch no image, cannot fail and report nothing.
// Each argument's top byte is ignored and every result's top byte is 0.
#pragma once
#include <cstdint>

uint32_t rgb888_add(uint32_t a, uint32_t b);        // per channel min(255, a + b)
uint32_t rgb888_average(uint32_t a, uint32_t b);    // per channel (a + b) >> 1
uint32_t rgb888_add_gray(uint32_t a, uint32_t level); // rgb888_add of a and grey (level & 0xFF)
