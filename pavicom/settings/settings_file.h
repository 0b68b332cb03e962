#pragma once
// The display-control settings of "Pavisto.ini" in the host program's folder. Every reader opens
// the file when it is called, so a change to the file counts from the next link, handle or log
// writer on. A missing file, section or key gives the defaults below.
//
//   [Common]          defaults for [COM]: OpenTimeout, WaitTimeout, Timeout, Retry
//   [COM]             OpenTimeout=60 WaitTimeout=20 BaudRate=9600 Timeout=10 Retry=3
//   [Log]             Folder= FolderRelative=0 MaxSize=5
//   [Ports]           the COM port map (platform/com_port.h)
//   [ModelNames]      the maker's model names and prefixes the commands' model rules use
#include <string>

namespace pavicom {

inline constexpr int kDefaultOpenTimeout = 60;  // one-second waits for the port lock, open attempts
inline constexpr int kDefaultWaitTimeout = 20;  // seconds of silence allowed after a WAIT reply
inline constexpr int kDefaultBaudRate = 9600;
inline constexpr int kDefaultReplyTimeout = 10;  // seconds
inline constexpr int kDefaultRetry = 3;
inline constexpr int kDefaultLogMaxSize = 5;  // MiB

// Full path of "Pavisto.ini".
std::string settings_file_path();

// What a serial link reads when it is created: OpenTimeout and WaitTimeout from [COM] with
// [Common] as default, BaudRate from [COM] only.
struct LinkSettings {
  int open_timeout = kDefaultOpenTimeout;
  int wait_timeout = kDefaultWaitTimeout;
  int baud_rate = kDefaultBaudRate;
};
LinkSettings read_link_settings();

// What a handle reads when it is configured and its options give none: Timeout and Retry from
// [COM] with [Common] as default.
struct HandleSettings {
  int reply_timeout = kDefaultReplyTimeout;
  int retry = kDefaultRetry;
};
HandleSettings read_handle_settings();

// The [Log] keys, read when a log writer is created.
struct LogSettings {
  std::string folder;       // empty: the default log folder
  int folder_relative = 0;  // 1: below the application-data folder, 2: below the host's folder
  int max_size_mib = kDefaultLogMaxSize;
};
LogSettings read_log_settings();

// The [ModelNames] keys: the maker's model names and prefixes that the model-name rules of the
// model-code query, and the composite status, look for. They are the maker's, not ours, so
// they are configuration; an empty (missing) value turns its rule off.
struct ModelNameSettings {
  std::string panel_line;            // PanelLine: a panel line's name prefix
  std::string panel_catalogue_name;  // PanelCatalogueName: what a bare panel-line code becomes
  std::string tv_line;               // TvLine: the prefix of the television line's codes
  std::string tv_series1;            // TvSeries1: a series marker within those codes ...
  std::string tv_series1_line;       // TvSeries1Line: ... and the panel line it belongs to
  std::string tv_series2;            // TvSeries2, TvSeries2Line: the same for a second series
  std::string tv_series2_line;
  std::string status_panel_line;     // StatusPanelLine: the panel line the composite status
                                     // reads by MNRD0001
};
ModelNameSettings read_model_name_settings();

}  // namespace pavicom
