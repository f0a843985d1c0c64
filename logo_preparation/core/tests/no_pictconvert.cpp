// A shared library with the logo image library's second export only: it
// loads, but offers no PictConvert.
#include "sarvix.h"

extern "C" __attribute__((visibility("default"))) float Per_Print_Duty(const char*, const char*, int32_t, int32_t*,
                                                                       float*)
{
    return -1.0f;
}
