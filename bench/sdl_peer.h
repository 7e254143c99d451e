// The peer library for the drawing benchmarks: SDL2_gfx drawing with SDL's
// software renderer into a 256 x 256 surface of 32-bit pixels.
#pragma once
#if defined(VORN_HAVE_SDL2GFX)

#include "base/base.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

struct SdlCanvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Makes the canvas, or marks the benchmark skipped and answers false.
inline bool sdl_canvas_open(SdlCanvas& canvas, benchmark::State& state)
{
    canvas.surface = SDL_CreateRGBSurfaceWithFormat(0, screen_width, screen_height, 32, SDL_PIXELFORMAT_XRGB8888);
    canvas.renderer = canvas.surface ? SDL_CreateSoftwareRenderer(canvas.surface) : nullptr;
    if (canvas.renderer) return true;
    state.SkipWithError("no SDL software renderer");
    if (canvas.surface) SDL_FreeSurface(canvas.surface);
    return false;
}

// Ends one timed round: the renderer's queued drawing is done and counted.
inline void sdl_canvas_finish_round(SdlCanvas& canvas)
{
    SDL_RenderFlush(canvas.renderer);
    benchmark::DoNotOptimize(canvas.surface->pixels);
    benchmark::ClobberMemory();
}

inline void sdl_canvas_close(SdlCanvas& canvas)
{
    SDL_DestroyRenderer(canvas.renderer);
    SDL_FreeSurface(canvas.surface);
}

#endif
