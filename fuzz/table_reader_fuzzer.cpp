// Feeds a table and its memo file to the table reader.

#include "fuzz_inputs.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    voskel::fuzz::readTableInput(QByteArrayView(data, qsizetype(size)), folder.path());
    return 0;
}
