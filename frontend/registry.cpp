// The table of supported radios, in the order radios are looked up and listed. Each family
// declares its own records; this table is the one place that names them all.
#include <strings.h>

#include <cstring>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/gd77/gd77.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/uv380.h"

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

const RadioDriver *active_driver = nullptr;

const RadioDriver *radio_by_name(const char *name) {
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (strcasecmp(name, e->device->name) == 0) return e->device;
    return nullptr;
}

bool radio_same_family(const RadioDriver *a, const RadioDriver *b) {
    return a->family && b->family && strcmp(a->family->tag, b->family->tag) == 0;
}

int radio_is_same_family(const char *name) {
    for (const RadioTableEntry *e = radio_table; e->ident; e++) {
        if (radio_same_family(e->device, active_driver) && strcasecmp(name, e->device->name) == 0)
            return 1;
    }
    return 0;
}
