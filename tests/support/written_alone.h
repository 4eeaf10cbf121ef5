#pragma once

#include <utility>

#include "platform/output_set.h"

namespace zep::testing {

// Calls a writer that writes into an output set, as `write(outputs,
// arguments...)`, on a set of its own, and publishes it: true when both
// succeeded. For testing one writer's file on its own.
template <typename Writer, typename... Arguments>
bool WrittenAlone(Writer write, Arguments&&... arguments) {
  platform::OutputSet outputs;
  return write(outputs, std::forward<Arguments>(arguments)...) && outputs.Publish();
}

}  // namespace zep::testing
