// Feeds a report template's text to the template reader.

#include "fuzz_inputs.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    voskel::fuzz::readTemplateInput(QByteArrayView(data, qsizetype(size)), folder.path());
    return 0;
}
