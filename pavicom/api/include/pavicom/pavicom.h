#pragma once
/* Pavicom: control of large displays over an RS-232C line. A caller opens a handle for a COM
 * port (which takes the port's system-wide lock), sends named commands through it and closes
 * it. Plain C; every function may be called from any thread, but one handle by one thread at a
 * time. pavicom/README.md has the commands, options, files and codes. */
#include <stdint.h>

#ifdef __cplusplus
#define PAVICOM_API extern "C" __attribute__((visibility("default")))
#else
#define PAVICOM_API __attribute__((visibility("default")))
#endif

/* A handle: the address of the library's object for one port. */
typedef void* PVSIF_HANDLE;

/* The option word of PVSIF_Open and PVSIF_OpenEx. */
#define PVSIF_OPTION_ID(id) ((uint32_t)(id) & 0xFFu)                 /* display ID, 0: none */
#define PVSIF_OPTION_RETRY(count) (((uint32_t)(count) & 0xFFu) << 8)  /* 0: the setting */
#define PVSIF_OPTION_TIMEOUT(seconds) (((uint32_t)(seconds) & 0xFFu) << 16) /* 0: the setting */
#define PVSIF_OPTION_BAUD_9600 (4u << 24)
#define PVSIF_OPTION_BAUD_19200 (5u << 24)
#define PVSIF_OPTION_BAUD_38400 (6u << 24)
#define PVSIF_OPTION_BAUD_115200 (7u << 24) /* any other baud code: the setting */
#define PVSIF_OPTION_SKIP_DRAIN (1u << 28)  /* an exchange ends at its final reply */
#define PVSIF_OPTION_NO_ID (1u << 29)       /* ID 0, no ID lock, sets in the "+" form */
#define PVSIF_OPTION_NO_CHECK (1u << 30)    /* sets are sent without reading the value first */

/* Result codes of PVSIF_SetCommand, PVSIF_GetCommand and PVSIF_CommunicateNP. */
#define PVSIF_OK 0
#define PVSIF_FAILED 1          /* failed without a more specific cause */
#define PVSIF_INVALID_HANDLE 4
#define PVSIF_UNKNOWN_COMMAND 5 /* unknown name, or a direction the command does not have */
#define PVSIF_BAD_OPTION 6      /* option out of range or not recognised */
#define PVSIF_CANNOT_OPEN 7     /* the COM port cannot be opened */
#define PVSIF_NO_REPLY 8        /* the display did not answer in time */
#define PVSIF_ERROR_REPLY 9     /* the display answered with an error */
#define PVSIF_LOCKED 10         /* the display answered LOCKED */
#define PVSIF_CANCELLED 11      /* stopped by the cancel flag */
#define PVSIF_UNSELECTED 14     /* the display answered UNSELECTED */

/* The size of the buffer PVSIF_GetCommand writes to (terminator included). */
#define PVSIF_RESULT_SIZE 12000

/* Opens a handle for `port` ("COM1" ... "COM256", any case) with the line protocol: the port's
 * lock is taken now, the port itself opened by the first command. Null when the name is not a
 * COM port or the lock is not had. */
PAVICOM_API PVSIF_HANDLE PVSIF_Open(const char* port, uint32_t options);
/* The same with two texts that are kept and not used, and the caller's cancel flag (may be
 * null, read and never written). The flag is looked at only while the library waits: for the
 * port's lock, and for a reply after each read that brought nothing, where a non-zero flag
 * ends the wait with PVSIF_CANCELLED. It stops nothing else: with the flag set a command is
 * still sent, and one the display answers at once succeeds (a set takes effect). */
PAVICOM_API PVSIF_HANDLE PVSIF_OpenEx(const char* port, const char* text1, const char* text2,
                                      uint32_t options, int* cancelFlag);
/* The same with the settings as arguments: the framed protocol when newProtocol is non-zero,
 * displayId 0..255, timeoutSeconds and retryCount 0 for the settings, baudRate 0 for the
 * setting; of `options` only the skip-drain, no-ID and no-check bits count. An argument out of
 * range (a negative number, an ID above 255) is kept as given: the handle is made, and its
 * commands fail with their codes (no reply, the port cannot be opened, failed). */
PAVICOM_API PVSIF_HANDLE PVSIF_OpenIF(const char* port, const char* text1, const char* text2,
                                      int newProtocol, int displayId, int timeoutSeconds,
                                      int retryCount, int baudRate, uint32_t options,
                                      int* cancelFlag);
/* Closes the port (giving the ID lock back first) and the handle. 1 closed, 0 not a handle. */
PAVICOM_API int PVSIF_Close(PVSIF_HANDLE handle);

/* Runs the set of the named command with its option text. */
PAVICOM_API int PVSIF_SetCommand(PVSIF_HANDLE handle, const char* name, const char* option);
/* Runs the get of the named command; the values read, separated by commas, go to `out`
 * (PVSIF_RESULT_SIZE bytes; null: not copied). "ERR" or "Cancel" stand for a value that could
 * not be read. */
PAVICOM_API int PVSIF_GetCommand(PVSIF_HANDLE handle, const char* name, char* out);
/* A framed query of a 4-letter command with its data (framed handles only); the reply's data
 * to `out` (at most outSize - 1 characters, terminated). `before` is only logged. */
PAVICOM_API int PVSIF_CommunicateNP(PVSIF_HANDLE handle, const char* command, const char* data,
                                    char* out, int outSize, int before);

/* The COM ports 1..256 that are there, in ascending order, in an array for the caller (null
 * when none) to give back with PVSIF_ReleaseInterfaceList. Returns how many. */
PAVICOM_API int PVSIF_GetInterfaceList(void* reserved, int** ports);
PAVICOM_API void PVSIF_ReleaseInterfaceList(int* ports);
