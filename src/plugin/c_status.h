#pragma once
// How every export of the C interface turns the library's C++ outcome into a status: the body
// runs inside one try, and each exception that can reach it becomes its status, so nothing is
// ever thrown across the boundary.

#include <cstdint>
#include <new>

#include "errors/error.h"
#include "hollin/hollin.h"
#include "plugin/c_handles.h"

namespace Plugin {

// `body` returns the status of a call that did not throw. With HOLLIN_ERROR the raised error
// goes to *error, when the caller asked for it.
template <typename Body>
std::int32_t StatusOf(hollin_error** error, Body&& body) noexcept {
  if (error != nullptr) *error = nullptr;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return HOLLIN_OUT_OF_MEMORY;
  } catch (const Common::Error& raised) {
    if (error != nullptr) *error = GiveToCaller(raised);
    return HOLLIN_ERROR;
  } catch (...) {
    // The library raises nothing else: this came from host code it called.
    return HOLLIN_HANDLER_THREW;
  }
}

template <typename Body>
std::int32_t StatusOf(Body&& body) noexcept {
  return StatusOf(nullptr, static_cast<Body&&>(body));
}

}  // namespace Plugin
