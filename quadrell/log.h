#pragma once
// The generator's console log goes through the calculation chain's log sink.
#include "lutcore/log.h"

namespace quadrell {

using lutcore::Log;
using lutcore::LogOutput;
using lutcore::StdoutSink;
using lutcore::StringSink;

}  // namespace quadrell
