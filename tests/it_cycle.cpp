// The whole part cycle on the headless platform. With SPACE at chosen frames
// every entry runs a few frames: the twelve entries come in the order of the
// cycle, each recognised by what it shows and plays, and the next cycle
// starts with the letter rows again. Every way an entry ends (its budget,
// SPACE, the quit keys, a stop) ends it at the end of a pass and runs its
// teardown. Two runs of the capture tool of the same length give the same
// frames and the same sound.
#include "demo.h"
#include "demo_started.h"
#include "parts.h"

#include "fps/fps.h"
#include "img/img.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t size = 256;

enum class Kind { rows, transition, mesh, letters, ellipses, stars, filled };
// What entry `e` of the part table (counted on over later cycles) is.
Kind kind_of(int32_t e)
{
    const demo::demo_part* part = demo::part_cycle[e % demo::cycle_length];
    if (part == &demo::rows_part) return Kind::rows;
    if (part == &demo::mesh_part) return Kind::mesh;
    if (part == &demo::letters_part) return Kind::letters;
    if (part == &demo::ellipses_part) return Kind::ellipses;
    if (part == &demo::stars_part) return Kind::stars;
    if (part == &demo::filled_ellipses_part) return Kind::filled;
    return Kind::transition;
}
const char* kind_name(Kind k)
{
    const char* names[] = {"letter rows", "transition", "wave mesh", "letter pictures",
                           "ellipse benchmark", "rotating stars", "filled-ellipse benchmark"};
    return names[int(k)];
}

enum class Overlay { none, floating, bouncing };

// What one entry of the cycle showed and played.
struct Look {
    int32_t frames = 0;
    bool flashed = false;       // a flash to black came before its first frame
    int64_t sound_bytes = 0;    // written during its frames
    bool mosaic = false;        // its first frame is 4 x 4 blocks of one colour each
    Overlay overlay = Overlay::none;
    int32_t title = 0;          // width of the statistics title line, 0 for none
    // The switches and the music's period at its last frame.
    uint32_t fade_color = 0;
    uint8_t blur = 0, glare = 0, fade = 0, white = 0;
    int32_t period = 0;
};

struct CycleRun {
    std::vector<int32_t> entry_of_frame;  // frame index -> entry, -1 for the start-up picture
    std::vector<Look> looks;
    int64_t last_shows = 0;
    int64_t pending_sound = 0;
    int64_t previous_frame = -1;
};

// Whether rows 32 to 47 from column x0 to x1 are an opaque text line: no
// white and only the text sheet's few colours.
bool text_line(const IMG* drawn, int32_t x0, int32_t x1)
{
    std::set<uint32_t> colors;
    for (int32_t y = 32; y < 48; y++)
        for (int32_t x = x0; x < x1; x++) colors.insert(drawn->pixels[y * size + x]);
    return !colors.count(0xFFFFFF) && colors.size() <= 6;
}

// Where the letter V of the overlay stands: it is the only thing drawn in
// its colour of this frame, color_table[c + 192].
Overlay overlay_of(const IMG* drawn)
{
    const uint32_t v = uint32_t(sample_get(demo::color_table, (demo::clock->frames + 192) % 1536));
    int32_t upper_left = 0, lower_right = 0;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++) {
            if (drawn->pixels[y * size + x] != v) continue;
            upper_left += x < 96 && y < 48;
            lower_right += x >= 160 && y >= 192;
        }
    if (upper_left > 0 && lower_right == 0) return Overlay::floating;
    if (lower_right > 0 && upper_left == 0) return Overlay::bouncing;
    return Overlay::none;
}

bool mosaic_of(const IMG* shown)
{
    std::set<uint32_t> blocks;
    for (int32_t by = 0; by < size; by += 64)
        for (int32_t bx = 0; bx < size; bx += 64) {
            const uint32_t c = shown->pixels[by * size + bx];
            for (int32_t y = by; y < by + 64; y++)
                for (int32_t x = bx; x < bx + 64; x++)
                    if (shown->pixels[y * size + x] != c) return false;
            blocks.insert(c);
        }
    return blocks.size() > 1;
}

void sound_sink(const int16_t*, int32_t count, void* user) { static_cast<CycleRun*>(user)->pending_sound += 2 * int64_t(count); }

// Notes the frame's entry; `demo::frame` still holds the drawn picture, before
// blur or glare, and the sound since the previous frame belongs to that one.
void frame_sink(const IMG* shown, int64_t index, void* user)
{
    CycleRun* run = static_cast<CycleRun*>(user);
    const int64_t shows = headless_show_count();
    if (run->previous_frame >= 0 && run->previous_frame < int64_t(run->entry_of_frame.size())) {
        const int32_t before = run->entry_of_frame[size_t(run->previous_frame)];
        if (before >= 0) run->looks[size_t(before)].sound_bytes += run->pending_sound;
    }
    run->pending_sound = 0;
    run->previous_frame = index;
    const int32_t e = index < int64_t(run->entry_of_frame.size()) ? run->entry_of_frame[size_t(index)] : -1;
    if (e >= 0) {
        Look& look = run->looks[size_t(e)];
        if (look.frames == 0) {
            look.flashed = shows - run->last_shows > 1;
            look.mosaic = mosaic_of(shown);
        }
        look.frames++;
        look.overlay = overlay_of(demo::frame);
        look.title = text_line(demo::frame, 0, 240) ? 240 : text_line(demo::frame, 0, 128) ? 128 : 0;
        look.fade_color = demo::fade_color;
        look.blur = demo::blur_on, look.glare = demo::glare_on, look.fade = demo::fade_on, look.white = demo::white_on;
        look.period = demo::music->period;
    }
    run->last_shows = shows;
}

// Whether a look is that of the kind of entry; `why` names what is missing.
bool looks_like(const Look& l, Kind kind, std::string& why)
{
    auto need = [&](bool ok, const char* what) {
        if (!ok && why.empty()) why = what;
        return ok;
    };
    const bool fed = l.sound_bytes > 0;
    bool rows_grey = false;
    for (uint32_t k = 0; k < 16; k++) rows_grey |= l.fade_color == k * 0x0F0F0F + 0x101010;
    switch (kind) {
        case Kind::rows:
            return need(l.flashed, "flash") && need(fed, "music") && need(l.overlay == Overlay::floating, "floating letters") &&
                   need(l.blur && !l.glare, "blur") && need(rows_grey, "fade grey") && need(l.title == 0, "no text");
        case Kind::transition:
            return need(!l.flashed, "no flash") && need(fed, "music") && need(l.overlay == Overlay::bouncing, "bouncing letters") &&
                   need(l.white && !l.fade && !l.glare, "switches") && need(l.period == 320, "period 320");
        case Kind::mesh:
            return need(l.flashed, "flash") && need(fed, "music") && need(l.overlay == Overlay::floating, "floating letters") &&
                   need(l.fade_color == 0x080808, "fade grey") && need(!l.blur && !l.glare && !l.fade && !l.white, "switches");
        case Kind::letters:
            return need(l.flashed, "flash") && need(fed, "music") && need(l.mosaic, "opening mosaic");
        case Kind::ellipses:
            return need(l.flashed, "flash") && need(!fed, "no music") && need(l.title == 128, "ELLIPSES title");
        case Kind::stars:
            return need(l.flashed, "flash") && need(fed, "music") && need(l.overlay == Overlay::bouncing, "bouncing letters") &&
                   need(l.blur && !l.glare, "blur") && need(l.title == 0, "no text");
        case Kind::filled:
            return need(l.flashed, "flash") && need(!fed, "no music") && need(l.title == 240, "FILLED ELLIPSES title") &&
                   need(l.overlay == Overlay::bouncing, "bouncing letters");
    }
    return false;
}

TEST(Cycle, EveryEntryInOrderThenTheFirstAgain)
{
    // Two cycles; each visual part runs 4 frames, each transition 3, and
    // SPACE in an entry's last frame ends it.
    CycleRun run;
    const int64_t first = headless_frame_count();
    ASSERT_EQ(first, 1) << "only the start-up picture is shown before the cycle";
    const int32_t entries = 2 * demo::cycle_length;
    run.entry_of_frame.assign(size_t(first), -1);
    run.looks.resize(size_t(entries));
    for (int32_t e = 0; e < entries; e++) {
        const int32_t frames = kind_of(e) == Kind::transition ? 3 : 4;
        run.entry_of_frame.insert(run.entry_of_frame.end(), size_t(frames), e);
        headless_push_key(int64_t(run.entry_of_frame.size()) - 1, ' ');
    }
    run.last_shows = headless_show_count();
    headless_set_frame_sink(frame_sink, &run);
    headless_set_sound_sink(sound_sink, &run);
    demo::demo_run_cycle();
    demo::demo_run_cycle();
    headless_set_frame_sink(nullptr, nullptr);
    headless_set_sound_sink(nullptr, nullptr);
    // The last entry's sound arrived after its last frame.
    run.looks[size_t(entries) - 1].sound_bytes += run.pending_sound;

    EXPECT_EQ(headless_frame_count(), int64_t(run.entry_of_frame.size())) << "every entry ended at its SPACE";
    for (int32_t e = 0; e < entries; e++) {
        const Look& l = run.looks[size_t(e)];
        const Kind kind = kind_of(e);
        std::string why;
        EXPECT_EQ(l.frames, kind == Kind::transition ? 3 : 4) << "entry " << e + 1;
        EXPECT_TRUE(looks_like(l, kind, why))
            << "entry " << e + 1 << " is not the " << kind_name(kind) << ": " << why << " (flash " << l.flashed
            << ", sound " << l.sound_bytes << ", overlay " << int(l.overlay) << ", title " << l.title << ", fade grey "
            << std::hex << l.fade_color << ")";
    }
}

// A part of the test's own that counts its steps and can ask a stop while
// drawing, as the capture tool's frame limit does.
struct Counted {
    int32_t draws = 0, teardowns = 0;
    int32_t stop_in_draw = 0;  // the draw that asks the stop, 0 for none
};
Counted counted;

bool counted_draw(void)
{
    if (++counted.draws == counted.stop_in_draw) demo::demo_stop();
    return true;
}
void counted_teardown(void) { counted.teardowns++; }

const demo::demo_part counted_part = {
    .name = "counted",
    .setup = nullptr,
    .flash = false,
    .draw = counted_draw,
    .overlay = nullptr,
    .teardown = counted_teardown,
    .budget = 10,
    .feeds_music = false,
    .release = nullptr,
};

TEST(Cycle, EveryEndingLeavesAtTheEndOfAPassAndRunsTheTeardown)
{
    // Keys are taken in the third pass. The quit keys flash (32 pictures
    // that are no frames) and end the run; a stop ends it without a flash.
    struct Case {
        const char* keys;
        int32_t stop_in_draw;
        int32_t passes;
        int64_t flash_shows;
        bool run_ends;
    };
    const Case cases[] = {
        {"", 0, 10, 0, false}, {" ", 0, 3, 0, false},  {"q", 0, 3, 32, true},
        {"Q", 0, 3, 32, true}, {"\x1b", 0, 3, 32, true}, {"", 4, 4, 0, true},
        {"pq", 0, 3, 32, true},  // q while paused
    };
    for (const Case& c : cases) {
        const std::string what = std::string("keys '") + c.keys + "', stop in draw " + std::to_string(c.stop_in_draw);
        counted = {};
        counted.stop_in_draw = c.stop_in_draw;
        const int64_t first = headless_frame_count(), shows = headless_show_count();
        for (const char* k = c.keys; *k; k++) headless_push_key(first + 2, int8_t(*k));
        demo::demo_run_part(counted_part);
        const int64_t frames = headless_frame_count() - first;
        EXPECT_EQ(counted.draws, c.passes) << what;
        EXPECT_EQ(frames, c.passes) << what;
        EXPECT_EQ(counted.teardowns, 1) << what;
        EXPECT_EQ(headless_show_count() - shows - frames, c.flash_shows) << what;
        EXPECT_EQ(demo::demo_stopping(), c.run_ends) << what;
        if (!c.run_ends) continue;
        // A stopped run starts no further entry, and demo_run takes the stop.
        demo::demo_run();
        EXPECT_EQ(headless_frame_count() - first, frames) << what;
        EXPECT_FALSE(demo::demo_stopping()) << what;
    }
    demo::paused = 0;
}

// The names of the files in a directory, sorted.
std::set<std::string> files_in(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) names.insert(entry.path().filename());
    return names;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Cycle, TwoCapturesOfTheSameLengthAreIdentical)
{
    // A whole cycle and the start of the next: each visual part 40 frames,
    // each transition 8, then the letter rows again.
    std::string keys;
    int64_t frame = 0;
    for (int32_t e = 0; e < demo::cycle_length; e++) {
        frame += kind_of(e) == Kind::transition ? 8 : 40;
        if (!keys.empty()) keys += ',';
        keys += std::to_string(frame);
        keys += ":space";
    }
    const int64_t frames = frame + 30;
    char dir_template[] = "/tmp/it_cycle_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    const std::string root = dir;
    for (const char* name : {"a", "b"}) {
        const std::string command = std::string("'") + VORN_CAPTURE + "' --frames " + std::to_string(frames) + " --keys " +
                                    keys + " --png '" + root + "/" + name + "' --audio '" + root + "/" + name + ".wav'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::set<std::string> a = files_in(root + "/a"), b = files_in(root + "/b");
    EXPECT_EQ(int64_t(a.size()), frames);
    EXPECT_EQ(a, b);
    int32_t differing = 0;
    std::set<std::string> pictures;
    for (const std::string& name : a) {
        const std::string picture = contents(root + "/a/" + name);
        differing += picture != contents(root + "/b/" + name);
        pictures.insert(picture);
    }
    EXPECT_EQ(differing, 0) << "frames differ between the two runs";
    EXPECT_GT(pictures.size(), size_t(frames / 2)) << "the runs hardly changed from frame to frame";
    const std::string sound = contents(root + "/a.wav");
    EXPECT_EQ(sound.size(), size_t(44 + frames * 882 * 2));
    EXPECT_TRUE(sound == contents(root + "/b.wav")) << "the sound differs between the two runs";
    std::filesystem::remove_all(root);
}

}  // namespace
