// Feeds the archiver's technical listing to its reader.

#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!voskel::fuzz::readListingInput(QByteArrayView(data, qsizetype(size)))) {
        __builtin_trap();
    }
    return 0;
}
