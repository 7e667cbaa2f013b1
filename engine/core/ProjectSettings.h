#pragma once
// Settings of the project (assets/project.json): layer and tag names, time step, product name,
// frame rate and the scene list. Loaded once per run before the first scene.
#include <array>
#include <string>
#include <vector>

namespace engine {

struct ProjectSettings {
  std::string productName = "Camp";
  std::string version = "0.1.0";
  std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  /// Seconds per physics step.
  double fixedTimeStep = 0.02;
  /// Frames per second of headless runs.
  int frameRate = 60;
  /// Name of the tweening library's default ease (an Ease member, checked when project.json loads).
  std::string defaultEase = "OutQuad";
  /// Scene asset paths in build order ("scenes/walk"); LoadScene by index uses it.
  std::vector<std::string> scenes;

  /// The settings of the current run.
  static ProjectSettings& Current();
};

}  // namespace engine
