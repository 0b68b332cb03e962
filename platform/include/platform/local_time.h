#pragma once
// The wall-clock time as the logs show it.
#include <ctime>
#include <string>

namespace platform {

// The local calendar time now.
std::tm local_time_now();

// "YYYY/MM/DD hh:mm:ss", the time stamp that starts every line of the libraries' logs.
std::string log_time_stamp(const std::tm& local_time);

}  // namespace platform
