// ARRAY: growable array of fixed-size elements.
#include "array/array.h"

#include "base/base.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID array_module = {"ARRAY", "20261215", "VORN4026", "any", "container"};

static void array_fail(void) { base_report(false, "ARRAY error"); }

// Makes an empty array of 4-byte elements with room for two.
ARRAY* array_new(void)
{
    ARRAY* array = static_cast<ARRAY*>(std::calloc(1, sizeof(ARRAY)));
    if (!array) { array_fail(); return nullptr; }
    array->data = static_cast<uint8_t*>(std::calloc(2, 4));
    if (!array->data) { std::free(array); array_fail(); return nullptr; }
    array->element_size = 4;
    array->capacity = 2;
    return array;
}

// Frees the storage and the record, and nulls the caller's handle.
void array_delete(ARRAY** array)
{
    if (!array || !*array) { array_fail(); return; }
    std::free((*array)->data);
    (*array)->data = nullptr;
    (*array)->length = 0;
    (*array)->capacity = 0;
    std::free(*array);
    *array = nullptr;
}

// Renews the storage for elements of the given size; the array is emptied.
void array_set_element_size(ARRAY* array, int32_t size)
{
    if (!array || size <= 0) { array_fail(); return; }
    uint8_t* data = static_cast<uint8_t*>(std::calloc(array->capacity ? array->capacity : 1, size));
    if (!data) { array_fail(); return; }
    std::free(array->data);
    array->data = data;
    if (!array->capacity) array->capacity = 1;
    array->element_size = size;
    array->length = 0;
}

// Appends a copy of one element, doubling the storage when it is full.
void array_push(ARRAY* array, const void* element)
{
    if (!array || !element || !array->data) { array_fail(); return; }
    if (array->length == array->capacity) {
        size_t bytes = static_cast<size_t>(array->capacity) * 2 * array->element_size;
        uint8_t* data = static_cast<uint8_t*>(std::calloc(1, bytes));
        if (!data) { array_fail(); return; }
        std::memcpy(data, array->data, static_cast<size_t>(array->length) * array->element_size);
        std::free(array->data);
        array->data = data;
        array->capacity *= 2;
    }
    std::memcpy(array->data + static_cast<size_t>(array->length) * array->element_size, element,
                array->element_size);
    array->length++;
}

// Copies element `index` into the buffer.
void array_get(ARRAY* array, void* buffer, int32_t index)
{
    if (!array || !buffer || index < 0 || index >= array->length) { array_fail(); return; }
    std::memcpy(buffer, array->data + static_cast<size_t>(index) * array->element_size,
                array->element_size);
}

// Removes element `index`; the elements after it move down one place.
void array_remove(ARRAY* array, int32_t index)
{
    if (!array || index < 0 || index >= array->length) { array_fail(); return; }
    size_t size = array->element_size;
    std::memmove(array->data + index * size, array->data + (index + 1) * size,
                 (array->length - index - 1) * size);
    array->length--;
}
