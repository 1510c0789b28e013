#pragma once
// A run of work on one thread that holds the wake-ups it owes an owner (the I/O worker of a packet
// queue, the UI thread of a router) and gives each owner one, when the run closes, instead of one
// whenever the owner has just taken what was there. Holds nest on a thread; an owner's wake-up is
// held by the innermost hold open for it. Owner provides a WakeFromHold() that wakes it and makes
// this class a friend.

template <typename Owner>
class WakeHold {
  public:
    // Holds for the first owner that asks while it is open.
    WakeHold() : owner_(nullptr), bindsFirstOwner_(true), outer_(innermost_) { innermost_ = this; }
    // Holds for owner only; a null owner holds nothing.
    explicit WakeHold(Owner* owner) : owner_(owner), bindsFirstOwner_(false), outer_(innermost_) {
        innermost_ = this;
    }
    ~WakeHold() {
        innermost_ = outer_;
        if (held_) owner_->WakeFromHold();
    }
    WakeHold(const WakeHold&) = delete;
    WakeHold& operator=(const WakeHold&) = delete;

    // On the thread that owes owner a wake-up: true when a hold open on it took the wake-up.
    static bool Take(Owner* owner) {
        for (WakeHold* hold = innermost_; hold != nullptr; hold = hold->outer_) {
            if (hold->owner_ == nullptr && hold->bindsFirstOwner_) hold->owner_ = owner;
            if (hold->owner_ == owner) {
                hold->held_ = true;
                return true;
            }
        }
        return false;
    }

    // Before the thread waits on owner: a wake-up held for it is given now, or the owner would
    // sleep on and the wait never end.
    static void GiveNow(Owner* owner) {
        bool owed = false;
        for (WakeHold* hold = innermost_; hold != nullptr; hold = hold->outer_) {
            if (hold->owner_ == owner && hold->held_) {
                hold->held_ = false;
                owed = true;
            }
        }
        if (owed) owner->WakeFromHold();
    }

  private:
    static inline thread_local WakeHold* innermost_ = nullptr;

    Owner* owner_;
    const bool bindsFirstOwner_;
    WakeHold* const outer_;
    bool held_ = false;
};
