// ARRAY: a growable array of fixed-size elements copied in and out.
//
// Storage doubles when a push finds it full and never shrinks; removal keeps
// the order. Users read `length` and empty the array by setting it to 0.
#pragma once
#include <cstdint>

struct ARRAY {
    int32_t element_size;  // bytes per element, 4 after array_new
    int32_t capacity;      // elements the storage holds
    int32_t length;        // elements in use
    uint8_t* data;         // capacity * element_size bytes
};

ARRAY* array_new(void);
void array_delete(ARRAY** array);
void array_set_element_size(ARRAY* array, int32_t size);
void array_push(ARRAY* array, const void* element);
void array_get(ARRAY* array, void* buffer, int32_t index);
void array_remove(ARRAY* array, int32_t index);
