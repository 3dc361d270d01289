/*
 * Counts how often a text occurs in what the watch captured.
 */
#include "tests/support/LogWatch.h"

#include "tests/support/TestSupport.h"

namespace orvtest {

int LogWatch::Count(const std::string& text) { return Occurrences(Since(), text); }

}  // namespace orvtest
