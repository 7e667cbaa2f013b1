#pragma once
// An animator's state machine as data (assets/anim/NAME.controller.json): parameters, states
// that each play one clip (length, loop, speed, timed events that call an operation by name),
// and transitions on parameter conditions. Loaded once per run and shared by every animator
// that names it; a refused file throws LoadError naming the file and the JSON path.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  int id = 0;  ///< Animator::StringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

/// A call made when a clip's time passes `time` (seconds into the clip).
struct AnimationEventData {
  float time = 0;
  std::string method;
  bool hasArg = false;
  Json arg;  ///< the operation's argument when hasArg
};

struct AnimatorClipData {
  std::string name;
  /// Seconds, > 0.
  float length = 1;
  bool loop = false;
  /// Playback rate, >= 0.
  float speed = 1;
  /// Sorted by time.
  std::vector<AnimationEventData> events;
};

struct AnimatorStateData {
  std::string name;
  AnimatorClipData clip;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, Trigger };

struct AnimatorCondition {
  std::size_t parameter = 0;  ///< index into parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  ///< state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  /// Normalized state time (1 = one clip length) before which the transition waits; < 0: none.
  float exitTime = -1;
};

class AnimatorController {
 public:
  /// How messages name the file ("anim/Player.controller.json").
  std::string file;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransition> transitions;
  std::size_t defaultState = 0;

  /// Index of the parameter with this id or name; -1 when missing.
  int FindParameter(int id) const;
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  /// Reads a controller from JSON; `file` names it in messages. Throws LoadError.
  static std::shared_ptr<const AnimatorController> FromJson(const Json& json, std::string file);
  /// The controller at an asset path ("anim/Player"), read from the assets folder or from
  /// content added with AddInline, once per run. Throws LoadError naming the file and JSON path.
  static std::shared_ptr<const AnimatorController> Load(std::string_view path);
  /// Adds or replaces a controller's content for this run only ("anim/Player" → JSON).
  static void AddInline(std::string path, Json content);
};

}  // namespace engine
