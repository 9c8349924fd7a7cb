// The three driver records of the D868UV family.
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"

#include "radios/d868uv/codeplug.h"
#include "radios/d868uv/map.h"

namespace {

// The family record keeps a pointer to this array, so it must live as long as the program does.
constexpr long file_sizes[] = {D868UV_IMAGE_SIZE};

// Shared by the three drivers, which all store its address; a change here affects each model.
constexpr RadioFamily family = {
    .tag = "d868uv",
    .name = "Anytone D868UV",
    .image_sizes = file_sizes,
    .refuse_header = nullptr,
};

// Each model's image files start with the model header the radio keeps (its identifier).
constexpr RadioDriver d868uv_family(const char *name, const char *header) {
    // Only the name and the image header differ between models. Designated initializers must keep
    // the order in which RadioDriver declares its members.
    return RadioDriver{
        .name = name,
        .family = &family,
        .image_header = header,
        .download = d868uv_download,
        .upload = d868uv_upload,
        .is_compatible = d868uv_is_compatible,
        .read_image = d868uv_read_image,
        .save_image = d868uv_save_image,
        .print_version = d868uv_print_version,
        .print_config = d868uv_print_config,
        .verify_config = d868uv_verify_config,
        .parse_parameter = d868uv_parse_parameter,
        .parse_header = d868uv_parse_header,
        .parse_row = d868uv_parse_row,
        .update_timestamp = d868uv_update_timestamp,
        .write_csv = d868uv_write_csv,
        .codeplug = &d868uv_codeplug,
        .upload_changes = d868uv_upload_changes,
        .upload_checked = d868uv_upload_checked,
        .read_csv = d868uv_read_csv,
        .check_image = d868uv_check_image,
    };
}

}  // namespace

// constinit makes the compiler reject a record that would need code at start-up, so the drivers
// are ready before any dynamic initialization.
constinit const RadioDriver radio_d868uv = d868uv_family("Anytone AT-D868UV", "D868UVE");
constinit const RadioDriver radio_d878uv = d868uv_family("Anytone AT-D878UV", "D878UV");
// Uses the same functions as the other two, so a change to one of them reaches this model as well.
constinit const RadioDriver radio_dmr6x2 = d868uv_family("BTECH DMR-6x2", "D6X2UV");
