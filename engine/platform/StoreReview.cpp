/*
 * Simulates the two review steps as operations that are returned pending and filled in by a posted
 * callback. A successful request issues a ticket and records it as open; a launch uses it up. The
 * open tickets are shared by the whole run, so one manager can launch a ticket that another
 * requested.
 */
#include "engine/platform/StoreReview.h"

#include <set>

#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/platform/PlatformDispatch.h"

namespace engine {
namespace {

struct ReviewState {
  std::uint32_t lastTicket = 0;
  std::set<std::uint32_t> open;  // issued and not used yet
};

ReviewState& State() { return Statics::RunState<ReviewState>(); }

}  // namespace

std::shared_ptr<const ReviewOperation> ReviewManager::RequestReviewFlow() {
  Trace::Write("review", {{"op", "requestTicket"}});
  auto op = std::make_shared<ReviewOperation>();
  const bool success = PlatformConfig::Current().reviewSuccess;
  // The callback shares ownership of the operation, so it can still fill it in after the caller
  // has let go.
  PlatformDispatch::Post([op, success] {
    op->_done = true;
    if (success) {
      // Incremented before use: the first ticket is 1, and 0 stays free to mean an empty ticket.
      op->_ticket.id = ++State().lastTicket;
      State().open.insert(op->_ticket.id);
    } else {
      op->_error = ReviewError::Unavailable;
    }
    Trace::Write("review", {{"op", "ticket"}, {"success", success}, {"error", ReviewErrorName(op->_error)},
                            {"ticket", op->_ticket.id}});
  });
  return op;
}

std::shared_ptr<const ReviewOperation> ReviewManager::LaunchReviewFlow(ReviewTicket ticket) {
  Trace::Write("review", {{"op", "launchFlow"}, {"ticket", ticket.id}});
  auto op = std::make_shared<ReviewOperation>();
  // Spent at the call, not at delivery: a second launch with the same ticket in the same frame is
  // already invalid, and a flow that fails does not give the ticket back.
  const bool valid = State().open.erase(ticket.id) > 0;
  const bool success = PlatformConfig::Current().reviewFlowSuccess;
  PlatformDispatch::Post([op, valid, success] {
    op->_done = true;
    // Validity is judged first, so a bad ticket gives InvalidRequest whatever the configured
    // outcome.
    op->_error = !valid ? ReviewError::InvalidRequest : success ? ReviewError::NoError : ReviewError::InternalError;
    Trace::Write("review", {{"op", "flowDone"}, {"success", op->_error == ReviewError::NoError},
                            {"error", ReviewErrorName(op->_error)}});
  });
  return op;
}

const char* ReviewErrorName(ReviewError error) {
  switch (error) {
    case ReviewError::NoError: return "none";
    case ReviewError::Unavailable: return "unavailable";
    case ReviewError::InvalidRequest: return "invalidRequest";
    case ReviewError::InternalError: return "internalError";
  }
  return "none";
}

}  // namespace engine
