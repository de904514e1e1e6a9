// A replay program of one target: fuzz_<target>_replay <file or folder> ...
#include "FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    return fuzzsupport::ReplayInputs(LLVMFuzzerTestOneInput, argc - 1, argv + 1);
}
