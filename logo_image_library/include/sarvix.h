/*
 * The logo image library's exported functions, shared by the library and
 * its caller (the logo preparation program binds them at run time by name).
 *
 * Both take 32-bit integers and floats and native pointers, and never throw.
 */
#ifndef SARVIX_H
#define SARVIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Converts one BMP or PCX picture into the register's logo memory image.
 * A duty limit below 0.0 (or not a number) selects quiet mode: no success
 * box, and 100 added to every failure code. Returns the print duty in quiet
 * mode, 0.0 after a shown success, or the failure code as a whole number:
 * 1 or 11 the picture does not open, 12 it cannot be read, 13 it is no
 * picture of the accepted kind, size or depth, 21 the output cannot be
 * created, 24 it cannot be written whole, 31 the machine-info values do not
 * fit the library's buffers. Each failure has been shown in a box titled
 * "Convert Error". outputPath may be null ("PIC_DATA.DAT" in the current
 * folder, without hex dump); null result pointers are skipped. */
float PictConvert(const char* picturePath, const char* outputPath, int32_t logoSelector, float dutyLimit,
                  const char* machineInfoPath, int32_t* peakLineOut, float* peakPercentOut);

/* The print duty and peak line of a raw row file (rows of the logo's stride,
 * top row first); -1.0 when it cannot be computed (shown in a box titled
 * "Convert Error"). */
float Per_Print_Duty(const char* rowFilePath, const char* machineInfoPath, int32_t logoSelector,
                     int32_t* peakLineOut, float* peakPercentOut);

typedef float (*PictConvertFunction)(const char*, const char*, int32_t, float, const char*, int32_t*, float*);
typedef float (*PerPrintDutyFunction)(const char*, const char*, int32_t, int32_t*, float*);

#ifdef __cplusplus
}
#endif

#endif
