/* A host in C99: a C handler with a context, all three traces from four threads, an error of
 * the host's own with a reason and parameters, its long text printed, and everything given back
 * before the program ends. Nothing here needs a C++ compiler or runtime. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "hollin/hollin.h"
#include "hollin/version.h"

/* The handler's context: what arrived, counted per module. The handler runs with the library's
 * lock held, so its calls never overlap and the counts need no lock of their own. */
typedef struct counts {
  unsigned long per_module[4];
  unsigned long message_units;
} counts;

static void count_event(const hollin_event* event, void* context) {
  counts* seen = (counts*)context;
  hollin_event_view view;
  view.size = sizeof view;
  if (hollin_event_read(event, &view) != HOLLIN_OK || view.module >= 4) return;
  ++seen->per_module[view.module];
  seen->message_units += (unsigned long)view.message_length;
}

/* UTF-16 as a Windows program writes it: WriteConsoleW on a console, UTF-8 anywhere else (a
 * pipe, a file), never through the C locale, which drops every character outside it. */
static void print_wide(const hollin_char* text, size_t length) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  if (GetConsoleMode(out, &mode)) {
    DWORD written;
    WriteConsoleW(out, text, (DWORD)length, &written, NULL);
    return;
  }
  {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, NULL, 0, NULL, NULL);
    char buffer[4096];
    if (size <= 0 || size > (int)sizeof buffer) return;
    WideCharToMultiByte(CP_UTF8, 0, text, (int)length, buffer, size, NULL, NULL);
    fwrite(buffer, 1, (size_t)size, stdout);
  }
}

static hollin_error* backup_error; /* read by every thread, released by main */

/* Each thread traces each kind of trace, under its own number as the code. */
static DWORD WINAPI trace_all_kinds(LPVOID parameter) {
  const uint32_t thread = (uint32_t)(uintptr_t)parameter;
  hollin_trace_parameter parameters[2];
  int i;
  memset(parameters, 0, sizeof parameters);
  parameters[0].name = "file";
  parameters[0].kind = HOLLIN_PARAMETER_WIDE_TEXT;
  parameters[0].value.wide = L"report.txt";
  parameters[1].name = "thread";
  parameters[1].kind = HOLLIN_PARAMETER_UINT32;
  parameters[1].value.uint32 = thread;
  for (i = 0; i < 25; ++i) {
    if (hollin_trace_message(HOLLIN_LEVEL_INFORMATION, 1, thread, L"backup step", NULL) !=
            HOLLIN_OK ||
        hollin_trace_formatted(HOLLIN_LEVEL_DETAIL, 2, thread, L"copied", parameters, 2, NULL) !=
            HOLLIN_OK ||
        hollin_trace_error(HOLLIN_LEVEL_ERROR, backup_error, NULL) != HOLLIN_OK)
      return 1;
  }
  return 0;
}

int main(void) {
  static const char* const names[] = {"disk", "needed"};
  static const hollin_char* const values[] = {L"E:", L"2 GB"};
  counts seen;
  hollin_error* reason = NULL;
  hollin_char* text = NULL;
  size_t length = 0;
  HANDLE threads[4];
  uint32_t major, minor, patch;
  int failed = 0;
  int i;

  memset(&seen, 0, sizeof seen);
  /* The same major and minor version as the headers, or the library is not the one built for. */
  if (hollin_version(&major, &minor, &patch) != HOLLIN_OK || major != HOLLIN_VERSION_MAJOR ||
      minor != HOLLIN_VERSION_MINOR) {
    printf("hollin.dll %u.%u.%u does not match the headers' %s\n", (unsigned)major, (unsigned)minor,
           (unsigned)patch, HOLLIN_VERSION_STRING);
    return 1;
  }
  hollin_set_event_handler(&count_event, &seen);

  /* The error and its reason are the host's: it owns one reference to each and releases them. */
  if (hollin_error_make(0x00030001, L"the disk \u00e9jected itself", NULL, NULL, NULL, 0,
                        &reason) != HOLLIN_OK ||
      hollin_error_make(0x00030002, L"the backup did not finish", reason, names, values, 2,
                        &backup_error) != HOLLIN_OK)
    return 1;
  hollin_error_release(reason); /* the error's reason link keeps it alive */

  for (i = 0; i < 4; ++i) {
    threads[i] = CreateThread(NULL, 0, &trace_all_kinds, (LPVOID)(uintptr_t)(i + 1), 0, NULL);
    if (threads[i] == NULL) return 1;
  }
  WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (i = 0; i < 4; ++i) {
    DWORD code = 1;
    GetExitCodeThread(threads[i], &code);
    failed |= code != 0;
    CloseHandle(threads[i]);
  }

  hollin_set_event_handler(NULL, NULL);
  printf("%lu messages, %lu formatted, %lu errors\n", seen.per_module[1], seen.per_module[2],
         seen.per_module[3]);

  if (hollin_error_long_text(backup_error, &text, &length) != HOLLIN_OK) return 1;
  print_wide(text, length);
  printf("\n");
  FreeExtendedErrorText(text);
  hollin_error_release(backup_error);
  return failed;
}
