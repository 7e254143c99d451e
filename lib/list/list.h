// LIST: a growable array of untyped pointers that it does not own.
//
// Slots double when a push finds them full; removal keeps the order, so
// removing slot 0 takes the oldest element of a queue. Users read `count`.
#pragma once
#include <cstdint>

struct LIST {
    int32_t capacity;  // pointer slots, 2 after list_new
    int32_t count;     // slots in use, 0 to count - 1
    void** items;
};

LIST* list_new(void);
void list_delete(LIST** list);
void list_push(LIST* list, void* item);
void* list_get(LIST* list, int32_t index);
void list_remove(LIST* list, int32_t index);
