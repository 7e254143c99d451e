// CAPTURE flash report: the flash analyser over every frame recorded, one
// line per entry of the cycle and a verdict at the end, and a table of every
// frame when asked for.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct IMG;

// Opens the table (none for ""); "" or why it cannot be written.
std::string flash_report_open(const std::string& csv_path);
// Analyses one more frame of entry `entry` of the cycle (-1: the start-up
// picture) and writes its row; "" or why the row cannot be written.
std::string flash_report_frame(const IMG* frame, int64_t index, int32_t entry);
// Writes the entries' lines and the verdict to `out` and closes the table;
// "" or why the table cannot be finished.
std::string flash_report_finish(FILE* out);
// Closes the table and removes it if this run made it (a run refused at
// its start).
void flash_report_discard(void);
