/*
 * Turns the "platform" JSON block into a PlatformSettings value that the other services read
 * through Current. Configure hands each section to its own reader, and these share Section, which
 * walks the keys and refuses unknown ones. Everything is read into a local value first and
 * replaces the run's settings in one assignment at the end. The load context follows the walk
 * down, so a refusal can name the place in the block.
 */
#include "engine/platform/PlatformConfig.h"

#include <initializer_list>
#include <string_view>

#include "engine/core/Statics.h"
#include "engine/reflect/Codec.h"
#include "engine/core/KnownKeys.h"
#include "engine/core/LoadContext.h"

namespace engine {
namespace {

PlatformSettings& State() { return Statics::RunState<PlatformSettings>(); }

void ExpectObject(const Json& v, LoadContext& ctx) {
  if (!v.is_object()) detail::WrongType(ctx, "an object", v);
}

template <class T>
void Read(const Json& v, T& out, LoadContext& ctx) {
  Codec<T>::Read(v, out, ctx);
}

// Walks the keys of a section; `read` returns false for a key it does not know.
template <class Fn>
void Section(const Json& v, LoadContext& ctx, std::initializer_list<std::string_view> known, Fn read) {
  // Must come before the loop: the iterators' key() works only on objects.
  ExpectObject(v, ctx);
  for (auto it = v.begin(); it != v.end(); ++it) {
    // Held for one iteration, so errors raised while reading the value carry this key in their
    // path.
    auto scope = ctx.Enter(it.key());
    // `known` serves only the refusal; what is accepted is decided by `read`. A new key therefore
    // has to go into both the list and the lambda's chain.
    if (!read(it.key(), it.value())) RefuseUnknownKey(it.key(), {known.begin(), known.size()}, ctx);
  }
}

void ReadAdapters(const Json& v, std::vector<AdapterSetting>& out, LoadContext& ctx) {
  if (!v.is_array()) detail::WrongType(ctx, "an array of adapters {\"name\", \"ready\"}", v);
  // A given list replaces the default adapter instead of adding to it: [] leaves no adapters,
  // while leaving the key out keeps the default one.
  out.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto scope = ctx.Enter(i);
    // Built anew for each entry, so {"name": "A"} without "ready" gives an adapter that is ready.
    AdapterSetting adapter;
    Section(v[i], ctx, {"name", "ready"}, [&](const std::string& key, const Json& value) {
      if (key == "name") Read(value, adapter.name, ctx);
      else if (key == "ready") Read(value, adapter.ready, ctx);
      else return false;
      return true;
    });
    // Checked after all keys are read, so a missing name and an empty one are both caught here,
    // with the path at the entry's index.
    if (adapter.name.empty()) ctx.Fail("an adapter needs a non-empty \"name\"");
    out.push_back(std::move(adapter));
  }
}

void ReadAds(const Json& v, PlatformSettings& s, LoadContext& ctx) {
  Section(v, ctx, {"adapters", "interstitialLoads", "rewardedLoads", "bannerLoads", "rewardEarned", "adSeconds"},
          [&](const std::string& key, const Json& value) {
            if (key == "adapters") ReadAdapters(value, s.adapters, ctx);
            else if (key == "interstitialLoads") Read(value, s.interstitialLoads, ctx);
            else if (key == "rewardedLoads") Read(value, s.rewardedLoads, ctx);
            else if (key == "bannerLoads") Read(value, s.bannerLoads, ctx);
            else if (key == "rewardEarned") Read(value, s.rewardEarned, ctx);
            else if (key == "adSeconds") {
              Read(value, s.adSeconds, ctx);
              // Written as a negated comparison so that NaN, for which every comparison is false,
              // is refused along with negative numbers; 0 passes.
              if (!(s.adSeconds >= 0)) ctx.Fail("expected a number of seconds >= 0");
            } else return false;
            return true;
          });
}

// Remote values are text; numbers and booleans are taken as their JSON text ("90", "true").
void ReadRemote(const Json& v, PlatformSettings& s, LoadContext& ctx) {
  ExpectObject(v, ctx);
  s.remote.clear();
  for (auto it = v.begin(); it != v.end(); ++it) {
    auto scope = ctx.Enter(it.key());
    const Json& value = it.value();
    if (value.is_string()) s.remote.emplace_back(it.key(), value.get<std::string>());
    else if (value.is_number() || value.is_boolean()) s.remote.emplace_back(it.key(), value.dump());
    else detail::WrongType(ctx, "a string, number or boolean", value);
  }
}

// Compares with the output of TrackingStatusName, so reading and naming share one spelling; case
// matters, and "Denied" is refused. A new status has to be added to kAll and to the message below
// as well.
void ReadTracking(const Json& v, TrackingStatus& out, LoadContext& ctx) {
  static constexpr TrackingStatus kAll[] = {TrackingStatus::NotDetermined, TrackingStatus::Restricted, TrackingStatus::Denied,
                                            TrackingStatus::Authorized};
  if (v.is_string())
    for (TrackingStatus t : kAll)
      if (v.get<std::string>() == TrackingStatusName(t)) {
        out = t;
        return;
      }
  // Reached by unknown text and by values that are not text, which get the same message.
  detail::WrongType(ctx, "one of \"notDetermined\", \"restricted\", \"denied\", \"authorized\"", v);
}

void ReadAnalytics(const Json& v, PlatformSettings& s, LoadContext& ctx) {
  Section(v, ctx, {"remote", "remoteReady", "tracking"}, [&](const std::string& key, const Json& value) {
    if (key == "remote") ReadRemote(value, s, ctx);
    else if (key == "remoteReady") Read(value, s.remoteReady, ctx);
    else if (key == "tracking") ReadTracking(value, s.tracking, ctx);
    else return false;
    return true;
  });
}

void ReadSocial(const Json& v, PlatformSettings& s, LoadContext& ctx) {
  Section(v, ctx, {"initialised", "initSucceeds"}, [&](const std::string& key, const Json& value) {
    if (key == "initialised") Read(value, s.socialInitialised, ctx);
    else if (key == "initSucceeds") Read(value, s.socialInitSucceeds, ctx);
    else return false;
    return true;
  });
}

void ReadReview(const Json& v, PlatformSettings& s, LoadContext& ctx) {
  Section(v, ctx, {"success", "flowSuccess"}, [&](const std::string& key, const Json& value) {
    if (key == "success") Read(value, s.reviewSuccess, ctx);
    else if (key == "flowSuccess") Read(value, s.reviewFlowSuccess, ctx);
    else return false;
    return true;
  });
}

}  // namespace

// Starts from fresh defaults rather than the current settings: a block holding only "review" also
// puts adverts, analytics and social back to their defaults.
void PlatformConfig::Configure(const Json& block, LoadContext& ctx) {
  ExpectObject(block, ctx);
  PlatformSettings s;  // applied only once the whole block is accepted
  for (auto it = block.begin(); it != block.end(); ++it) {
    auto scope = ctx.Enter(it.key());
    const std::string& key = it.key();
    if (key == "ads") ReadAds(it.value(), s, ctx);
    else if (key == "analytics") ReadAnalytics(it.value(), s, ctx);
    else if (key == "social") ReadSocial(it.value(), s, ctx);
    else if (key == "review") ReadReview(it.value(), s, ctx);
    // Other keys ("os", "internet", ...) belong to other services.
  }
  // A refusal throws before this line, which leaves the earlier settings untouched.
  State() = std::move(s);
}

void PlatformConfig::Configure(const Json& block) {
  LoadContext ctx("platform settings");
  Configure(block, ctx);
}

// Refers to the live settings, not a snapshot, so later edits show through it. Code that needs the
// value as it was at a call copies it.
const PlatformSettings& PlatformConfig::Current() { return State(); }
PlatformSettings& PlatformConfig::Edit() { return State(); }

const char* TrackingStatusName(TrackingStatus status) {
  switch (status) {
    case TrackingStatus::NotDetermined: return "notDetermined";
    case TrackingStatus::Restricted: return "restricted";
    case TrackingStatus::Denied: return "denied";
    case TrackingStatus::Authorized: return "authorized";
  }
  return "notDetermined";
}

}  // namespace engine
