#include "XmlReadBack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry: any bytes through the reader; whatever is read must come back
// unchanged from the program's writing. A fault stops the run with the input saved.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto fault = XmlReadBack::check (data, size); fault.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", fault.toRawUTF8());
        std::abort();
    }
    return 0;
}
