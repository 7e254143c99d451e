// The start-up picture and the shared assets.
//
// The picture is 64 concentric one-pixel rings in one of four colour schemes
// chosen by the first seed, with the inverted logo added in the middle so the
// word stands in white. It stays in the window while the assets (work images,
// fonts, fill tiles, the colour table, the letter pictures) and then the
// soundtrack are built. From the second seed on, the random sequence depends
// only on how often a random number is drawn.
#include "demo.h"

#include "assets/assets.h"
#include "base/base.h"
#include "rand/rand.h"

#include "font/font.h"
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "lfont/lfont.h"
#include "list/list.h"
#include "obj2d/obj2d.h"
#include "sample/sample.h"
#include "vec2d/vec2d.h"


namespace demo {

IMG* work1 = nullptr;
IMG* work2 = nullptr;
FONT* text_font = nullptr;
IMG* fill_tiles = nullptr;
LFONT* small_font = nullptr;
LFONT* wire_font = nullptr;
LFONT* shape_font = nullptr;
SAMPLE* color_table = nullptr;
IMG* letter_pictures[4] = {nullptr, nullptr, nullptr, nullptr};

static constexpr int32_t ring_count = 64;

// The colour of ring `ring` in colour scheme `scheme` (0 to 3). The channels
// step at different rates and borrow from or carry into each other in plain
// 32-bit arithmetic, so the inner rings turn to other hues; only the low three
// bytes show.
uint32_t demo_ring_color(int32_t scheme, int32_t ring)
{
    const uint32_t i = uint32_t(ring);
    switch (scheme) {
    case 0: return 0xFFFFFFu - 0x080402u * i;
    case 1: return 0xFFFFFFu - 0x040201u * i;
    case 2: return 0x010408u * i;
    default: return 0x080401u * i;
    }
}

// Draws the rings and the logo into the frame and shows it.
void demo_build_startup_picture(void)
{
    rand_seed(45429);
    const int32_t scheme = rand_next() % 4;
    for (int32_t i = 0; i < ring_count; i++)
        imgfx_fill_rect(frame, i, i, screen_width - 2 * i, screen_height - 2 * i, demo_ring_color(scheme, i));

    // Black letters on white, inverted: white letters that saturate the sum.
    IMG* logo = img_from_pnm(asset_logo);
    if (logo) {
        imgfx_invert(logo);
        imgfx_blit_add(logo, frame, 0, 0, (screen_width - logo->width) / 2, (screen_height - logo->height) / 2,
                       logo->width, logo->height);
        img_delete(&logo);
    }
    demo_show(frame);
}

// A vector font drawing into the frame with the given advance.
static LFONT* demo_vector_font(LIST* glyphs, int32_t advance)
{
    LFONT* font = lfont_new();
    if (!font) return nullptr;
    font->advance->x = advance;
    font->advance->y = advance;
    font->glyphs = glyphs;
    font->target = frame;
    return font;
}

// Moves every glyph of the 8x8 font by (-4, -4) so its middle lies on the
// origin: scaling and the cursor then act around the glyph's middle.
static void demo_centre_small_glyphs(LIST* glyphs)
{
    if (!glyphs) return;
    for (int32_t n = glyphs->count - 1; n >= 0; n--) {
        OBJ2D* glyph = static_cast<OBJ2D*>(list_get(glyphs, n));
        if (!glyph) continue;
        glyph->position->x = -4;
        glyph->position->y = -4;
        obj2d_apply_position(glyph);
    }
}

// The closed hue circle: six runs of 256 entries, each run's end repeated as
// the next one's start.
static void demo_fill_color_table(SAMPLE* table)
{
    if (!table || table->length < color_table_length) return;
    int32_t* v = table->values;
    for (int32_t i = 0; i < 256; i++) {
        v[i] = 0x00FF00 + i;
        v[256 + i] = 0x00FFFF - 256 * i;
        v[512 + i] = 0x0000FF + 65536 * i;
        v[768 + i] = 0xFF00FF - i;
        v[1024 + i] = 0xFF0000 + 256 * i;
        v[1280 + i] = 0xFFFF00 - 65536 * i;
    }
}

// Builds every shared asset; the second seed comes first.
void demo_build_assets(void)
{
    work1 = img_new();
    img_resize(work1, screen_width, screen_height);
    work2 = img_new();
    img_resize(work2, screen_width, screen_height);

    rand_seed(273880913);

    text_font = font_new();
    if (text_font) {
        text_font->cell_width = 16;
        text_font->cell_height = 16;
        text_font->sheet = img_from_pnm(asset_glyph_sheet);
        text_font->target = frame;
    }
    fill_tiles = img_from_pnm(asset_fill_tiles);

    LIST* small_glyphs = obj2d_parse(reinterpret_cast<const char*>(asset_small_font));
    demo_centre_small_glyphs(small_glyphs);
    small_font = demo_vector_font(small_glyphs, 8);
    wire_font = demo_vector_font(obj2d_parse(reinterpret_cast<const char*>(asset_wire_font)), 16);
    shape_font = demo_vector_font(obj2d_parse(reinterpret_cast<const char*>(asset_shapes)), 16);

    color_table = sample_new();
    sample_set_length(color_table, color_table_length);
    demo_fill_color_table(color_table);

    const unsigned char* const letters[4] = {asset_letter_v, asset_letter_o, asset_letter_r, asset_letter_n};
    for (int32_t k = 0; k < 4; k++) letter_pictures[k] = img_from_pnm(letters[k]);
}

// Whether every asset was made whole; false when memory ran out on the way.
bool demo_assets_made(void)
{
    const auto whole = [](const IMG* image) { return image && image->pixels; };
    const auto glyphs = [](const LFONT* font, int32_t count) { return font && font->glyphs && font->glyphs->count == count; };
    if (!whole(work1) || !whole(work2) || !whole(fill_tiles)) return false;
    if (!text_font || !whole(text_font->sheet)) return false;
    if (!glyphs(small_font, 256) || !glyphs(wire_font, 256) || !glyphs(shape_font, 87)) return false;
    if (!color_table || color_table->length != color_table_length) return false;
    for (const IMG* letter : letter_pictures)
        if (!whole(letter)) return false;
    return true;
}

// A vector font and the object set it draws.
static void demo_free_vector_font(LFONT** font)
{
    if (!*font) return;
    if ((*font)->glyphs) obj2d_delete_set(&(*font)->glyphs);
    lfont_delete(font);
}

// Frees every shared asset.
void demo_free_assets(void)
{
    for (IMG*& picture : letter_pictures)
        if (picture) img_delete(&picture);
    if (color_table) sample_delete(&color_table);
    demo_free_vector_font(&shape_font);
    demo_free_vector_font(&wire_font);
    demo_free_vector_font(&small_font);
    if (fill_tiles) img_delete(&fill_tiles);
    if (text_font) {
        if (text_font->sheet) img_delete(&text_font->sheet);
        font_delete(&text_font);
    }
    if (work2) img_delete(&work2);
    if (work1) img_delete(&work1);
}

}  // namespace demo
