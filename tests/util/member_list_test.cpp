// Adding list members without walking the list: the same results as the walk from slot 0.
#include "util/member_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr uint32_t EMPTY = 0xFFFF;
constexpr uint32_t LIMIT = 40;  // members are expected below this

// The rule as the radios' software applies it: walk from slot 0; a slot holding the value
// ends the walk unchanged, the first empty slot takes it, a list without either is full.
struct Walked {
    bool ok;
    int slot;  // slot that received the value, -1 when nothing changed
};
Walked walk_add(std::vector<le16> &list, uint32_t value) {
    for (int i = 0; i < static_cast<int>(list.size()); i++) {
        uint32_t v = list[i].get();
        if (v == value) return {true, -1};
        if (v == EMPTY) {
            list[i].set(static_cast<uint16_t>(value));
            return {true, i};
        }
    }
    return {false, -1};
}

std::vector<uint16_t> values_of(const std::vector<le16> &list) {
    std::vector<uint16_t> v;
    for (const le16 &w : list) v.push_back(w.get());
    return v;
}

// Lists as a script, the radio or an earlier row may leave them: empty, filled from the start,
// with gaps and repeats, with values past the expected range, full; and adds of repeated
// values, values past the range and the empty value itself, in one and in two pieces.
TEST(MemberList, GivesTheResultsOfTheWalk) {
    std::mt19937 rng(5);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int round = 0; round < 2000; round++) {
        const int size = 1 + static_cast<int>(pick(12));
        std::vector<le16> walked(size), kept(size);
        const uint32_t fill_kind = pick(4);
        for (int i = 0; i < size; i++) {
            uint32_t v = EMPTY;
            if (fill_kind == 1 && i < size / 2) v = pick(LIMIT);  // filled from the start
            if (fill_kind == 2 && pick(3)) v = pick(LIMIT + 10);  // gaps, values past LIMIT
            if (fill_kind == 3) v = pick(LIMIT);                  // full
            walked[i].set(static_cast<uint16_t>(v));
        }
        kept = walked;
        const int split = static_cast<int>(pick(static_cast<uint32_t>(size) + 1));
        ListSlots<le16, EMPTY> slots = {kept.data(), split, kept.data() + split, size - split};
        MemberList<ListSlots<le16, EMPTY>> members(slots, LIMIT);
        for (int n = 0; n < 20; n++) {
            uint32_t value = pick(8) == 0 ? (pick(2) ? EMPTY : LIMIT + pick(10)) : pick(LIMIT);
            SCOPED_TRACE(testing::Message() << "round " << round << ", add " << value);
            Walked expected = walk_add(walked, value);
            int slot = -2;
            ASSERT_EQ(members.add(value, &slot), expected.ok);
            ASSERT_EQ(slot, expected.slot);
            ASSERT_EQ(values_of(kept), values_of(walked));
        }
    }
}

}  // namespace
