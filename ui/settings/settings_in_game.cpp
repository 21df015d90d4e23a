// Linked into the game program as an object file of its own, so that the entries are in place
// before the start-up chain builds the home screen; a file of a static library that nothing
// calls would be left out by the linker.
#include "ui/settings/settings_entries.h"

namespace {

[[maybe_unused]] const bool kInstalled = (ui::InstallSettingsEntries(), true);

}  // namespace
