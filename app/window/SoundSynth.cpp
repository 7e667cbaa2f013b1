/*
 * Turns a JSON table of sound recipes into mono sample buffers and finds one of them by clip name.
 * Read checks the table, has ReadPart fill in the defaults and limits of each part, and calls
 * Synthesize once per clip, so lookups later do no audio work. Clips and their alias lists sit at
 * the same index in two vectors, which ClipFor relies on. The checks lean on LoadContext: its
 * scopes track the JSON path, and the code after a Fail counts on not being reached.
 */
#include "app/window/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "engine/core/LoadContext.h"
#include "engine/scene/AssetDatabase.h"

namespace app::window {
namespace {

using engine::Json;
using engine::LoadContext;

// Takes unsigned char because tolower is undefined for negative char values, which UTF-8 bytes can
// be.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct WaveName {
  const char* name;
  Wave wave;
};
constexpr WaveName kWaves[] = {{"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};

// An absent key gives the fallback, which is not checked against the range; a key that is present
// must be a number within low..high, both ends included.
float Number(const Json& part, const char* key, float fallback, float low, float high, LoadContext& ctx) {
  auto it = part.find(key);
  if (it == part.end()) return fallback;
  auto scope = ctx.Enter(key);
  if (!it->is_number()) ctx.Fail("expected a number, got " + it->dump());
  const float v = it->get<float>();
  // Written as a negated "inside" test, so a NaN would fail as well.
  if (!(v >= low && v <= high)) ctx.Fail("expected " + std::to_string(low) + " .. " + std::to_string(high) + ", got " + it->dump());
  return v;
}

SoundPart ReadPart(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a part object");
  static const char* const kKeys[] = {"wave", "from", "to", "start", "length", "attack", "decay", "gain"};
  // Unknown keys are errors, so a misspelt "lenght" is reported instead of quietly leaving the
  // default length.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) == std::end(kKeys))
      ctx.Fail("unknown key '" + it.key() + "'");
  SoundPart p;
  if (auto it = j.find("wave"); it != j.end()) {
    auto scope = ctx.Enter("wave");
    // A value that is not a string ends up at the same error as an unknown wave name.
    const auto* w = it->is_string() ? std::find_if(std::begin(kWaves), std::end(kWaves), [&](const WaveName& n) { return *it == n.name; })
                                    : std::end(kWaves);
    if (w == std::end(kWaves)) ctx.Fail("expected one of sine, square, triangle, saw, noise, got " + it->dump());
    p.wave = w->wave;
  }
  // The lower limit of 1 Hz keeps the ratio to / from finite and positive for the pitch slide in
  // Synthesize.
  p.from = Number(j, "from", 440, 1, 20000, ctx);
  // Falls back to the value just read, so a part with only "from" holds a steady pitch; "from" has
  // to be read first.
  p.to = Number(j, "to", p.from, 1, 20000, ctx);
  p.start = Number(j, "start", 0, 0, 10, ctx);
  // Must stay above zero, because Synthesize divides by the length.
  p.length = Number(j, "length", 0.2f, 0.001f, 10, ctx);
  p.attack = Number(j, "attack", 0.005f, 0, 10, ctx);
  p.decay = Number(j, "decay", 0, 0, 10, ctx);
  p.gain = Number(j, "gain", 0.5f, 0, 1, ctx);
  return p;
}

}  // namespace

// Adds the parts into one buffer that reaches to the latest part end: parts ending at 0.2 s and
// 0.5 s give 22050 samples at 44100 Hz. No parts give an empty buffer.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate) {
  float end = 0;
  for (const SoundPart& p : recipe.parts) end = std::max(end, p.start + p.length);
  std::vector<float> out(static_cast<std::size_t>(std::ceil(end * sampleRate)), 0.0f);
  const float rate = static_cast<float>(sampleRate);
  for (const SoundPart& p : recipe.parts) {
    const auto first = static_cast<std::size_t>(p.start * rate);
    const auto count = static_cast<std::size_t>(p.length * rate);
    std::uint32_t noise = 0x12345678u;  // a fixed generator: the sound is the same every run
    double phase = 0;
    constexpr float kRelease = 0.008f;  // seconds of fade at the very end, so no click
    // The second test guards the buffer's end, since start and length are cut to whole samples
    // separately from the buffer's size.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      // Equal times give equal pitch ratios: from 440 to 880 Hz, the halfway point is about 622
      // Hz, not 660.
      const float freq = p.from * std::pow(p.to / p.from, t / p.length);
      // The phase is summed up sample by sample, so the wave stays continuous while the frequency
      // slides. Wrapping it to one cycle keeps it precise in long sounds.
      phase += freq / rate;
      phase -= std::floor(phase);
      const auto ph = static_cast<float>(phase);
      float v = 0;
      switch (p.wave) {
        case Wave::Sine: v = std::sin(ph * 6.2831853f); break;
        case Wave::Square: v = ph < 0.5f ? 0.6f : -0.6f; break;
        // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
        case Wave::Triangle: v = 4 * std::abs(ph - 0.5f) - 1; break;
        case Wave::Saw: v = (2 * ph - 1) * 0.7f; break;
        case Wave::Noise:
          noise = noise * 1664525u + 1013904223u;
          // The upper 24 bits divided by 2^23 give 0 to just under 2, shifted to -1..1.
          v = static_cast<float>(noise >> 8) / static_cast<float>(1 << 23) - 1;
          break;
      }
      // A zero attack starts at full level and avoids dividing by zero.
      float env = p.attack > 0 ? std::min(1.0f, t / p.attack) : 1.0f;
      // The fall starts once the attack is over: with attack 0.005 and decay 0.1, the level at
      // 0.105 s is about 0.37.
      if (p.decay > 0) env *= std::exp(-std::max(0.0f, t - p.attack) / p.decay);
      env *= std::min(1.0f, (p.length - t) / kRelease);
      // Adds to what is there, so overlapping parts mix.
      out[first + i] += v * env * p.gain;
    }
  }
  return out;
}

float SynthClip::seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }

// Stops at the first entry that does not fit, so a returned table has at least one clip, and at
// least one part went into each.
SoundTable SoundTable::Read(const Json& table, const std::string& file, int sampleRate) {
  LoadContext ctx(file);
  if (!table.is_object()) ctx.Fail("expected an object");
  SoundTable out;
  auto clipsScope = ctx.Enter("clips");
  auto clips = table.find("clips");
  if (clips == table.end() || !clips->is_array() || clips->empty()) ctx.Fail("expected a list of sounds");
  for (std::size_t i = 0; i < clips->size(); ++i) {
    auto scope = ctx.Enter(i);
    const Json& c = (*clips)[i];
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) ctx.Fail("expected a sound with a \"name\"");
    SoundRecipe r;
    r.name = c["name"].get<std::string>();
    if (auto a = c.find("aliases"); a != c.end()) {
      auto as = ctx.Enter("aliases");
      if (!a->is_array()) ctx.Fail("expected a list of words");
      for (const Json& w : *a) {
        if (!w.is_string()) ctx.Fail("expected a list of words, got " + w.dump());
        // Stored in lower case, because ClipFor compares them with a lowered clip name.
        r.aliases.push_back(Lower(w.get<std::string>()));
      }
    }
    auto parts = c.find("parts");
    {
      auto ps = ctx.Enter("parts");
      if (parts == c.end() || !parts->is_array() || parts->empty()) ctx.Fail("expected a list of parts");
      for (std::size_t k = 0; k < parts->size(); ++k) {
        auto one = ctx.Enter(k);
        r.parts.push_back(ReadPart((*parts)[k], ctx));
      }
    }
    out._clips.push_back({r.name, Synthesize(r, sampleRate), sampleRate});
    // Pushed together with the clip to keep both vectors at the same index.
    out._aliases.push_back(r.aliases);
  }
  // Without a "fallback" key the first clip serves; the check for an empty list above makes
  // front() valid.
  const std::string fallback = table.value("fallback", out._clips.front().name);
  auto f = std::find_if(out._clips.begin(), out._clips.end(), [&](const SynthClip& c) { return c.name == fallback; });
  if (f == out._clips.end()) ctx.FailAt("fallback", "no sound named '" + fallback + "'");
  out._fallback = static_cast<std::size_t>(f - out._clips.begin());
  return out;
}

SoundTable SoundTable::Load(int sampleRate) {
  const std::string path = engine::AssetDatabase::root() + "/audio/sounds.json";
  return Read(engine::ReadJsonFile(path, "audio/sounds.json"), "audio/sounds.json", sampleRate);
}

// Exact names are tried across the whole table before any alias. Among aliases the table's order
// decides, not the longest match: "hit" picks its clip for "PlayerHit02". The pointer goes into
// _clips, so it must not outlive the table.
const SynthClip* SoundTable::ClipFor(std::string_view clipName) const {
  if (_clips.empty()) return nullptr;
  const std::string name = Lower(clipName);
  for (const SynthClip& c : _clips)
    if (Lower(c.name) == name) return &c;
  for (std::size_t i = 0; i < _clips.size(); ++i)
    for (const std::string& alias : _aliases[i])
      if (!alias.empty() && name.find(alias) != std::string::npos) return &_clips[i];
  return &_clips[_fallback];
}

}  // namespace app::window
