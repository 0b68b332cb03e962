/* A front end written in C: it includes the public header, links the library and drives the
 * display on the port its first argument names, printing each call and its outcome. */
#include <stdio.h>

#include "pavicom/pavicom.h"

static void show_get(PVSIF_HANDLE handle, const char* name) {
  char out[PVSIF_RESULT_SIZE];
  const int code = PVSIF_GetCommand(handle, name, out);
  printf("get %s: %d %s\n", name, code, code == PVSIF_OK ? out : "-");
}

static void show_set(PVSIF_HANDLE handle, const char* name, const char* option) {
  printf("set %s %s: %d\n", name, option, PVSIF_SetCommand(handle, name, option));
}

int main(int argc, char** argv) {
  const char* port = argc > 1 ? argv[1] : "COM1";
  int* ports = NULL;
  const int count = PVSIF_GetInterfaceList(NULL, &ports);
  int k;
  printf("ports:");
  for (k = 0; k < count; ++k) printf(" %d", ports[k]);
  printf("\n");
  PVSIF_ReleaseInterfaceList(ports);

  PVSIF_HANDLE handle = PVSIF_Open(port, PVSIF_OPTION_SKIP_DRAIN | PVSIF_OPTION_RETRY(2));
  if (handle == NULL) {
    printf("open %s: failed\n", port);
    return 1;
  }
  show_get(handle, "model");
  show_set(handle, "bright", "20");
  show_get(handle, "bright");
  show_set(handle, "power", "2");
  show_set(handle, "pippos", "100,100");
  show_get(handle, "pippos");
  show_get(handle, "status");
  printf("close: %d\n", PVSIF_Close(handle));
  printf("close again: %d\n", PVSIF_Close(handle));
  return 0;
}
