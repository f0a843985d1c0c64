#pragma once
/*
 * qv_dll: the communication library between the command sender and the
 * transfer worker QV_RS.
 *
 * The library creates the twenty named objects a transfer shares (the
 * manage block, three timers with their time-out flags, the line status, the
 * RTS status, the return block, each with its mutex), starts QV_RS, posts it
 * the requests, counts the shared timers while the worker asks for it, and
 * dials and hangs up a modem line. One library instance serves one caller
 * process; every function may be called from any thread.
 *
 * Arguments by value, strings NUL-terminated, every result a 32-bit integer.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 = the objects exist and the worker runs and has registered its window;
 * anything else = failure (nothing is left running). */
int32_t InitQV(int16_t debugFlag);
/* Ends the worker and removes the objects. Result 0. */
int32_t EndQV(void);
/* Asks the worker to load its conversion tables; GetReturnCode gives -1
 * until it has answered. Result 0, or nonzero when the request could not be
 * posted. */
int32_t CnvDataLoad(void);
/* -1 while the worker works on the last request, else that request's
 * result (0 success). */
int32_t GetReturnCode(void);
/* Registers the window that receives table-load reports. */
int32_t SetHwndShm(int32_t reserved, int32_t windowHandle);
/* pathField: the command file's path, a NUL, blanks (512 bytes at most);
 * mode 0 direct line, 1 the line OpenComm opened. Starts the run. */
int32_t SetCmdfnmShm(const char* pathField, int16_t mode);
/* Asks the running transfer to stop (the worker ends it with result 36). */
int32_t SetCtrlBreak(void);
/* Opens the line that the command file's header names. 0 = open. */
int32_t OpenComm(const char* commandFilePath);
/* Writes text to the line from OpenComm. 0 = written. */
int32_t SendModem(const char* text);
/* The modem's answer to a dial command: -1 still waiting, 0 connected,
 * other = failed (1 NO CARRIER, 2 BUSY, 3 ERROR, 4 NO DIALTONE,
 * 5 NO ANSWER, 6 no line open or the line failed). */
int32_t ChkConnect(void);
/* Publishes the line from OpenComm for the worker. */
int32_t SetHcomShm(void);
/* Publishes the process that owns that line. */
int32_t SetMMPidShm(int32_t processId);
/* Closes the line from OpenComm. */
int32_t CloseComm(void);

#ifdef __cplusplus
}
#endif
