// The wave mesh: a sheared lattice of 64 x 64 points joined by segments,
// drawn as one vector object whose heights follow two travelling sine waves,
// one down the rows and one along the columns, so the net ripples like a
// flag. The lattice is larger than the screen; it is mirrored left to right
// and placed so that it covers the screen but for a triangle at the upper
// left and one at the lower right. Its colours run diagonally through the
// colour table and drift with the frame clock.
//
// The two objects are made on the first run and kept for good; every run
// draws new waves. A frame draws the geometry that the previous frame's
// update left, so a later run opens with the mesh as the last run left it.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "rand/rand.h"

#include "fps/fps.h"
#include "img/img.h"
#include "obj2d/obj2d.h"
#include "sample/sample.h"


namespace demo {

static constexpr int32_t mesh_budget = 501;
static constexpr int32_t mesh_cols = 64;  // points per grid row
static constexpr int32_t mesh_rows = 64;  // grid rows
static constexpr int32_t mesh_dx = 6;     // horizontal spacing of the points
static constexpr int32_t mesh_dy = 6;     // vertical spacing of the rows, and the shear per row
static constexpr int32_t grid_size = 256;
static_assert(mesh_rows <= grid_size && mesh_cols <= grid_size, "the grids hold at most 256 x 256 points");
static constexpr int32_t mesh_segments = 2 * mesh_rows * mesh_cols;

// The lattice's points, [row][column].
static int32_t grid_x[grid_size][grid_size];
static int32_t grid_y[grid_size][grid_size];

// The model takes the geometry; the shown copy is coloured, placed and drawn.
static OBJ2D* mesh_model = nullptr;
static OBJ2D* mesh_shown = nullptr;

// Wave state, drawn anew by every set-up.
static int32_t wave_phase1, wave_speed1, wave_amp1, wave_freq1;  // down the rows
static int32_t wave_phase2, wave_speed2, wave_amp2, wave_freq2;  // along the columns

// Flashes, picks the plain black look, makes the objects on the first run
// and draws new waves.
static void mesh_setup(void)
{
    demo_flash();
    fade_color = 0x080808;
    blur_on = 0;
    glare_on = 0;
    fade_on = 0;
    white_on = 0;
    if (!mesh_model) {
        mesh_model = obj2d_new();
        for (int32_t k = 0; k < mesh_segments; k++) obj2d_add_segment(mesh_model, seg2d_new());
        mesh_shown = obj2d_clone(mesh_model);
    }
    wave_phase1 = rand_next() & 1023;
    wave_speed1 = (rand_next() & 0xf) + 3;
    wave_amp1 = (rand_next() & 0xf) + 12;
    wave_freq1 = (rand_next() & 0x1f) + 24;
    wave_phase2 = rand_next() & 1023;
    wave_speed2 = (rand_next() & 0x1f) + 3;
    wave_amp2 = (rand_next() & 0xf) + 12;
    wave_freq2 = (rand_next() & 0x1f) + 24;
}

// The segments in their fixed layout: both objects must hold all of them.
static bool mesh_complete(const OBJ2D* object)
{
    return object && object->segments && object->segments->count == mesh_segments && object->points &&
           object->points->count == 2 * mesh_segments;
}

// Colours the shown copy: blocks 2i and 2i + 1 of mesh_cols segments share
// colour row i, which runs along j through the table and moves with c.
static void mesh_color(int64_t c)
{
    if (!color_table || color_table->length <= 0 || !color_table->values) return;
    const int32_t* colors = color_table->values;
    const int32_t length = color_table->length;
    int32_t turn = int32_t((10 * c) % length);
    if (turn < 0) turn += length;  // a wrapped frame counter still walks the circle
    // (mesh_rows x j) / 4 grows by the same step from column to column.
    static_assert(mesh_rows % 4 == 0, "the colour step along a row is whole");
    const int32_t step = (mesh_rows / 4) % length;
    void** segments = mesh_shown->segments->items;
    for (int32_t block = 0; block < 2 * mesh_rows; block++) {
        const int32_t i = block / 2;
        int32_t index = (turn + (mesh_cols * i) / 4) % length;
        void** row = segments + block * mesh_cols;
        for (int32_t j = 0; j < mesh_cols; j++) {
            static_cast<SEG2D*>(row[j])->a->color = uint32_t(colors[index]);
            index += step;
            if (index >= length) index -= length;
        }
    }
}

// Copies the model's geometry, colours it, and draws it mirrored so that a
// point (X, Y) lands at (512 - X, Y - 64).
static void mesh_draw(void)
{
    if (!mesh_complete(mesh_model) || !mesh_complete(mesh_shown)) return;
    obj2d_copy(mesh_model, mesh_shown);
    mesh_color(clock ? clock->frames : 0);
    mesh_shown->angle = 0;
    mesh_shown->scale->x = -1;
    mesh_shown->position->x = screen_width / 2 + ((mesh_cols + mesh_rows) * mesh_dx) / 2;
    mesh_shown->position->y = screen_height / 2 - (mesh_rows * mesh_dy) / 2;
    obj2d_draw(mesh_shown, frame);
}

// Writes a segment's endpoints from two grid points (coordinates only).
static void mesh_join(void* item, int32_t i0, int32_t j0, int32_t i1, int32_t j1)
{
    SEG2D* segment = static_cast<SEG2D*>(item);
    segment->a->x = grid_x[i0][j0];
    segment->a->y = grid_y[i0][j0];
    segment->b->x = grid_x[i1][j1];
    segment->b->y = grid_y[i1][j1];
}

// Moves the lattice one frame on: rest positions plus the two waves, then
// the model's segments from the grids.
static void mesh_update(void)
{
    if (!mesh_complete(mesh_model)) return;
    int32_t wave_down[mesh_rows], wave_along[mesh_cols];
    for (int32_t i = 0; i < mesh_rows; i++) wave_down[i] = wave_amp1 * sine[(wave_phase1 + wave_freq1 * i) & 1023];
    for (int32_t j = 0; j < mesh_cols; j++) wave_along[j] = wave_amp2 * sine[(wave_phase2 + wave_freq2 * j) & 1023];
    for (int32_t i = 0; i < mesh_rows; i++)
        for (int32_t j = 0; j < mesh_cols; j++) {
            grid_x[i][j] = mesh_dx * j + mesh_dy * i;
            grid_y[i][j] = mesh_dy * i + ((wave_down[i] + wave_along[j]) >> 15);
        }
    wave_phase1 = (wave_phase1 + wave_speed1) & 1023;
    wave_phase2 = (wave_phase2 + wave_speed2) & 1023;

    // Row links of row i, the last one a single pixel; then the column
    // links, the last row's a single pixel each.
    void** segments = mesh_model->segments->items;
    const int32_t last_col = mesh_cols - 1, last_row = mesh_rows - 1;
    for (int32_t i = 0; i < mesh_rows; i++) {
        void** row = segments + i * mesh_cols;
        for (int32_t j = 0; j < last_col; j++) mesh_join(row[j], i, j, i, j + 1);
        mesh_join(row[last_col], i, last_col, i, last_col);
    }
    for (int32_t i = 0; i < mesh_rows; i++) {
        void** row = segments + (mesh_rows + i) * mesh_cols;
        const int32_t next = i < last_row ? i + 1 : i;
        for (int32_t j = 0; j < mesh_cols; j++) mesh_join(row[j], i, j, next, j);
    }
}

// The drawing step: draw what the last update left, then update.
static bool mesh_step(void)
{
    mesh_draw();
    mesh_update();
    return true;
}

// Frees the two objects kept from run to run.
static void mesh_release(void)
{
    if (mesh_model) obj2d_delete(&mesh_model);
    if (mesh_shown) obj2d_delete(&mesh_shown);
}

// The wave mesh part: set-up (which flashes), 501 frames with the floating
// letters; no teardown, the objects stay for the next cycle.
const demo_part mesh_part = {
    .name = "mesh",
    .setup = mesh_setup,
    .flash = false,
    .draw = mesh_step,
    .overlay = demo_letters_float,
    .teardown = nullptr,
    .budget = mesh_budget,
    .feeds_music = true,
    .release = mesh_release,
};

// Runs the wave mesh once.
void demo_part_mesh(void) { demo_run_part(mesh_part); }

}  // namespace demo
