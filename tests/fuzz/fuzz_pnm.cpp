// libFuzzer target: the bounded PNM reader takes any bytes without reading
// past them, and answers a picture or null.
#include "img/img.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IMG* image = img_from_pnm_bytes(data, size);
    if (image) img_delete(&image);
    return 0;
}
