// wavewright: a programmer for DMR radios.
#include "frontend/cli.h"

int main(int argc, char **argv) {
    return wavewright_finish(wavewright_main(argc, argv));
}
