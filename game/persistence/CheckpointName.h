#pragma once
// The rule for checkpoint names typed by the player: a checkpoint is one folder directly inside
// "Checkpoints/", so its name must be a single plain folder name on every platform.
#include <string>
#include <string_view>

namespace game {

/// `typed` without leading and trailing ASCII spaces and tabs.
std::string TrimCheckpointName(std::string_view typed);

/// Why `name` (already trimmed) cannot name a checkpoint; empty when it can. Refused: empty, more
/// than 64 characters (code points), invalid UTF-8, a separator ('/', '\\', ':'), a control
/// character or NUL, a character some platform forbids in names (<>"|?*), "." or "..", a trailing
/// dot or space, a leading dot, and the reserved device names (CON, NUL, COM1, ... with or
/// without an extension, any case).
std::string CheckpointNameRefusal(std::string_view name);

}  // namespace game
