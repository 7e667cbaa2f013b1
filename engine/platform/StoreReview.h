#pragma once
// Stand-in for the store's in-app review: ask for a review ticket, then launch the review flow
// with it. Both are operations that complete at the start of a later frame (PlatformDispatch);
// whether they succeed comes from PlatformConfig. Every call and outcome is traced (ev "review").
#include <cstdint>
#include <memory>

namespace engine {

enum class ReviewError { NoError, Unavailable, InvalidRequest, InternalError };

/// Permission to show the review flow once.
struct ReviewTicket {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// An asynchronous review step; poll isDone (e.g. in a routine's WaitUntil).
class ReviewOperation {
 public:
  bool isDone() const { return _done; }
  /// NoError on success; meaningful once done.
  ReviewError error() const { return _error; }
  /// The ticket of a successful request; empty otherwise.
  ReviewTicket ticket() const { return _ticket; }

 private:
  friend class ReviewManager;
  bool _done = false;
  ReviewError _error = ReviewError::NoError;
  ReviewTicket _ticket;
};

class ReviewManager {
 public:
  /// Asks for a ticket. The operation stays valid as long as the caller holds it.
  std::shared_ptr<const ReviewOperation> RequestReviewFlow();
  /// Shows the flow for `ticket`; an empty or already used ticket fails with InvalidRequest.
  std::shared_ptr<const ReviewOperation> LaunchReviewFlow(ReviewTicket ticket);
};

const char* ReviewErrorName(ReviewError error);

}  // namespace engine
