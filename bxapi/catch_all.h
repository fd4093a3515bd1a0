#pragma once

// The catch-all around the work of every export that returns a result.

#include <type_traits>
#include <utility>

#include "brixelon/types.h"
#include "quillo/mfc/exception.h"

namespace bxapi {

/// Runs the work of an export and gives its result: the work's own BXResult, or success when it returns nothing.
/// Any exception gives BX_RESULT_EXCEPTION; the guards inside the work have been closed by then, and what was changed
/// before the exception stays changed.
template <typename Work>
BXResult CatchAll(Work&& work) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
      std::forward<Work>(work)();
      return BX_RESULT_SUCCESS;
    } else {
      return std::forward<Work>(work)();
    }
  } catch (quillo::mfc::CException* caught) {
    quillo::mfc::ExceptionPtr{caught};
  } catch (...) {
  }
  return BX_RESULT_EXCEPTION;
}

}  // namespace bxapi
