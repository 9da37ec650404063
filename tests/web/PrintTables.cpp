// Prints every start-up table entry's bits, one table a line, in hexadecimal:
// compiled for the desktop and by emscripten, the two outputs must be alike.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/BuildTables.h"
#include "core/LookupTables.h"

namespace {

void PrintFloats(const char* name, const float (&table)[AngleSteps]) {
    std::printf("%s", name);
    // memcpy: emscripten's libc++ has no std::bit_cast.
    for (const float entry : table) {
        uint32_t bits = 0;
        std::memcpy(&bits, &entry, sizeof bits);
        std::printf(" %08x", static_cast<unsigned>(bits));
    }
    std::printf("\n");
}

}  // namespace

int main() {
    BuildTables();
    PrintFloats("sin", SinTable);
    PrintFloats("cos", CosTable);
    std::printf("refraction");
    for (const uint8_t entry : RefractionTable) {
        std::printf(" %02x", static_cast<unsigned>(entry));
    }
    std::printf("\n");
    return 0;
}
