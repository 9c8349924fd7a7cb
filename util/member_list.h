// Adding members to a list that a radio fills from its first slot: the channels of a zone or
// scan list, the contacts of a group list.
//
// The rule is the same in every family, as a walk from slot 0: a slot that holds the value
// already ends the walk and nothing changes; the first empty slot receives the value; when every
// slot holds another value the list is full. MemberList gives exactly that result without the
// walk: it reads the list once when it is made and then keeps the place of the first empty slot
// and the set of values before it, so a script row adding n members to a list of s slots costs
// O(n + s) instead of O(n × s).
#pragma once

#include <cstdint>
#include <vector>

#include "util/bytes.h"

// The slots of one list: little-endian words (le16, le32) with the family's empty value, in at
// most two pieces (a list that continues in an extension record).
template <typename Word, uint32_t Empty>
struct ListSlots {
    static constexpr uint32_t empty = Empty;
    Word *first;
    int first_count;
    Word *second = nullptr;
    int second_count = 0;

    int size() const { return first_count + second_count; }
    Word &at(int i) const { return i < first_count ? first[i] : second[i - first_count]; }
    uint32_t get(int i) const { return at(i).get(); }
    void set(int i, uint32_t value) { at(i).set(static_cast<decltype(at(i).get())>(value)); }
};

template <typename Slots>
class MemberList {
  public:
    // Members to be added are expected below `limit`; others are still handled by the rule,
    // looked up among the slots.
    MemberList(Slots slots, uint32_t limit) : slots_(slots), held_(limit) { pass_filled_slots(); }

    // False when the list is full and does not hold the value. *slot, when given, is the slot
    // that received the value, or -1 when nothing changed.
    bool add(uint32_t value, int *slot = nullptr) {
        if (slot) *slot = -1;
        // The walk meets the empty value at the first empty slot: found, nothing to change.
        if (value == Slots::empty) return fill_ < slots_.size();
        if (holds(value)) return true;
        if (fill_ == slots_.size()) return false;
        slots_.set(fill_, value);
        if (slot) *slot = fill_;
        pass_filled_slots();
        return true;
    }

  private:
    bool holds(uint32_t value) const {
        if (value < held_.size()) return held_[value];
        for (int i = 0; i < fill_; i++)
            if (slots_.get(i) == value) return true;
        return false;
    }

    // Moves the first empty slot on past the filled slots, noting their values: a list may
    // hold values after a gap, and once the gap is filled the walk goes on to them.
    void pass_filled_slots() {
        for (; fill_ < slots_.size(); fill_++) {
            uint32_t v = slots_.get(fill_);
            if (v == Slots::empty) break;
            if (v < held_.size()) held_[v] = true;
        }
    }

    Slots slots_;
    std::vector<bool> held_;  // values below limit held before the first empty slot
    int fill_ = 0;            // the first empty slot; size() when there is none
};
