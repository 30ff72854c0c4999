#pragma once

// The C++20 coroutine library. A standard library that has it only under its pre-standard name
// (<experimental/coroutine>, as libc++ 13 of the browser build's toolchain) lends its names to
// std, where the compiler and the routines look for them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

// The compiler finds the names through std, where they are the pre-standard ones; that is all this
// library has, so its warning that they will go away says nothing to do here.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
