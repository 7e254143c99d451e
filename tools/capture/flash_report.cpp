// CAPTURE flash report: FLASH over the recorded frames, gathered by entry.
//
// The entries are counted as they come: a recording longer than a cycle
// has a line for each entry each time it runs.
#include "flash_report.h"

#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "flash/flash.h"
#include "img/img.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// One unbroken run of frames showing the same entry. `first` and `last` are both included, and in
// the arrays index 0 is the general flash and 1 the red one.
struct Entry {
    int32_t entry;
    int64_t first, last;
    int64_t over[2];
    int32_t worst[2];     // the most flashes the picture made in one second
    int32_t anywhere[2];  // the most flashes any pixel made in one second
};

FLASH* analyser = nullptr;
FILE* table = nullptr;
std::string table_path;
// True when no file was found at the table's path before opening it, which lets
// flash_report_discard remove a file this run made and leave one that was already there.
bool table_made = false;
std::vector<Entry> entries;

const char* entry_name(int32_t entry)
{
    // The range test must come before the lookup; an index outside the cycle stands for the
    // picture shown before the first entry.
    return entry < 0 || entry >= demo::cycle_length ? "start-up picture" : demo::part_cycle[entry]->name;
}

std::string cannot_write(void) { return "cannot write " + table_path + ": " + base_write_reason(errno); }

}  // namespace

std::string flash_report_open(const std::string& csv_path)
{
    analyser = flash_new(screen_width, screen_height);
    if (!analyser) return "out of memory for the flash analyser";
    entries.reserve(64);
    if (csv_path.empty()) return "";
    table_path = csv_path;
    struct stat st;
    // Has to be asked before fopen, since mode "w" creates the file and the answer would then
    // always be that it exists.
    table_made = stat(csv_path.c_str(), &st) != 0;
    table = std::fopen(csv_path.c_str(), "w");
    if (!table) return cannot_write();
    if (std::fputs("frame,entry,part,general_flashes,general_anywhere,general_over,red_flashes,red_anywhere,red_over\n",
                   table) < 0)
        return cannot_write();
    return "";
}

std::string flash_report_frame(const IMG* frame, int64_t index, int32_t entry)
{
    // A frame for which flash_add answers false adds neither to the entries nor to the table, and
    // is not an error.
    if (!analyser || !flash_add(analyser, frame)) return "";
    const FLASH_SECOND& s = analyser->second;
    // Only the latest entry is compared, so one that returns in a later cycle starts a new line
    // instead of adding to its old one.
    if (entries.empty() || entries.back().entry != entry) entries.push_back(Entry{entry, index, index, {}, {}, {}});
    Entry& e = entries.back();
    e.last = index;
    for (int32_t k = 0; k < 2; k++) {
        e.over[k] += s.over[k];
        e.worst[k] = std::max(e.worst[k], s.area_flashes[k]);
        e.anywhere[k] = std::max(e.anywhere[k], s.most_flashes[k]);
    }
    if (!table) return "";
    // The entry is written counting from 0 here, while the lines of flash_report_finish count from
    // 1.
    if (std::fprintf(table, "%lld,%d,%s,%d,%d,%d,%d,%d,%d\n", static_cast<long long>(index), entry, entry_name(entry),
                     s.area_flashes[0], s.most_flashes[0], int(s.over[0]), s.area_flashes[1], s.most_flashes[1],
                     int(s.over[1])) < 0)
        return cannot_write();
    return "";
}

// Prints a line for each entry and the verdict, then frees the analyser and closes the table. The
// text goes to `out` even when the table fails; the answer concerns the table alone.
std::string flash_report_finish(FILE* out)
{
    int64_t over[2] = {}, frames = 0;
    int32_t anywhere = 0;
    for (const Entry& e : entries) {
        std::fprintf(out,
                     "flash: %2d %-16s frames %5lld to %5lld: general %4lld frames over, worst second %2d flashes "
                     "(%2d anywhere); red %4lld frames over, worst second %2d flashes (%2d anywhere)\n",
                     e.entry + 1, entry_name(e.entry), static_cast<long long>(e.first), static_cast<long long>(e.last),
                     static_cast<long long>(e.over[0]), e.worst[0], e.anywhere[0], static_cast<long long>(e.over[1]),
                     e.worst[1], e.anywhere[1]);
        for (int32_t k = 0; k < 2; k++) over[k] += e.over[k];
        anywhere = std::max({anywhere, e.anywhere[0], e.anywhere[1]});
        // Both ends count: frames 10 to 19 add 10.
        frames += e.last - e.first + 1;
    }
    // A single frame over either threshold is enough to fail the run.
    if (over[0] || over[1])
        std::fprintf(out,
                     "flash verdict: fails: %lld of %lld frames over the general flash threshold, %lld over the red "
                     "flash threshold; at most %d flashes a second anywhere\n",
                     static_cast<long long>(over[0]), static_cast<long long>(frames), static_cast<long long>(over[1]),
                     anywhere);
    else
        std::fprintf(out,
                     "flash verdict: passes: none of %lld frames over the general or the red flash threshold; at most "
                     "%d flashes a second anywhere\n",
                     static_cast<long long>(frames), anywhere);
    std::fflush(out);
    if (analyser) flash_delete(&analyser);
    entries.clear();
    if (!table) return "";
    // Writes are buffered, so a full disk may show only now: the stream's error flag covers
    // earlier writes and fclose the last flush. errno is saved in between because fclose may
    // change it.
    const bool written = std::ferror(table) == 0;
    const int error = errno;
    const bool closed = std::fclose(table) == 0;
    table = nullptr;
    if (written && closed) return "";
    errno = written ? errno : error;
    return "cannot finish " + table_path + ": " + base_write_reason(errno);
}

// Clears up after a run that is given up. The table is closed before its file is removed, and
// clearing `table_made` keeps a second call from removing anything.
void flash_report_discard(void)
{
    if (table) std::fclose(table);
    table = nullptr;
    if (table_made) std::remove(table_path.c_str());
    table_made = false;
    if (analyser) flash_delete(&analyser);
}
