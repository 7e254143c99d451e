// libFuzzer target: the object text parser takes any zero-terminated bytes.
#include "list/list.h"
#include "obj2d/obj2d.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The one extra byte stays 0 and terminates the text; a 0 inside the input ends it sooner.
    std::vector<char> text(size + 1, 0);
    std::memcpy(text.data(), data, size);
    LIST* set = obj2d_parse(text.data());
    if (!set) return 0;
    // The objects are deleted first, while the list can still be used to reach them.
    for (int32_t i = 0; i < set->count; i++) {
        OBJ2D* object = static_cast<OBJ2D*>(list_get(set, i));
        if (object) obj2d_delete(&object);
    }
    list_delete(&set);
    return 0;
}
