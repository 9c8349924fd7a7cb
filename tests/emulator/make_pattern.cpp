// Writes a file of SIZE bytes whose content depends on each byte's offset, so that a block
// read from the wrong place cannot match.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pattern FILE SIZE\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    unsigned long size = std::strtoul(argv[2], nullptr, 0);
    for (unsigned long i = 0; i < size; i++)
        std::fputc(static_cast<int>((i * 7 + i / 251) & 0xff), f);
    return std::fclose(f) == 0 ? 0 : 1;
}
