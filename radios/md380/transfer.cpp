// Radio transfer of the MD-380 family: the MD-UV380 loops over the smaller image, which lies in
// the radio's first 256 KiB only (no second window, so only its four 64 KiB blocks are erased).
#include "radios/md380/transfer.h"

#include "radios/md380/layout.h"
#include "radios/uv380/transfer.h"

namespace {

constexpr int MD380_IMAGE_BLOCKS = md380_params.image_size / UV380_BLOCK_SIZE;
static_assert(MD380_IMAGE_BLOCKS == 256);
static_assert(md380_params.image_size % UV380_SECTOR_SIZE == 0);

}  // namespace

void md380_download(const RadioDriver *) {
    uv380_read_image_blocks(MD380_IMAGE_BLOCKS);
}

void md380_upload(const RadioDriver *) {
    uv380_write_image_blocks(md380_params.image_size, MD380_IMAGE_BLOCKS);
}

ChangeCount md380_upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
    return uv380_write_changed_sectors(baseline, MD380_IMAGE_BLOCKS, send);
}

WriteCheck md380_upload_checked(const RadioDriver *, const uint8_t *baseline,
                                const std::function<void()> &written) {
    return uv380_write_checked(md380_params.image_size, MD380_IMAGE_BLOCKS, baseline, written);
}
