// The wave mesh's drawing step: copy an 8192-segment object laid out as the
// 64 x 64 mesh, colour it block by block and draw it mirrored at (512, -64)
// into a screen-sized image. "cpu_us" is the processor time per frame and
// "frame_%" its share of the 20000-microsecond frame period at 50 frames per
// second.
#include "base/base.h"
#include "img/img.h"
#include "obj2d/obj2d.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int32_t cols = 64, rows = 64, spacing = 6;
constexpr int32_t hues = 1536;

// Processor time of this thread, so other load on the machine does not count.
double thread_seconds(void)
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A closed circle of 1536 bright hues, as the demo's colour table is.
void make_hues(uint32_t* table)
{
    for (int32_t k = 0; k < hues; k++) {
        int32_t sector = k / 256, t = k % 256;
        uint32_t up = uint32_t(t), down = uint32_t(255 - t);
        uint32_t r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = 255; g = up; break;
        case 1: r = down; g = 255; break;
        case 2: g = 255; b = up; break;
        case 3: g = down; b = 255; break;
        case 4: b = 255; r = up; break;
        default: b = down; r = 255; break;
        }
        table[k] = (r << 16) | (g << 8) | b;
    }
}

// The mesh model: row links, then column links, each row and the last
// column ending in a segment from a point to itself; heights ripple.
OBJ2D* make_mesh(void)
{
    OBJ2D* mesh = obj2d_new();
    for (int32_t k = 0; k < 2 * rows * cols; k++) obj2d_add_segment(mesh, seg2d_new());
    auto gx = [](int32_t i, int32_t j) { return spacing * j + spacing * i; };
    auto gy = [](int32_t i, int32_t j) {
        return spacing * i + ((20 * sine[(100 + 40 * i) & sine_mask] + 20 * sine[(300 + 30 * j) & sine_mask]) >> 15);
    };
    SEG2D** segments = reinterpret_cast<SEG2D**>(mesh->segments->items);
    for (int32_t i = 0; i < rows; i++) {
        for (int32_t j = 0; j < cols; j++) {
            SEG2D* row = segments[i * cols + j];
            int32_t j1 = j < cols - 1 ? j + 1 : j;
            row->a->x = gx(i, j), row->a->y = gy(i, j);
            row->b->x = gx(i, j1), row->b->y = gy(i, j1);
            SEG2D* column = segments[(rows + i) * cols + j];
            int32_t i1 = i < rows - 1 ? i + 1 : i;
            column->a->x = gx(i, j), column->a->y = gy(i, j);
            column->b->x = gx(i1, j), column->b->y = gy(i1, j);
        }
    }
    return mesh;
}

void BM_mesh_draw(benchmark::State& state)
{
    static uint32_t table[hues];
    make_hues(table);
    OBJ2D* model = make_mesh();
    OBJ2D* shown = obj2d_clone(model);
    IMG* frame = img_new();
    img_resize(frame, screen_width, screen_height);
    int32_t clock = 0;
    double start = thread_seconds();
    for (auto _ : state) {
        obj2d_copy(model, shown);
        SEG2D** segments = reinterpret_cast<SEG2D**>(shown->segments->items);
        for (int32_t i = 0; i < rows; i++) {
            for (int32_t j = 0; j < cols; j++) {
                uint32_t color = table[(10 * clock + (cols * i) / 4 + (rows * j) / 4) % hues];
                segments[2 * i * cols + j]->a->color = color;
                segments[(2 * i + 1) * cols + j]->a->color = color;
            }
        }
        shown->angle = 0;
        shown->scale->x = -1;
        shown->position->x = screen_width / 2 + ((cols + rows) * spacing) / 2;
        shown->position->y = screen_height / 2 - (rows * spacing) / 2;
        obj2d_draw(shown, frame);
        benchmark::DoNotOptimize(frame->pixels);
        benchmark::ClobberMemory();
        clock++;
    }
    double per_frame = (thread_seconds() - start) * 1e6 / double(state.iterations());
    state.counters["cpu_us"] = per_frame;
    state.counters["frame_%"] = per_frame * 100.0 / 20000.0;
    img_delete(&frame);
    obj2d_delete(&shown);
    obj2d_delete(&model);
}
BENCHMARK(BM_mesh_draw)->Unit(benchmark::kMicrosecond);

}  // namespace
