// The five models of the MD-380 family. They have no contacts database.
#include "radios/md380/codeplug.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/md380/transfer.h"
#include "radios/uv380/family.h"

namespace {

constexpr RadioFamily family = {
    .tag = "md380",
    .name = "TYT MD-380",
    .image_sizes = uv380_file_sizes<md380_params>,
    .refuse_header = nullptr,
};

constexpr RadioDriver model(const char *name) {
    return uv380_record<md380_params>(name, &family, md380_download, md380_upload,
                                      md380_upload_changes, md380_upload_checked, nullptr, nullptr,
                                      &md380_codeplug);
}

}  // namespace

// In the order of the radio table.
constinit const RadioDriver radio_md380 = model("TYT MD-380"), radio_md390 = model("TYT MD-390"),
                            radio_d900 = model("Zastone D900"),
                            radio_dp880 = model("Zastone DP880"),
                            radio_rt27d = model("Radtel RT-27D");
