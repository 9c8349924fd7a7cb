// The five models of the MD-UV380 family.
#include "radios/uv380/codeplug.h"
#include "radios/uv380/family.h"
#include "radios/uv380/transfer.h"
#include "radios/uv380/uv380.h"

namespace {

// Shared by all five models, whose records hold its address. It has to be a static object for that
// address to be a compile-time constant.
constexpr RadioFamily family = {
    .tag = "uv380",
    .name = "TYT MD-UV380",
    .image_sizes = uv380_file_sizes<uv380_params>,
    .refuse_header = nullptr,
};

// The models differ only in name; a changed transfer or CSV function here applies to all five. It
// must stay constexpr, since constinit below rejects initialization at run time.
constexpr RadioDriver model(const char *name) {
    return uv380_record<uv380_params>(name, &family, uv380_download, uv380_upload,
                                      uv380_upload_changes, uv380_upload_checked, uv380_write_csv,
                                      uv380_read_csv, &uv380_codeplug);
}

}  // namespace

constinit const RadioDriver radio_md_uv380 = model("TYT MD-UV380");
constinit const RadioDriver radio_md_uv390 = model("TYT MD-UV390");
constinit const RadioDriver radio_md2017 = model("TYT MD-2017");
constinit const RadioDriver radio_md9600 = model("TYT MD-9600");
constinit const RadioDriver radio_rt84 = model("Retevis RT84");
