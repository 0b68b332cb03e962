// What the display-control library's files cost per use: one log line through a handle's writer
// (lock, open, size test, append, close), one line through a writer made for it (settings read,
// folder prepared, lock opened, then the same), one published result value (read, change, write
// beside, flush, rename) and one read of the link settings. All in temporary folders.
#include <benchmark/benchmark.h>

#include <string>

#include "settings/log_writer.h"
#include "settings/result_file.h"
#include "settings/settings_file.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

struct Folders {
  Folders() {
    host.write("Pavisto.ini",
               "[Common]\nOpenTimeout=30\n[COM]\nBaudRate=19200\n[Log]\nMaxSize=64\n");
  }
  testsupport::TempDir host, data, temp;
  testsupport::ScopedEnv host_env{"PVS_HOST_DIR", host.path()};
  testsupport::ScopedEnv data_env{"PVS_PROGRAMDATA", data.path()};
  testsupport::ScopedEnv tmp_env{"TMPDIR", temp.path()};
  testsupport::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", std::nullopt};
};

const std::string kLine = "[Recv] >input hdmi1";

void BM_HandleLogLine(benchmark::State& state) {
  const Folders folders;
  pavicom::LogWriter log;
  for (auto _ : state) log.write(pavicom::kLogTrace, kLine);
}
BENCHMARK(BM_HandleLogLine);

void BM_LogOnce(benchmark::State& state) {
  const Folders folders;
  for (auto _ : state) pavicom::log_once(pavicom::kLogTrace, kLine);
}
BENCHMARK(BM_LogOnce);

void BM_PublishResult(benchmark::State& state) {
  const Folders folders;
  for (const char* key : {"power", "input", "model", "resw", "hard"}) {
    pavicom::publish_result(key, "1");
  }
  int value = 0;
  for (auto _ : state) pavicom::publish_result("input", std::to_string(value++ % 100));
}
BENCHMARK(BM_PublishResult);

void BM_ReadLinkSettings(benchmark::State& state) {
  const Folders folders;
  for (auto _ : state) benchmark::DoNotOptimize(pavicom::read_link_settings());
}
BENCHMARK(BM_ReadLinkSettings);

}  // namespace
