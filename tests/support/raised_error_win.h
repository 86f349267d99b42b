#pragma once
// Windows: the error that an action raises, for tests that go on to read its code, parameters and
// reasons.

#include <gtest/gtest.h>

#include "errors/error.h"

namespace TestSupport {

// The error that `action` raises; a test failure when it raises none.
template <typename Action>
Common::Error RaisedBy(Action&& action) {
  try {
    action();
  } catch (const Common::Error& error) {
    return error;
  }
  ADD_FAILURE() << "no error was raised";
  return Common::Error();
}

}  // namespace TestSupport
