/*
 * Wraps file writing and folder creation so that a failure becomes a StepFailed carrying the
 * step's name and the reason.
 */
#include "run/step_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "run/steps.h"

namespace calibrate {

void write_file_or_fail(const std::string& step, const std::string& path, std::string_view content) {
  std::string error;
  if (!platform::write_file_atomically(path, content, &error)) throw StepFailed(step, error);
}

void write_files_or_fail(const std::string& step, const std::vector<platform::FileToWrite>& files) {
  std::string error;
  if (!platform::write_files_atomically(files, &error)) throw StepFailed(step, error);
}

void make_folder_or_fail(const std::string& step, const std::string& path) {
  // A path that exists already counts as success, so a step can be repeated. Only the last part of
  // the path is created: a missing parent folder fails the step.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    throw StepFailed(step, "cannot create " + path + ": " + std::strerror(errno));
  }
}

}  // namespace calibrate
