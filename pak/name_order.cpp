/*
 * Sorts member indexes by name with an in-place heap sort, then finds a name by binary search over
 * that order. comesBefore breaks ties by index, so the order is total and equal names keep their
 * directory order. firstNamed relies on this to land on the earliest of them. sortByName must run
 * first, over the same members and count.
 */
#include "pak/name_order.h"

#include "frame/platform.h"

namespace vantor::pak {

namespace {

bool comesBefore(const ListedMember* members, uint16_t a, uint16_t b) {
    const int order = lstrcmpA(members[a].name.text, members[b].name.text);
    // The index tie-break keeps two equal names from ever comparing as unordered.
    return order != 0 ? order < 0 : a < b;
}

// Restores the heap below root, within order[0, end).
void siftDown(const ListedMember* members, uint16_t* order, uint32_t root, uint32_t end) {
    for (;;) {
        uint32_t child = 2 * root + 1;
        if (child >= end) return;
        if (child + 1 < end && comesBefore(members, order[child], order[child + 1])) ++child;
        if (!comesBefore(members, order[root], order[child])) return;
        const uint16_t held = order[root];
        order[root] = order[child];
        order[child] = held;
        root = child;
    }
}

}  // namespace

void sortByName(const ListedMember* members, uint32_t count, uint16_t* order) {
    for (uint32_t i = 0; i < count; ++i) order[i] = static_cast<uint16_t>(i);
    // Heapify from the last parent down: for count 5 this sifts roots 1 then 0, and for count 0 or
    // 1 it does nothing.
    for (uint32_t root = count / 2; root-- > 0;) siftDown(members, order, root, count);
    // Each pass moves the heap's largest to end - 1 and re-heaps the rest, leaving order
    // ascending.
    for (uint32_t end = count; end > 1; --end) {
        const uint16_t largest = order[0];
        order[0] = order[end - 1];
        order[end - 1] = largest;
        siftDown(members, order, 0, end - 1);
    }
}

uint32_t firstNamed(const ListedMember* members, const uint16_t* order, uint32_t count,
                    const char* wanted) {
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        // Lower bound: low ends at the first position whose name is not less than wanted.
        if (lstrcmpA(members[order[middle]].name.text, wanted) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // count doubles as the not-found answer, since no member index reaches it.
    if (low < count && lstrcmpA(members[order[low]].name.text, wanted) == 0) return order[low];
    return count;
}

}  // namespace vantor::pak
