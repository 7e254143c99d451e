// ENCODE where no child process can run (a browser): every recording is
// refused with the reason, and nothing else happens.
#include "encode/encode.h"

const char* encode_missing(void) { return "which this build cannot run"; }
encode_job* encode_start(const std::string&, encode_kind, int32_t, int32_t, int32_t, bool, bool,
                         const volatile sig_atomic_t*, std::string* problem)
{
    *problem = "this build cannot run ffmpeg";
    return nullptr;
}
bool encode_frame(encode_job*, const uint32_t*, std::string*) { return false; }
bool encode_sound(encode_job*, const int16_t*, size_t, std::string*) { return false; }
bool encode_finish(encode_job*, std::string*) { return false; }
int64_t encode_file_size(const encode_job*) { return 0; }
pid_t encode_group(const encode_job*) { return 0; }

