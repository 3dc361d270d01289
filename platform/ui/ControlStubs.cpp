/*
 * Display stubs for builds without SDL: starting always fails with an error message.
 */
#include "platform/ui/WinPrivate.h"
namespace platform::ui {
bool StartDisplay(const std::string&, std::string* error) { if (error) *error = "no SDL"; return false; }
void StopDisplay() {}
bool DisplayRunning() { return false; }
}
