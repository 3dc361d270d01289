// How long a test waits for what another thread, process or window should
// do before it takes the silence for a hang.
#pragma once

namespace orvtest {

// A bound on a hang, never a bet on speed: a sanitizer build on a machine
// loaded to several times its cores takes seconds to start a program or
// paint a dialog that takes milliseconds alone, and a wait that ends early
// fails a test for no fault. What is waited for comes as soon as it comes;
// only a real hang pays the whole bound. Waits that a test expects to run
// out (nothing more arrives) keep short bounds of their own.
constexpr int kHangMs = 60000;

}  // namespace orvtest
