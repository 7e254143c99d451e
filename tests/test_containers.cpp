// ARRAY and LIST: growth by doubling, order kept on removal, failures that
// change nothing.
#include "array/array.h"
#include "list/list.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Drives the two growing containers through their calls and also reads their count, capacity and
// storage fields directly. LIST keeps the pointers it is given, so its tests compare addresses;
// ARRAY copies element_size bytes in and out, so its tests compare values. Both double their
// capacity when a push finds them full. The delete calls take the address of the caller's pointer
// and set it to null.
TEST(List, GrowsByDoublingOnPush)
{
    LIST* list = list_new();
    ASSERT_NE(list, nullptr);
    int values[9];
    // Pushes 3, 5 and 9 find the list full at 2, 4 and 8 and double it.
    const int32_t capacity_after[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; i++) {
        list_push(list, &values[i]);
        EXPECT_EQ(list->capacity, capacity_after[i]) << "after push " << i + 1;
        EXPECT_EQ(list->count, i + 1);
    }
    for (int i = 0; i < 9; i++) EXPECT_EQ(list_get(list, i), &values[i]);
    list_delete(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(List, RemoveKeepsOrderAndClearsTheFreedSlot)
{
    LIST* list = list_new();
    // Left unset on purpose of the test: only their addresses are used.
    int a, b, c;
    list_push(list, &a);
    list_push(list, &b);
    list_push(list, &c);
    list_remove(list, 0);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list_get(list, 0), &b);
    EXPECT_EQ(list_get(list, 1), &c);
    // Read through items because list_get answers null for any index at or past count, cleared or
    // not.
    EXPECT_EQ(list->items[2], nullptr);
    list_remove(list, 1);
    list_remove(list, 0);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->items[0], nullptr);
    list_delete(&list);
}

TEST(List, BadIndicesAndNullsChangeNothing)
{
    LIST* list = list_new();
    int a;
    list_push(list, &a);
    EXPECT_EQ(list_get(list, 1), nullptr);
    EXPECT_EQ(list_get(list, -1), nullptr);
    list_remove(list, 1);
    list_remove(list, -1);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list_get(nullptr, 0), nullptr);
    list_push(nullptr, &a);
    list_delete(&list);
}

TEST(Array, CopiesElementsInAndOutAndGrowsOnPush)
{
    ARRAY* array = array_new();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->element_size, 4);
    EXPECT_EQ(array->capacity, 2);
    // Set before the first push, so that each push copies both numbers of a point rather than the
    // default 4 bytes.
    array_set_element_size(array, 8);
    for (int32_t i = 0; i < 5; i++) {
        int32_t point[2] = {i, -i};
        array_push(array, point);
    }
    EXPECT_EQ(array->length, 5);
    EXPECT_EQ(array->capacity, 8);
    int32_t out[2] = {99, 99};
    array_get(array, out, 3);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], -3);
    array_delete(&array);
    EXPECT_EQ(array, nullptr);
}

TEST(Array, EmptiedArrayReusesItsStorage)
{
    ARRAY* array = array_new();
    for (int32_t i = 0; i < 4; i++) array_push(array, &i);
    uint8_t* storage = array->data;
    // Lowering the length empties the array but keeps its capacity of 4, so four more pushes fit
    // without moving the storage.
    array->length = 0;
    for (int32_t i = 0; i < 4; i++) array_push(array, &i);
    EXPECT_EQ(array->data, storage);
    EXPECT_EQ(array->capacity, 4);
    array_delete(&array);
}

TEST(Array, RemoveShiftsLaterElementsDown)
{
    ARRAY* array = array_new();
    for (int32_t i = 10; i < 14; i++) array_push(array, &i);
    array_remove(array, 1);
    int32_t expect[] = {10, 12, 13};
    for (int32_t i = 0; i < 3; i++) {
        int32_t v = 0;
        array_get(array, &v, i);
        EXPECT_EQ(v, expect[i]);
    }
    array_remove(array, 2);  // the last only lowers the length
    EXPECT_EQ(array->length, 2);
    int32_t stale;
    // Index 2 is now past the length, so the old bytes are read straight from the storage, at byte
    // 8.
    std::memcpy(&stale, array->data + 2 * 4, 4);
    EXPECT_EQ(stale, 13);
    array_remove(array, 5);
    // A refused read leaves the output as it was: v stays 77 although the slot still holds 13.
    int32_t v = 77;
    array_get(array, &v, 2);
    array_get(array, nullptr, 0);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(array->length, 2);
    array_delete(&array);
    // The first delete set the pointer to null, so this one must do nothing.
    array_delete(&array);
}

}  // namespace
