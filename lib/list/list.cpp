// LIST: growable list of untyped pointers.
#include "list/list.h"

#include "base/base.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID list_module = {"LIST", "20261215", "VORN4026", "any", "container"};

static void list_fail(void) { base_report(false, "LIST error"); }

// Makes an empty list with two slots.
LIST* list_new(void)
{
    LIST* list = static_cast<LIST*>(std::calloc(1, sizeof(LIST)));
    if (!list) { list_fail(); return nullptr; }
    list->items = static_cast<void**>(std::calloc(2, sizeof(void*)));
    if (!list->items) { std::free(list); list_fail(); return nullptr; }
    list->capacity = 2;
    return list;
}

// Frees the slots and the record (not what they point to); nulls the handle.
void list_delete(LIST** list)
{
    if (!list || !*list) { list_fail(); return; }
    std::free((*list)->items);
    std::free(*list);
    *list = nullptr;
}

// Appends a pointer, doubling the slots when they are full.
void list_push(LIST* list, void* item)
{
    if (!list || !list->items) { list_fail(); return; }
    if (list->count == list->capacity) {
        void** items = static_cast<void**>(std::calloc(static_cast<size_t>(list->capacity) * 2, sizeof(void*)));
        if (!items) { list_fail(); return; }
        std::memcpy(items, list->items, static_cast<size_t>(list->count) * sizeof(void*));
        std::free(list->items);
        list->items = items;
        list->capacity *= 2;
    }
    list->items[list->count++] = item;
}

// Answers the pointer in slot `index`, or null for a bad index.
void* list_get(LIST* list, int32_t index)
{
    if (!list || index < 0 || index >= list->count) { list_fail(); return nullptr; }
    return list->items[index];
}

// Removes slot `index`; later slots move down and the freed last slot is nulled.
void list_remove(LIST* list, int32_t index)
{
    if (!list || index < 0 || index >= list->count) { list_fail(); return; }
    std::memmove(list->items + index, list->items + index + 1,
                 static_cast<size_t>(list->count - index - 1) * sizeof(void*));
    list->items[--list->count] = nullptr;
}
