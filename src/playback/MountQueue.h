#pragma once
// The line in which everything that changes the current composition takes its turn: the mount
// pipelines (sort the current composition, mount the next) and the openings of folders. Each
// caller reserves a place when the action is asked for, and the actions run one at a time in
// that order, so a pipeline never sees the play state, the play list or the current
// composition half-way through another one's change.
//
// Threading: Reserve, TryEnterNow, Abandon, Leave and Idle from any thread. Enter blocks and is
// for workers only: the main thread never waits in the line (it would stop serving the
// synchronised calls that the action in turn needs); it either enters at once (TryEnterNow) or
// hands its action to a worker that waits.

#include <cstdint>
#include <functional>

namespace tunesorter {

class TMountQueue {
 public:
  using TTicket = uint64_t;

  // A place at the end of the line.
  static TTicket Reserve();
  // Takes a place and the turn at once when the line is empty (nothing running, nothing
  // waiting); false otherwise, and then nothing is taken.
  static bool TryEnterNow();
  // Worker only: waits until every place before ATicket has left, then holds the turn and
  // returns true. When ACancelled (looked at every few milliseconds while waiting, and once
  // more when the turn comes) reports true, the place is given up instead and false is
  // returned: work that was asked for but has not started is dropped at close.
  static bool Enter(TTicket ATicket, const std::function<bool()>& ACancelled = nullptr);
  // Ends the turn held by the caller; the next place in the line goes on.
  static void Leave();
  // A reserved place that will never enter (its worker could not be started): it is skipped.
  static void Abandon(TTicket ATicket);
  // True when nothing holds the turn and nothing waits for it.
  static bool Idle();
};

// Holds the turn for one scope: entered by the constructor (worker only), left by the
// destructor. Entered() is false when the place was given up (see TMountQueue::Enter).
class TMountTurn {
 public:
  explicit TMountTurn(TMountQueue::TTicket ATicket,
                      const std::function<bool()>& ACancelled = nullptr)
      : fEntered(TMountQueue::Enter(ATicket, ACancelled)) {}
  ~TMountTurn() {
    if (fEntered) TMountQueue::Leave();
  }
  TMountTurn(const TMountTurn&) = delete;
  TMountTurn& operator=(const TMountTurn&) = delete;
  bool Entered() const { return fEntered; }

 private:
  bool fEntered;
};

}  // namespace tunesorter
