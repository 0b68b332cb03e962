/*
 * Turns the settings file into plain structs, one reader for each group of settings. Each reader
 * loads the file anew through load_settings and keeps nothing afterwards, so two readers called in
 * turn can see different contents if the file changes between them. Values are passed on as read,
 * without range checks here.
 */
#include "settings/settings_file.h"

#include "platform/com_port.h"
#include "platform/profile.h"
#include "platform/special_folders.h"

namespace pavicom {
namespace {

// A port setting: the key of [COM], whose default is the key of [Common].
int read_port_setting(const platform::Profile& settings, const char* key, int default_value) {
  // The [Common] value becomes the default of the [COM] read: Retry=5 in [Common] alone gives 5,
  // Retry=2 added in [COM] gives 2, and neither gives default_value.
  return settings.read_int("COM", key, settings.read_int("Common", key, default_value));
}

platform::Profile load_settings() { return platform::Profile::load(settings_file_path()); }

}  // namespace

std::string settings_file_path() {
  return platform::host_program_file(platform::kDisplaySettingsFile);
}

LinkSettings read_link_settings() {
  const platform::Profile settings = load_settings();
  LinkSettings link;
  link.open_timeout = read_port_setting(settings, "OpenTimeout", kDefaultOpenTimeout);
  link.wait_timeout = read_port_setting(settings, "WaitTimeout", kDefaultWaitTimeout);
  link.baud_rate = settings.read_int("COM", "BaudRate", kDefaultBaudRate);
  return link;
}

HandleSettings read_handle_settings() {
  const platform::Profile settings = load_settings();
  HandleSettings handle;
  handle.reply_timeout = read_port_setting(settings, "Timeout", kDefaultReplyTimeout);
  handle.retry = read_port_setting(settings, "Retry", kDefaultRetry);
  return handle;
}

LogSettings read_log_settings() {
  const platform::Profile settings = load_settings();
  LogSettings log;
  // While this is empty, prepare_log_location takes its default folder and ignores
  // folder_relative.
  log.folder = settings.read_string("Log", "Folder", "");
  log.folder_relative = settings.read_int("Log", "FolderRelative", 0);
  // A negative size passes through here; prepare_log_location raises it to 0.
  log.max_size_mib = settings.read_int("Log", "MaxSize", kDefaultLogMaxSize);
  return log;
}

ModelNameSettings read_model_name_settings() {
  const platform::Profile settings = load_settings();
  // Holds settings by reference, so it must not outlive this call.
  auto value = [&settings](const char* key) { return settings.read_string("ModelNames", key, ""); };
  ModelNameSettings names;
  names.panel_line = value("PanelLine");
  names.panel_catalogue_name = value("PanelCatalogueName");
  names.tv_line = value("TvLine");
  names.tv_series1 = value("TvSeries1");
  names.tv_series1_line = value("TvSeries1Line");
  names.tv_series2 = value("TvSeries2");
  names.tv_series2_line = value("TvSeries2Line");
  names.status_panel_line = value("StatusPanelLine");
  return names;
}

}  // namespace pavicom
