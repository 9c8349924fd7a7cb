// Transfer of the codeplug over HID, and the programming stamp, for the families on the RD-5R
// code.
#include <cstring>
#include <vector>

#include "radios/rd5r/family.h"
#include "transport/hid.h"
#include "util/changes.h"
#include "util/globals.h"
#include "util/text.h"

namespace {

// The blocks a whole transfer moves: 957.
constexpr long transfer_blocks() {
    long blocks = 0;
    for (const rd5r_block_range &range : RD5R_TRANSFER_BLOCKS)
        blocks += range.last - range.first + 1;
    return blocks;
}
static_assert(transfer_blocks() == 957);

// The same blocks, in the order they move.
std::vector<int> transfer_block_list() {
    std::vector<int> blocks;
    for (const rd5r_block_range &range : RD5R_TRANSFER_BLOCKS)
        for (int b = range.first; b <= range.last; b++) blocks.push_back(b);
    return blocks;
}

// Writes these blocks in the order given.
void send_blocks(const std::vector<int> &blocks) {
    progress_expect(static_cast<long>(blocks.size()), RD5R_BLOCK_SIZE);
    for (int b : blocks) {
        hid_write_block(b, radio_image + b * RD5R_BLOCK_SIZE, RD5R_BLOCK_SIZE);
        progress_step(RD5R_BLOCKS_PER_MARK);
    }
}

// Writes these blocks, then ends the write: the radio takes what it got only after the end of
// the write.
void write_blocks(const std::vector<int> &blocks) {
    send_blocks(blocks);
    hid_write_finish();
}

std::vector<int> changed_blocks(const uint8_t *baseline) {
    return changed_units(radio_image, baseline, RD5R_BLOCK_SIZE, transfer_block_list(),
                         {RD5R_STAMP, RD5R_STAMP_SIZE});
}

}  // namespace

void rd5r_download(const rd5r_family &f) {
    progress_expect(transfer_blocks(), RD5R_BLOCK_SIZE);
    for (const rd5r_block_range &range : RD5R_TRANSFER_BLOCKS) {
        for (int b = range.first; b <= range.last; b++) {
            hid_read_block(b, radio_image + b * RD5R_BLOCK_SIZE, RD5R_BLOCK_SIZE);
            progress_step(RD5R_BLOCKS_PER_MARK);
        }
    }
    // What is never read holds erased memory, and the header names the radio. The radio is
    // left in its reading state: a configuration goes on writing in the same connection.
    size_t header = strlen(f.header);
    memset(radio_image + header, 0xFF, RD5R_HEADER_END - header);
    for (const rd5r_range &r : RD5R_UNTRANSFERRED)
        memset(radio_image + r.start, 0xFF, r.end - r.start);
    memcpy(radio_image, f.header, header);
    // The GD-77's group lists run on past the transferred memory (slots 17-32 of group list
    // 40, and the lists from 41). That part reads as an erased group list area, all zeros:
    // 0xFF there would stand for contact 65535 in every slot, which the verifier refuses and
    // a script cannot hold.
    if (f.grouplist_area_end() > RD5R_TRANSFER_END)
        memset(radio_image + RD5R_TRANSFER_END, 0, f.grouplist_area_end() - RD5R_TRANSFER_END);
}

void rd5r_upload() {
    write_blocks(transfer_block_list());
}

ChangeCount rd5r_upload_changes(const uint8_t *baseline, int send) {
    std::vector<int> changed = changed_blocks(baseline);
    if (send && !changed.empty()) write_blocks(changed);
    return {static_cast<int>(changed.size()), static_cast<int>(transfer_blocks()),
            "blocks of 128 bytes"};
}

WriteCheck rd5r_upload_checked(const uint8_t *baseline, const std::function<void()> &written) {
    std::vector<int> blocks = baseline ? changed_blocks(baseline) : transfer_block_list();
    WriteCheck check;
    check.sent = {static_cast<int>(blocks.size()), static_cast<int>(transfer_blocks()),
                  "blocks of 128 bytes"};
    send_blocks(blocks);
    written();
    // Read back in the same session, before its end: the end of the write is what makes the
    // radio take its new memory and leave programming mode. A failure here still ends the write
    // as the radio is let go.
    progress_expect(static_cast<long>(blocks.size()), RD5R_BLOCK_SIZE);
    uint8_t held[RD5R_BLOCK_SIZE];
    for (int b : blocks) {
        hid_read_block(b, held, RD5R_BLOCK_SIZE);
        long offset = static_cast<long>(b) * RD5R_BLOCK_SIZE;
        check.compare(radio_image + offset, held, RD5R_BLOCK_SIZE, static_cast<uint32_t>(offset),
                      offset);
        progress_step(RD5R_BLOCKS_PER_MARK);
    }
    hid_write_finish();
    return check;
}

void rd5r_update_timestamp(const RadioDriver *) {
    // Two digits per byte, the first in the high nibble: 20 18 06 21 14 05 (no seconds).
    make_bcd_timestamp(radio_image + RD5R_STAMP, RD5R_STAMP_SIZE);
}
