#pragma once
/* Pavisto2: the second display-control library, the one the binary-transfer tool links for its
 * text commands (our stand-in, built on the display-control library's PVSIF_ API). The Windows
 * library is called by ordinal; here each ordinal has a name. Plain C; one handle by one
 * thread at a time. outside/pavisto2/README.md has what each call does and returns. */

#ifdef __cplusplus
#define PAVISTO2_API extern "C" __attribute__((visibility("default")))
#else
#define PAVISTO2_API __attribute__((visibility("default")))
#endif

/* A handle: the address of the display-control library's object for one port. */
typedef void* PAVISTO2_HANDLE;

/* Results are the display-control library's codes (0: success); ordinal 49 gives this one for an
 * output buffer that cannot take a reply (null, or a size below 1). */
#define PAVISTO2_BAD_ARGUMENT 6

/* Ordinal 1: a handle for port "COMn" with an option word (ID bits 0-7, retries 8-15, reply
 * time-out in seconds 16-23, baud code 24-26: 6 = 38400); null when the port is not usable: not
 * a COM port, its lock not had, or no serial device there (the COM mapping names none, or it
 * is missing). The port itself is opened by the first command. */
PAVISTO2_API PAVISTO2_HANDLE Pavisto2_Open(const char* port, unsigned int options);

/* Ordinal 2: closes the handle and its port. 1 closed, 0 not a handle. */
PAVISTO2_API int Pavisto2_Close(PAVISTO2_HANDLE handle);

/* Ordinal 3: the set of the named command with its text ("command" and a raw display command
 * such as "POWR   1"). The three trailing arguments are reserved: the tool passes 0. 0 when the
 * display accepted it. */
PAVISTO2_API int Pavisto2_SetCommand(PAVISTO2_HANDLE handle, const char* name, const char* text,
                                     int reserved1, int reserved2, int reserved3);

/* Ordinal 48: as ordinal 1, with two texts that are kept and not used and the caller's cancel
 * flag (may be null). */
PAVISTO2_API PAVISTO2_HANDLE Pavisto2_OpenEx(const char* port, const char* text1,
                                             const char* text2, unsigned int options,
                                             int* cancelFlag);

/* Ordinal 49: the get of the named command ("Command:INF1????", "mlcommand:DIAG????"); the reply
 * text goes to `out`, at most outSize - 1 characters, always terminated. 0 on success. */
PAVISTO2_API int Pavisto2_GetCommand(PAVISTO2_HANDLE handle, const char* name, char* out,
                                     int outSize);

/* Ordinal 50: the interfaces of a kind ("COM"): how many there are (0 when none, or another
 * kind) and, through `ports`, an array of their numbers in ascending order (null when none),
 * given back with ordinal 51. `reserved` is not used. */
PAVISTO2_API int Pavisto2_GetInterfaceList(const char* kind, void* reserved, int** ports);

/* Ordinal 51: gives back an array of ordinal 50 (null is allowed). Returns 0. */
PAVISTO2_API int Pavisto2_ReleaseInterfaceList(const char* kind, int* ports);
