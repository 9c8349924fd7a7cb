// The table of supported radios, in the order radios are looked up and listed.
#include <strings.h>

#include "frontend/driver.h"
#include "frontend/registry.h"

const RadioTableEntry radio_table[] = {
    {"DR780", &radio_md380},        // TYT MD-380
    {"MD390", &radio_md390},        // TYT MD-390
    {"MD-UV380", &radio_md_uv380},  // TYT MD-UV380
    {"MD-UV390", &radio_md_uv390},  // TYT MD-UV390
    {"2017", &radio_md2017},        // TYT MD-2017
    {"MD9600", &radio_md9600},      // TYT MD-9600
    {"BF-5R", &radio_rd5r},         // Baofeng RD-5R
    {"DM-1701", &radio_rt84},       // Retevis RT84
    {"MD-760P", &radio_gd77},       // Radioddity GD-77
    {"D868UVE", &radio_d868uv},     // Anytone AT-D868UV
    {"D878UV", &radio_d878uv},      // Anytone AT-D878UV
    {"D6X2UV", &radio_dmr6x2},      // BTECH DMR-6x2
    {"ZD3688", &radio_d900},        // Zastone D900
    {"TP660", &radio_dp880},        // Zastone DP880
    {"ZN><:", &radio_rt27d},        // Radtel RT-27D
    {nullptr, nullptr},
};

RadioDriver *active_driver = nullptr;

uint8_t radio_image[RADIO_IMAGE_SIZE];

RadioDriver *radio_by_name(const char *name) {
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (strcasecmp(name, e->device->name) == 0) return e->device;
    return nullptr;
}

int radio_is_same_family(const char *name) {
    for (const RadioTableEntry *e = radio_table; e->ident; e++) {
        if (e->device->parse_parameter == active_driver->parse_parameter &&
            strcasecmp(name, e->device->name) == 0)
            return 1;
    }
    return 0;
}
